/*
 * Checks the collection that holds the images of several drives: how drives are keyed, how fills
 * are counted and reported, how changes are routed to an image, and how everything is released. A
 * drive added with the fill flag starts filling in the background, and the end of the fill reaches
 * the collection's listeners while the test pumps messages, so tests wait by pumping and not by
 * sleeping. The opener serves the same generated volume for every letter, which lets two drives or
 * two collections fill side by side. The collection must go before the opener and the stored
 * counts it uses.
 */
#include "ntfs/index/MftImages.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "options/Serializer.h"
#include "platform/runtime/ScopeGuard.h"
#include "support/ImageVolumeDevice.h"
#include "support/MemoryOptionsStore.h"
#include "support/MftImageFixture.h"
#include "support/PumpUntil.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using namespace test;
using enum TDirectoryChangeAction;

class MftImagesTest : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        fVolume = THostVolume::Generate(L"images", L"-c 4096",
                                        "dir \\Top\nfile \\Top\\a.txt size=5\nrandom 3000 seed=5 under=\\Random\n");
    }
    static void TearDownTestSuite() { fVolume.reset(); }
    void SetUp() override
    {
        const std::wstring image = fVolume->WindowsPath();
        SetVolumeDeviceOpener([image, this](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512, fLog));
        });
        fImages = std::make_unique<TMftImages>();
        // The drives are images of our own: what the system's volume of the same letter answers says nothing.
        fImages->SetMonitorNeedsFoldersOpened(false);
        // The collection only borrows the dictionary. It is declared before the collection in this
        // fixture, so it also outlives it.
        fImages->SetItemAmount(&fCounts);
        fImages->SetOnAfterFill([this](TMftImages&) { ++fFillsDone; });
    }
    void TearDown() override
    {
        // The order matters: the collection goes first, pumping then lets notifications still
        // under way arrive, and only after that is the opener withdrawn, which refers to this
        // fixture.
        fImages.reset();
        PumpFor(std::chrono::milliseconds(100));
        SetVolumeDeviceOpener(nullptr);
    }
    bool WaitForFills()
    {
        // Pumps because the end of a fill is counted on this thread; a plain sleep would never see
        // the count fall. Gives up after 30 seconds and returns false, so a fill that hangs fails
        // its test.
        return PumpUntil([&] { return !fImages->IsCurrentlyFilling(); }, std::chrono::milliseconds(30000));
    }

    static inline std::unique_ptr<THostVolume> fVolume;
    std::shared_ptr<TImageDeviceLog> fLog = std::make_shared<TImageDeviceLog>();
    TFileCountDictionary fCounts;
    std::unique_ptr<TMftImages> fImages;
    int fFillsDone = 0;
};

/// A volume that answers every control code alike.
class TAnsweringVolume final : public IVolumeDevice {
public:
    explicit TAnsweringVolume(DWORD pAnswer) : fAnswer(pAnswer) {}
    DWORD Read(uint64_t, std::span<uint8_t>) override { return ERROR_NOT_SUPPORTED; }
    std::unique_ptr<IPendingRead> BeginRead(uint64_t, std::span<uint8_t>) override { return nullptr; }
    // Notes each code sent and returns no data even on success, so a caller can decide only by the
    // error code.
    DWORD Control(DWORD pCode, std::span<const uint8_t>, std::span<uint8_t>, DWORD& pReturned) override
    {
        Codes.push_back(pCode);
        pReturned = 0;
        return fAnswer;
    }
    DWORD ControlMftFile(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD&) override { return fAnswer; }
    void CancelControl() override {}
    std::vector<DWORD> Codes;

private:
    DWORD fAnswer;
};

TEST(MonitorNeedsFoldersOpenedTest, IsChosenByWhatTheVolumeAnswersToAnNtfsControlCode)
{
    // Only an answer saying that the code is unknown asks for opened folders. A refusal such as
    // ERROR_ACCESS_DENIED still comes from a volume that knows the code, so it counts like
    // success.
    const struct {
        DWORD answer;
        bool needed;
    } cases[] = {
        {ERROR_SUCCESS, false},
        {ERROR_NOT_SUPPORTED, true},
        {ERROR_INVALID_FUNCTION, true},
        {ERROR_ACCESS_DENIED, false},
    };
    for (const auto& [answer, needed] : cases) {
        TAnsweringVolume volume(answer);
        EXPECT_EQ(MonitorNeedsFoldersOpened(volume), needed) << answer;
        // One question is enough: the decision sends this single code and no other.
        EXPECT_EQ(volume.Codes, std::vector<DWORD>{fsctl::cGetNtfsVolumeData});
    }
}

TEST_F(MftImagesTest, DrivesAreKeyedByTheirRootWithItsDelimiter)
{
    // An empty collection counts as complete: progress is 100 and filling is successful, because
    // no drive is outstanding.
    EXPECT_EQ(fImages->FillProgress(), 100);
    EXPECT_TRUE(fImages->FillingSuccessFull());
    EXPECT_FALSE(fImages->ContainsMftEntries());
    // Adding completes the name to "N:\", so the second call finds the drive present and returns
    // false. Lookups ignore case but do not complete the name, which is why "n:\" is found and
    // "N:" is not.
    EXPECT_TRUE(fImages->Add(L"N:", false));
    EXPECT_FALSE(fImages->Add(L"N:\\", false));
    EXPECT_TRUE(fImages->ContainsDrive(L"n:\\"));
    EXPECT_FALSE(fImages->ContainsDrive(L"N:"));
    EXPECT_FALSE(fImages->GetImage(L"N:"));
    ASSERT_TRUE(fImages->GetImage(L"N:\\"));
    EXPECT_EQ(fImages->GetImage(L"N:\\")->GetDriveName(), L"N:\\");
    // The drive was added without a fill, and one image that is not filled is enough to deny
    // overall success.
    EXPECT_FALSE(fImages->FillingSuccessFull());
    EXPECT_THROW(fImages->FillImage(nullptr), EArgumentNilException);
    // An image made outside the collection is refused, even though it is a valid one, because the
    // collection only fills images it holds.
    EXPECT_THROW(fImages->FillImage(TMftImage::Create(L"Q:\\")), EInvalidOperation);
    fImages->Remove(L"N:");
    EXPECT_EQ(fImages->Count(), 1) << "a name without its delimiter removes nothing";
    fImages->Remove(L"N:\\");
    EXPECT_EQ(fImages->Count(), 0);
    EXPECT_TRUE(fImages->Add(L"N:\\", false)) << "a drive can come back";
}

TEST_F(MftImagesTest, TheItemCountsTravelThroughTheOptionsFrameworksGenericCopyReadAndWrite)
{
    fCounts.AddOrSetValue(L"C:\\", 1234);
    fCounts.AddOrSetValue(L"N:\\", 56);
    TMemoryOptionsStore store;
    WriteOptions(*fImages, store, L"Images");

    // Reads into a second collection with its own empty dictionary, so the values can only have
    // come through the store.
    TFileCountDictionary read;
    TMftImages other;
    other.SetItemAmount(&read);
    ReadOptions(other, store, L"Images");
    EXPECT_EQ(read.TryGetValue(L"C:\\"), 1234);
    EXPECT_EQ(read.TryGetValue(L"N:\\"), 56);

    // The generic copy finds the property by name; the counts are an object the collection does not own, and the
    // copy keeps its own (a dictionary publishes no properties to copy).
    TFileCountDictionary copied;
    TMftImages copy;
    copy.SetItemAmount(&copied);
    EXPECT_NO_THROW(AssignGeneric(copy, fImages.get(), true));
    EXPECT_EQ(copy.ItemAmount(), &copied);
}

TEST_F(MftImagesTest, AFillCountsStoresTheItemCountAndTellsTheListeners)
{
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    // The fill is counted as soon as it is requested, before any message is pumped, so a caller
    // that waits right after adding cannot miss it.
    EXPECT_TRUE(fImages->IsCurrentlyFilling());
    ASSERT_TRUE(WaitForFills());
    const IMftImageRef image = fImages->GetImage(L"N:\\");
    EXPECT_EQ(image->GetState(), TStorageState::ssFilled);
    EXPECT_EQ(fFillsDone, 1);
    EXPECT_TRUE(fImages->ContainsMftEntries());
    // A missing count reads as 0 and so fails the check as well. The bound is the number of random
    // entries on the volume.
    EXPECT_GT(fCounts.TryGetValue(L"N:\\").value_or(0), 3000);
    EXPECT_EQ(fImages->FillProgress(), 100);
    EXPECT_TRUE(image->GetProcessFileChangeMonitorEvents());
    EXPECT_EQ(fImages->GetDrivesAsStringList().Count(), 1);
}

TEST_F(MftImagesTest, AFailedFillIsReportedWithItsErrorAndMayRemoveTheDrive)
{
    fLog->FailFrom = 0x80000;
    std::vector<uint32_t> codes;
    // The listener removes the very drive it is being told about, so the collection must cope with
    // losing the image in the middle of its own notification.
    fImages->SetOnInvalidMftImage([&](TMftImages& pImages, const std::wstring& pDrive, uint32_t pCode) {
        codes.push_back(pCode);
        pImages.Remove(pDrive);
    });
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    ASSERT_TRUE(WaitForFills());
    EXPECT_EQ(codes, std::vector<uint32_t>{ERROR_CRC});
    EXPECT_EQ(fImages->Count(), 0);
    // The end of filling is reported even though the failed drive has already gone.
    EXPECT_EQ(fFillsDone, 1);
}

TEST_F(MftImagesTest, RemovingADriveOrTheCollectionDuringAFillIsSafe)
{
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(fImages->Add(L"N:\\", true));
        // Waits 0, 3, 6, 9 and 12 ms in turn, so the removal meets the fill at different stages,
        // from barely requested to already reading.
        PumpFor(std::chrono::milliseconds(round * 3));
        fImages->Remove(L"N:\\");
        // Checked without pumping in between: removal itself takes the fill off the count and does
        // not wait for the worker to report.
        EXPECT_FALSE(fImages->IsCurrentlyFilling()) << "the removed fill was counted off";
    }
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    // Starts a second fill of the same image while the first is under way. Were the replaced fill
    // not counted off, the wait below would run into its time limit.
    fImages->FillImage(fImages->GetImage(L"N:\\"));
    ASSERT_TRUE(WaitForFills()) << "a replaced fill still counts off";
    EXPECT_EQ(fImages->GetImage(L"N:\\")->GetState(), TStorageState::ssFilled);

    ASSERT_TRUE(fImages->Add(L"M:\\", true));
    // Destroys the collection during a fill. The pumping afterwards gives the worker's late
    // notification time to arrive when there is no collection left to receive it.
    fImages.reset();
    PumpFor(std::chrono::milliseconds(500));
}

// Each image keeps the answer of its own volume, whatever decides the opening of its folders and whatever other
// collections were told: a change item takes it from its image.
TEST_F(MftImagesTest, EachImageKeepsItsVolumesAnswerForItsChangeItems)
{
    TMftImages missing;
    // The two settings differ on purpose: the volume needs its folders opened, but the opening is
    // switched off. The image must remember the first and not the second.
    missing.SetMonitorNeedsFoldersOpened(true);
    missing.SetOpenFoldersAfterFill(false);
    ASSERT_TRUE(missing.Add(L"M:\\", true));
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    ASSERT_TRUE(PumpUntil([&] { return !fImages->IsCurrentlyFilling() && !missing.IsCurrentlyFilling(); }));
    const auto image = std::dynamic_pointer_cast<TMftImage>(missing.GetImage(L"M:\\"));
    const auto other = std::dynamic_pointer_cast<TMftImage>(fImages->GetImage(L"N:\\"));
    ASSERT_TRUE(image && other);
    ASSERT_EQ(image->GetState(), TStorageState::ssFilled);
    EXPECT_TRUE(image->ReadTouchedFoldersAgain()) << "also with the folder opening overridden";
    EXPECT_TRUE(missing.FoldersOpened(L"M:\\")) << "no folder was to be opened";
    EXPECT_FALSE(other->ReadTouchedFoldersAgain());
    // The items are built directly from each image, which shows that the answer is taken from the
    // image and not from a setting common to both collections.
    EXPECT_TRUE(TFileChangeMonitorWorkItem(L"M:\\", image, 0, {}).ReadTouchedFoldersAgain());
    EXPECT_FALSE(TFileChangeMonitorWorkItem(L"N:\\", other, 0, {}).ReadTouchedFoldersAgain());
}

TEST_F(MftImagesTest, ARemovedImageGoesAlsoWithQueuedChangesAndAChangeItemThatNeverRan)
{
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    ASSERT_TRUE(WaitForFills());
    // A pool without workers keeps the change item queued: removing the drive takes it out unrun.
    TWorkerThreadPool idle;
    idle.SetMaxRunningThreads(0);
    // Exchanged only now, because the fill above needed a pool that has workers.
    TMftImages::SetPool(&idle);
    // Declared after the idle pool and therefore destroyed before it, so the shared pool pointer
    // is put back while its target still exists, also when an assertion leaves the test early.
    const TScopeGuard restore([] { TMftImages::SetPool(nullptr); });
    std::weak_ptr<IMftImage> watch;
    {
        const auto image = std::dynamic_pointer_cast<TMftImage>(fImages->GetImage(L"N:\\"));
        ASSERT_TRUE(image);
        watch = image;
        fImages->FileChangeMonitorOnChange(dcFileCreate, L"N:\\Top\\new.txt", {});
        image->ProcessFileChanges();
        ASSERT_TRUE(image->ChangeWorkItemInFlight());
        fImages->FileChangeMonitorOnChange(dcFileCreate, L"N:\\Top\\later.txt", {});
        // Both changes are still listed: the first because its item never ran, the second because
        // it came after the hand-over.
        EXPECT_EQ(image->GetFileChangeMonitorList().Count(), 2);
    }
    // Given in lower case although the drive was added in capitals, so the search for its work
    // items must use the name as stored.
    fImages->Remove(L"n:\\");
    EXPECT_EQ(idle.WorkItemsCount(), 0) << "the change item was found by the tag of the drive as it was added";
    PumpFor(std::chrono::milliseconds(200));
    // Expires only when the collection, the queued changes and the unrun item have all let go; a
    // single one left would keep the image alive.
    EXPECT_TRUE(watch.expired()) << "the image, its device and its dictionaries stay for good";
}

TEST_F(MftImagesTest, OnlyChangesOfTheImageReachItsList)
{
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    ASSERT_TRUE(WaitForFills());
    auto& list = fImages->GetImage(L"N:\\")->GetFileChangeMonitorList();
    // None of these four is queued: a plain file change, the old-name half of a rename, a modified
    // folder other than the root, and a file on a drive the collection does not hold.
    fImages->FileChangeMonitorOnChange(dcFileChange, L"N:\\Top\\a.txt", {});
    fImages->FileChangeMonitorOnChange(dcRenamedOldName, L"N:\\Top\\a.txt", {});
    fImages->FileChangeMonitorOnChange(dcFolderModified, L"N:\\Top", {});
    fImages->FileChangeMonitorOnChange(dcFileCreate, L"M:\\other.txt", {});
    EXPECT_EQ(list.Count(), 0);
    fImages->FileChangeMonitorOnChange(dcFileCreate, L"N:\\Top\\gone.txt", {});
    EXPECT_EQ(list.Count(), 1);
    // The test never calls for processing itself. Pumping lets the timer fire, and the change
    // leaves the list although the file does not exist on the volume.
    ASSERT_TRUE(PumpUntil([&] { return list.Count() == 0; })) << "the image's timer hands the change on";
}

TEST_F(MftImagesTest, LostChangesRefillTheImageOnceTheBurstHasCalmed)
{
    ASSERT_TRUE(fImages->Add(L"N:\\", true));
    ASSERT_TRUE(WaitForFills());
    const IMftImageRef image = fImages->GetImage(L"N:\\");
    // A modification reported for the root itself means that changes were lost, unlike one for a
    // folder below it, which is ignored.
    fImages->FileChangeMonitorOnChange(dcFolderModified, L"N:\\", {});
    PumpFor(std::chrono::milliseconds(600));
    fImages->FileChangeMonitorOnChange(dcFolderModified, L"N:\\", {});
    // By now 1200 ms have passed since the first report but only 600 ms since the second, so a
    // calm period counted from the first report could have ended already.
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_EQ(fFillsDone, 1) << "each report starts the calm period again";
    EXPECT_NE(image->GetFolders(), nullptr) << "the old dictionaries serve meanwhile";
    ASSERT_TRUE(PumpUntil([&] { return fFillsDone == 2 && !fImages->IsCurrentlyFilling(); }));
    EXPECT_EQ(image->GetState(), TStorageState::ssFilled);
    EXPECT_TRUE(image->GetProcessFileChangeMonitorEvents());
}

} // namespace
} // namespace zub
