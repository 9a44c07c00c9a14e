// The file list's columns and texts: the documents folder's column set with "In Folder" at a fixed place, the
// sticky header-menu entry of that column, and the row texts, from the file system for paths the shell cannot parse.
#include "shell/controls/FileList.h"

#include "foundation/files/PathChecks.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellColumns.h"
#include "shell/ShellPaths.h"
#include "shell/controls/HeaderMenus.h"

namespace zub {

namespace {

/// The shell column number of the program's own "In Folder" column.
constexpr int cParentFolderNumber = 255;
constexpr std::wstring_view cRecycleBinFolder = L"$RECYCLE.BIN";

bool FolderHasColumn(TCairnviewColumns& pBrowser, int pNumber)
{
    return !TShellColumns::IsEqualShellColumnId(pBrowser.GetShColumnIdFromColumnNumber(pNumber),
                                                TShellColumns::Invalid()) ||
           !pBrowser.GetColumnText(pNumber, true).empty();
}

bool InRecycleBin(const std::wstring& pPath)
{
    return FindText(pPath, cRecycleBinFolder) != std::wstring::npos;
}

} // namespace

void TZubFileList::StartUnsorted()
{
    // The browser names its kind of folder: the documents and Windows folders by themselves, any plain folder (the
    // temporary one) as unknown.
    const auto unsorted = [this] {
        if (Browser().SpecialFolder() != TZubShellFolder::SF_INVALID)
            CurrentColumnsProperties().SortColumn = -1;
    };
    try {
        Browser().SetSpecialFolder(TZubShellFolder::SF_PERSONAL);
        unsorted();
        Browser().SetSpecialFolder(TZubShellFolder::SF_WINDOWS);
        unsorted();
        Browser().SetFolder(GetTempDirectory());
        if (Browser().SpecialFolder() == TZubShellFolder::SF_UNKNOWN)
            unsorted();
    } catch (const ECairnviewError&) {
        // A folder that cannot be bound keeps its default order.
    }
}

bool TZubFileList::BindDocumentsFolder()
{
    try {
        Browser().SetSpecialFolder(TZubShellFolder::SF_PERSONAL);
        if (Browser().CheckIfValid(true))
            return true;
    } catch (const ECairnviewError&) {
        // The Windows folder serves instead.
    }
    try {
        Browser().SetFolder(GetWindowsDirectoryPath());
    } catch (const ECairnviewError&) {
        // The columns stay as they are.
    }
    return Browser().CheckIfValid(true);
}

void TZubFileList::CreateColumns()
{
    if (!HandleAllocated())
        return;
    const bool valid = BindDocumentsFolder();
    if (ShellColumns().Count() > 0 || ViewStyle() != TViewStyle::vsReport)
        return;
    TCairnviewColumns& browser = BrowserColumns();
    TColumnsProperties& properties = CurrentColumnsProperties();
    if (!properties.ColumnsInitialized) {
        ResetColumnWidths();
        for (const SHCOLUMNID& id :
             {TShellColumns::Name(), TShellColumns::Size(), TShellColumns::ElementType(), TShellColumns::WriteTime()})
            SetColumnWidthEntry(browser.GetIndexOfShColumnId(id), 0);
        SetColumnWidthEntry(cParentFolderNumber, 0);
        fInFolderColumnIndex = 1;
    }
    int highest = 0;
    ShellColumns().BeginUpdate();
    {
        const TScopeGuard end([this] { ShellColumns().EndUpdate(); });
        for (int number = 0; number < cParentFolderNumber; ++number) {
            if (number == fInFolderColumnIndex && Details() && valid &&
                ColumnWidthEntry(cParentFolderNumber) != cHiddenWidth)
                AddShellColumn(cParentFolderNumber, ColumnWidthEntry(cParentFolderNumber))
                    .SetFixedPosition(fInFolderColumnIndex);
            if (number > 0 && ColumnWidthEntry(number) == cHiddenWidth)
                continue;
            // A width stored for a number that this folder has no column for makes no column.
            if (number > 0 && valid && !FolderHasColumn(browser, number))
                continue;
            AddShellColumn(number, ColumnWidthEntry(number));
            highest = number;
            if (!Details() || !valid)
                break;
        }
    }
    EndColumnWalk(highest);
}

void TZubFileList::CreateHeaderMenu()
{
    TZubCustomFileList::CreateHeaderMenu();
    TMenuItem& items = fHeaderMenuStrip->Items();
    const SHCOLUMNID id = TShellColumns::ParentFolder();
    std::unique_ptr<TMenuItem> entry;
    for (size_t i = 0; i < items.Count() && !entry; ++i)
        if (auto* item = dynamic_cast<TZubHeaderMenuItem*>(&items.Item(i));
            item && TShellColumns::IsEqualShellColumnId(item->ColumnId(), id))
            entry = items.Extract(i);
    if (!entry)
        entry = TZubHeaderMenuItem::CreateMenuItem(*fHeaderMenuStrip, BrowserColumns().GetColumnText(id, true),
                                                   IsColumnVisible(id), id,
                                                   [this](TMenuItem& pItem) { HeaderMenuItemClick(pItem); });
    static_cast<TZubHeaderMenuItem&>(*entry).SetSticky(true);
    items.Insert(std::min<size_t>(static_cast<size_t>(fInFolderColumnIndex), items.Count()), std::move(entry));
    fCustomHeaderMenuCreated = true;
}

int TZubFileList::SetColumnVisibility(const SHCOLUMNID& pColumnId, bool pVisible)
{
    BindDocumentsFolder();
    return TZubCustomFileList::SetColumnVisibility(pColumnId, pVisible);
}

int TZubFileList::GetColumnPosition(const SHCOLUMNID& pColumnId)
{
    BindDocumentsFolder();
    if (!TShellColumns::IsEqualShellColumnId(pColumnId, TShellColumns::ParentFolder()))
        return TZubCustomFileList::GetColumnPosition(pColumnId);
    const TZubShellListColumn* column = ShellColumns().GetColumnBySHColumnId(pColumnId);
    return ViewStyle() == TViewStyle::vsReport && column && column->Visible() ? fInFolderColumnIndex : -1;
}

bool TZubFileList::SortsByParentFolder()
{
    const TZubShellListColumn* column = ShellColumns().GetColumnBySHColumnId(TShellColumns::ParentFolder());
    return column && column->Index() == SortColumn() && column->Visible() && ViewStyle() == TViewStyle::vsReport;
}

void TZubFileList::FillSubItems(TZubCheckableListItem& pItem, int pColumn)
{
    auto& row = static_cast<TZubFileListItem&>(pItem);
    if (!Details() || ShellColumns().Count() == 0) {
        if (row.StoredCaption().empty())
            row.SetCaption(row.Path());
        Invalidate();
        return;
    }
    BindDocumentsFolder();
    EnsureSubItemCount(row);
    const std::wstring path = row.Path();
    TCairnview object;
    try {
        object.SetFullPath(path);
    } catch (const ECairnviewError&) {
        FillUnparsedRow(row, pColumn);
        return;
    }
    if (row.StoredCaption().empty())
        row.SetCaption(object.ObjectName());
    TCairnviewColumns columns(object);
    const bool isRoot = IsDriveOrShareRoot(path);
    const bool inRecycleBin = InRecycleBin(path);
    auto& subItems = row.SubItems();
    for (int i = 1; i < ShellColumns().Count(); ++i) {
        if (pColumn >= 0 && i != pColumn)
            continue;
        const TZubShellListColumn& column = ShellColumns().Item(i);
        const int sub = column.SubItemIndex();
        if (column.ShellIndex() == -1 || sub < 0 || sub >= static_cast<int>(subItems.size()))
            continue;
        // A root is read in the Computer folder, the recycle bin by its own column ids.
        int number = column.ShellIndex();
        if (isRoot)
            number = TShellColumns::IsEqualShellColumnId(column.SHColumnId(), TShellColumns::ElementType()) ? 1
                     : TShellColumns::IsEqualShellColumnId(column.SHColumnId(), TShellColumns::Size())      ? 2
                                                                                                            : -1;
        else if (inRecycleBin)
            number = columns.GetIndexOfShColumnId(column.SHColumnId());
        subItems[static_cast<size_t>(sub)] = number < 1 ? std::wstring() : columns.GetColumnText(number, false);
    }
    row.SetSubItemsFilled(true);
    if (OnChange)
        OnChange(&row, TItemChange::ctText);
    row.Update();
    Invalidate();
}

void TZubFileList::FillUnparsedRow(TZubFileListItem& pRow, int pColumn)
{
    const std::wstring path = pRow.Path();
    std::wstring folder;
    pRow.SetCaption(TZubPathList::SplitPath(path, folder));
    auto& subItems = pRow.SubItems();
    const auto setText = [&](const SHCOLUMNID& pId, auto pText) {
        const TZubShellListColumn* column = ShellColumns().GetColumnBySHColumnId(pId);
        if (!column || column->Index() <= 0 || (pColumn >= 0 && column->Index() != pColumn))
            return;
        const int sub = column->SubItemIndex();
        if (sub >= 0 && sub < static_cast<int>(subItems.size()))
            subItems[static_cast<size_t>(sub)] = pText();
    };
    if (fInFolderColumnIndex > 0)
        setText(TShellColumns::ParentFolder(), [&] { return folder; });
    setText(TShellColumns::Size(), [&] { return FormatByteSize(GetFileSizeOfPath(path)); });
    setText(TShellColumns::ElementType(),
            [&] { return TZubSystemImageList::GetFileType(TPath::ExtractFileExt(path)); });
}

} // namespace zub
