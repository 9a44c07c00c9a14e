/*
 * Checks a name index over folders against plain scans of the dictionary it indexes. Two scan
 * helpers work out the expected answers from the dictionary alone, and
 * ExpectAnswersAsTheDictionary compares the index with them. One test makes thousands of random
 * changes and reports them through Note once the dictionary has changed. The other changes or
 * swaps the dictionary without Note and relies on Follow, after Invalidate where needed.
 */
#include "ntfs/index/FolderNameIndex.h"
#include "platform/runtime/TextCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace zub {
namespace {

TMftHardlinkData Folder(int64_t pParent, std::u16string pName, int64_t pRecord)
{
    return {{pParent, std::move(pName)}, {1, 2, 3, 0x10, pRecord}};
}

/// What the index must answer, from the dictionary alone.
int64_t FindByScan(const TFolderDictionary& pFolders, int64_t pParent, std::wstring_view pName)
{
    // The root is left out and case is ignored. Of two folders with one name in a parent the first
    // one yielded wins, so the scan is compared with the index only for a name that is absent.
    for (const auto& [record, folder] : pFolders)
        if (record != cRootMftRecordNumber && folder.ParentMftRecordNumber() == pParent &&
            SameText(AsWideText(folder.Name()), pName))
            return record;
    return -1;
}

// There are just 26 names per prefix, so siblings of one name do occur: 16 and 42 both give "dq"
// with the prefix d, and both lie in the root.
std::u16string Name(char16_t pPrefix, int pNumber)
{
    return {pPrefix, static_cast<char16_t>(u'a' + pNumber % 26)};
}

std::vector<int64_t> ChildrenByScan(const TFolderDictionary& pFolders, int64_t pParent)
{
    std::vector<int64_t> children;
    // A folder that is its own parent is not its own child; the random moves below can produce
    // one.
    for (const auto& [record, folder] : pFolders)
        if (record != pParent && folder.ParentMftRecordNumber() == pParent)
            children.push_back(record);
    // The answers are compared element by element, so ChildrenOf has to give ascending records.
    std::sort(children.begin(), children.end());
    return children;
}

void ExpectAnswersAsTheDictionary(const TFolderNameIndex& pIndex, const TFolderDictionary& pFolders, int pStep)
{
    // One vector serves for the calls below, so ChildrenOf must replace what it holds and not
    // append.
    std::vector<int64_t> children;
    for (const auto& [record, folder] : pFolders) {
        if (record == cRootMftRecordNumber)
            continue;
        // Found in either case; with two folders of one name in a parent, either of them.
        const std::wstring upper = AsciiUpperCase(AsWideText(folder.Name()));
        const int64_t found = pIndex.Find(pFolders, folder.ParentMftRecordNumber(), upper);
        const TFolderEntry* entry = found == -1 ? nullptr : pFolders.Find(found);
        EXPECT_TRUE(entry && entry->ParentMftRecordNumber() == folder.ParentMftRecordNumber() &&
                    SameText(AsWideText(entry->Name()), upper))
            << "step " << pStep;
        EXPECT_EQ(pIndex.Find(pFolders, record, L"absent"), FindByScan(pFolders, record, L"absent"));
        pIndex.ChildrenOf(pFolders, record, children);
        EXPECT_EQ(children, ChildrenByScan(pFolders, record)) << "step " << pStep;
    }
    pIndex.ChildrenOf(pFolders, cRootMftRecordNumber, children);
    EXPECT_EQ(children, ChildrenByScan(pFolders, cRootMftRecordNumber)) << "step " << pStep;
}

// Folders are added, renamed, moved, removed and their records reused, each change noted: the index answers as a
// scan of the dictionary does, also once its noted entries were merged and once the stale ones forced a rebuild.
TEST(FolderNameIndexTest, NotedChangesKeepItAnsweringAsTheDictionary)
{
    TFolderDictionary folders;
    folders.Add(Folder(0, u"N:", cRootMftRecordNumber));
    std::vector<int64_t> records;
    for (int64_t record = 16; record < 400; ++record) {
        // 16 goes into the root, 17 into records[17 % 1], which is 16, and 18 into the root again:
        // a parent is there before its child.
        const int64_t parent =
            records.empty() || record % 3 == 0 ? cRootMftRecordNumber : records[record % records.size()];
        folders.Add(Folder(parent, Name(u'd', static_cast<int>(record)), record));
        records.push_back(record);
    }
    TFolderNameIndex index;
    index.Follow(folders);
    ExpectAnswersAsTheDictionary(index, folders, 0);

    std::mt19937 random(6);
    int64_t next = 400;
    for (int step = 1; step <= 6000; ++step) {
        const int64_t record = records[random() % records.size()];
        TMftHardlinkData folder;
        const bool there = folders.TryGetValue(record, folder);
        switch (random() % 4) {
        case 0: // a new folder, or a freed record used again
            folders.AddOrSetValue(
                Folder(records[random() % records.size()], Name(u'n', step % 7), there ? next++ : record));
            // The call above has already advanced next, so next - 1 is the record just added, 400
            // the first time.
            index.Note(folders, there ? next - 1 : record);
            if (there)
                records.push_back(next - 1);
            // The record noted here may differ from the one drawn, so the shared note below is
            // skipped.
            continue;
        case 1: // renamed within its parent
            if (there) {
                folder.MftUniqueHardlinkData.Name = Name(u'r', step % 11);
                folders.AddOrSetValue(folder);
            }
            break;
        case 2: // moved into another folder
            if (there) {
                folder.MftUniqueHardlinkData.parentMftRecordNumber = records[random() % records.size()];
                folders.AddOrSetValue(folder);
            }
            break;
        default:
            folders.Remove(record);
            break;
        }
        // Also reached when the record is free or was just removed: Note has to accept one that
        // the dictionary does not hold.
        index.Note(folders, record);
        if (step % 1500 == 0)
            ExpectAnswersAsTheDictionary(index, folders, step);
    }
    ExpectAnswersAsTheDictionary(index, folders, -1);
}

TEST(FolderNameIndexTest, AChangePastTheIndexOrAnotherDictionaryBuildsItAnew)
{
    TFolderDictionary folders;
    folders.Add(Folder(cRootMftRecordNumber, u"Alpha", 20));
    TFolderNameIndex index;
    index.Follow(folders);
    EXPECT_EQ(index.Find(folders, cRootMftRecordNumber, L"alpha"), 20);

    // Added without a note: the count tells.
    folders.Add(Folder(20, u"Beta", 21));
    index.Follow(folders);
    EXPECT_EQ(index.Find(folders, 20, L"BETA"), 21);

    // A refill's dictionaries: invalidated, then followed.
    TFolderDictionary refilled;
    refilled.Add(Folder(cRootMftRecordNumber, u"Alpha", 20));
    refilled.Add(Folder(cRootMftRecordNumber, u"Gamma", 22));
    // Both dictionaries hold two folders, so the count cannot tell them apart as it did above.
    index.Invalidate();
    index.Follow(refilled);
    EXPECT_EQ(index.Find(refilled, cRootMftRecordNumber, L"Gamma"), 22);
    EXPECT_EQ(index.Find(refilled, 20, L"Beta"), -1);
    std::vector<int64_t> children;
    index.ChildrenOf(refilled, cRootMftRecordNumber, children);
    EXPECT_EQ(children, (std::vector<int64_t>{20, 22}));
}

} // namespace
} // namespace zub
