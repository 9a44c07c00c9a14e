// What the shell control tests share: the shell and the program-wide pool, a window to show a list in, a scratch
// folder of real files, and a small file list whose columns are those of a file-system folder.
#pragma once

#include "../SelectionFixture.h"
#include "foundation/text/Path.h"
#include "shell/ShellColumns.h"
#include "shell/controls/CustomFileList.h"
#include "support/ControlHost.h"

#include <string>

namespace zub {

/// The columns of a file-system folder (name, size, type, date) and their texts from the shell.
class TTestFileList : public TZubCustomFileList {
public:
    explicit TTestFileList(std::wstring pFolder) : fFolder(std::move(pFolder)) {}

    void CreateColumns() override
    {
        if (!HandleAllocated() || ViewStyle() != TViewStyle::vsReport)
            return;
        Browser().SetFolder(fFolder);
        SaveColumnWidths();
        ClearColumns(false);
        TColumnsProperties& properties = CurrentColumnsProperties();
        if (!properties.ColumnsInitialized) {
            ResetColumnWidths();
            for (int number = 0; number < 4; ++number)
                SetColumnWidthEntry(number, 0);
        }
        ShellColumns().BeginUpdate();
        for (int number = 0; number < 4; ++number)
            if (ColumnWidthEntry(number) != cHiddenWidth)
                AddShellColumn(number, number == 0 ? 150 : 0);
        ShellColumns().EndUpdate();
        properties.ColumnsInitialized = true;
        UpdateSortArrows();
    }
    void FillSubItems(TZubCheckableListItem& pItem, int) override
    {
        EnsureSubItemCount(pItem);
        Browser().SetObjectName(pItem.Path());
        for (int i = 1; i < ShellColumns().Count(); ++i) {
            const TZubShellListColumn& column = ShellColumns().Item(i);
            if (column.ShellIndex() >= 0 && column.SubItemIndex() >= 0 &&
                column.SubItemIndex() < static_cast<int>(pItem.SubItems().size()))
                pItem.SubItems()[static_cast<size_t>(column.SubItemIndex())] =
                    BrowserColumns().GetColumnText(column.ShellIndex(), false);
        }
    }
    void InitItem(TZubCheckableListItem& pItem) override
    {
        TZubCustomFileList::InitItem(pItem);
        FillSubItems(pItem, -1);
    }
    using TZubCustomFileList::CheckBoxClick;
    using TZubCustomFileList::CompareItems;

private:
    std::wstring fFolder;
};

/// A list view's row tip, once its text was asked for, shows one cursor size below and right of the row's corner and
/// is no wider than the list; the tip placed, a later one of the list view's own places itself.
inline void ExpectTipBelowRow(TZubBaseShellListView& pList, int pRow)
{
    const HWND window = pList.HandleIfAllocated();
    const HWND tips = ListView_GetToolTips(window);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETMAXTIPWIDTH, 0, 0), pList.ClientWidth());
    NMHDR show{tips, 0, static_cast<UINT>(TTN_SHOW)};
    EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show)), TRUE);
    RECT row{};
    ASSERT_TRUE(ListView_GetItemRect(window, pRow, &row, LVIR_BOUNDS));
    POINT corner{row.left, row.top};
    ClientToScreen(window, &corner);
    RECT placed{};
    GetWindowRect(tips, &placed);
    EXPECT_EQ(placed.left, corner.x + GetSystemMetrics(SM_CXCURSOR));
    EXPECT_EQ(placed.top, corner.y + GetSystemMetrics(SM_CYCURSOR));
    EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show)), FALSE);
}

/// A list of type T shown in report view in a window of its own.
template <class T>
struct TShown {
    template <class... TArguments>
    explicit TShown(TArguments&&... pArguments) : list(std::forward<TArguments>(pArguments)...)
    {
        list.SetViewStyle(TViewStyle::vsReport);
        list.SetBounds(0, 0, 600, 300);
        list.SetParentWindow(host.Handle());
        host.Show();
    }
    HWND Window() const { return list.HandleIfAllocated(); }
    /// Ends a label edit of pRow as the list view does, with pText (null: cancelled); no keyboard focus needed.
    void EndLabelEdit(int pRow, const wchar_t* pText)
    {
        std::wstring text = pText ? pText : L"";
        NMLVDISPINFOW edit{};
        edit.hdr = {Window(), 0, static_cast<UINT>(LVN_ENDLABELEDITW)};
        edit.item.iItem = pRow;
        edit.item.pszText = pText ? text.data() : nullptr;
        SendMessageW(host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&edit));
    }
    std::wstring TextOf(int pRow, int pColumn) const
    {
        wchar_t text[200]{};
        ListView_GetItemText(Window(), pRow, pColumn, text, 200);
        return text;
    }

    test::TControlHost host{700, 400};
    T list;
};

/// A scratch folder with files and folders named to show the shell's logical order.
struct TFileListTest : testing::Test {
    TFileListTest()
    {
        for (const wchar_t* name : {L"file10.txt", L"file2.txt", L"b.log"})
            Touch(scratch / name, "abc");
        CreateDirectoryW((scratch / L"folder").c_str(), nullptr);
    }
    static void Touch(const std::wstring& pPath, std::string_view pContent = {})
    {
        HANDLE file = CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, pContent.data(), static_cast<DWORD>(pContent.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::wstring Path(std::wstring_view pName) const { return scratch / pName; }

    TFileScratch scratch;
};

} // namespace zub
