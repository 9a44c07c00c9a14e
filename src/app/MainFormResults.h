// What the main window and its search task ask of the result side: the list of found rows and the presenter
// behind it, behind one interface so that the window does not depend on how the rows are kept.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TWidget;
class TGlobalOptions;

/// Main thread only.
class IMainFormResults {
public:
    virtual ~IMainFormResults() = default;
    /// The list control, which the window places.
    virtual TWidget& Control() = 0;
    virtual void Clear() = 0;
    /// Empties the list for the rows of a search that starts now; the list may keep its size until they come.
    virtual void ClearForSearch() { Clear(); }
    /// A search cleared for is not adding its rows: the list shows the rows it holds, none after ClearForSearch.
    virtual void ReleaseRowCount() {}
    /// The rows of a finished search are being added.
    virtual bool Filling() const { return false; }
    /// The rows are being removed.
    virtual bool Clearing() const { return false; }
    /// The number of top-level rows.
    virtual int RowCount() const = 0;
    virtual int SelectedCount() const = 0;
    /// The text the empty list shows, centred.
    virtual void SetEmptyListMessage(std::wstring pText) = 0;
    /// The search box holds nothing but '"', '/' and ';'.
    virtual bool IsSearchFieldEmpty() const = 0;
    /// The status text while searching and the label of the result count, by what a search includes.
    virtual std::wstring GetSearchMessage() const = 0;
    virtual std::wstring GetResultMessage() const = 0;
    /// Entries that the exclude patterns rejected in the current search; 0 while the list or the box is empty.
    virtual int ExcludedItems() = 0;
    virtual void SetExcludedItems(int pCount) = 0;
    /// The full paths of the selected rows, in list order.
    virtual std::vector<std::wstring> SelectedPaths() const = 0;
    virtual void SelectAll() = 0;
    virtual void InvertSelection() = 0;
    /// The shell's copy and cut of the selected rows' objects.
    virtual void InvokeCopySearchResults() = 0;
    virtual void InvokeCutSearchResults() = 0;
    /// Edits in place the row where the list's last context menu opened; the first selected row after a menu of
    /// the keyboard.
    virtual void RenameItem() = 0;
    /// The full path of the row at a client point of the list; empty where there is none.
    virtual std::wstring StatusTextAt(int pX, int pY) = 0;
    /// After a double click opened rows.
    virtual void SetOnOpened(std::function<void()> pHandler) = 0;
    /// After the selection or the focused row changed.
    virtual void SetOnChange(std::function<void()> pHandler) = 0;
    /// -1: unsorted.
    virtual int SortColumn() const = 0;
    virtual void SetSortColumn(int pColumn) = 0;
};

struct TMainFormControls;
class TMenuItem;

/// The result list of the window's controls with the search result presenter behind it; pRenameItem is the list
/// menu's "&Rename".
std::unique_ptr<IMainFormResults> MakeMainFormListResults(TMainFormControls& pControls, TMenuItem* pRenameItem);

} // namespace zub
