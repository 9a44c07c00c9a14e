/*
 * Checks the storage beneath an image: what a fill files, and what happens when a fill is stopped,
 * paused, failed, refreshed or asked for twice while it runs. To act at a known moment, tests use
 * devices that halt at a gate early in the fill; a test waits until the fills have arrived,
 * interferes, opens the gate and lets the pool come to rest before it checks the result. Counts of
 * folders and files are compared with those of one undisturbed fill, which reveals items lost or
 * filed twice. Teardown must open the gate and wait for the pool first, since the devices refer to
 * the fixture.
 */
#include "ntfs/index/MftStorage.h"

#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "support/ImageVolumeDevice.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zub {
namespace {

using namespace test;

/// Where the fills of a test meet: each fill's device waits at the gate once the first chunk was read, so that a
/// test can act while fills run.
struct TGate {
    TKernelHandle Reached{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // A manual-reset event that starts closed: once set it releases all waiting fills and stays
    // open for later ones, until a test resets it.
    TKernelHandle Open{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Raised by the filling threads and polled by the test thread, hence atomic.
    std::atomic<int> Arrived = 0;
};

class TGatedDevice : public TNtfsStandInDevice {
public:
    TGatedDevice(std::unique_ptr<IVolumeDevice> pInner, TGate& pGate)
        : TNtfsStandInDevice(std::move(pInner)), fGate(pGate)
    {
    }
    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override
    {
        // The count belongs to the device, so each fill arrives once, at its second read, and
        // later reads pass freely. The wait is limited to 10 seconds, so a test that fails before
        // opening the gate does not block the pool for good.
        if (++fReads == 2) {
            ++fGate.Arrived;
            SetEvent(fGate.Reached.Get());
            WaitForSingleObject(fGate.Open.Get(), 10000);
        }
        return TNtfsStandInDevice::BeginRead(pOffset, pBuffer);
    }

private:
    // Held by reference, so the gate must outlive every device; teardown sees to that by waiting
    // for the pool.
    TGate& fGate;
    int fReads = 0;
};

class MftStorageTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fVolume =
            THostVolume::Generate(L"storage", L"-c 4096",
                                  "dir \\Top1\ndir \\Top2\\Inner\nfile \\Top2\\a.txt size=5\nfile \\b.txt size=7\n"
                                  "random 4000 seed=9 under=\\Random\n");
    }
    static void TearDownTestSuite() { fVolume.reset(); }
    void SetUp() override
    {
        const std::wstring image = fVolume->WindowsPath();
        SetVolumeDeviceOpener([image, this](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            auto inner = std::make_unique<TImageVolumeDevice>(image, 512, fLog);
            // Looked up each time a device is opened, so the flag affects only fills that open
            // their device after it was changed.
            if (fGated)
                return std::make_unique<TGatedDevice>(std::move(inner), fGate);
            return std::make_unique<TNtfsStandInDevice>(std::move(inner));
        });
    }
    void TearDown() override
    {
        // A test may have ended early with fills still halted. Opening the gate lets them finish,
        // and only then can the opener and the members they use go.
        SetEvent(fGate.Open.Get());
        WaitForPool();
        SetVolumeDeviceOpener(nullptr);
    }
    /// A storage whose fill was started and stops at the gate.
    std::shared_ptr<TMftStorage> GatedFill()
    {
        // The flag stays set afterwards. A later fill in the same test also gets a gated device,
        // which passes without halting if the gate is already open.
        fGated = true;
        auto storage = TMftStorage::Create(L"N:\\", {});
        // With true the fill runs in the pool and the call returns at once; with false it is
        // complete when the call returns.
        storage->Fill(true);
        return storage;
    }
    /// Waits until pCount fills stand at the gate.
    bool AtGate(int pCount)
    {
        // Polls 200 times at 50 ms, about 10 seconds at most, and then reports whether enough
        // fills arrived.
        for (int i = 0; i < 200 && fGate.Arrived < pCount; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fGate.Arrived >= pCount;
    }
    /// Folders and files of a storage.
    static std::pair<size_t, uint64_t> CountsOf(TMftStorage& pStorage)
    {
        // A storage without dictionaries, such as one whose fill failed, counts as zero folders
        // and zero files.
        if (!pStorage.GetFolderDictionary() || !pStorage.GetFileDictionary())
            return {};
        return {pStorage.GetFolderDictionary()->Count(), pStorage.GetFileDictionary()->FileCount()};
    }
    /// What one fill alone files of the volume.
    static std::pair<size_t, uint64_t> FreshCounts()
    {
        auto storage = TMftStorage::Create(L"N:\\", {});
        storage->Fill(false);
        return CountsOf(*storage);
    }
    static void WaitForPool()
    {
        // Gives up silently after about 10 seconds, so the checks that follow have to notice a
        // fill that is still running.
        for (int i = 0; i < 200 && TMftStorage::Pool().WorkActive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    static inline std::unique_ptr<THostVolume> fVolume;
    std::shared_ptr<TImageDeviceLog> fLog = std::make_shared<TImageDeviceLog>();
    bool fGated = false;
    TGate fGate;
};

TEST_F(MftStorageTest, AFillFilesEveryFolderWithItsSubFoldersAndFiles)
{
    auto storage = TMftStorage::Create(L"N:\\", {});
    EXPECT_EQ(storage->GetState(), TStorageState::ssEmpty);
    // The total is available before any fill, while the storage is still empty.
    EXPECT_GT(storage->GetTotalMftItemCount(), 4000);
    storage->Fill(false);
    ASSERT_EQ(storage->GetState(), TStorageState::ssFilled);

    std::vector<std::u16string> top;
    int64_t top2 = -1;
    for (const auto& folder : storage->GetFolders(5)) {
        top.push_back(folder.MftUniqueHardlinkData.Name);
        if (folder.MftUniqueHardlinkData.Name == u"Top2")
            top2 = folder.MftCommonHardlinkData.MftRecordNumber;
    }
    // Sorted first, so the check does not depend on the order in which folders are returned.
    // $Extend is a system folder that NTFS itself keeps in the root.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::u16string>{u"$Extend", u"Random", u"Top1", u"Top2"}));
    ASSERT_GT(top2, 0);
    EXPECT_EQ(storage->GetFolders(top2).size(), 1u);
    const auto files = storage->GetFiles(top2);
    ASSERT_TRUE(files);
    EXPECT_EQ((*files)[0].Name(), u"a.txt");
    EXPECT_EQ((*files)[0].Sizes().Size, 5);
    // Inner is empty, and the two lookups say so differently: no subfolders is an empty list, no
    // files is a null result that callers must test before use.
    EXPECT_TRUE(storage->GetFolders(storage->GetFolders(top2)[0].MftCommonHardlinkData.MftRecordNumber).empty());
    EXPECT_FALSE(storage->GetFiles(storage->GetFolders(top2)[0].MftCommonHardlinkData.MftRecordNumber));
}

TEST_F(MftStorageTest, ANoneStateStopsARunningFillAndARefreshFillsAfresh)
{
    auto storage = GatedFill();
    ASSERT_TRUE(AtGate(1));
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilling);
    // Set from outside while the fill is halted in its read. When the fill goes on it must notice
    // this, end, and not overwrite the state with a result of its own.
    storage->SetState(TStorageState::ssNone);
    SetEvent(fGate.Open.Get());
    WaitForPool();
    EXPECT_EQ(storage->GetState(), TStorageState::ssNone);

    // The refresh runs on this thread and needs no gate.
    fGated = false;
    storage->Refresh(false);
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilled);
}

TEST_F(MftStorageTest, AReadErrorFailsTheFillAndARefreshAfterwardsWorks)
{
    fLog->FailFrom = 0x100000;
    auto storage = TMftStorage::Create(L"N:\\", {});
    storage->Fill(true);
    WaitForPool();
    EXPECT_EQ(storage->GetState(), TStorageState::ssFailed) << "a failed read never leaves the fill in ssFilling";
    // After a failure the partly filled dictionaries are dropped, so lookups find nothing instead
    // of an incomplete volume.
    EXPECT_EQ(storage->GetFolderDictionary(), nullptr);
    EXPECT_FALSE(storage->GetFiles(5));

    // Moves the failing offset to the highest possible value, so no read reaches it any more.
    fLog->FailFrom = ~uint64_t{0};
    storage->Refresh(false);
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilled);
    EXPECT_NE(storage->GetFolderDictionary(), nullptr);
}

TEST_F(MftStorageTest, TerminatingTheRunningItemFailsTheFillWhileTheFillKeepsTheStorage)
{
    for (const bool callerKeepsIt : {true, false}) {
        // Both rounds share one fixture: the gate still stands open from the first round and the
        // arrivals would already satisfy the wait.
        ResetEvent(fGate.Open.Get());
        fGate.Arrived = 0;
        auto storage = GatedFill();
        ASSERT_TRUE(AtGate(1));
        const auto item = storage->FillItem();
        ASSERT_TRUE(item);
        // As the pool terminates a running item of the drive.
        item->Terminate();
        EXPECT_EQ(item->StorageState(), TStorageState::ssNone) << "the item dropped its reference";
        const std::weak_ptr<TMftStorage> weak = storage;
        if (!callerKeepsIt) {
            // The item has already dropped its reference and this was the test's last one, so only
            // the running fill can still be keeping the storage alive.
            storage.reset();
            EXPECT_FALSE(weak.expired()) << "the running fill holds the storage";
        }
        SetEvent(fGate.Open.Get());
        WaitForPool();
        if (callerKeepsIt) {
            EXPECT_EQ(storage->GetState(), TStorageState::ssFailed) << "a terminated fill never stays in ssFilling";
            EXPECT_EQ(storage->GetFolderDictionary(), nullptr);
            // The ended fill must no longer count as pending, or a later request would be refused
            // as if it were running.
            EXPECT_FALSE(storage->FillPending());
        } else {
            EXPECT_TRUE(weak.expired()) << "the fill let the storage go when it ended";
        }
    }
}

TEST_F(MftStorageTest, ARefreshDuringAFillWaitsForItAndFillsAfresh)
{
    const auto fresh = FreshCounts();
    auto storage = GatedFill();
    ASSERT_TRUE(AtGate(1));
    const auto first = storage->FillItem();
    // The refresh blocks this thread until the running fill has ended, and that fill is halted at
    // the gate, so another thread has to open it. The 300 ms give the refresh time to ask for the
    // end and start waiting.
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SetEvent(fGate.Open.Get());
    });
    storage->Refresh(false);
    opener.join();
    EXPECT_TRUE(first->TerminateRequested());
    EXPECT_TRUE(first->Finished()) << "the refresh went on before the running fill ended";
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilled);
    // Items left over from the first fill would raise the counts above those of a single fill.
    EXPECT_EQ(CountsOf(*storage), fresh) << "the first fill's items are gone with its dictionaries";
}

TEST_F(MftStorageTest, AFailedStorageStopsOnlyItsOwnFillNotANewerOneOfTheDrive)
{
    const auto fresh = FreshCounts();
    auto old = GatedFill();
    auto newer = GatedFill();
    // Both fills must be running at once, or failing the old storage would prove nothing about the
    // newer one of the same drive.
    ASSERT_TRUE(AtGate(2));
    old->SetState(TStorageState::ssFailed);
    EXPECT_TRUE(newer->FillPending());
    SetEvent(fGate.Open.Get());
    WaitForPool();
    EXPECT_EQ(old->GetState(), TStorageState::ssFailed);
    EXPECT_EQ(old->GetFolderDictionary(), nullptr);
    EXPECT_EQ(newer->GetState(), TStorageState::ssFilled);
    EXPECT_EQ(CountsOf(*newer), fresh);
}

TEST_F(MftStorageTest, APausedFillWaitsGoesOnWhenResumedAndEndsWhenTerminated)
{
    auto resumed = GatedFill();
    auto ended = GatedFill();
    ASSERT_TRUE(AtGate(2));
    const auto resumedItem = resumed->FillItem();
    const auto endedItem = ended->FillItem();
    // Set while both fills are halted at the gate, so the pause is in place before either can go
    // on.
    resumedItem->SetPause(true);
    endedItem->SetPause(true);
    SetEvent(fGate.Open.Get());

    // The first wait lets the fill finish what it had in hand and reach the pause; only the second
    // one measures that the count stands still.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const uint64_t paused = resumedItem->ItemCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(resumedItem->ItemCount(), paused) << "a paused fill does not advance";
    EXPECT_EQ(resumed->GetState(), TStorageState::ssFilling);
    EXPECT_TRUE(resumed->FillPending()) << "asking never waits for a paused item";

    resumedItem->SetPause(false);
    // This item is never resumed, so terminating must wake it from its pause by itself, or the
    // pool would not come to rest.
    endedItem->Terminate();
    WaitForPool();
    EXPECT_EQ(resumed->GetState(), TStorageState::ssFilled);
    EXPECT_GT(resumedItem->ItemCount(), paused);
    EXPECT_EQ(ended->GetState(), TStorageState::ssFailed) << "a terminate ends a paused fill";
    EXPECT_TRUE(endedItem->Finished());
}

TEST_F(MftStorageTest, AFillWhileOneRunsIsRefusedSoNoItemIsFiledTwice)
{
    const auto fresh = FreshCounts();
    auto storage = GatedFill();
    ASSERT_TRUE(AtGate(1));
    const auto running = storage->FillItem();
    // Both ways of filling are tried while the first fill stands at the gate, and neither may
    // start a second fill into the same dictionaries.
    storage->Fill(true);
    storage->Fill(false);
    EXPECT_EQ(storage->FillItem(), running) << "the running fill stays the storage's own";
    SetEvent(fGate.Open.Get());
    WaitForPool();
    // A second fill would have opened a device of its own and raised this to 2 at its second read.
    EXPECT_EQ(fGate.Arrived, 1) << "no second fill started";
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilled);
    EXPECT_EQ(CountsOf(*storage), fresh);

    // Once the fill ended, a new one may start (a Refresh empties the storage first).
    storage->Refresh(false);
    EXPECT_EQ(CountsOf(*storage), fresh);
}

} // namespace
} // namespace zub
