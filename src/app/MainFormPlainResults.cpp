/*
 * Keeps the found items in fRows and shows them through a tree whose nodes carry just a row
 * number. A finished search calls AddSearchResults, which appends rows and nodes together; when
 * the list asks for a text, RowOf leads from the node back to the row and CellText forms the cell.
 * Clear empties both sides, so the numbers start again from 1.
 */
#include "app/MainFormPlainResults.h"
#include "app/SearchTaskRules.h"

#include "ntfs/index/NameBlocks.h"
#include "ntfs/search/MftImageSearch.h"
#include "platform/runtime/Format.h"
#include "settings/GlobalOptions.h"
#include "ui/ComboBox.h"

namespace zub {

namespace {

constexpr wchar_t cSearchingBoth[] = L"Searching for files and folders ...";
constexpr wchar_t cSearchingFiles[] = L"Searching for files ...";
constexpr wchar_t cSearchingFolders[] = L"Searching for folders ...";
constexpr wchar_t cItemsFound[] = L"Items found";
constexpr wchar_t cFilesFound[] = L"Files found";
constexpr wchar_t cFoldersFound[] = L"Folders found";

} // namespace

TMainFormPlainResults::TMainFormPlainResults(TVirtualStringTree& pList, TZubComboBox& pSearchBox,
                                             TMftImageSearch& pSearch, TGlobalOptions& pOptions)
    : fList(pList), fSearchBox(pSearchBox), fOptions(pOptions)
{
    // Both handlers capture this object, so it must exist for as long as the list or the search
    // may call them.
    fList.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
        if (const TRow* row = RowOf(pNode))
            pText = CellText(*row, pColumn);
    };
    pSearch.SetOnAfterSearch([this](ISearchMftImageWorkItem& pItem) { AddSearchResults(pItem); });
}

const TMainFormPlainResults::TRow* TMainFormPlainResults::RowOf(TVirtualNode pNode) const
{
    // The node data is a number counted from 1, not a pointer: 3 stands for fRows[2], and 0 means
    // no row. A pointer into fRows would dangle once the vector grows and moves its elements.
    const auto index = reinterpret_cast<std::uintptr_t>(fList.Model().GetNodeData(pNode));
    return index > 0 && index <= fRows.size() ? &fRows[index - 1] : nullptr;
}

std::wstring TMainFormPlainResults::CellText(const TRow& pRow, int pColumn) const
{
    switch (pColumn) {
    case 0:
        return std::wstring(AsWideText(pRow.Item.Name()));
    case 1:
        // The path is resolved on each request from the image the row refers to, starting at the
        // parent's record.
        return pRow.Image->GetPath(pRow.Item.ParentMftRecordNumber());
    case 2:
        return pRow.Item.IsFolder() ? std::wstring()
                                    : Format(L"%.0n", static_cast<double>(pRow.Item.MftFileSizeData.Size));
    default:
        return {};
    }
}

void TMainFormPlainResults::AddSearchResults(ISearchMftImageWorkItem& pItem)
{
    // Results of a search for a text that the box no longer holds are dropped.
    if (IsSearchFieldEmpty())
        return;
    std::vector<TMftItemData>& found = pItem.GetSearchResultList();
    fRows.reserve(fRows.size() + found.size());
    TVirtualTreeModel& model = fList.Model();
    // Walks backwards: matches A, B, C become rows C, B, A with the numbers 1, 2, 3 in an empty
    // list.
    for (auto item = found.rbegin(); item != found.rend(); ++item) {
        fRows.push_back({pItem.GetImage(), *item});
        // The size is read after push_back, which makes it the number of the row just added.
        model.AddChild({}, reinterpret_cast<void*>(static_cast<std::uintptr_t>(fRows.size())));
    }
    fExcludedItems += pItem.GetExcludedItems();
}

void TMainFormPlainResults::Clear()
{
    fList.Model().Clear();
    fRows.clear();
}

int TMainFormPlainResults::SelectedCount() const
{
    return static_cast<int>(fList.Model().SelectedCount());
}

void TMainFormPlainResults::SetEmptyListMessage(std::wstring pText)
{
    if (fList.EmptyListMessage() != pText)
        fList.SetEmptyListMessage(std::move(pText));
}

bool TMainFormPlainResults::IsSearchFieldEmpty() const
{
    // Quotes, slashes and semicolons alone are no search text: "/; counts as empty, while a; does
    // not.
    return TrimmedText(fSearchBox.Text()).find_first_not_of(L"\"/;") == std::wstring_view::npos;
}

std::wstring TMainFormPlainResults::GetSearchMessage() const
{
    if (fOptions.IncludeFiles() && fOptions.IncludeFolders())
        return cSearchingBoth;
    // With neither option set the folder text is chosen, here and in GetResultMessage.
    return fOptions.IncludeFiles() ? cSearchingFiles : cSearchingFolders;
}

std::wstring TMainFormPlainResults::GetResultMessage() const
{
    if (fOptions.IncludeFiles() && fOptions.IncludeFolders())
        return cItemsFound;
    return fOptions.IncludeFiles() ? cFilesFound : cFoldersFound;
}

int TMainFormPlainResults::ExcludedItems()
{
    // Reading also resets: with no rows or no search text the stored count drops to 0 and stays
    // there until more is added or set. Clear relies on this and leaves the count alone.
    if (IsSearchFieldEmpty() || fRows.empty())
        fExcludedItems = 0;
    return fExcludedItems;
}

std::vector<std::wstring> TMainFormPlainResults::SelectedPaths() const
{
    std::vector<std::wstring> paths;
    for (const TVirtualNode node : fList.Model().GetSelectedNodes())
        if (const TRow* row = RowOf(node))
            paths.push_back(CellText(*row, 1) + CellText(*row, 0));
    return paths;
}

std::wstring TMainFormPlainResults::GetStatusTextAt(int pX, int pY) const
{
    const TRow* row = RowOf(fList.GetNodeAt(pX, pY));
    return row ? CellText(*row, 1) + CellText(*row, 0) : std::wstring();
}

} // namespace zub
