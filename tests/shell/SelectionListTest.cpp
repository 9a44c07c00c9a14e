/*
 * Checks and unchecks paths of a small real tree and compares the list's entries, check states,
 * totals and file walk with what the tree holds. A file stands in the list as its path, a checked
 * folder as its path followed by \*, which covers all that lies below it. Adding and removing
 * paths rewrites the entries between these forms, while the totals come from work on the global
 * thread pool and are read only once that has settled.
 */
#include "SelectionFixture.h"

#include "foundation/files/PathChecks.h"
#include "foundation/files/PathList.h"
#include "platform/runtime/IniFile.h"
#include "shell/SelectionList.h"

#include <set>

namespace zub {

namespace {

using enum TZubSelectionState;

struct TSelectionListTest : TSelectionTree {
    std::vector<std::wstring> Entries() const { return list.Paths().ToVector(); }
    // Asks the same file system that the list scans, so the expected totals hold however Touch
    // encodes the text it writes.
    int64_t SizeOf(std::initializer_list<const wchar_t*> pFiles) const
    {
        int64_t size = 0;
        for (const wchar_t* file : pFiles)
            size += GetFileSizeOfPath(Path(file));
        return size;
    }
    void ExpectTotals(int64_t pSize, int pFiles, int pFolders)
    {
        // The wait has to come first, since totals read while scans still run may be partial. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(PoolSettles());
        EXPECT_EQ(list.Size(), pSize);
        EXPECT_EQ(list.FileCount(), pFiles);
        EXPECT_EQ(list.FolderCount(), pFolders);
    }

    TZubSelectionList list;
};

} // namespace

TEST_F(TSelectionListTest, CheckingEveryChildCollapsesIntoTheFolder)
{
    for (const wchar_t* file : {L"a\\f1", L"a\\f2", L"a\\s\\g"})
        list.AddPathToSelection(Path(file));
    // s\g completes s, and s together with f1 and f2 completes a, so three file entries end as
    // one. The collapse stops there because b.txt and c.txt in root are still unchecked.
    EXPECT_EQ(Entries(), std::vector{Entry(L"a")});
    bool isSubItem = false;
    EXPECT_EQ(list.GetPathSelectionState(Path(L"a\\s\\g"), isSubItem), ssChecked);
    // The flag tells an item covered by an entry above it, such as g, from one that is an entry
    // itself, such as a.
    EXPECT_TRUE(isSubItem);
    EXPECT_EQ(list.GetPathSelectionState(Path(L"a"), isSubItem), ssChecked);
    EXPECT_FALSE(isSubItem);
    EXPECT_EQ(list.IsPathSelected(Path(L"")), ssGrayed);
    EXPECT_EQ(list.IsPathSelected(Path(L"b.txt")), ssUnChecked);
    ExpectTotals(SizeOf({L"a\\f1", L"a\\f2", L"a\\s\\g"}), 3, 2);
}

TEST_F(TSelectionListTest, UncheckingOneItemExpandsTheCheckedFoldersAboveIt)
{
    list.AddPathToSelection(Path(L""));
    ExpectTotals(SizeOf({L"a\\f1", L"a\\f2", L"a\\s\\g", L"b.txt", L"c.txt"}), 5, 3);

    list.RemovePathFromSelection(Path(L"a\\f1"));
    std::vector<std::wstring> entries = Entries();
    // Sorting leaves open the order in which the expansion puts the siblings into the list.
    std::ranges::sort(entries);
    // Taking f1 out splits root\* along the way down to it: root gives way to b.txt, c.txt and a,
    // and a gives way to f2 and s\*.
    EXPECT_EQ(entries, (std::vector{Path(L"a\\f2"), Entry(L"a\\s"), Path(L"b.txt"), Path(L"c.txt")}));
    EXPECT_EQ(list.IsPathSelected(Path(L"a\\f1")), ssUnChecked);
    EXPECT_EQ(list.IsPathSelected(Path(L"a")), ssGrayed);
    EXPECT_EQ(list.IsPathSelected(Path(L"")), ssGrayed);
    // The expanded folders a and root are entries no more: only s still counts as a folder.
    ExpectTotals(SizeOf({L"a\\f2", L"a\\s\\g", L"b.txt", L"c.txt"}), 4, 1);
}

TEST_F(TSelectionListTest, AFolderRemovedInItsEntryFormIsCountedOffOnce)
{
    list.AddPathToSelection(Path(L"b.txt"));
    list.AddPathToSelection(Path(L"a"));
    ExpectTotals(SizeOf({L"a\\f1", L"a\\f2", L"a\\s\\g", L"b.txt"}), 4, 2);
    // The folder went in as a plain path and comes out as a\*, and both forms name the same entry.
    // Its three files and two folders leave the totals once, so 4 and 2 become 1 and 0.
    list.RemovePathFromSelection(Entry(L"a"));
    EXPECT_EQ(Entries(), std::vector{Path(L"b.txt")});
    ExpectTotals(SizeOf({L"b.txt"}), 1, 0);
}

TEST_F(TSelectionListTest, ClearDropsTheScansOfTheEntriesItRemoves)
{
    list.AddPathToSelection(Path(L"a"));
    // Nothing waits for the scan of a before this call, so its results may still be on their way.
    // None of them may reach the totals, which are to show b.txt alone.
    list.Clear();
    list.AddPathToSelection(Path(L"b.txt"));
    ExpectTotals(SizeOf({L"b.txt"}), 1, 0);
}

TEST_F(TSelectionListTest, MissingPathsAreReportedAndKeptOnlyWhenAsked)
{
    std::vector<std::wstring> reported;
    list.SetOnInvalidPath([&](TZubBaseSelectionList&, const std::wstring& pPath) { reported.push_back(pPath); });
    const std::wstring missing = Path(L"gone.txt");
    EXPECT_EQ(list.IsPathSelected(missing), ssDisabled);
    list.AddPathToSelection(missing);
    EXPECT_TRUE(list.IsEmpty());

    list.SetRemoveInvalidPaths(false);
    list.AddPathToSelection(missing);
    EXPECT_EQ(Entries(), std::vector{missing});
    // The path is reported at both attempts, whether it is kept or not. A kept one counts as a
    // file of size 0.
    EXPECT_EQ(reported, (std::vector{missing, missing}));
    ExpectTotals(0, 1, 0);
}

TEST_F(TSelectionListTest, FindNextGivesEachFileOnceThenEndsOnceAndStartsOver)
{
    list.AddPathToSelection(Path(L"c.txt"));
    list.AddPathToSelection(Path(L"a"));
    std::vector<std::wstring> found;
    // The limit of 20 turns a walk that never ends into a wrong count instead of a hang.
    for (std::wstring file = list.FindNext(); !file.empty() && found.size() < 20; file = list.FindNext())
        found.push_back(file);
    // The file entries first, then a folder's own files (in the file system's order) before its sub-folders'.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], Path(L"c.txt"));
    EXPECT_EQ(std::set(found.begin() + 1, found.begin() + 3), (std::set{Path(L"a\\f1"), Path(L"a\\f2")}));
    EXPECT_EQ(found[3], Path(L"a\\s\\g"));
    EXPECT_EQ(list.FindNext(), Path(L"c.txt"));
    // The walk in progress is left as it was.
    EXPECT_EQ(list.GetListOfAllFiles()->Count(), 4);
    EXPECT_EQ(list.FindNext(), found[1]);
}

TEST_F(TSelectionListTest, FindNextPassesOverAFolderEntryThatIsGone)
{
    CreateDirectoryW(Path(L"e").c_str(), nullptr);
    list.AddPathToSelection(Path(L"e"));
    list.AddPathToSelection(Path(L"b.txt"));
    // The folder must exist while it is added, as a missing path makes no entry by default. Once
    // it is gone the walk has to go on to b.txt, not end early with an empty text.
    RemoveDirectoryW(Path(L"e").c_str());
    EXPECT_EQ(list.FindNext(), Path(L"b.txt"));
    EXPECT_EQ(list.FindNext(), L"");
}

TEST_F(TSelectionListTest, TheIniFormKeepsEntriesWithAnEqualsSign)
{
    // Entries sharing the text before their first "=", a blank after one, and a name that the ANSI file it goes
    // into cannot hold, must all come back as written.
    for (const wchar_t* folder : {L"x=y", L"q= b", L"\u0436\u4e2d"}) {
        CreateDirectoryW(Path(folder).c_str(), nullptr);
        Touch(Path(folder) + L"\\z");
    }
    for (const wchar_t* file : {L"p=1.txt", L"p=2.txt"})
        Touch(Path(file));
    for (const wchar_t* path : {L"c.txt", L"x=y", L"a\\f1", L"p=1.txt", L"p=2.txt", L"q= b", L"\u0436\u4e2d"})
        list.AddPathToSelection(Path(path));
    const std::wstring ini = scratch / L"selection.ini";
    // A section of another owner is there before the save, and the last check shows that saving
    // leaves it alone.
    Touch(ini, L"[Other]\r\nkept=1\r\n");
    list.SaveToIniFile(ini, L"Selection");

    TZubSelectionList loaded;
    loaded.LoadFromIniFile(ini, L"Selection");
    // Unsorted on purpose: the order of the entries must survive the round trip too.
    EXPECT_EQ(loaded.Paths().ToVector(), Entries());
    EXPECT_EQ(TMemIniFile(ini).ReadString(L"Other", L"kept", L""), L"1");
}

TEST_F(TSelectionListTest, APatternIsNoFileEvenWhereSomeNameMatchesIt)
{
    list.SetRemoveInvalidPaths(true);
    // A file search would find something for each of these, such as b.txt for ?.txt or the folder
    // s for a\s*, so a search that succeeds does not prove that the path names an item.
    for (const wchar_t* pattern : {L"*.txt", L"?.txt", L"a\\f*", L"a\\s*"}) {
        EXPECT_FALSE(TZubSelectionList::IsFile(Path(pattern))) << pattern;
        EXPECT_FALSE(TZubSelectionList::IsFolder(Path(pattern))) << pattern;
        list.AddPathToSelection(Path(pattern));
    }
    EXPECT_TRUE(list.Paths().ToVector().empty());
    EXPECT_TRUE(TZubSelectionList::IsFile(Path(L"c.txt")));
}

TEST_F(TSelectionListTest, RenamedFoldersCarryTheirEntriesWhateverTheCase)
{
    list.AddPathToSelection(Path(L"a\\s"));
    list.AddPathToSelection(Path(L"a\\f1"));
    std::wstring upper = Path(L"A");
    // Only the list is told of the rename; nothing changes on disk. The folder entry and the file
    // entry both take the new name and keep their places.
    list.PathWasRenamed(upper, Path(L"z"));
    EXPECT_EQ(Entries(), (std::vector{Entry(L"z\\s"), Path(L"z\\f1")}));
}

TEST_F(TSelectionListTest, ComputerAndNetworkAreGrayedOnlyAboveAnEntry)
{
    const TItemIdListRef computer = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DRIVES);
    bool isSubItem = false;
    EXPECT_EQ(list.IsPIDLSelected(computer, isSubItem), ssDisabled);
    EXPECT_EQ(list.IsPIDLSelected(nullptr, isSubItem), ssDisabled);
    list.AddPathToSelection(Path(L"b.txt"));
    EXPECT_EQ(list.IsPIDLSelected(computer, isSubItem), ssGrayed);
    EXPECT_EQ(list.IsPIDLSelected(TZubItemIdList::Create(Path(L"b.txt")), isSubItem), ssChecked);
}

TEST_F(TSelectionListTest, AFolderLinkBackIntoTheTreeEndsEveryWalk)
{
    // The link inside a leads to root, so a walk that followed it blindly would run through root,
    // a and loop again and again.
    MakeHostLink(Path(L""), Path(L"a\\loop"));
    list.SetFollowReparsePoint(true);
    list.AddPathToSelection(Path(L""));
    std::vector<std::wstring> found;
    for (std::wstring file = list.FindNext(); !file.empty() && found.size() < 50; file = list.FindNext())
        found.push_back(file);
    // Five distinct names show that no file is missed, and the plain count of five that none comes
    // twice.
    EXPECT_EQ(std::set(found.begin(), found.end()).size(), 5u);
    EXPECT_EQ(found.size(), 5u);
    // The link itself is a folder of the tree; what lies behind it is the tree again and is not counted.
    ExpectTotals(SizeOf({L"a\\f1", L"a\\f2", L"a\\s\\g", L"b.txt", L"c.txt"}), 5, 3);
}

} // namespace zub
