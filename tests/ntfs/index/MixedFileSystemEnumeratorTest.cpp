/*
 * Walks the static folders of a test drive through the file system, through the master file table
 * and through the mixed enumerator, and expects the same paths each time. Walk descends
 * recursively and records both the paths and the dynamic class behind each level, so a test can
 * tell what was listed from who listed it. Volume reads can be sent to the drive's image and made
 * to fail. The device opener, the storage pool and the factory registrations are shared between
 * tests, so TearDown lets running work end before it resets the opener and the factory.
 */
#include "ntfs/index/MixedFileSystemEnumerator.h"

#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/drives/Drive.h"
#include "ntfs/index/HierarchicalMftEnumerator.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "support/HostCommand.h"
#include "support/ImageVolumeDevice.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

#include <set>

namespace zub {
namespace {

using TFlag = THierarchicalEnumeratorFlag;

/// Folders of the test drive that no test changes; others make scratch folders beside them meanwhile.
bool IsStatic(std::wstring_view pPath)
{
    // The first three characters are the root, such as "C:\", so a shorter path would make substr
    // throw. Only a prefix is compared: "Logs2" would count as static too, so scratch folders must
    // not start with one of these names.
    for (const wchar_t* folder :
         {L"Documents", L"Random", L"Deep", L"Logs", L"Other Folder", L"\u00DCn\u00EFc\u00F6d\u00E9"})
        if (pPath.substr(3).starts_with(folder))
            return true;
    return false;
}

/// Every full path of the static folders below the enumerator's level, with the class that listed each level.
void Walk(IHierarchicalEnumerator& pEnumerator, std::set<std::wstring>& pPaths, std::set<std::string>& pClasses)
{
    // Noted before the first Next, so that a level without entries still reports its class.
    pClasses.insert(typeid(pEnumerator).name());
    while (pEnumerator.Next()) {
        const std::wstring path = pEnumerator.GetFullPath();
        if (!IsStatic(path))
            continue;
        pPaths.insert(path);
        if (auto child = pEnumerator.GetChildHierachicalEnumerator())
            Walk(*child, pPaths, pClasses);
    }
}

class MixedFileSystemEnumeratorTest : public TDriveTest {
protected:
    void TearDown() override
    {
        // Waits at most 200 times 50 ms, ten seconds, as a fill still at work may use the opener
        // that is about to go. HasPool comes first so that Pool is not asked for when there is
        // none.
        for (int i = 0; i < 200 && TMftStorage::HasPool() && TMftStorage::Pool().WorkActive(); ++i)
            Sleep(50);
        SetVolumeDeviceOpener(nullptr);
        THierarchicalEnumeratorFactory::Clear();
        TDriveTest::TearDown();
    }
    std::set<std::wstring> FileSystemWalk()
    {
        TFileSystemEnumerator enumerator(Drive().Root());
        std::set<std::wstring> paths;
        std::set<std::string> classes;
        Walk(enumerator, paths, classes);
        return paths;
    }
    /// Reads go to the drive's image; from pFailFrom on they fail.
    void OpenImage(uint64_t pFailFrom)
    {
        // The opener keeps a copy of this pointer, so all devices it makes share one log, and the
        // log lives as long as any of them.
        auto log = std::make_shared<TImageDeviceLog>();
        log->FailFrom = pFailFrom;
        const std::wstring image = WindowsPathOfHostPath(Drive().HostImage());
        SetVolumeDeviceOpener([image, log](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512, log));
        });
    }
};

TEST_F(MixedFileSystemEnumeratorTest, TheTableWalksTheSameTreeAsTheFileSystem)
{
    auto storage = TMftStorage::Create(Drive().Root(), {});
    storage->Fill(false);
    ASSERT_EQ(storage->GetState(), TStorageState::ssFilled);
    THierarchicalMftEnumerator fromTable(storage, Drive().Root(), {}, 5);
    std::set<std::wstring> paths;
    std::set<std::string> classes;
    Walk(fromTable, paths, classes);
    EXPECT_EQ(classes, std::set<std::string>{typeid(THierarchicalMftEnumerator).name()});
    // Guards the comparison below, which two empty sets would pass.
    EXPECT_GT(paths.size(), 500u);
    EXPECT_EQ(paths, FileSystemWalk());
}

TEST_F(MixedFileSystemEnumeratorTest, GivesTheSamePathsWhetherTheFillEndsFailsOrIsCancelled)
{
    const std::set<std::wstring> expected = FileSystemWalk();
    // Walks once with a fresh mixed enumerator, compares the paths, and returns the classes met.
    // The paths must be right however the fill ends.
    const auto walkMixed = [&](TStorageState pExpectedEnd, bool pCancel) {
        TMixedFileSystemEnumerator mixed(Drive().Root(), {{TFlag::heoUseBackupPrivilege}, 0}, true);
        if (pCancel)
            TMixedFileSystemEnumerator::TerminateWorkItems(Drive().Root());
        std::set<std::wstring> paths;
        std::set<std::string> classes;
        Walk(mixed, paths, classes);
        EXPECT_EQ(paths, expected);
        // The walk may finish before the fill does, so the end state is polled for up to ten
        // seconds.
        for (int i = 0; i < 200 && mixed.GetStorage()->GetState() == TStorageState::ssFilling; ++i)
            Sleep(50);
        EXPECT_EQ(mixed.GetStorage()->GetState(), pExpectedEnd);
        return classes;
    };

    OpenImage(~uint64_t{0});
    const auto filled = walkMixed(TStorageState::ssFilled, false);
    EXPECT_TRUE(filled.contains(typeid(THierarchicalMftEnumerator).name())) << "sub-trees come from the table";

    // Reads from offset 8192 on fail, so the fill ends as failed and every level must come from
    // another class than the table's.
    OpenImage(0x2000);
    const auto failed = walkMixed(TStorageState::ssFailed, false);
    EXPECT_FALSE(failed.contains(typeid(THierarchicalMftEnumerator).name()));

    // A fill cancelled while queued never runs; the walk must not wait for it at every step.
    OpenImage(~uint64_t{0});
    // The pause keeps the fill queued until it is cancelled. The time measured includes the poll
    // in walkMixed, which alone may take ten seconds.
    TMftStorage::Pool().SetPaused(true);
    const ULONGLONG start = GetTickCount64();
    walkMixed(TStorageState::ssFailed, true);
    TMftStorage::Pool().SetPaused(false);
    EXPECT_LT(GetTickCount64() - start, 20000u);
}

TEST_F(MixedFileSystemEnumeratorTest, TheFactoryHandsItOutOnlyForALocalNtfsRootWithTheBackupOption)
{
    RegisterFileSystemEnumerator();
    RegisterMixedFileSystemEnumerator();
    const THierarchicalEnumeratorOptions backup{{TFlag::heoUseBackupPrivilege}, 0};
    const auto root = THierarchicalEnumeratorFactory::CreateForPath(Drive().Root(), backup);
    // Whether the table opens depends on the machine and the rights of the process, so the test
    // expects the factory to agree with this answer, whichever it is.
    const bool tableOpens = IsMftAccessible(Drive().Root());
    EXPECT_EQ(std::dynamic_pointer_cast<TMixedFileSystemEnumerator>(root) != nullptr, tableOpens);
    // Each row breaks one condition: the legacy flag, the non-recursive flag, no backup flag, and
    // a path below the root.
    const struct {
        std::wstring path;
        THierarchicalEnumeratorFlags flags;
    } others[] = {
        {Drive().Root(), {TFlag::heoUseBackupPrivilege, TFlag::heoLegacy}},
        {Drive().Root(), {TFlag::heoUseBackupPrivilege, TFlag::heoNoRecursive}},
        {Drive().Root(), {}},
        {Drive().Root() + L"Documents\\", {TFlag::heoUseBackupPrivilege}},
    };
    for (const auto& [path, flags] : others) {
        const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(path, {flags, 0});
        EXPECT_FALSE(std::dynamic_pointer_cast<TMixedFileSystemEnumerator>(enumerator));
        EXPECT_TRUE(std::dynamic_pointer_cast<TFileSystemEnumerator>(enumerator));
    }
    EXPECT_FALSE(THierarchicalMftEnumerator::CreateForPath(Drive().Root(), {{TFlag::heoLegacy}, 0}));
}

} // namespace
} // namespace zub
