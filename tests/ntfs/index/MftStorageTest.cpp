#include "ntfs/index/MftStorage.h"

#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "support/ImageVolumeDevice.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zub {
namespace {

using namespace test;

/// A device whose reads of the table wait at a gate once the first chunk was read, so that a test can act while a
/// fill runs.
class TGatedDevice : public TNtfsStandInDevice {
public:
    TGatedDevice(std::unique_ptr<IVolumeDevice> pInner, HANDLE pReached, HANDLE pOpen)
        : TNtfsStandInDevice(std::move(pInner)), fReached(pReached), fOpen(pOpen)
    {
    }
    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override
    {
        if (++fReads == 2) {
            SetEvent(fReached);
            WaitForSingleObject(fOpen, 10000);
        }
        return TNtfsStandInDevice::BeginRead(pOffset, pBuffer);
    }

private:
    HANDLE fReached;
    HANDLE fOpen;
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
            if (fGated)
                return std::make_unique<TGatedDevice>(std::move(inner), fReached.Get(), fOpen.Get());
            return std::make_unique<TNtfsStandInDevice>(std::move(inner));
        });
    }
    void TearDown() override
    {
        SetEvent(fOpen.Get());
        WaitForPool();
        SetVolumeDeviceOpener(nullptr);
    }
    static void WaitForPool()
    {
        for (int i = 0; i < 200 && TMftStorage::Pool().WorkActive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    static inline std::unique_ptr<THostVolume> fVolume;
    std::shared_ptr<TImageDeviceLog> fLog = std::make_shared<TImageDeviceLog>();
    bool fGated = false;
    TKernelHandle fReached{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    TKernelHandle fOpen{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

TEST_F(MftStorageTest, AFillFilesEveryFolderWithItsSubFoldersAndFiles)
{
    auto storage = TMftStorage::Create(L"N:\\", {});
    EXPECT_EQ(storage->GetState(), TStorageState::ssEmpty);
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
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::u16string>{u"$Extend", u"Random", u"Top1", u"Top2"}));
    ASSERT_GT(top2, 0);
    EXPECT_EQ(storage->GetFolders(top2).size(), 1u);
    const auto files = storage->GetFiles(top2);
    ASSERT_TRUE(files);
    EXPECT_EQ((*files)[0].Name(), u"a.txt");
    EXPECT_EQ((*files)[0].Sizes().Size, 5);
    EXPECT_TRUE(storage->GetFolders(storage->GetFolders(top2)[0].MftCommonHardlinkData.MftRecordNumber).empty());
    EXPECT_FALSE(storage->GetFiles(storage->GetFolders(top2)[0].MftCommonHardlinkData.MftRecordNumber));
}

TEST_F(MftStorageTest, ANoneStateStopsARunningFillAndARefreshFillsAfresh)
{
    fGated = true;
    auto storage = TMftStorage::Create(L"N:\\", {});
    storage->Fill(true);
    ASSERT_EQ(WaitForSingleObject(fReached.Get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilling);
    storage->SetState(TStorageState::ssNone);
    SetEvent(fOpen.Get());
    WaitForPool();
    EXPECT_EQ(storage->GetState(), TStorageState::ssNone);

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
    EXPECT_EQ(storage->GetFolderDictionary(), nullptr);
    EXPECT_FALSE(storage->GetFiles(5));

    fLog->FailFrom = ~uint64_t{0};
    storage->Refresh(false);
    EXPECT_EQ(storage->GetState(), TStorageState::ssFilled);
    EXPECT_NE(storage->GetFolderDictionary(), nullptr);
}

} // namespace
} // namespace zub
