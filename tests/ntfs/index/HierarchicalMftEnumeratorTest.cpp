/*
 * Checks the walk of one folder over a filled storage, where Next moves to an entry and the
 * getters answer for it. The fixture fills a storage once from a generated volume image, and its
 * tests read that shared storage without changing it. The link test uses a storage in memory and a
 * replaced link reader instead, so that it can choose the targets. There the kind of child
 * enumerator shows whether the walk goes on in the table, turns to the file system or stops.
 */
#include "ntfs/index/HierarchicalMftEnumerator.h"

#include "enumerators/FileSystemEnumerator.h"
#include "foundation/columns/SizeData.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "support/ImageVolumeDevice.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using namespace test;
using TFlag = THierarchicalEnumeratorFlag;

/// A storage filled from a generated volume, reached as drive Q: (which the test prefix does not have).
class HierarchicalMftEnumeratorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fVolume =
            THostVolume::Generate(L"mftwalk", L"-c 512",
                                  "dir \\Top\\A\ndir \\Top\\B\ndir \\Top\\C\n"
                                  "file \\Top\\one.txt size=700\nstream \\Top\\one.txt extra size=100\n"
                                  "file \\Top\\two.bin size=64K compressed\n"
                                  "file \\Top\\A\\linked.txt size=10\nlink \\Top\\A\\linked.txt \\Top\\B\\other.txt\n");
        const std::wstring image = fVolume->WindowsPath();
        // The opener ignores the drive it is asked for and opens the image, whose path it holds by
        // value. It is needed while Fill reads the volume and is cleared right after.
        SetVolumeDeviceOpener([image](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512));
        });
        fStorage = TMftStorage::Create(L"Q:\\", {});
        fStorage->Fill(false);
        SetVolumeDeviceOpener(nullptr);
    }
    static void TearDownTestSuite()
    {
        fStorage.reset();
        fVolume.reset();
    }

    // Looks only among the folders directly in pParent and compares names exactly, so the name of
    // a file gives -1. Nested calls reach deeper folders.
    static int64_t RecordOf(int64_t pParent, std::u16string_view pName)
    {
        for (const auto& folder : fStorage->GetFolders(pParent))
            if (folder.MftUniqueHardlinkData.Name == pName)
                return folder.MftCommonHardlinkData.MftRecordNumber;
        return -1;
    }
    static THierarchicalMftEnumerator Top(THierarchicalEnumeratorFlags pFlags = {})
    {
        // 512 matches the -c 512 the volume is generated with, and the expected allocation is
        // counted in it: 700 bytes take 1024.
        return THierarchicalMftEnumerator(fStorage, L"Q:\\Top", {pFlags, 512}, RecordOf(5, u"Top"));
    }

    static inline std::unique_ptr<THostVolume> fVolume;
    static inline std::shared_ptr<TMftStorage> fStorage;
};

TEST_F(HierarchicalMftEnumeratorTest, ListsTheFoldersFirstThenTheFiles)
{
    ASSERT_EQ(fStorage->GetState(), TStorageState::ssFilled);
    auto top = Top();
    EXPECT_EQ(top.GetObjectName(), L"") << "no entry before the first Next";
    std::vector<std::wstring> paths;
    std::vector<bool> folders;
    while (top.Next()) {
        paths.push_back(top.GetFullPath());
        folders.push_back(top.IsFolder());
        EXPECT_EQ(top.GetEnumeratedPath(), L"Q:\\Top\\");
    }
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(folders, (std::vector<bool>{true, true, true, false, false}));
    // The order within the folders and within the files is left open, so the two groups are sorted
    // apart. The ASSERT on five paths keeps begin() + 3 in range.
    std::sort(paths.begin(), paths.begin() + 3);
    std::sort(paths.begin() + 3, paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"Q:\\Top\\A", L"Q:\\Top\\B", L"Q:\\Top\\C", L"Q:\\Top\\one.txt",
                                                L"Q:\\Top\\two.bin"}));
    EXPECT_FALSE(top.Next());

    top.Reset();
    int count = 0;
    while (top.Next())
        ++count;
    EXPECT_EQ(count, 5) << "Reset starts over";
}

TEST_F(HierarchicalMftEnumeratorTest, AnswersSizesStreamsAndLinksOfTheEntries)
{
    for (const bool onStorage : {false, true}) {
        auto top =
            Top(onStorage ? THierarchicalEnumeratorFlags{TFlag::heoSizeOnStorage} : THierarchicalEnumeratorFlags{});
        while (top.Next()) {
            const std::wstring name = top.GetObjectName();
            if (top.IsFolder()) {
                EXPECT_EQ(top.GetSize(), 0);
                EXPECT_EQ(top.GetNumberOfHardlinks(), 1);
                EXPECT_EQ(top.GetADSSize(), 0);
            } else if (name == L"one.txt") {
                EXPECT_EQ(top.GetAttributes() & 0x8000, 0x8000u) << "named streams are marked";
                EXPECT_EQ(top.GetADSSize(), 100);
                // Without the flag this is the main stream alone, 700 bytes; the 100 of the named
                // stream stay in GetADSSize. With it, GetSize and GetCompressedSize agree.
                EXPECT_EQ(top.GetSize(), onStorage ? top.GetCompressedSize() : 700);
            } else {
                EXPECT_EQ(name, L"two.bin");
                EXPECT_TRUE(top.IsCompressed());
                EXPECT_EQ(top.GetPlainSize(), top.GetSize());
                if (onStorage) {
                    EXPECT_EQ(top.GetSize(), top.GetCompressedSize());
                    EXPECT_LT(top.GetSize(), 64 * 1024) << "a compressed file reports its space on storage";
                } else {
                    EXPECT_EQ(top.GetSize(), 64 * 1024);
                }
            }
            EXPECT_GT(top.GetCurrentMftRecordNumber(), 5);
            EXPECT_GT(static_cast<uint64_t>(top.CreationDate()), 0u);
        }
    }
}

TEST_F(HierarchicalMftEnumeratorTest, CalculatesTheSizeOnStorageOfAnEntry)
{
    auto top = Top();
    TSizeData sizes;
    // Before the first Next there is no entry to measure, which is an error and not a size of
    // zero.
    EXPECT_THROW(top.CalculateObjectSize(sizes), EInvalidOp);
    while (top.Next() && top.GetObjectName() != L"one.txt") {
    }
    top.CalculateObjectSize(sizes);
    EXPECT_EQ(sizes.GetSize(), 700);
    // Two units of 512 hold the 700 bytes, which leaves 1024 - 700 = 324 unused.
    EXPECT_EQ(sizes.GetAllocated(), 1024);
    EXPECT_EQ(sizes.GetWasted(), 324);
    EXPECT_EQ(sizes.GetCDSize(), 1);
    EXPECT_EQ(sizes.GetFiles(), 1);

    // With streams: 100 bytes fit into the 324 wasted ones.
    auto tracked = Top({TFlag::heoTrackHardLinksAndADS});
    while (tracked.Next() && tracked.GetObjectName() != L"one.txt") {
    }
    tracked.CalculateObjectSize(sizes);
    // sizes still carried the earlier result, so 1024 and not 2048 shows that the call replaces
    // the values.
    EXPECT_EQ(sizes.GetAllocated(), 1024);
    EXPECT_EQ(sizes.GetWasted(), 224);

    // A file with two names shares its space between them.
    THierarchicalMftEnumerator folderA(fStorage, L"Q:\\Top\\A", {{TFlag::heoTrackHardLinksAndADS}, 512},
                                       RecordOf(RecordOf(5, u"Top"), u"A"));
    ASSERT_TRUE(folderA.Next());
    EXPECT_EQ(folderA.GetNumberOfHardlinks(), 2);
    folderA.CalculateObjectSize(sizes);
    // One unit of 512 holds the 10 bytes and leaves 502 unused; each of the two names is charged
    // half, 256 and 251.
    EXPECT_EQ(sizes.GetAllocated(), 256);
    EXPECT_EQ(sizes.GetWasted(), 251);
}

TEST_F(HierarchicalMftEnumeratorTest, ChildrenAndClonesWalkTheRightFolders)
{
    auto top = Top({TFlag::heoNoCaching});
    ASSERT_TRUE(top.Next());
    ASSERT_TRUE(top.IsFolder());
    const std::wstring firstFolder = top.GetFullPath();
    // Folders come first, so the first entry is one, and its child walks the table as well. The
    // child keeps the drive as its root path but drops heoNoCaching.
    const auto child = std::dynamic_pointer_cast<THierarchicalMftEnumerator>(top.GetChildHierachicalEnumerator());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetEnumeratedPath(), firstFolder + L"\\");
    EXPECT_FALSE(child->GetOptions().Flags.Contains(TFlag::heoNoCaching));
    EXPECT_EQ(child->GetRootPath(), L"Q:\\");

    // The clone lists the enumerated folder again, not the entry it was taken on.
    const auto clone = top.Clone();
    EXPECT_EQ(clone->GetEnumeratedPath(), L"Q:\\Top\\");
    int count = 0;
    while (clone->Next())
        ++count;
    // All five entries, although top already stood on its first: the clone has a position of its
    // own, and top goes on below from where it was.
    EXPECT_EQ(count, 5);

    while (top.Next() && top.IsFolder()) {
    }
    EXPECT_FALSE(top.GetChildHierachicalEnumerator()) << "a file has no children";
}

/// A storage made in memory, always filled.
class TMemoryStorage final : public IMFTStorage {
public:
    void AddItem(const TMftItemData& pItem) override
    {
        if (pItem.IsFolder())
            fFolders.AddOrSetValue(pItem.MftHardlinkData);
        else
            fFiles.Add(pItem);
    }
    std::vector<TMftHardlinkData> GetFolders(int64_t pParent) const override
    {
        std::vector<TMftHardlinkData> folders;
        for (const auto& [record, folder] : fFolders)
            if (folder.ParentMftRecordNumber() == pParent)
                folders.push_back(folder.ToHardlinkData(record));
        // Sorted because the link test expects its children by record, 10 to 14, whatever order
        // the dictionary yields.
        std::sort(folders.begin(), folders.end(), [](const auto& pLeft, const auto& pRight) {
            return pLeft.MftCommonHardlinkData.MftRecordNumber < pRight.MftCommonHardlinkData.MftRecordNumber;
        });
        return folders;
    }
    TFolderDictionary* GetFolderDictionary() override { return &fFolders; }
    TSubFolderDictionary* GetSubFolderMftRecordNumbers() override { return nullptr; }
    TFileDictionary* GetFileDictionary() override { return &fFiles; }
    std::optional<TFileListView> GetFiles(int64_t pParent) const override { return fFiles.Find(pParent); }
    int64_t GetTotalMftItemCount() const override { return 0; }
    // Nothing has to be read: the storage reports ssFilled from the start and holds just what
    // AddItem put there.
    void Fill(bool) override {}
    void Refresh(bool) override {}
    void SetState(TStorageState) override {}
    TStorageState GetState() const override { return TStorageState::ssFilled; }
    THierarchicalEnumeratorFlags GetOptions() const override { return {}; }
    const std::wstring& GetDrive() const override { return fDrive; }

    // Puts a folder into the drive root, record 5. pAttributes needs the directory bit 0x10, or
    // AddItem would keep the item among the files.
    void AddFolder(int64_t pRecord, std::u16string pName, TAttributes pAttributes)
    {
        TMftItemData item;
        item.MftHardlinkData.MftUniqueHardlinkData = {5, std::move(pName)};
        item.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = pRecord;
        item.MftHardlinkData.MftCommonHardlinkData.Attributes = pAttributes;
        AddItem(item);
    }

private:
    TFolderDictionary fFolders;
    TFileDictionary fFiles;
    std::wstring fDrive = L"Q:\\";
};

std::wstring LinkTarget(std::wstring_view pLink)
{
    // The end of the name selects the target: the walked drive itself, a folder inside it or one
    // on another drive. Other names, such as Unreadable, get an empty target.
    if (pLink.ends_with(L"ToRoot"))
        return L"Q:\\";
    if (pLink.ends_with(L"ToInside"))
        return L"Q:\\Plain";
    if (pLink.ends_with(L"ToOutside"))
        return L"C:\\Elsewhere";
    return {};
}

TEST(HierarchicalMftEnumeratorLinkTest, FollowsOnlyLinksThatLeadOutOfTheWalk)
{
    auto storage = std::make_shared<TMemoryStorage>();
    // 0x410 is the directory bit 0x10 together with the reparse point bit 0x400, which makes the
    // folder a link; Plain has the first bit alone.
    storage->AddFolder(10, u"ToRoot", 0x410);
    storage->AddFolder(11, u"ToInside", 0x410);
    storage->AddFolder(12, u"ToOutside", 0x410);
    storage->AddFolder(13, u"Plain", 0x10);
    storage->AddFolder(14, u"Unreadable", 0x410);
    SetLinkTargetReader(LinkTarget);
    const struct {
        THierarchicalEnumeratorFlags flags;
        std::vector<std::string> children;
    } cases[] = {
        {{TFlag::heoFollowLinks}, {"none", "none", "file system", "table", "file system"}},
        {{}, {"table", "table", "table", "table", "table"}},
    };
    for (const auto& [flags, children] : cases) {
        auto root = THierarchicalMftEnumerator::CreateForFolder(storage, L"Q:\\", L"Q:\\", {flags, 4096});
        std::vector<std::string> kinds;
        std::vector<bool> enter;
        while (root->Next()) {
            const auto child = root->GetChildHierachicalEnumerator();
            // Null is tested first, because casting it gives null again, which would then be
            // labelled as the file system.
            kinds.emplace_back(!child                                                         ? "none"
                               : std::dynamic_pointer_cast<THierarchicalMftEnumerator>(child) ? "table"
                                                                                              : "file system");
            enter.push_back(root->CanEnterFolder());
        }
        EXPECT_EQ(kinds, children);
        // Without heoFollowLinks a link still yields a table walk as its child, but CanEnterFolder
        // refuses it, so Plain alone may be entered.
        EXPECT_EQ(enter, (std::vector<bool>{false, false, !flags.IsEmpty(), true, !flags.IsEmpty()}));
    }
    // The reader is set for the whole process, so it is taken back before other tests run.
    SetLinkTargetReader(nullptr);
}

} // namespace
} // namespace zub
