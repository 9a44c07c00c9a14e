/*
 * Checks a single drive image through its whole life: filling, failing, stopping, refilling,
 * re-reading records, renaming entries, reporting progress and handing over changes. The fixture
 * generates one volume image for the suite and installs an opener that ignores the drive asked
 * for, so any letter leads to that image. A test typically creates an image, runs the fill on a
 * worker, and then compares the state, the stored count or a listing of paths and sizes with what
 * the volume script put there. The opener must stand before a fill opens its device, and it is
 * withdrawn after each test because it refers to the fixture.
 */
#include "ntfs/index/MftImage.h"

#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "platform/runtime/Utf.h"
#include "support/ImageVolumeDevice.h"
#include "support/MftImageFixture.h"
#include "support/PumpUntil.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace zub {
namespace {

using namespace test;

/// Stops a fill from the start, or after a number of polls.
class TStopAfter : public ITerminate {
public:
    explicit TStopAfter(int pPolls) : fPolls(pPolls) {}
    // The count drops before it is compared: with 0 the first poll already gives -1 and stops,
    // with 200 the first 200 polls pass and the next one stops.
    bool IsTerminating() const override { return --fPolls < 0; }

private:
    // Mutable because the poll is a const method, atomic because the fill polls from another
    // thread than the one that made the object.
    mutable std::atomic<int> fPolls;
};

class MftImageTest : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        // The volume gives one file of 7 bytes three names in three folders, which the hard link
        // checks rely on. The 1500 random entries make a fill long enough to be stopped or failed
        // in the middle, and give the progress test its lower bound.
        fVolume = THostVolume::Generate(L"image", L"-c 4096",
                                        "dir \\Top\\Inner\n"
                                        "file \\Top\\a.txt size=5\n"
                                        "file \\b.txt size=7\n"
                                        "link \\b.txt \\Top\\b-link.txt\n"
                                        "link \\b.txt \\Top\\Inner\\b-link2.txt\n"
                                        "random 1500 seed=3 under=\\Random\n");
    }
    static void TearDownTestSuite() { fVolume.reset(); }
    void SetUp() override
    {
        const std::wstring image = fVolume->WindowsPath();
        // The path is captured by value, but the flag and the log are reached through the fixture
        // at the moment a device is opened. A test can therefore switch faults on and off between
        // fills without installing another opener.
        SetVolumeDeviceOpener([image, this](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            if (fNoDevice)
                throw EOSError(ERROR_PATH_NOT_FOUND);
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512, fLog));
        });
    }
    void TearDown() override { SetVolumeDeviceOpener(nullptr); }

    // Generated once and shared by all tests of the suite, so tests change only the image's
    // dictionaries in memory and leave the volume as it is.
    static inline std::unique_ptr<THostVolume> fVolume;
    // Shared with every device the opener makes, so a fault set here reaches devices opened before
    // and after it was set.
    std::shared_ptr<TImageDeviceLog> fLog = std::make_shared<TImageDeviceLog>();
    bool fNoDevice = false;
    TFakeImageOwner fOwner;
};

TEST_F(MftImageTest, AFillFilesEveryNameAndTellsTheMainThread)
{
    const auto image = TMftImage::Create(L"N:", &fOwner);
    EXPECT_EQ(image->GetDriveName(), L"N:\\");
    EXPECT_EQ(image->GetState(), TStorageState::ssEmpty);
    int told = 0;
    image->SetOnAfterFill([&](const IMftImageRef& pImage) {
        EXPECT_EQ(pImage, image);
        ++told;
    });
    // By the time this returns the fill has ended and the listener has run, so the results can be
    // checked straight away.
    FillOnWorker(*image);
    ASSERT_EQ(told, 1);
    ASSERT_EQ(image->GetState(), TStorageState::ssFilled);
    EXPECT_EQ(image->GetLastErrorCode(), 0u);
    EXPECT_TRUE(image->GetProcessFileChangeMonitorEvents());
    // The count is stored under the root with its delimiter, although the image was created as
    // "N:".
    EXPECT_EQ(fOwner.Counts.at(L"N:\\"), image->FilledItemsCount());

    const TListing listing = ImageListing(*image);
    EXPECT_EQ(listing.at(L"N:\\Top\\a.txt"), 5);
    for (const wchar_t* name : {L"N:\\b.txt", L"N:\\Top\\b-link.txt", L"N:\\Top\\Inner\\b-link2.txt"})
        EXPECT_EQ(listing.at(name), 7) << "every name of a file is an entry";
    EXPECT_TRUE(listing.contains(L"N:\\Top\\Inner\\"));
    // Record 5 is the root folder of an NTFS volume. Number 0 stands for the level above it and
    // gives the bare drive without a delimiter, whatever name is passed along.
    EXPECT_EQ(image->GetPath(0), L"N:");
    EXPECT_EQ(image->GetPath(5), L"N:\\");
    EXPECT_EQ(image->GetFullPath(0, L"ignored"), L"N:");
    EXPECT_EQ(image->GetPath(123456789), L"") << "a parent missing from the image gives no path";
    EXPECT_EQ(image->GetFullPath(123456789, L"x"), L"");
}

TEST_F(MftImageTest, FailedAndStoppedFillsNeverStayFilling)
{
    // Each case names the fault to arrange, the polls allowed, and the state and error expected. A
    // limit of 1 << 30 is over a billion polls, so those cases end by their fault and not by the
    // stop.
    const struct {
        const char* what;
        std::function<void(MftImageTest&)> arrange;
        int polls;
        TStorageState state;
        bool failed;
    } cases[] = {
        {"read error mid-fill", [](MftImageTest& t) { t.fLog->FailFrom = 0x60000; }, 1 << 30, TStorageState::ssFailed,
         true},
        {"no volume", [](MftImageTest& t) { t.fNoDevice = true; }, 1 << 30, TStorageState::ssFailed, true},
        {"stopped before it starts", [](MftImageTest&) {}, 0, TStorageState::ssEmpty, false},
        {"stopped while it reads", [](MftImageTest&) {}, 200, TStorageState::ssEmpty, false},
    };
    for (const auto& [what, arrange, polls, state, failed] : cases) {
        // The cases share one fixture, so the faults of the previous case are taken back before
        // the next is arranged.
        fLog->FailFrom = ~uint64_t{0};
        fNoDevice = false;
        arrange(*this);
        const auto image = TMftImage::Create(L"N:\\", &fOwner);
        int told = 0;
        image->SetOnAfterFill([&](const IMftImageRef&) { ++told; });
        const TStopAfter stop(polls);
        FillOnWorker(*image, &stop);
        // The listener is told exactly once however the fill ends, even when it was stopped before
        // it started. Otherwise whoever counts running fills would wait for ever.
        EXPECT_EQ(told, 1) << what;
        EXPECT_EQ(image->GetState(), state) << what;
        // A stop is no error: the code stays 0 and the image returns to empty, while a failure
        // leaves a code.
        EXPECT_EQ(image->GetLastErrorCode() != 0, failed) << what;
        EXPECT_EQ(image->GetFolders(), nullptr) << what;
        EXPECT_FALSE(image->GetProcessFileChangeMonitorEvents()) << what;
    }
    EXPECT_EQ(TMftImage::Create(L"N:\\")->GetLastErrorCode(), 0u);
}

TEST_F(MftImageTest, AStoppedRefillKeepsTheImageItHad)
{
    const auto image = TMftImage::Create(L"N:\\");
    FillOnWorker(*image);
    const TListing before = ImageListing(*image);
    // Breaks the second fill off after 100 polls. The equal listing shows that neither a
    // half-filled dictionary nor an empty one took the place of the first fill's result.
    const TStopAfter stop(100);
    FillOnWorker(*image, &stop);
    EXPECT_EQ(image->GetState(), TStorageState::ssFilled);
    EXPECT_EQ(ImageListing(*image), before);
}

TEST_F(MftImageTest, AddFileChecksTheRecordAndFilesEveryNameAfresh)
{
    const auto image = TMftImage::Create(L"N:\\");
    FillOnWorker(*image);
    TFileDictionary& files = *image->GetFiles();
    int64_t record = -1;
    // Looks b.txt up in the root, record 5, and yields the record number that all three names
    // share.
    ASSERT_GE(files.GetFileIndex(5, u"b.txt", record), 0);
    const int64_t top = image->GetFolders()->Find(5) ? RecordOf(*image, L"N:\\Top\\") : -1;
    ASSERT_GT(top, 0);

    // Two names lost, and the third carries stale data: re-reading the record mends all three.
    files.RemoveFile(top, u"b-link.txt", true);
    files.RemoveFile(RecordOf(*image, L"N:\\Top\\Inner\\"), u"B-LINK2.TXT", true);
    // Works on a copy of the item, so the false size of 999 reaches the dictionary only through
    // the replacement below. Re-reading the record has to bring back 7.
    TMftItemData stale = files.Find(5)->operator[](files.GetFileIndex(5, u"b.txt")).ToItemData(5);
    stale.MftFileSizeData.Size = 999;
    files.AddOrReplace(stale);
    ASSERT_TRUE(image->AddFile(record));
    const TListing listing = ImageListing(*image);
    for (const wchar_t* name : {L"N:\\b.txt", L"N:\\Top\\b-link.txt", L"N:\\Top\\Inner\\b-link2.txt"})
        EXPECT_EQ(listing.at(name), 7) << ToUtf8(name);
    EXPECT_EQ(listing.size(), ImageListing(*image).size());

    // A record past the last one in use is answered with a lower one, which is not the item.
    const size_t count = files.FileCount();
    EXPECT_FALSE(image->AddFile(10000000));
    EXPECT_FALSE(image->AddFolder(10000000));
    EXPECT_EQ(files.FileCount(), count);
    // A folder re-read replaces its entry.
    ASSERT_TRUE(image->RenameFolderEntry(top, u"anything", u"Elsewhere"));
    EXPECT_EQ(image->GetPath(top), L"N:\\Elsewhere\\");
    ASSERT_TRUE(image->AddFolder(top));
    EXPECT_EQ(image->GetPath(top), L"N:\\Top\\");

    // A folder removed unnoticed whose record came back as a file: the record files the file, and the folder goes.
    TMftHardlinkData gone;
    ASSERT_TRUE(image->GetFolders()->TryGetValue(top, gone));
    // Forges a folder entry from a copy of Top's. As the number is changed too, it is filed under
    // the record of b.txt and Top's own entry remains.
    gone.MftUniqueHardlinkData.Name = u"Gone";
    gone.MftCommonHardlinkData.MftRecordNumber = record;
    image->GetFolders()->AddOrSetValue(gone);
    ASSERT_TRUE(image->AddFile(record));
    EXPECT_FALSE(image->GetFolders()->ContainsKey(record));
    EXPECT_EQ(ImageListing(*image).at(L"N:\\b.txt"), 7);
}

TEST_F(MftImageTest, RenamesKeepTheEntryInItsPlace)
{
    const auto image = TMftImage::Create(L"N:\\");
    FillOnWorker(*image);
    const int64_t top = RecordOf(*image, L"N:\\Top\\");
    // Lists the names in stored order, so that comparing two lists also notices an entry that
    // moved.
    const auto names = [&] {
        std::vector<std::u16string> list;
        const auto files = image->GetFiles()->Find(top);
        for (const TFileItem file : *files)
            list.emplace_back(file.Name());
        return list;
    };
    const auto before = names();
    EXPECT_FALSE(image->RenameFileEntry(0, u"a.txt", u"x"));
    EXPECT_FALSE(image->RenameFileEntry(top, u"missing", u"x"));
    // The name is given in capitals while the entry is a.txt: files are found regardless of case.
    ASSERT_TRUE(image->RenameFileEntry(top, u"A.TXT", u"renamed.txt"));
    auto expected = before;
    std::replace(expected.begin(), expected.end(), std::u16string(u"a.txt"), std::u16string(u"renamed.txt"));
    EXPECT_EQ(names(), expected);
    EXPECT_FALSE(image->RenameFolderEntry(0, u"", u"x"));
    EXPECT_FALSE(image->RenameFolderEntry(987654, u"", u"x"));
}

TEST_F(MftImageTest, ProgressUsesTheStoredCountOrStoresAnEstimate)
{
    const auto image = TMftImage::Create(L"N:\\", &fOwner);
    // Nothing is stored yet, so asking has a side effect: it stores an estimate for the drive and
    // answers 0.
    EXPECT_EQ(image->GetFillProgressPercentage(), 0);
    ASSERT_TRUE(fOwner.Counts.contains(L"N:\\")) << "the last used record is stored as the first estimate";
    EXPECT_GT(fOwner.Counts.at(L"N:\\"), 1500);
    FillOnWorker(*image);
    // Half the real count makes progress come out at about 200, for example 1601 items against a
    // stored 800. The bound of 199 leaves room for rounding.
    fOwner.Counts[L"N:\\"] = image->FilledItemsCount() / 2;
    EXPECT_GE(image->GetFillProgressPercentage(), 199) << "progress is not capped at 100";
    // A stored count of 0 has to give 0 and not a division by zero.
    fOwner.Counts[L"N:\\"] = 0;
    EXPECT_EQ(image->GetFillProgressPercentage(), 0);
}

TEST_F(MftImageTest, TicksHandOverOnlyWhenProcessingIsOnAndNothingIsInFlight)
{
    const auto image = TMftImage::Create(L"N:\\", &fOwner);
    FillOnWorker(*image);
    auto& list = image->GetFileChangeMonitorList();
    list.Add({L"N:\\nothing-here.txt", L"", TDirectoryChangeAction::dcFileCreate, image});
    image->ChangeQueued();
    EXPECT_EQ(fOwner.TimerSwitches, (std::vector<bool>{true}));
    // With processing off, a tick leaves the change in the list and starts no work item.
    image->SetProcessFileChangeMonitorEvents(false);
    image->ProcessFileChanges();
    EXPECT_FALSE(image->ChangeWorkItemInFlight());

    image->SetProcessFileChangeMonitorEvents(true);
    image->ProcessFileChanges();
    ASSERT_TRUE(image->ChangeWorkItemInFlight());
    list.Add({L"N:\\later.txt", L"", TDirectoryChangeAction::dcFileCreate, image});
    // This tick comes while the first item is in flight, so it must not start a second one for
    // later.txt.
    image->ProcessFileChanges();
    ASSERT_TRUE(PumpUntil([&] { return !image->ChangeWorkItemInFlight(); }));
    EXPECT_EQ(list.Count(), 1) << "a change appended while the item worked stays for the next tick";
    // The timer was not switched off, since one change is left; it goes off only once the list has
    // been emptied.
    EXPECT_EQ(fOwner.TimerSwitches, (std::vector<bool>{true}));
    image->ProcessFileChanges();
    ASSERT_TRUE(PumpUntil([&] { return !image->ChangeWorkItemInFlight(); }));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(fOwner.TimerSwitches, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace zub
