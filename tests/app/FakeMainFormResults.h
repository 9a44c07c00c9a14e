// The result side of the search task in the simplest form that shows rows: a plain list of name, folder and size
// filled from the finished search items.
#pragma once

#include "app/MainFormResults.h"
#include "app/SearchTaskRules.h"
#include "ntfs/format/MftItemData.h"
#include "ntfs/index/MftImage.h"
#include "ntfs/index/NameBlocks.h"
#include "ntfs/search/MftImageSearch.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/VirtualStringTree.h"
#include "settings/GlobalOptions.h"
#include "ui/ComboBox.h"

#include <functional>
#include <vector>

namespace zub {

class ISearchMftImageWorkItem;
class TMftImageSearch;
class TZubComboBox;

/// Main thread only. Registers its after-search listener at construction, before the window's own.
class TFakeMainFormResults final : public IMainFormResults {
public:
    // Keeps references to the list, the search box and the options, and registers callbacks that
    // capture this object. All three must outlive it, and the callbacks must not be called after
    // it is gone.
    TFakeMainFormResults(TVirtualStringTree& pList, TZubComboBox& pSearchBox, TMftImageSearch& pSearch,
                         TGlobalOptions& pOptions);

    TWidget& Control() override { return fList; }
    void Clear() override;
    void ClearForSearch() override;
    void ReleaseRowCount() override { fList.ReleaseRowCount(); }
    // Counts the results, not the rows the list shows. After ClearForSearch it is 0 while the list
    // still shows its blank rows.
    int RowCount() const override { return static_cast<int>(fRows.size()); }
    int SelectedCount() const override;
    void SetEmptyListMessage(std::wstring pText) override;
    bool IsSearchFieldEmpty() const override;
    std::wstring GetSearchMessage() const override;
    std::wstring GetResultMessage() const override;
    int ExcludedItems() override;
    void SetExcludedItems(int pCount) override { fExcludedItems = pCount; }
    std::vector<std::wstring> SelectedPaths() const override;
    void SelectAll() override { fList.Model().SelectAll(); }
    void InvertSelection() override { fList.Model().InvertSelection(); }
    void InvokeCopySearchResults() override { ++Copies; }
    void InvokeCutSearchResults() override { ++Cuts; }
    void RenameItem() override { ++Renames; }
    // These only count the calls, so that a test can see that a command arrived. Nothing is
    // copied, cut or renamed.
    int Copies = 0, Cuts = 0, Renames = 0;
    int SortColumn() const override { return fList.SortColumn(); }
    void SetSortColumn(int pColumn) override { fList.SetSortColumn(pColumn); }
    std::wstring StatusTextAt(int pX, int pY) override { return GetStatusTextAt(pX, pY); }
    void SetOnOpened(std::function<void()>) override {}
    void SetOnChange(std::function<void()> pHandler) override
    {
        // The node is dropped, as the caller's handler takes no argument. A later call replaces
        // the earlier handler.
        fList.Model().OnChange = [handler = std::move(pHandler)](TVirtualNode) { handler(); };
    }

    /// The full path of the row at a client point; empty where there is none.
    std::wstring GetStatusTextAt(int pX, int pY) const;
    /// Adds the rows of a finished search item, last match first.
    void AddSearchResults(ISearchMftImageWorkItem& pItem);

private:
    // The item knows its folder only by record number, so the row keeps the image as well, from
    // which the path is worked out when it is needed.
    struct TRow {
        IMftImageRef Image;
        TMftItemData Item;
    };
    std::wstring CellText(const TRow& pRow, int pColumn) const;
    const TRow* RowOf(TVirtualNode pNode) const;

    TVirtualStringTree& fList;
    TZubComboBox& fSearchBox;
    TGlobalOptions& fOptions;
    std::vector<TRow> fRows;
    int fExcludedItems = 0;
};

namespace {

constexpr wchar_t cSearchingBoth[] = L"Searching for files and folders ...";
constexpr wchar_t cSearchingFiles[] = L"Searching for files ...";
constexpr wchar_t cSearchingFolders[] = L"Searching for folders ...";
constexpr wchar_t cItemsFound[] = L"Items found";
constexpr wchar_t cFilesFound[] = L"Files found";
constexpr wchar_t cFoldersFound[] = L"Folders found";

} // namespace

inline TFakeMainFormResults::TFakeMainFormResults(TVirtualStringTree& pList, TZubComboBox& pSearchBox,
                                                  TMftImageSearch& pSearch, TGlobalOptions& pOptions)
    : fList(pList), fSearchBox(pSearchBox), fOptions(pOptions)
{
    // pText is left as it is for a node without a row, as for the blank rows shown while a search
    // runs.
    fList.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
        if (const TRow* row = RowOf(pNode))
            pText = CellText(*row, pColumn);
    };
    pSearch.SetOnAfterSearch([this](ISearchMftImageWorkItem& pItem) { AddSearchResults(pItem); });
}

inline const TFakeMainFormResults::TRow* TFakeMainFormResults::RowOf(TVirtualNode pNode) const
{
    // The node data is not a pointer but the row's position plus one: 3 means fRows[2]. 0 stands
    // for no row, and a number beyond the end gives null too. Positions stay right when fRows
    // grows and moves its elements, which pointers would not.
    const auto index = reinterpret_cast<std::uintptr_t>(fList.Model().GetNodeData(pNode));
    return index > 0 && index <= fRows.size() ? &fRows[index - 1] : nullptr;
}

inline std::wstring TFakeMainFormResults::CellText(const TRow& pRow, int pColumn) const
{
    switch (pColumn) {
    case 0:
        return std::wstring(AsWideText(pRow.Item.Name()));
    case 1:
        // Callers put this text directly in front of the name to form a full path, so it has to
        // end with the separator.
        return pRow.Image->GetPath(pRow.Item.ParentMftRecordNumber());
    case 2:
        return pRow.Item.IsFolder() ? std::wstring()
                                    : Format(L"%.0n", static_cast<double>(pRow.Item.MftFileSizeData.Size));
    default:
        return {};
    }
}

inline void TFakeMainFormResults::AddSearchResults(ISearchMftImageWorkItem& pItem)
{
    // Results of a search for a text that the box no longer holds are dropped.
    if (IsSearchFieldEmpty())
        return;
    std::vector<TMftItemData>& found = pItem.GetSearchResultList();
    fRows.reserve(fRows.size() + found.size());
    TVirtualTreeModel& model = fList.Model();
    // Walks backwards, so the last match comes first. The row is added before its node, so that
    // size() is already the position plus one: matches a, b, c in an empty list become rows c, b,
    // a with data 1, 2, 3.
    for (auto item = found.rbegin(); item != found.rend(); ++item) {
        fRows.push_back({pItem.GetImage(), *item});
        model.AddChild({}, reinterpret_cast<void*>(static_cast<std::uintptr_t>(fRows.size())));
    }
    // Adds up over all finished items, so several items of one search give one total.
    fExcludedItems += pItem.GetExcludedItems();
    // Ends the state that ClearForSearch began, so the list shows its real number of rows again.
    fList.ReleaseRowCount();
}

inline void TFakeMainFormResults::Clear()
{
    fList.Model().Clear();
    fList.ReleaseRowCount();
    // fExcludedItems keeps its value here. ExcludedItems sets it to 0 when it is next asked and
    // finds no rows.
    fRows.clear();
}

inline void TFakeMainFormResults::ClearForSearch()
{
    // As the window's list: the rows shown stay, blank, until the search's rows come.
    fList.ClearKeepingRowCount();
    fRows.clear();
}

inline int TFakeMainFormResults::SelectedCount() const
{
    return static_cast<int>(fList.Model().SelectedCount());
}

inline void TFakeMainFormResults::SetEmptyListMessage(std::wstring pText)
{
    // An unchanged text is not set again, which spares the list the call.
    if (fList.EmptyListMessage() != pText)
        fList.SetEmptyListMessage(std::move(pText));
}

inline bool TFakeMainFormResults::IsSearchFieldEmpty() const
{
    // Quotes, slashes and semicolons alone are no search text, so ";/" counts as empty and "a;"
    // does not. Only outer blanks are trimmed: "; ;" keeps its inner one and counts as text.
    return TrimmedText(fSearchBox.Text()).find_first_not_of(L"\"/;") == std::wstring_view::npos;
}

inline std::wstring TFakeMainFormResults::GetSearchMessage() const
{
    if (fOptions.IncludeFiles() && fOptions.IncludeFolders())
        return cSearchingBoth;
    // With neither option set the text for folders is used; GetResultMessage chooses in the same
    // way.
    return fOptions.IncludeFiles() ? cSearchingFiles : cSearchingFolders;
}

inline std::wstring TFakeMainFormResults::GetResultMessage() const
{
    if (fOptions.IncludeFiles() && fOptions.IncludeFolders())
        return cItemsFound;
    return fOptions.IncludeFiles() ? cFilesFound : cFoldersFound;
}

inline int TFakeMainFormResults::ExcludedItems()
{
    // Asking also resets: without a search text or rows the count is set to 0 and stays so until
    // it is set or a search adds to it.
    if (IsSearchFieldEmpty() || fRows.empty())
        fExcludedItems = 0;
    return fExcludedItems;
}

inline std::vector<std::wstring> TFakeMainFormResults::SelectedPaths() const
{
    std::vector<std::wstring> paths;
    // A selected node without a row is left out, so there may be fewer paths than selected nodes.
    for (const TVirtualNode node : fList.Model().GetSelectedNodes())
        if (const TRow* row = RowOf(node))
            paths.push_back(CellText(*row, 1) + CellText(*row, 0));
    return paths;
}

inline std::wstring TFakeMainFormResults::GetStatusTextAt(int pX, int pY) const
{
    // The same join of folder and name as in SelectedPaths, so both give the same text for a row.
    const TRow* row = RowOf(fList.GetNodeAt(pX, pY));
    return row ? CellText(*row, 1) + CellText(*row, 0) : std::wstring();
}

} // namespace zub
