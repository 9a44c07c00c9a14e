#include "ControlsFixture.h"
#include "shell/DataObjects.h"
#include "shell/controls/HeaderMenus.h"

namespace zub {
namespace {

struct TShownFileList : TFileListTest {
    TShown<TTestFileList> shown{scratch.Path()};
    TTestFileList& list = shown.list;
    TShownFileList()
    {
        TStringList paths;
        for (const wchar_t* name : {L"file10.txt", L"b.log", L"folder", L"file2.txt"})
            paths.Add(Path(name));
        list.AddStrings(paths, false);
        list.Items()[2].SetIsFolder(true);
    }
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> captions;
        for (int i = 0; i < list.ItemCount(); ++i)
            captions.push_back(shown.TextOf(i, 0));
        return captions;
    }
    int HeaderFormat(int pColumn) const
    {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(list.HeaderHandle(), pColumn, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }
    void ClickHeader(int pColumn)
    {
        NMLISTVIEW click{};
        click.hdr = {shown.Window(), 0, static_cast<UINT>(LVN_COLUMNCLICK)};
        click.iItem = -1;
        click.iSubItem = pColumn;
        SendMessageW(shown.host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    }
};

TEST_F(TShownFileList, AHeaderClickSortsFoldersFirstInLogicalOrderAndShowsTheArrow)
{
    ASSERT_EQ(list.ShellColumns().Count(), 4);
    list.SortItems(0);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"folder", L"b.log", L"file2.txt", L"file10.txt"}));
    EXPECT_EQ(HeaderFormat(0), HDF_SORTUP);

    ClickHeader(0);
    EXPECT_TRUE(list.ReverseSortOrder()) << "the same column again reverses";
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"file10.txt", L"file2.txt", L"b.log", L"folder"}));
    EXPECT_EQ(HeaderFormat(0), HDF_SORTDOWN);

    ClickHeader(2);
    EXPECT_FALSE(list.ReverseSortOrder()) << "another column sorts ascending";
    EXPECT_EQ(HeaderFormat(0), 0);
    EXPECT_EQ(HeaderFormat(2), HDF_SORTUP);
    EXPECT_EQ(list.Items()[0].Path(), Path(L"folder"));
}

TEST_F(TShownFileList, ColumnsAreShownAndHiddenOncePerIdAndTheNameColumnStays)
{
    const SHCOLUMNID size = list.ShellColumns().Item(1).SHColumnId();
    const SHCOLUMNID name = list.ShellColumns().Item(0).SHColumnId();
    int events = 0;
    list.OnAfterShellColumnChanged = [&](TZubBaseShellListView&, const SHCOLUMNID&, TZubShellColumnChangedEvent) {
        ++events;
    };
    EXPECT_EQ(list.HideColumn(name), -2);
    EXPECT_TRUE(list.IsColumnVisible(name));
    EXPECT_EQ(list.HideColumn(size), -1);
    EXPECT_FALSE(list.IsColumnVisible(size));
    EXPECT_EQ(ListView_GetColumnWidth(shown.Window(), 1), 0);
    EXPECT_EQ(list.HideColumn(size), -3) << "already hidden";
    EXPECT_EQ(list.ShowColumn(size), 1);
    EXPECT_EQ(list.ShowColumn(size), 1);
    EXPECT_EQ(list.ShellColumns().Count(), 4) << "showing twice adds no column";
    EXPECT_GT(ListView_GetColumnWidth(shown.Window(), 1), 1);
    EXPECT_EQ(events, 3) << "hiding raises its event each time, showing an existing column none";
    EXPECT_EQ(list.ShowColumn(TShellColumns::CreateCustomId(77)), -1) << "unknown to the folder";
}

TEST_F(TShownFileList, ShellNumbersOutsideTheTableNeverIndexIt)
{
    for (const int number : {-1, 257, 100000}) {
        list.SetColumnWidthEntry(number, 55);
        EXPECT_EQ(list.ColumnWidthEntry(number), TZubBaseShellListView::cHiddenWidth) << number;
    }
    list.ShellColumns().Item(3).SetShellIndexDirect(4000);
    list.SaveColumnWidths();
    EXPECT_FALSE(list.ShellColumns().Item(3).Visible());
    EXPECT_EQ(list.GetVisibleColumns().size(), 4u);
    // A column set that comes back with such a number leaves that column out.
    TShown<TTestFileList> other(scratch.Path());
    other.list.SetShellColumns(list.ShellColumns());
    EXPECT_EQ(other.list.ShellColumns().Count(), list.ShellColumns().Count() - 1);
    EXPECT_EQ(other.list.NumShellColumns(), list.NumShellColumns() - 1);
}

TEST_F(TShownFileList, TheHeaderMenuHidesAndRestoresAColumnAndAVetoKeepsIt)
{
    TPopupMenu& menu = list.GetHeaderMenu();
    const SHCOLUMNID type = list.ShellColumns().Item(2).SHColumnId();
    TZubHeaderMenuItem* item = TZubHeaderMenuItem::FindBySHColId(menu, type);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Checked());
    EXPECT_FALSE(TZubHeaderMenuItem::FindBySHColId(menu, list.ShellColumns().Item(0).SHColumnId())->Enabled());

    bool allow = false;
    list.OnBeforeShellColumnChanged = [&](TZubBaseShellListView&, const SHCOLUMNID&, TZubShellColumnChangedEvent,
                                          bool& pAllow) { pAllow = allow; };
    item->Click();
    EXPECT_TRUE(item->Checked()) << "a vetoed change gets its check mark back";
    EXPECT_TRUE(list.IsColumnVisible(type));

    allow = true;
    item->Click();
    EXPECT_FALSE(list.IsColumnVisible(type));
    item = TZubHeaderMenuItem::FindBySHColId(list.GetHeaderMenu(), type);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(list.IsColumnVisible(type));
    EXPECT_GT(ListView_GetColumnWidth(shown.Window(), 2), 1);
}

TEST_F(TShownFileList, LabelEditingRenamesTheRealFile)
{
    list.SetReadOnly(false);
    list.SortItems(0);
    TZubFileListItem& row = *list.ReturnItemInList(Path(L"b.log"));
    row.SetSelected(true);
    ASSERT_TRUE(row.EditCaption());
    PumpFor(std::chrono::milliseconds(50));
    // The editor closes when another window takes the keyboard; while it is open the name is chosen alone.
    if (HWND edit = ListView_GetEditControl(shown.Window())) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(end, 1u) << "the name is selected without its extension";
        SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    TStringList renames;
    list.OnOperation = [&](TWidget&, TZubShellOperations pOperations, const TStringList& pFiles,
                           const std::wstring& pDestination) {
        if (HasOperation(pOperations, TZubShellOperation::sopRename))
            renames.Add(pFiles[0] + L" > " + pDestination);
    };
    shown.EndLabelEdit(row.Index(), L"renamed.log");
    EXPECT_EQ(GetFileAttributesW(Path(L"b.log").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(Path(L"renamed.log").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(list.ReturnItemInList(Path(L"renamed.log")), nullptr);
    ASSERT_EQ(renames.Count(), 1);
    EXPECT_EQ(renames[0], Path(L"b.log") + L" > " + Path(L"renamed.log"));
}

TEST_F(TShownFileList, DroppedFilesBecomeRowsAndNothingIsMoved)
{
    Touch(Path(L"dropped.txt"));
    TStringList dropped;
    dropped.Add(Path(L"dropped.txt"));
    TComPtr<IDataObject> data = CreateHDropDataObject(dropped);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    IDropTarget& target = list;
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, {10, 10}, &effect), S_OK);
    ASSERT_EQ(target.DragOver(MK_LBUTTON, {12, 12}, &effect), S_OK);
    ASSERT_EQ(target.Drop(data.Get(), 0, {12, 12}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_NE(list.ReturnItemInList(Path(L"dropped.txt")), nullptr);
    EXPECT_NE(GetFileAttributesW(Path(L"dropped.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    bool asked = false;
    list.OnBeforeShellDrop = [&](TWidget&, TZubCheckableListItem*, const TStringList& pFiles, bool& pExecute, int) {
        asked = pFiles.Count() == 1;
        pExecute = false;
    };
    Touch(Path(L"refused.txt"));
    TStringList refused;
    refused.Add(Path(L"refused.txt"));
    data = CreateHDropDataObject(refused);
    target.DragEnter(data.Get(), MK_LBUTTON, {10, 10}, &effect);
    target.Drop(data.Get(), 0, {12, 12}, &effect);
    EXPECT_TRUE(asked);
    EXPECT_EQ(list.ReturnItemInList(Path(L"refused.txt")), nullptr);
}

TEST_F(TShownFileList, AVerbActsOnTheCurrentSelectionOnly)
{
    list.Items()[0].SetSelected(true);
    list.Items()[1].SetSelected(true);
    list.InvokeContextMenuCommand(L"no-such-verb");
    EXPECT_EQ(list.Browser().MultiObjects().Count(), 0) << "the objects of one call never reach the next";
    list.Items()[0].SetSelected(false);
    list.Items()[1].SetSelected(false);
    EXPECT_FALSE(list.InvokeContextMenuCommand(L"delete")) << "nothing selected";
    EXPECT_EQ(list.ItemCount(), 4);
}

TEST_F(TShownFileList, TheContextMenusObjectsAreEmptiedHoweverItsEventEnds)
{
    list.Items()[0].SetSelected(true);
    list.Items()[1].SetSelected(true);
    int seen = 0;
    list.SetOnContextPopup([&](TWidget&, POINT, bool& pHandled) {
        seen = list.Browser().MultiObjects().Count();
        pHandled = true;
    });
    EXPECT_EQ(list.ShowContextMenu({10, 10}), L"");
    EXPECT_EQ(seen, 2) << "the event sees the objects of this call";
    EXPECT_EQ(list.Browser().MultiObjects().Count(), 0) << "handled by the event";

    list.SetOnContextPopup([](TWidget&, POINT, bool&) { throw std::runtime_error("refused"); });
    EXPECT_THROW(list.ShowContextMenu({10, 10}), std::runtime_error);
    EXPECT_EQ(list.Browser().MultiObjects().Count(), 0) << "left by an error";
    list.SetOnContextPopup({});
}

TEST_F(TFileListTest, RowsThatGoWithTheListSeeItWhole)
{
    auto shown = std::make_unique<TShown<TTestFileList>>(scratch.Path());
    for (const wchar_t* name : {L"b.log", L"file2.txt"})
        shown->list.Add(Path(name), false);
    int deleted = 0;
    int whole = 0;
    shown->list.OnDeletion = [&](TListItem& pRow) {
        ++deleted;
        whole += dynamic_cast<TZubCustomFileList*>(pRow.ListView()) != nullptr;
    };
    shown.reset();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(whole, 2) << "the deletion events came while the list was still a file list";
}

TEST_F(TFileListTest, ARefusedRenameOpensTheEditorAgainOnlyWhileTheListLives)
{
    auto shown = std::make_unique<TShown<TTestFileList>>(scratch.Path());
    const auto refuse = [&] {
        TTestFileList& list = shown->list;
        list.SetReadOnly(false);
        TStringList paths;
        paths.Add(Path(L"b.log"));
        list.AddStrings(paths, false);
        TZubFileListItem& row = *list.ReturnItemInList(Path(L"b.log"));
        row.SetSelected(true);
        shown->EndLabelEdit(row.Index(), L"bad?name.log");
        ASSERT_NE(GetFileAttributesW(Path(L"b.log").c_str()), INVALID_FILE_ATTRIBUTES) << "the shell refused";
    };
    // The retry comes after a pause, to a window made again meanwhile.
    refuse();
    shown->list.RecreateWindow();
    ASSERT_TRUE(PoolSettles());
    PumpFor(std::chrono::milliseconds(50));
    // The editor closes when another window takes the keyboard; while it is open it holds what was typed.
    if (HWND edit = ListView_GetEditControl(shown->Window())) {
        wchar_t text[64]{};
        GetWindowTextW(edit, text, 64);
        EXPECT_STREQ(text, L"bad?name.log");
        SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    // Freed before its retry, the list is left alone.
    shown->list.Clear();
    refuse();
    shown.reset();
    ASSERT_TRUE(PoolSettles());
    PumpFor(std::chrono::milliseconds(50));
}

TEST_F(TShownFileList, ARowsHintShowsACursorBelowTheRowAndNoWiderThanTheList)
{
    list.SetShowHint(true);
    list.OnInfoTip = [](TWidget&, TZubCheckableListItem& pItem, std::wstring& pTip) {
        pTip = L"tip of " + pItem.GetCaption();
    };
    wchar_t text[200]{};
    NMLVGETINFOTIPW ask{};
    ask.hdr = {shown.Window(), 0, static_cast<UINT>(LVN_GETINFOTIPW)};
    ask.iItem = 1;
    ask.pszText = text;
    ask.cchTextMax = 200;
    SendMessageW(shown.host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ask));
    EXPECT_EQ(std::wstring(text), L"tip of " + list.Items()[1].GetCaption());

    ExpectTipBelowRow(list, 1);
}

TEST_F(TShownFileList, AColumnSetIsCopiedIntoAnotherList)
{
    list.ShellColumns().Item(2).SetWidth(77);
    TShown<TTestFileList> other(scratch.Path());
    other.list.SetShellColumns(list.ShellColumns());
    ASSERT_EQ(other.list.ShellColumns().Count(), list.ShellColumns().Count());
    for (int i = 0; i < list.ShellColumns().Count(); ++i) {
        const TZubShellListColumn& copy = other.list.ShellColumns().Item(i);
        EXPECT_EQ(copy.Caption(), list.ShellColumns().Item(i).Caption()) << i;
        EXPECT_EQ(copy.ShellIndex(), list.ShellColumns().Item(i).ShellIndex()) << i;
        EXPECT_EQ(copy.SubItemIndex(), i - 1) << i;
        EXPECT_NE(&copy, &list.ShellColumns().Item(i)) << "a copy, not the same column";
    }
    EXPECT_EQ(ListView_GetColumnWidth(other.Window(), 2), 77);
    EXPECT_EQ(other.list.NumShellColumns(), list.NumShellColumns());
}

TEST_F(TShownFileList, AfterADeleteOnlyTheRowsWhoseFilesAreGoneLeave)
{
    for (int i = 0; i < list.ItemCount(); ++i)
        list.Items()[i].SetSelected(true);
    DeleteFileW(Path(L"b.log").c_str());
    TStringList files;
    files.Add(Path(L"b.log"));
    list.DoOperation(OperationBit(TZubShellOperation::sopDelete), files, {});
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.ReturnItemInList(Path(L"b.log")), nullptr);
}

TEST_F(TShownFileList, ARowThatGoesWhileADropHoversOverItIsNoDropTargetAnyMore)
{
    list.SetDropItem(&list.Items()[1]);
    ASSERT_EQ(list.DropItem(), &list.Items()[1]);
    list.DeleteItem(1);
    EXPECT_EQ(list.DropItem(), nullptr);
    list.SetDropItem(nullptr);
    list.SetDropItem(&list.Items()[0]);
    list.Clear();
    EXPECT_EQ(list.DropItem(), nullptr);
}

TEST_F(TShownFileList, PathListsFollowTheRowsAndTheRowsFollowThem)
{
    TStringList& paths = list.Paths();
    EXPECT_EQ(&paths, &list.Paths());
    EXPECT_EQ(paths.Count(), 4);
    paths.Add(Path(L"extra"));
    EXPECT_EQ(list.ItemCount(), 5);
    EXPECT_EQ(list.Add(L"", false), nullptr);
    EXPECT_EQ(list.Add(Path(L"B.LOG\\"), false), list.ReturnItemInList(Path(L"b.log")));

    list.Items()[0].SetSelected(true);
    TStringList& selected = list.SelectedPaths();
    selected.Add(list.Items()[1].Path());
    EXPECT_TRUE(list.Items()[0].Selected()) << "setting selects, never deselects";
    EXPECT_TRUE(list.Items()[1].Selected());
    list.SelectedPaths().Clear();
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(TShownFileList, TheShellsDeletesAndRenamesReachTheirRows)
{
    std::vector<std::wstring> deleted;
    list.OnDeletion = [&](TListItem& pItem) { deleted.push_back(static_cast<TZubFileListItem&>(pItem).Path()); };
    list.ProcessShellNotification(TNotificationEvent::neFileDelete, Path(L"B.LOG"), {});
    EXPECT_EQ(list.ReturnItemInList(Path(L"b.log")), nullptr);
    EXPECT_EQ(deleted, std::vector<std::wstring>{Path(L"b.log")});

    list.ProcessShellNotification(TNotificationEvent::neFileRename, Path(L"file2.txt"), Path(L"new.txt"));
    EXPECT_EQ(list.ReturnItemInList(Path(L"file2.txt")), nullptr);
    TZubFileListItem* renamed = list.ReturnItemInList(Path(L"new.txt"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetCaption(), L"new.txt");
    EXPECT_EQ(list.ItemCount(), 3);

    list.SetCheckboxes(true);
    TStringList more;
    for (const std::wstring& path : {L"-" + Path(L"unticked.txt"), Path(L"ticked.txt"), std::wstring(L"\\\\")})
        more.Add(path);
    list.AddStrings(more, true);
    ASSERT_NE(list.ReturnItemInList(Path(L"unticked.txt")), nullptr);
    EXPECT_FALSE(list.ReturnItemInList(Path(L"unticked.txt"))->Checked()) << "a leading '-' adds it unticked";
    EXPECT_TRUE(list.ReturnItemInList(Path(L"ticked.txt"))->Checked());
    EXPECT_NE(list.ReturnItemInList(L"\\\\*"), nullptr) << "'\\\\' is the network root's placeholder";
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST_F(TFileListTest, TwoLinkedListsShowTheSameTriStateImages)
{
    // Files written just now are shown again, not re-checked, by a refresh: these are an hour old.
    Touch(Path(L"folder\\inner.txt"));
    Touch(Path(L"folder\\other.txt"));
    for (const wchar_t* name : {L"folder\\inner.txt", L"folder\\other.txt", L"folder"}) {
        HANDLE file = CreateFileW(Path(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
        time.QuadPart -= 36000000000ull;
        const FILETIME hourAgo{time.LowPart, time.HighPart};
        SetFileTime(file, nullptr, nullptr, &hourAgo);
        CloseHandle(file);
    }
    TZubShellLink link;
    TShown<TTestFileList> first(scratch.Path());
    TShown<TTestFileList> second(scratch.Path());
    for (TTestFileList* list : {&first.list, &second.list}) {
        list->SetShellLink(&link);
        list->SetCheckboxes(true);
        list->Add(Path(L"folder"), false);
        list->Add(Path(L"folder\\inner.txt"), false);
    }
    first.list.Items()[1].SetChecked(true);
    ASSERT_TRUE(PoolSettles());
    second.list.Refresh(TRefreshLevel::rfCheckboxes, nullptr);
    for (TTestFileList* list : {&first.list, &second.list}) {
        EXPECT_EQ(list->Items()[1].CheckState(), TZubSelectionState::ssChecked);
        EXPECT_EQ(list->Items()[1].StateIndex(), static_cast<int>(TZubSelectionState::ssChecked) + 1);
    }
    second.list.Refresh(TRefreshLevel::rfSmart, nullptr);
    EXPECT_EQ(second.list.Items()[0].CheckState(), TZubSelectionState::ssGrayed) << "a folder partly checked";
    for (const auto* shown : {&first, &second})
        EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(shown->Window(), LVSIL_STATE)), 5);
    for (TTestFileList* list : {&first.list, &second.list})
        list->SetShellLink(nullptr);
}

TEST_F(TFileListTest, ASmallThumbnailSitsOnTheBottomEdgeCentredInItsFrame)
{
    TShown<TTestFileList> shown(scratch.Path());
    TTestFileList& list = shown.list;
    TZubFileListItem& row = *list.Add(Path(L"b.log"), false);
    list.SetThumbnailBorderColor(RGB(0, 0, 255));
    TImageList& images = list.ThumbnailImages();
    HDC screen = GetDC(nullptr);
    HBITMAP blank = CreateCompatibleBitmap(screen, 96, 96);
    HBITMAP drawn = CreateCompatibleBitmap(screen, 96, 96);
    ImageList_Add(images.Handle(), blank, nullptr);
    DeleteObject(blank);
    TGdiObjectHandle small(CreateCompatibleBitmap(screen, 20, 10));
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, small.Get());
    RECT all{0, 0, 20, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    SelectObject(dc, old);
    list.ThumbnailReady(std::move(small), 0, &row);

    old = SelectObject(dc, drawn);
    ImageList_Draw(images.Handle(), 0, dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(dc, 48, 91), RGB(255, 0, 0)) << "bottom, centred";
    EXPECT_NE(GetPixel(dc, 48, 80), RGB(255, 0, 0)) << "nothing above the picture";
    EXPECT_NE(GetPixel(dc, 30, 91), RGB(255, 0, 0)) << "nothing beside it";
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255)) << "the frame";
    SelectObject(dc, old);
    DeleteObject(drawn);
    DeleteDC(dc);
    list.ThumbnailReady(TGdiObjectHandle(), 0, &row);
    list.ThumbnailReady(TGdiObjectHandle(CreateBitmap(4, 4, 1, 32, nullptr)), 5, &row);
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST_F(TFileListTest, AClickOnALinkedBoxTogglesTheSelectedRowsOrTheClickedOneAlone)
{
    TZubShellLink link;
    TShown<TTestFileList> shown(scratch.Path());
    TTestFileList& list = shown.list;
    list.SetShellLink(&link);
    list.SetCheckboxes(true);
    for (const wchar_t* name : {L"b.log", L"file2.txt", L"file10.txt"})
        list.Add(Path(name), false);
    ASSERT_TRUE(PoolSettles());
    UpdateWindow(shown.Window());
    const auto clickBox = [&](int pRow) {
        const RECT icon = list.Items()[pRow].DisplayRect(LVIR_ICON);
        list.CheckBoxClick(icon.left - 6, icon.bottom - 3);
        ASSERT_TRUE(PoolSettles());
    };
    const auto states = [&] {
        std::vector<TZubSelectionState> result;
        for (int i = 0; i < list.ItemCount(); ++i)
            result.push_back(list.Items()[i].CheckState());
        return result;
    };
    constexpr auto cOn = TZubSelectionState::ssChecked;
    constexpr auto cOff = TZubSelectionState::ssUnChecked;
    list.Items()[0].SetSelected(true);
    list.Items()[1].SetSelected(true);
    clickBox(1);
    EXPECT_EQ(states(), (std::vector{cOn, cOn, cOff})) << "both selected rows";
    clickBox(2);
    EXPECT_EQ(states(), (std::vector{cOn, cOn, cOn})) << "an unselected row alone";
    const RECT icon = list.Items()[2].DisplayRect(LVIR_ICON);
    list.CheckBoxClick(icon.right + 20, icon.bottom - 3);
    EXPECT_EQ(states(), (std::vector{cOn, cOn, cOn})) << "beside the box nothing changes";
    list.Items()[2].SetCheckState(TZubSelectionState::ssDisabled);
    clickBox(2);
    EXPECT_EQ(list.Items()[2].CheckState(), TZubSelectionState::ssDisabled);
    list.SetShellLink(nullptr);
}

TEST_F(TFileListTest, AClickOnANativeBoxOfASelectedRowTogglesTheOtherSelectedRowsToo)
{
    TShown<TTestFileList> shown(scratch.Path());
    TTestFileList& list = shown.list;
    list.SetMultiSelect(true);
    list.SetCheckboxes(true);
    for (const wchar_t* name : {L"b.log", L"file2.txt", L"file10.txt"})
        list.Add(Path(name), false);
    ASSERT_TRUE(PoolSettles());
    UpdateWindow(shown.Window());
    const auto click = [&](int pRow) {
        const RECT icon = list.Items()[pRow].DisplayRect(LVIR_ICON);
        const LPARAM point = MAKELPARAM(icon.left - 6, icon.bottom - 3);
        SendMessageW(shown.Window(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(shown.Window(), WM_LBUTTONUP, 0, point);
        PumpFor(std::chrono::milliseconds(20));
    };
    const auto checks = [&] {
        std::vector<bool> result;
        for (int i = 0; i < list.ItemCount(); ++i)
            result.push_back(ListView_GetCheckState(shown.Window(), i) != FALSE);
        return result;
    };
    list.Items()[0].SetSelected(true);
    list.Items()[1].SetSelected(true);
    click(1);
    EXPECT_EQ(checks(), (std::vector{true, true, false})) << "both selected rows";
    click(2);
    EXPECT_EQ(checks(), (std::vector{true, true, true})) << "an unselected row alone";
    click(0);
    EXPECT_EQ(checks(), (std::vector{false, false, true})) << "the selected rows again";
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST_F(TFileListTest, ANewWindowEndsTheWorkQueuedForTheList)
{
    TShown<TTestFileList> shown(scratch.Path());
    bool ran = false;
    auto late = std::make_shared<TDelayedProcedure>([&ran] { ran = true; }, 300, false);
    late->SetGroupTag(reinterpret_cast<TWorkItemTag>(static_cast<TZubBaseShellListView*>(&shown.list)));
    GlobalThreadPool()->AddWorkItem(late);
    shown.list.RecreateWindow();
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(ran) << "work of the list is cancelled by its group";
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST_F(TShownFileList, TheStyleAskedForIsTheOneThatResults)
{
    list.SetViewStyle(TViewStyle::vsSmallIcon);
    EXPECT_EQ(list.ViewStyle(), TViewStyle::vsList) << "small icons show as a list";
    list.SetThumbnails(true);
    EXPECT_EQ(list.ViewStyle(), TViewStyle::vsIcon);
    EXPECT_TRUE(list.Thumbnails());
    list.SetThumbnails(false);
    EXPECT_EQ(list.ViewStyle(), TViewStyle::vsIcon) << "ending thumbnails keeps the style";
    list.SetThumbnails(true);
    list.SetViewStyle(TViewStyle::vsReport);
    EXPECT_EQ(list.ViewStyle(), TViewStyle::vsReport);
    EXPECT_FALSE(list.Thumbnails());
    EXPECT_FALSE(list.ShowExtraLargeIcons());
    list.FullRefresh();
    EXPECT_EQ(list.ShellColumns().Count(), 4) << "report view has its columns again";
}

TEST_F(TShownFileList, TheAutoSizeColumnTakesTheFreeWidthButNeverShrinksBelow80)
{
    list.SetAutoSizeColumn(2);
    list.AdjustAutoSizeColumn();
    int total = 0;
    for (int i = 0; i < list.ShellColumns().Count(); ++i)
        total += list.ShellColumns().Item(i).Width();
    EXPECT_EQ(total, list.ClientWidth());
    list.ShellColumns().Item(0).SetWidth(2000);
    list.AdjustAutoSizeColumn();
    EXPECT_EQ(list.ShellColumns().Item(2).Width(), 80);
}

} // namespace
} // namespace zub
