/*
 * Shows a drive list in a real window, filled with the drives of the machine, and checks its rows,
 * sorting, free-space bar, ticks, exclude list and folder watches. The fixture waits for the
 * background pool after the first fill, so the tests start from settled rows. Where a figure
 * matters, a test sets it on the row itself, since real drives differ. Input goes in as window
 * messages or direct calls, and the bar is judged by pixels painted into a bitmap.
 */
#include "shell/controls/DriveList.h"
#include "ControlsFixture.h"
#include "platform/widgets/Picture.h"
#include "shell/ShellPaths.h"
#include "support/Screenshots.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace zub {
namespace {

struct TDriveListTest : testing::Test {
    TShown<TZubDriveList> shown;
    // Bound to the list inside shown, so it has to be declared after it.
    TZubDriveList& list = shown.list;

    TDriveListTest()
    {
        // Both settings are made before the refresh that fills the rows, and the wait comes last
        // because the pool may still be working on them when FullRefresh returns.
        list.SetCheckboxes(true);
        list.SetMultiSelect(true);
        list.FullRefresh();
        EXPECT_TRUE(PoolSettles());
    }
    // Goes from the property id to the shell's column number and from there to the list's own
    // column, whose index can differ from the shell's number. Gives -1 when the list does not show
    // the column.
    int ColumnOf(const SHCOLUMNID& pId) const
    {
        const int number = list.BrowserColumns().GetIndexOfShColumnId(pId);
        const TZubShellListColumn* column = list.ShellColumns().GetColumnByShellIndex(number);
        return column ? column->Index() : -1;
    }
    // Gives -1 for an empty list, which callers must rule out before using the row. Among equals
    // the first wins: with 20, 70 and 70 percent free the result is row 1.
    int RowWithMostFreeSpace() const
    {
        int best = -1;
        for (int i = 0; i < list.ItemCount(); ++i)
            if (best < 0 || list.DriveItem(i).PercentFree() > list.DriveItem(best).PercentFree())
                best = i;
        return best;
    }
    /// The bar's cell of a row, painted into a bitmap of the list's own: pLook is given the device context and the
    /// cell's rectangle in it.
    void LookAtBar(int pRow, const std::function<void(HDC, const RECT&)>& pLook)
    {
        const int column = list.ShellColumns().GetColumnByShellIndex(cFreePercentageColumn)->Index();
        // LVM_GETSUBITEMRECT takes its input in the rectangle it fills: left carries the LVIR code
        // and top the column's index.
        RECT cell{LVIR_BOUNDS, column, 0, 0};
        SendMessageW(shown.Window(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(pRow), reinterpret_cast<LPARAM>(&cell));
        // For column 0 the list view answers with the bounds of the whole row, so the right edge
        // is worked out from the column's width.
        cell.right = cell.left + ListView_GetColumnWidth(shown.Window(), column);
        RECT client{};
        GetClientRect(shown.Window(), &client);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's context: a new memory context holds a one-pixel monochrome
        // bitmap, and one compatible with it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        // Only the client area is painted, so the cell's client coordinates hold in the bitmap
        // too.
        PrintWindow(shown.Window(), dc, PW_CLIENTONLY);
        pLook(dc, cell);
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    /// The colour inside the bar of a row.
    COLORREF BarPixel(int pRow)
    {
        COLORREF pixel = 0;
        LookAtBar(pRow, [&pixel](HDC pDc, const RECT& pCell) {
            // The frame begins 2 pixels inside the cell; 5 pixels in, at half height, is within
            // the filled left end of the bar and well away from the text in the middle.
            pixel = GetPixel(pDc, pCell.left + 5, (pCell.top + pCell.bottom) / 2);
        });
        return pixel;
    }
};

TEST_F(TDriveListTest, ShowsEveryDriveWithTheSizesTheSystemReports)
{
    ASSERT_GT(list.ItemCount(), 0);
    const int total = ColumnOf(TShellColumns::FullCapacity());
    const int percentage = list.ShellColumns().GetColumnByShellIndex(cFreePercentageColumn)->Index();
    // Column 0 is the drive itself, and -1 would mean that the capacity column is not shown; both
    // fail here.
    ASSERT_GT(total, 0);
    ASSERT_GT(percentage, total);
    for (int i = 0; i < list.ItemCount(); ++i) {
        const std::wstring path = list.DriveItem(i).Path();
        ULARGE_INTEGER available{}, size{}, free{};
        ASSERT_TRUE(GetDiskFreeSpaceExW(path.c_str(), &available, &size, &free)) << path;
        EXPECT_EQ(shown.TextOf(i, total), FormatByteSize(static_cast<int64_t>(size.QuadPart))) << path;
        EXPECT_EQ(list.DriveItem(i).TotalSpace(), static_cast<int64_t>(size.QuadPart)) << path;
        const std::wstring shownPercent = shown.TextOf(i, percentage);
        EXPECT_EQ(shownPercent.substr(shownPercent.size() - 2), L" %") << path;
    }
    // Carries out any pending painting now, so that the picture shows the finished rows.
    UpdateWindow(shown.Window());
    SaveWindowPicture(shown.host.Handle(), ScreenshotPath(L"drive-list.png"));
    // Compares neighbours without regard to case. CSTR_LESS_THAN and CSTR_EQUAL are 1 and 2 and
    // pass; CSTR_GREATER_THAN is 3 and fails.
    for (int i = 1; i < list.ItemCount(); ++i)
        EXPECT_LT(
            CompareStringOrdinal(list.DriveItem(i - 1).Path().c_str(), -1, list.DriveItem(i).Path().c_str(), -1, TRUE),
            CSTR_GREATER_THAN)
            << "C:\\ before D:\\";
}

TEST_F(TDriveListTest, RowsFollowThePathOrderHoweverTheyCameAndWhateverTheirSizes)
{
    ASSERT_GE(list.ItemCount(), 2);
    std::vector<std::wstring> paths;
    for (int i = 0; i < list.ItemCount(); ++i)
        paths.push_back(list.DriveItem(i).Path());
    const auto before = [](const std::wstring& pFirst, const std::wstring& pSecond) {
        return CompareStringOrdinal(pFirst.c_str(), -1, pSecond.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    };
    std::ranges::sort(paths, before);
    const auto shownPaths = [&] {
        std::vector<std::wstring> shownOrder;
        for (int i = 0; i < list.ItemCount(); ++i)
            shownOrder.push_back(list.DriveItem(i).Path());
        return shownOrder;
    };
    EXPECT_EQ(shownPaths(), paths) << "after the fill";

    // The last drive comes first, and each one added later is bigger than the ones before.
    for (const std::wstring& path : paths)
        list.DeleteItem(path);
    int64_t size = 1'000'000'000;
    // With C, D and E the rows come as E with 1,000,000,000, D with twice and C with four times
    // that. Each new path sorts before those present and so must land in row 0, while an order by
    // rising size would end as E, D, C.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path, size *= 2) {
        auto* row = static_cast<TZubDriveListItem*>(list.Add(*path, false));
        // Add gives null for a path it refuses, such as an excluded one.
        ASSERT_NE(row, nullptr) << *path;
        EXPECT_EQ(list.DriveItem(0).Path(), *path) << "an added drive takes its place at once";
        row->SetSpace(size, size / 2);
    }
    list.SortItems(0);
    EXPECT_EQ(shownPaths(), paths) << "sorted by path, not by size";
    HDITEMW header{};
    header.mask = HDI_FORMAT;
    Header_GetItem(list.HeaderHandle(), 0, &header);
    EXPECT_NE(header.fmt & HDF_SORTUP, 0) << "the arrow says what the rows show";
}

TEST_F(TDriveListTest, TheSortArrowIsInPlaceWhenTheSortIsReportedDone)
{
    ASSERT_GT(list.ShellColumns().Count(), 1);
    list.SetSortColumn(1);
    // Arrows left from an earlier sort are removed, so one seen later was set by this sort.
    list.ClearSortArrows();
    // Stays -1 if the end of the sort is never reported and becomes 0 if it is reported without an
    // arrow; either direction gives more than 0.
    int arrowAtEnd = -1;
    list.OnSort = [&](TWidget&, TSortStage pStage) {
        if (pStage != TSortStage::ssAfterSort)
            return;
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(list.HeaderHandle(), 1, &item);
        arrowAtEnd = item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    std::set<LPARAM> data;
    // Collects the distinct values handed to the comparison. A single row is never compared, which
    // is why the set is checked only for two rows or more.
    list.OnCompare = [&](TListItem&, TListItem&, LPARAM pData, int&) { data.insert(pData); };
    list.SortItems(0);
    list.OnSort = nullptr;
    EXPECT_GT(arrowAtEnd, 0) << "the clicked column shows its arrow";
    if (list.ItemCount() > 1) {
        EXPECT_EQ(data, (std::set<LPARAM>{list.ShellColumns().Item(1).ShellIndex()})) << "the shell column number";
    }
}

TEST_F(TDriveListTest, TheBarTurnsYellowAndRedAtItsLevels)
{
    // The drive's own figures are set: a real drive may be nearly full or nearly empty.
    const int row = RowWithMostFreeSpace();
    ASSERT_GE(row, 0);
    list.DriveItem(row).SetDriveType(DRIVE_FIXED);
    list.DriveItem(row).SetSpace(1000, 600);
    // A level of 101 lies above any percentage and is always reached, one of 0 is not reached with
    // these figures. The last case reaches both levels, and red wins over yellow.
    const struct {
        int warn, error;
        COLORREF colour;
    } cases[] = {
        {0, 0, RGB(0x90, 0x90, 0xFF)},
        {101, 0, RGB(0xFF, 0xFF, 0x00)},
        {101, 101, RGB(0xFF, 0x00, 0x00)},
    };
    for (const auto& [warn, error, colour] : cases) {
        list.SetWarnLevelPercent(warn);
        list.SetErrorLevelPercent(error);
        EXPECT_EQ(BarPixel(row), colour) << "levels " << warn << "/" << error;
    }
    // The bar follows its column when the user drags it next to the name.
    std::vector<int> order = list.ColumnOrder();
    const int percentage = list.ShellColumns().GetColumnByShellIndex(cFreePercentageColumn)->Index();
    // Taken out before it is put in, so the order names each column once. With the percentage as
    // column 4, {0, 1, 2, 3, 4} becomes {0, 4, 1, 2, 3}.
    order.erase(std::find(order.begin(), order.end(), percentage));
    order.insert(order.begin() + 1, percentage);
    list.SetColumnOrder(order);
    // The levels are still 101 and 101, and the cell is measured anew at its new place.
    EXPECT_EQ(BarPixel(row), RGB(0xFF, 0x00, 0x00));
}

TEST_F(TDriveListTest, ThePercentageStandsOnAPlateInsideTheBarsUnbrokenFrame)
{
    const int row = RowWithMostFreeSpace();
    ASSERT_GE(row, 0);
    list.DriveItem(row).SetDriveType(DRIVE_FIXED);
    list.DriveItem(row).SetSpace(1000, 500);
    const COLORREF frameColour = RGB(0xB0, 0xB0, 0xB0);
    LookAtBar(row, [&](HDC pDc, const RECT& pCell) {
        // The frame is the cell less 2 pixels on every side.
        const RECT frame{pCell.left + 2, pCell.top + 2, pCell.right - 2, pCell.bottom - 2};
        int broken = 0;
        // The right and bottom edges of a RECT lie outside it, hence the last line at bottom - 1.
        // Each x adds up to two faults, one for each edge.
        for (int x = frame.left; x < frame.right; ++x)
            broken +=
                (GetPixel(pDc, x, frame.top) != frameColour) + (GetPixel(pDc, x, frame.bottom - 1) != frameColour);
        EXPECT_EQ(broken, 0) << "the text's plate leaves the top and bottom of the frame whole";
        // Half the bar is filled, and the text's plate stands over it in the middle, in the colour of the rows.
        const COLORREF rows = GetPixel(pDc, pCell.left, pCell.top);
        EXPECT_EQ(ColorToRgb(list.Color()), rows) << "the list's colour is that of its rows";
        const int middle = (frame.top + frame.bottom) / 2;
        int plate = 0;
        for (int x = frame.left + 1; x < frame.right - 1; ++x)
            plate += GetPixel(pDc, x, frame.top + 1) == rows;
        EXPECT_GT(plate, 0) << "the plate is opaque";
        // The same spot that BarPixel reads: 3 pixels into the frame is 5 into the cell.
        EXPECT_EQ(GetPixel(pDc, frame.left + 3, middle), RGB(0x90, 0x90, 0xFF));
    });
}

TEST_F(TDriveListTest, ATypedPathLeavesTheExcludeListAndComesBackTicked)
{
    TFileScratch scratch;
    const std::wstring& path = scratch.Path();
    // The path is excluded first, so the row can come back only if typing it lifts the exclusion.
    list.ExcludeList().Add(path);
    list.AddEditable(std::wstring(), true);
    EXPECT_FALSE(list.ReadOnly()) << "the new row can be edited";
    // The editable row is the last one, and ending its edit with a text stands for typing the
    // path.
    shown.EndLabelEdit(list.ItemCount() - 1, path.c_str());
    EXPECT_FALSE(list.ExcludeList().ContainsPath(path));
    TZubFileListItem* row = list.ReturnItemInList(path);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Checked());
    EXPECT_TRUE(list.ReadOnly()) << "the list is read-only again";

    list.AddEditable(std::wstring(), false);
    // Counted with the new row already in place, so cancelling must bring the count down by one.
    const int rows = list.ItemCount();
    shown.EndLabelEdit(rows - 1, nullptr);
    EXPECT_EQ(list.ItemCount(), rows - 1) << "a cancelled row goes";
}

TEST_F(TDriveListTest, TicksReachTheCheckedDrivesAndSurviveANewWindow)
{
    ASSERT_GE(list.ItemCount(), 2);
    // The second row is ticked before the first, while the expected list below is in row order.
    list.DriveItem(1).SetCheckState(TZubSelectionState::ssChecked);
    list.DriveItem(0).SetCheckState(TZubSelectionState::ssChecked);
    const std::wstring first = list.DriveItem(0).Path();
    const std::wstring second = list.DriveItem(1).Path();
    TStringList expected;
    expected.Add(first);
    expected.Add(second);
    EXPECT_TRUE(list.CheckedDrives().Equals(expected));
    // The new window starts without rows or ticks of its own, so the list has to put both back.
    list.RecreateWindow();
    EXPECT_TRUE(list.CheckedDrives().Equals(expected));
    EXPECT_TRUE(list.ReturnItemInList(first)->Checked());
}

TEST_F(TDriveListTest, DeleteExcludesALocalDriveAndEndsOnAnExcludedRow)
{
    ASSERT_GT(list.ItemCount(), 0);
    // A copy, as the row it comes from is deleted below.
    const std::wstring path = list.DriveItem(0).Path();
    const int rows = list.ItemCount();
    list.DriveItem(0).SetSelected(true);
    SendMessageW(shown.Window(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(list.ItemCount(), rows - 1);
    EXPECT_TRUE(list.ExcludeList().ContainsPath(path));
    EXPECT_EQ(list.Add(path.substr(0, 2), false), nullptr) << "c: is C:\\ and stays out";

    // A row of a path the exclude list already holds.
    TZubFileListItem* row = list.TZubCustomFileList::Add(path, false);
    // The qualified call runs the base class's Add, which takes the path that the drive list's own
    // Add has just refused.
    ASSERT_NE(row, nullptr);
    row->SetSelected(true);
    SendMessageW(shown.Window(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(list.ReturnItemInList(path), nullptr);
}

TEST_F(TDriveListTest, ADriveThatTheShellAnnouncesGetsItsRowBackAfterTheIconsCame)
{
    ASSERT_GT(list.ItemCount(), 0);
    const std::wstring path = list.DriveItem(list.ItemCount() - 1).Path();
    // Removes the row without the Delete key's exclusion; an excluded path would be refused when
    // the drive is announced.
    list.DeleteItem(path);
    ASSERT_EQ(list.ReturnItemInList(path), nullptr);
    // The flush waits for the notification to be delivered, but the row is added later from the
    // message loop, so the test pumps messages until it appears.
    SHChangeNotify(SHCNE_DRIVEADD, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return list.ReturnItemInList(path) != nullptr; })) << path;
}

TEST_F(TDriveListTest, ARenamedFolderTakesItsWatchAlongAndOtherRenamesAddNone)
{
    TFileScratch scratch;
    for (const wchar_t* name : {L"watched", L"moved", L"elsewhere", L"renamed"})
        CreateDirectoryW((scratch / name).c_str(), nullptr);
    TZubShellChangeNotifier& notifier = list.ShellChangeNotifier();
    // Watched with a trailing backslash, while the rename below names the folder without one; the
    // two must still match.
    notifier.AddPath(scratch / L"watched\\");
    const int watched = notifier.Directories().Count();

    // Nothing is renamed on the disk: the event is handed in directly. This folder is not watched,
    // so its new name must not be either.
    list.ProcessShellNotification(TNotificationEvent::neFolderRename, scratch / L"elsewhere", scratch / L"renamed");
    EXPECT_FALSE(notifier.Directories().ContainsPath(scratch / L"renamed"));
    EXPECT_EQ(notifier.Directories().Count(), watched);

    // The old path gives way to the new one, and the equal count shows that the watch moved and
    // was not doubled.
    list.ProcessShellNotification(TNotificationEvent::neFolderRename, scratch / L"watched", scratch / L"moved");
    EXPECT_FALSE(notifier.Directories().ContainsPath(scratch / L"watched"));
    EXPECT_TRUE(notifier.Directories().ContainsPath(scratch / L"moved"));
    EXPECT_EQ(notifier.Directories().Count(), watched);
}

} // namespace
} // namespace zub
