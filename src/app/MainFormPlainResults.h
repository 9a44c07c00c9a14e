// The main window's result rows in a plain list of name, folder, size and change date, kept until the search result
// list with its presenter takes their place.
#pragma once

#include "app/MainFormResults.h"
#include "ntfs/format/MftItemData.h"
#include "ntfs/index/MftImage.h"
#include "platform/widgets/VirtualStringTree.h"

#include <functional>
#include <vector>

namespace zub {

class ISearchMftImageWorkItem;
class TMftImageSearch;
class TZubComboBox;

/// Main thread only. Registers its after-search listener at construction, before the window's own.
class TMainFormPlainResults final : public IMainFormResults {
public:
    TMainFormPlainResults(TVirtualStringTree& pList, TZubComboBox& pSearchBox, TMftImageSearch& pSearch,
                          TGlobalOptions& pOptions);

    TWidget& Control() override { return fList; }
    void Clear() override;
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
    int SortColumn() const override { return fList.SortColumn(); }
    void SetSortColumn(int pColumn) override { fList.SetSortColumn(pColumn); }

    /// The full path of the row at a client point; empty where there is none.
    std::wstring GetStatusTextAt(int pX, int pY) const;
    /// Adds the rows of a finished search item, last match first.
    void AddSearchResults(ISearchMftImageWorkItem& pItem);

private:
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

} // namespace zub
