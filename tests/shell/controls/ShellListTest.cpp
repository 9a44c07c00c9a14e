/*
 * Drives a real list window over the scratch folder and checks rows, selection, history and linked
 * controls afterwards. Changes on disk reach the list through shell notifications, a direct
 * ShellChangeNotify call or an explicit refresh; the first kind needs PumpUntil, because the list
 * answers from its message loop. Where rows must survive, a test compares their addresses; where
 * they must be rebuilt, it looks for a new address or counts OnBeforeFullRefresh. Tests that
 * attach a TZubShellLink detach it before it goes out of scope, since the fixture's list lives
 * longer.
 */
#include "ShellListFixture.h"
#include "shell/ShellColumns.h"

#include <shlobj.h>

#include <cstdio>

namespace zub {
namespace {

TEST_F(TShellListTest, ShowsTheFolderWithShellColumnsFilterAndTheHiddenRule)
{
    list.SetPath(scratch.Path());
    EXPECT_TRUE(SamePath(list.Path(), scratch.Path()));
    EXPECT_EQ(list.SpecialFolder(), TZubShellFolder::SF_FILESYSTEMFOLDER);
    EXPECT_GT(list.ShellColumns().Count(), 2) << "name, size, type, date of a file-system folder";
    std::vector<std::wstring> captions = Captions();
    // Three visible files and the folder; hidden.txt would be the fifth.
    ASSERT_EQ(captions.size(), 4u) << "the hidden file is left out";
    EXPECT_EQ(captions[0], L"folder") << "folders first, then the shell's order";
    // Only the folder's place is pinned down. The rest is sorted by plain character order first,
    // in which file10.txt comes before file2.txt, so the check does not depend on the shell's own
    // order.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"b.log", L"file10.txt", L"file2.txt", L"folder"}));
    ASSERT_NE(Row(L"folder"), nullptr);
    EXPECT_TRUE(Row(L"folder")->IsFolder());
    EXPECT_TRUE(SamePath(Row(L"b.log")->FullPath(), Path(L"b.log")));
    // Fills the row's column texts by hand, without waiting for the row to be drawn.
    list.InitItem(*Row(L"b.log"));
    EXPECT_FALSE(Row(L"b.log")->SubItems().empty());
    // The caption is not part of SubItems, so index 0 is the second column, the size.
    EXPECT_EQ(Row(L"b.log")->SubItems()[0].empty(), false) << "the size column has a text";

    // The settings add up from here: hidden files on, then the filter on top, then folders off.
    // Row is asked again after each one because the pointers from before may be stale.
    list.SetShowHidden(true);
    EXPECT_NE(Row(L"hidden.txt"), nullptr);
    list.SetFilter(L"*.txt");
    EXPECT_EQ(Row(L"b.log"), nullptr);
    EXPECT_NE(Row(L"file2.txt"), nullptr);
    EXPECT_NE(Row(L"folder"), nullptr) << "folders pass the filter";
    list.SetShowFolders(false);
    EXPECT_EQ(Row(L"folder"), nullptr);
}

TEST_F(TShellListTest, TheParentRowStaysFirstInBothOrdersAndLeadsUp)
{
    list.SetShowParentFolder(true);
    list.SetPath(Path(L"folder"));
    // The parent row and inner.txt.
    ASSERT_EQ(list.ItemCount(), 2);
    EXPECT_TRUE(list.ListItem(0).IsParentFolderItem());
    EXPECT_EQ(list.ListItem(0).GetCaption(), L" .. ");
    // Turns round whatever result the list worked out. Together with the reversed order below this
    // would push the parent row to the end if it took part in the sort like other rows.
    list.OnCompare = [](TListItem&, TListItem&, LPARAM, int& pResult) { pResult = -pResult; };
    list.SetReverseSortOrder(true);
    EXPECT_TRUE(list.ListItem(0).IsParentFolderItem()) << "whatever the order and the compare event say";
    list.SetReverseSortOrder(false);
    EXPECT_TRUE(list.ListItem(0).IsParentFolderItem());
    EXPECT_EQ(list.SelectedFiles().Count(), 0);

    // The parent row can be selected like any other, yet it counts neither as a file nor towards
    // the size.
    list.ListItem(0).SetSelected(true);
    EXPECT_EQ(list.SelectedFiles().Count(), 0) << "the parent row is no selected file";
    EXPECT_EQ(list.SelectedFilesSize(), 0);
    // Handled with true although nothing runs: the list must still show the subfolder here,
    // because the next command has to lead up from it.
    EXPECT_TRUE(list.InvokeCommandOnSelected(L"properties")) << "any verb on it alone does nothing, and says so";
    EXPECT_TRUE(list.InvokeCommandOnSelected(L"default"));
    EXPECT_TRUE(SamePath(list.Path(), scratch.Path())) << "default goes up";
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->GetCaption(), L"folder") << "the folder left is selected";

    // The link is a local and ends before the fixture's list does, which is why it is taken off
    // again in the last line.
    TZubShellLink link;
    list.SetShellLink(&link);
    // The list itself still has SetShowParentFolder(true), so the two settings disagree here and
    // the link's one decides.
    link.SetShowParentFolderItem(false);
    list.SetPath(Path(L"folder"));
    EXPECT_FALSE(list.ListItem(0).IsParentFolderItem()) << "a link that hides the row wins";
    list.SetShellLink(nullptr);
}

TEST_F(TShellListTest, HistoryDropsWhatFollowsTheCurrentFolder)
{
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        CreateDirectoryW(Path(name).c_str(), nullptr);
    // A list of its own begins with an empty history, so its entries are exactly the folders set
    // here.
    TZubShellList fresh;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        fresh.SetPath(Path(name));
    // Three entries with the position on the last one, index 2: there is nothing ahead.
    EXPECT_FALSE(fresh.IsMovePossible(1));
    // From index 2 to index 0, so B and C now lie ahead of the current folder A.
    fresh.MoveInHistory(-2);
    EXPECT_TRUE(SamePath(fresh.Path(), Path(L"A")));
    EXPECT_FALSE(fresh.IsMovePossible(-1));
    fresh.MoveInHistory(-1);
    EXPECT_TRUE(SamePath(fresh.Path(), Path(L"A"))) << "back at the first entry does nothing";
    // A new folder cuts off what lies ahead before it is appended: A, B, C at position 0 becomes
    // A, D at position 1.
    fresh.SetPath(Path(L"D"));
    ASSERT_EQ(fresh.History().Count(), 2);
    EXPECT_TRUE(SamePath(fresh.History().Items(0)->Path(), Path(L"A")));
    EXPECT_TRUE(SamePath(fresh.History().Items(1)->Path(), Path(L"D")));
    EXPECT_EQ(fresh.History().Position(), 1);
}

TEST_F(TShellListTest, SettingTheShownFolderAgainKeepsTheRows)
{
    list.SetPath(scratch.Path());
    TZubShellListItem* first = &list.ListItem(0);
    // The trailing delimiter makes this another string for the same folder, so comparing the raw
    // texts would not be enough to see that nothing changed.
    list.SetPath(Folder());
    EXPECT_EQ(&list.ListItem(0), first) << "two rows or more: nothing happens";
}

// Checks CompareColumnValues directly, without a list: it gives a negative, zero or positive
// order, or no value where the two cannot be compared.
TEST(ShellListValueTest, ColumnValuesCompareByKindAndEmptyOnesNotAtAll)
{
    // 2 before 10 holds for numbers but not for their texts, and a2 before a10 holds because
    // digits inside a text count as a number. 10.5 against 10 shows that a floating value and an
    // integer still compare, while a text against a number does not.
    const struct {
        TOleVariant first, second;
        std::optional<int> order;
    } cases[] = {
        {TOleVariant(int64_t{2}), TOleVariant(int64_t{10}), -1},
        {TOleVariant(10.5), TOleVariant(int32_t{10}), 1},
        {TOleVariant::FromDate(3.0), TOleVariant::FromDate(3.0), 0},
        {TOleVariant(L"a2"), TOleVariant(L"a10"), -1},
        {TOleVariant(), TOleVariant(int32_t{1}), std::nullopt},
        {TOleVariant(L"x"), TOleVariant(int32_t{1}), std::nullopt},
    };
    // The optionals are compared whole, so "equal" (0) and "not comparable" (nullopt) cannot be
    // mistaken for each other.
    for (const auto& [first, second, order] : cases)
        EXPECT_EQ(CompareColumnValues(first, second), order) << first.ToString() << " against " << second.ToString();
}

TEST_F(TShellListTest, ACustomColumnWithoutTextsOnBothRowsIsEqualAndOneWithoutComesFirst)
{
    list.SetPath(scratch.Path());
    TZubShellListColumn& custom = list.ShellColumns().Add();
    custom.SetCaption(L"Own");
    // Add puts the new column at the end, so its index is the count less one.
    const int column = list.ShellColumns().Count() - 1;
    list.SetSortColumnSilently(column);
    ASSERT_TRUE(list.IsCustomColumnInReport(column));
    for (int i = 0; i < list.ItemCount(); ++i) {
        TZubShellListItem& row = list.ListItem(i);
        list.InitItem(row);
        // Cuts the texts right before the custom column: if its sub item index is n, only 0 to n -
        // 1 are left and the row has no entry for it at all. The row is initialized first so that
        // its texts are already there to be cut.
        row.SubItems().resize(static_cast<size_t>(list.GetSubItemIndex(column)));
    }
    // Taken after the sort column was set and before sorting, so a difference can only come from
    // SortItems.
    const std::vector<std::wstring> before = Captions();
    list.SortItems(0);
    EXPECT_EQ(Captions(), before) << "rows without the text are equal: the sort keeps their order";
    TZubShellListItem* log = Row(L"b.log");
    // One entry longer than the other rows, which makes the custom column the last entry and lets
    // back() write to it.
    log->SubItems().resize(static_cast<size_t>(list.GetSubItemIndex(column)) + 1);
    log->SubItems().back() = L"text";
    list.SortItems(0);
    EXPECT_EQ(list.ListItem(list.ItemCount() - 1).GetCaption(), L"b.log") << "the row with a text goes last";
}

// ----- Refresh and notifications -----

TEST_F(TShellListTest, ShellChangesUpdateRowsInPlaceAndKeepTheSelection)
{
    list.SetPath(scratch.Path());
    // Kept as a pointer on purpose: a rebuilt row with the same caption would pass a check by name
    // but not one by address.
    TZubShellListItem* kept = Row(L"file2.txt");
    ASSERT_NE(kept, nullptr);
    Select({L"file2.txt"});
    // Four rows are shown, so the delay is the fixed part plus 4 ms; a longer list waits longer
    // and collects more changes into one update.
    EXPECT_EQ(list.UpdateDelay(), TZubShellList::cUpdateDelayMs + static_cast<UINT>(list.ItemCount()));

    TFileListTest::Touch(Path(L"new.txt"));
    // SHCNF_PATHW says that the items are wide paths, and SHCNF_FLUSH holds the call until the
    // notification is delivered. The list still acts on it from its message loop, hence the
    // pumping that follows.
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH, Path(L"new.txt").c_str(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Row(L"new.txt") != nullptr; }));
    DeleteFileW(Path(L"b.log").c_str());
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, Path(L"b.log").c_str(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Row(L"b.log") == nullptr; }));
    EXPECT_EQ(Row(L"file2.txt"), kept) << "surviving rows are the same objects";
    EXPECT_TRUE(kept->Selected());

    // A file of the same name in another folder is no row of this one.
    TFileListTest::Touch(Path(L"folder\\file2.txt"));
    DeleteFileW(Path(L"folder\\file2.txt").c_str());
    // Handed straight to the list, without the shell in between. The last part of the path equals
    // that of a shown row and only the parent differs, so matching by file name alone would drop
    // the wrong row.
    list.ShellChangeNotify(TNotificationEvent::neFileDelete, TZubItemIdList::Create(Path(L"folder\\file2.txt")),
                           nullptr);
    EXPECT_EQ(Row(L"file2.txt"), kept);
    EXPECT_TRUE(list.UpdatePending()) << "the delayed update looks instead";

    // A rename must not cost the other rows their identity: the old name goes, the new one
    // appears, and the selected row stays the same object.
    MoveFileW(Path(L"file10.txt").c_str(), Path(L"renamed.txt").c_str());
    SHChangeNotify(SHCNE_RENAMEITEM, SHCNF_PATHW | SHCNF_FLUSH, Path(L"file10.txt").c_str(),
                   Path(L"renamed.txt").c_str());
    ASSERT_TRUE(PumpUntil([&] { return Row(L"renamed.txt") != nullptr; }));
    EXPECT_EQ(Row(L"file10.txt"), nullptr);
    EXPECT_EQ(Row(L"file2.txt"), kept);
    EXPECT_TRUE(kept->Selected());
}

TEST_F(TShellListTest, AVanishedCutRowIsReportedAsMovedAway)
{
    list.SetPath(scratch.Path());
    // The cut mark is what turns a plain disappearance into a finished move.
    Row(L"b.log")->SetCut(true);
    std::vector<std::pair<TZubShellOperations, std::wstring>> reported;
    list.OnOperation = [&](TWidget&, TZubShellOperations pOperations, const TStringList& pFiles, const std::wstring&) {
        reported.emplace_back(pOperations, pFiles[0]);
    };
    DeleteFileW(Path(L"b.log").c_str());
    // Called directly, so the row's loss is noticed here and not by a delayed update.
    list.SmartRefresh();
    EXPECT_EQ(Row(L"b.log"), nullptr);
    // One report, carrying both bits: the row was cut, and it has now left the folder.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first,
              OperationBit(TZubShellOperation::sopCut) | OperationBit(TZubShellOperation::sopRemove));
    EXPECT_TRUE(SamePath(reported[0].second, Path(L"b.log")));
}

TEST_F(TShellListTest, MoreThanFiveHundredRowsAreRebuiltAndOnlyDrawnRowsAskForIcons)
{
    // Far more rows than a smart refresh goes through one by one.
    constexpr int cFiles = 3000;
    CreateDirectoryW(Path(L"many").c_str(), nullptr);
    for (int i = 0; i < cFiles; ++i)
        TFileListTest::Touch(Path(L"many\\f" + std::to_wstring(i) + L".txt"));
    // The times are only recorded, not checked, so a slow machine does not fail the test.
    const DWORD start = GetTickCount();
    list.SetPath(Path(L"many"));
    const DWORD filled = GetTickCount() - start;
    ASSERT_EQ(list.ItemCount(), cFiles);
    RecordProperty("FullRefreshMs", static_cast<int>(filled));
    EXPECT_EQ(list.UpdateDelay(), 300u + cFiles) << "300 ms plus 1 ms per row";
    // Paints at once instead of on a later WM_PAINT. Drawing is what initializes a row, so without
    // this the count below could be zero.
    UpdateWindow(shown.Window());
    // Waits for the background work that the drawn rows started.
    ASSERT_TRUE(PoolSettles());
    int initialized = 0;
    for (int i = 0; i < list.ItemCount(); ++i)
        initialized += list.ListItem(i).Initialized() ? 1 : 0;
    RecordProperty("InitializedRows", initialized);
    EXPECT_GT(initialized, 0) << "the rows in sight were drawn";
    EXPECT_LT(initialized, 100) << "rows out of sight ask for nothing";
    // Only compared as an address later on; the refresh below frees this row, so it must not be
    // used as one.
    TZubShellListItem* first = &list.ListItem(0);
    list.SmartRefresh();
    EXPECT_EQ(list.ItemCount(), cFiles);
    EXPECT_NE(&list.ListItem(0), first) << "a full refresh made new rows";
    // Refreshing and going away with icon work still queued.
    for (int i = 0; i < 3; ++i) {
        // Rows 0, 100 and 200 in turn are brought into view and painted, which asks for new icons,
        // and the refresh then removes them without waiting for the pool. After the last round the
        // fixture itself is torn down in that state.
        list.ListItem(i * 100).SetSelected(true);
        list.ListItem(i * 100).MakeVisible();
        UpdateWindow(shown.Window());
        list.FullRefresh();
    }
}

TEST_F(TShellListTest, ASlowFolderIsRebuiltRatherThanWalkedInPlace)
{
    list.SetSpecialFolder(TZubShellFolder::SF_NETWORK);
    // The premise of the test: if this folder were not slow, the count below would say nothing.
    ASSERT_TRUE(list.FolderIdList() && list.FolderIdList()->IsSlow());
    int fullRefreshes = 0;
    // Attached after the folder was set, so the first fill is not counted.
    list.OnBeforeFullRefresh = [&](TWidget&) { ++fullRefreshes; };
    list.SmartRefresh();
    EXPECT_EQ(fullRefreshes, 1) << "its objects arrive in the background, so a walk here would see none";
}

TEST_F(TShellListTest, DeletingTheShownFolderSendsAnUnlinkedListToComputer)
{
    CreateDirectoryW(Path(L"gone").c_str(), nullptr);
    list.SetPath(Path(L"gone"));
    RemoveDirectoryW(Path(L"gone").c_str());
    // The removed folder is the shown one itself, not one of its rows, so there is no row to take
    // out and the list has to start its delayed update.
    list.ShellChangeNotify(TNotificationEvent::neFolderDelete, TZubItemIdList::Create(Path(L"gone")), nullptr);
    EXPECT_TRUE(list.UpdatePending()) << "the delete of the shown folder itself starts the update";
    // Stands in for the timer, which spares the test the delay. The update finds the shown folder
    // gone and moves on to the drives.
    list.UpdateTimerElapsed();
    EXPECT_EQ(list.SpecialFolder(), TZubShellFolder::SF_DRIVES);
}

TEST_F(TShellListTest, SelectedFilesSelectAndReportRowsByName)
{
    list.SetPath(scratch.Path());
    // Adding a name selects the row at once; no refresh lies between the call and the check.
    list.SelectedFiles().Add(L"file2.txt");
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->GetCaption(), L"file2.txt");
    list.SelectedFiles().Add(Path(L"b.log"));
    EXPECT_TRUE(Row(L"b.log")->Selected()) << "a full path selects by its file name";
    // The collection stands for selected rows, so a name without a row cannot stay in it.
    list.SelectedFiles().Add(L"missing.txt");
    EXPECT_EQ(list.SelectedFiles().IndexOf(L"missing.txt"), -1) << "a name the folder lacks is removed";
    // Rows are looked up again afterwards because a full refresh replaces them. The selection must
    // therefore be restored by name.
    list.FullRefresh();
    EXPECT_TRUE(Row(L"file2.txt")->Selected()) << "the selection comes back after a refresh";
    EXPECT_TRUE(Row(L"b.log")->Selected());
    // Two selected files of three bytes each.
    EXPECT_EQ(list.SelectedFilesSize(), 6);
}

/// A control of the link that records what the link asks of it.
struct TRecordingControl : IZubShellControl {
    void SetShellLink(TZubShellLink*) override {}
    TZubShellLink* GetShellLink() override { return nullptr; }
    void NavigateToFolder(const TItemIdListRef& pPidl) override { folders.push_back(pPidl); }
    void NavigateToFile(const TItemIdListRef&, const TItemIdListRef& pFilePidl) override { files.push_back(pFilePidl); }
    void SelectAll() override {}
    // Adds 1 for a checkbox refresh and 0 for any other level, so refreshes of other kinds do not
    // disturb the count.
    void Refresh(TRefreshLevel pLevel, const TItemIdListRef&) override
    {
        checkboxRefreshes += pLevel == TRefreshLevel::rfCheckboxes;
    }
    bool GoUp() override { return false; }
    // In the order they were told. An entry of files may be empty, which means that no file is
    // selected.
    std::vector<TItemIdListRef> folders, files;
    int checkboxRefreshes = 0;
};

TEST_F(TShellListTest, CheckingThousandsOfSelectedLinkedRowsIsOneChangeOfTheSelection)
{
    constexpr int cFiles = 1000;
    CreateDirectoryW(Path(L"many").c_str(), nullptr);
    for (int i = 0; i < cFiles; ++i)
        TFileListTest::Touch(Path(L"many\\f" + std::to_wstring(i) + L".txt"));
    TZubShellLink link;
    link.SetEnabled(true);
    TRecordingControl other;
    // Registered before the list gets the link, so it hears everything the list passes on.
    link.RegisterShellControl(&other);
    list.SetShellLink(&link);
    list.SetCheckboxes(true);
    list.SetPath(Path(L"many"));
    ASSERT_EQ(list.ItemCount(), cFiles);
    ASSERT_TRUE(PoolSettles());
    // Filling the list may itself refresh checkboxes. The count starts from zero only after that
    // work has settled.
    other.checkboxRefreshes = 0;

    // Ctrl+A and the space bar, as a user checks them all.
    const DWORD start = GetTickCount();
    list.SelectAll();
    // The list checks its rows on the release of the space bar, so no key press is sent.
    // SendMessageW returns after the handler is done, which makes the first time below that of the
    // check itself.
    SendMessageW(shown.Window(), WM_KEYUP, VK_SPACE, 0);
    const DWORD checked = GetTickCount() - start;
    ASSERT_TRUE(PoolSettles());
    const DWORD settled = GetTickCount() - start;
    std::printf("[ figures  ] %d linked rows checked in %lu ms, their check states settled after %lu ms\n", cFiles,
                checked, settled);
    RecordProperty("CheckAllMs", static_cast<int>(checked));
    RecordProperty("CheckAllSettledMs", static_cast<int>(settled));
    EXPECT_EQ(other.checkboxRefreshes, 1) << "the linked controls redraw their boxes once, not once a row";
    // A thousand separate entries have collapsed into one, written as the folder with a star.
    ASSERT_EQ(link.SelectionList().Count(), 1) << "the folder with everything in it";
    EXPECT_TRUE(SamePath(link.SelectionList().Path(0), Path(L"many\\*")));
    // From here on this counter hides the fixture's window of the same name.
    int shown = 0;
    for (int i = 0; i < list.ItemCount(); ++i)
        shown += list.ListItem(i).CheckState() == TZubSelectionState::ssChecked;
    EXPECT_EQ(shown, cFiles) << "every row shows its box ticked";
    // Both the link and the recording control are locals, so the list and the link let go of them
    // before they end.
    list.SetShellLink(nullptr);
    link.UnregisterShellControl(&other);
}

TEST_F(TShellListTest, ATickElsewhereAsksTheRowsOfALargeLinkedListInPlace)
{
    // One row more than a smart refresh walks: before, every tick in a linked tree refilled the whole list.
    constexpr int cFiles = TZubShellList::cSmartRefreshLimit + 1;
    CreateDirectoryW(Path(L"many").c_str(), nullptr);
    for (int i = 0; i < cFiles; ++i)
        TFileListTest::Touch(Path(L"many\\f" + std::to_wstring(i) + L".txt"));
    TZubShellLink link;
    link.SetEnabled(true);
    list.SetShellLink(&link);
    list.SetCheckboxes(true);
    list.SetPath(Path(L"many"));
    ASSERT_EQ(list.ItemCount(), cFiles);
    // Draws the rows in sight, so the first row is initialized and the last one is not; both
    // checks in the loop depend on this.
    UpdateWindow(shown.Window());
    ASSERT_TRUE(PoolSettles());
    int fullRefreshes = 0;
    list.OnBeforeFullRefresh = [&](TWidget&) { ++fullRefreshes; };
    // Used to see that the list was not refilled: the row count alone would be the same after a
    // rebuild.
    const TZubShellListItem* const first = &list.ListItem(0);
    const TItemIdListRef folder = TZubItemIdList::Create(Path(L"many"));
    for (const TZubSelectionState state : {TZubSelectionState::ssChecked, TZubSelectionState::ssUnChecked}) {
        // As a tick and an untick of the folder in a linked tree.
        if (state == TZubSelectionState::ssChecked)
            link.SelectionList().AddPIDLToSelection(folder);
        else
            link.SelectionList().RemovePIDLFromSelection(folder);
        // Row states are worked out in the background, so they are read only after the pool is
        // idle.
        ASSERT_TRUE(PoolSettles());
        EXPECT_EQ(fullRefreshes, 0);
        ASSERT_EQ(list.ItemCount(), cFiles);
        EXPECT_EQ(&list.ListItem(0), first) << "the rows stay";
        ASSERT_TRUE(list.ListItem(0).Initialized()) << "a row in sight";
        EXPECT_EQ(list.ListItem(0).CheckState(), state);
        // A list view counts state images from 1, with 0 for none, hence the enum value plus one.
        EXPECT_EQ(list.ListItem(0).StateIndex(), static_cast<int>(state) + 1) << "its box shows it";
        ASSERT_FALSE(list.ListItem(cFiles - 1).Initialized()) << "a row out of sight";
        // This row was never drawn, so its state has to be right without any help from painting.
        EXPECT_EQ(list.ListItem(cFiles - 1).CheckState(), state);
    }
    list.SetShellLink(nullptr);
}

TEST_F(TShellListTest, TheLinkLearnsTheFolderAndTheOneSelectedFileAfterThePause)
{
    TZubShellLink link;
    link.SetEnabled(true);
    TRecordingControl other;
    link.RegisterShellControl(&other);
    list.SetShellLink(&link);
    list.SetPath(scratch.Path());
    // The folder is told during SetPath itself; no message has been pumped yet.
    ASSERT_FALSE(other.folders.empty());
    EXPECT_TRUE(SamePath(other.folders.back()->Path(), scratch.Path()));

    Select({L"b.log"});
    EXPECT_TRUE(other.files.empty()) << "not before the pause";
    ASSERT_TRUE(PumpUntil([&] { return !other.files.empty(); }));
    ASSERT_TRUE(other.files.back());
    // The file's id list is relative to the shown folder and becomes a full path only when joined
    // to the folder's.
    EXPECT_TRUE(SamePath(list.FolderIdList()->Concat(other.files.back())->Path(), Path(L"b.log")));
    Select({L"b.log", L"file2.txt"});
    // Nothing happens that could be waited for, so this is a fixed time. It has to be longer than
    // the list's pause, or an unchanged count would prove nothing.
    PumpFor(std::chrono::milliseconds(400));
    EXPECT_EQ(other.files.size(), 1u) << "several selected files tell the link nothing";
    list.SetSelected(nullptr);
    // The cleared selection is told as a second entry, also after the pause.
    ASSERT_TRUE(PumpUntil([&] { return other.files.size() == 2; }));
    EXPECT_FALSE(other.files.back()) << "no selection: no file";
    list.SetShellLink(nullptr);
    link.UnregisterShellControl(&other);
}

TEST_F(TShellListTest, CheckboxesNeedALinkAndTheExtraButtonsMoveExactly)
{
    list.SetCheckboxes(true);
    EXPECT_FALSE(list.Checkboxes()) << "without a shell link";
    list.SetPath(scratch.Path());
    // Two folders visited, so there is one to go back to.
    list.SetPath(Path(L"folder"));
    // The high word names the button and the low word the keys held down, so MK_SHIFT changes only
    // the keys. With Shift added the history stays put; without it, button 1 goes back and button
    // 2 forward.
    SendMessageW(shown.Window(), WM_XBUTTONDOWN, 0x00010020 | MK_SHIFT, 0);
    EXPECT_TRUE(SamePath(list.Path(), Path(L"folder"))) << "with Shift held nothing moves";
    SendMessageW(shown.Window(), WM_XBUTTONDOWN, 0x00010020, 0);
    EXPECT_TRUE(SamePath(list.Path(), scratch.Path()));
    SendMessageW(shown.Window(), WM_XBUTTONDOWN, 0x00020040, 0);
    EXPECT_TRUE(SamePath(list.Path(), Path(L"folder")));
}

TEST_F(TShellListTest, TheBackgroundPictureIsWrittenAsBitmapAndDescribedToTheListView)
{
    std::wstring file;
    {
        // A list in a scope of its own, so its end can be watched while the test still runs.
        TShown<TZubShellList> other;
        other.list.SetPath(scratch.Path());
        HDC screen = GetDC(nullptr);
        TGdiObjectHandle bitmap(CreateCompatibleBitmap(screen, 8, 8));
        // The bitmap does not need the screen's device context once it has been created.
        ReleaseDC(nullptr, screen);
        other.list.SetBackgroundImageStyle(TZubBackgroundImageStyle::bisRightBottom);
        other.list.SetBackgroundImage(std::move(bitmap));
        // Remembered outside the scope, because the list that could be asked for it will be gone.
        file = other.list.BackgroundImagePath();
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(PathExists(file));
        const LVBKIMAGEW& sent = other.list.BackgroundImageDescription();
        EXPECT_EQ(sent.ulFlags, static_cast<ULONG>(LVBKIF_SOURCE_URL));
        // 100 percent in both directions is the right bottom corner.
        EXPECT_EQ(sent.xOffsetPercent, 100);
        EXPECT_EQ(sent.yOffsetPercent, 100);
        // A change of style alone must send a new description for the picture already set.
        other.list.SetBackgroundImageStyle(TZubBackgroundImageStyle::bisTiled);
        EXPECT_EQ(other.list.BackgroundImageDescription().ulFlags,
                  static_cast<ULONG>(LVBKIF_SOURCE_URL | LVBKIF_STYLE_TILE));
        other.list.SetBackgroundImageStyle(TZubBackgroundImageStyle::bisRightBottom);
    }
    EXPECT_FALSE(PathExists(file)) << "the temporary file goes with the list";
}

TEST_F(TShellListTest, ARowsTipComesFromTheShellOrTheHookAndShowsBelowTheRow)
{
    list.SetShowParentFolder(true);
    list.SetPath(Path(L"folder"));
    list.SetShowHint(true);
    // Plays the list view's part: a list view asks its parent for a tip through WM_NOTIFY, so the
    // message goes to the host with the list's window as sender. The buffer starts out zeroed, so
    // a question left unanswered comes back as an empty string.
    const auto ask = [&](int pRow) {
        wchar_t text[300]{};
        NMLVGETINFOTIPW tip{};
        tip.hdr = {shown.Window(), 0, static_cast<UINT>(LVN_GETINFOTIPW)};
        tip.iItem = pRow;
        tip.pszText = text;
        tip.cchTextMax = 300;
        SendMessageW(shown.host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        return std::wstring(text);
    };
    ASSERT_TRUE(list.ListItem(0).IsParentFolderItem());
    EXPECT_TRUE(SamePath(ask(0), Path(L"folder"))) << "the parent row's tip is the shown folder";
    std::vector<std::wstring> hooked;
    // Set only after the parent row was asked, so hooked starts with the file's row.
    list.OnInfoTip = [&](TWidget&, TZubShellListItem& pItem, std::wstring& pTip) {
        hooked.push_back(pItem.GetCaption());
        pTip = L"about " + pItem.GetCaption();
    };
    // The hook's text replaces the shell's.
    EXPECT_EQ(ask(1), L"about inner.txt");
    EXPECT_EQ(hooked, std::vector<std::wstring>{L"inner.txt"});

    ExpectTipBelowRow(list, 1);

    list.SetShowHint(false);
    EXPECT_EQ(ask(1), L"");
    EXPECT_EQ(hooked.size(), 1u) << "no hints, no tip asked for";
}

/// The list's double click open to the test.
class TClickedShellList : public TZubShellList {
public:
    using TZubShellList::DblClick;
};

TEST_F(TShellListTest, ADoubleClickWhileLoadingEndsItAndSelectsTheSamePlaceAgain)
{
    TShown<TClickedShellList> clicked;
    TZubShellList& other = clicked.list;
    // Wherever the last message left the mouse, no file is opened here.
    other.SetOnBeforeShellCommand(
        [](TCairnview&, const std::wstring&, TZubPathList&, bool& pAllow) { pAllow = false; });
    other.SetPath(scratch.Path());
    ASSERT_EQ(other.ItemCount(), 4);
    // Selected by position: it is the index, not the caption, that must come back.
    other.ListItem(1).SetSelected(true);
    other.BeginLoading();
    other.SetFilter(L"*.txt");
    EXPECT_EQ(other.ItemCount(), 4) << "while loading the filter waits";
    // Ends the loading state, which lets the waiting filter take effect: b.log goes, and of four
    // rows three are left. Row 1 is then selected again, whichever file that is now.
    clicked.list.DblClick();
    EXPECT_FALSE(other.Loading());
    EXPECT_EQ(other.ItemCount(), 3) << "the folder and the two text files";
    ASSERT_NE(other.SelectedItem(), nullptr);
    EXPECT_EQ(other.SelectedItem()->Index(), 1);
    EXPECT_EQ(other.SelCount(), 1);
}

} // namespace
} // namespace zub
