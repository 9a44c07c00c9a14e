// Connects the search over the volume images with the main window's result list: every match of a finished search
// item becomes one row, and the list's events are answered here (cell texts and icons, sorting, typing, the shell's
// context menu, deleting, opening, renaming, copy and cut, drag data, the status texts). The presenter owns no
// control; the main window forwards the list's events to the methods of the same names.
#pragma once

#include "app/results/BLFileSystemData.h"
#include "app/results/HierachicalObjectResultList.h"
#include "app/results/ResultDataPool.h"
#include "app/results/ResultOptions.h"
#include "app/results/ResultShell.h"
#include "foundation/columns/ViewType.h"
#include "foundation/text/DateUtils.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TMftImageSearch;
class ISearchMftImageWorkItem;
class TPopupMenu;
class TStatusBar;
class TZubComboBox;
class TZubProgressBar;

/// The view type behind each column of the result list: the column index is the list's column and sort key.
inline constexpr TViewType cResultColumns[] = {
    TViewType::vt_Name,       TViewType::vt_PathWithoutName, TViewType::vt_Size,     TViewType::vt_LastChange,
    TViewType::vt_LastAccess, TViewType::vt_CreationDate,    TViewType::vt_FileType, TViewType::vt_Attributes,
    TViewType::vt_Hardlinks,  TViewType::vt_Version};

/// Main thread only; lives as long as the main window.
class TSearchResultListViewPresenter {
public:
    static constexpr std::wstring_view cClassName = L"TSearchResultListViewPresenter";
    /// Rows handed to the shell's context menu at most; above, the list's own menu opens.
    static constexpr uint32_t cMaxContextMenuRows = 2000;
    /// The progress bar is moved once for this many rows.
    static constexpr int cProgressInterval = 10000;

    /// What the presenter reads besides its controls; the defaults are the program's own.
    struct TServices {
        TMftImageSearch* Search = nullptr;
        std::unique_ptr<IResultOptions> Options;
        /// The number of volume images.
        std::function<int()> ImageCount;
        /// The search's overall progress in percent.
        std::function<int()> SearchProgress;
        std::unique_ptr<IResultShell> Shell;
        /// The application is ending.
        std::function<bool()> Terminating;
    };

    /// Stores the controls and listens to the search's finished items.
    TSearchResultListViewPresenter(THierachicalObjectResultList& pVirtualTree, TZubComboBox& pComboBox,
                                   TZubProgressBar& pProgressBar);
    /// The same with services of the caller's; those it leaves empty are the program's own.
    TSearchResultListViewPresenter(THierachicalObjectResultList& pVirtualTree, TZubComboBox& pComboBox,
                                   TZubProgressBar& pProgressBar, TServices pServices);
    ~TSearchResultListViewPresenter();
    TSearchResultListViewPresenter(const TSearchResultListViewPresenter&) = delete;
    TSearchResultListViewPresenter& operator=(const TSearchResultListViewPresenter&) = delete;

    /// The after-search event of one finished search item: its matches become rows, in reverse order, added to the
    /// list a progress step (cProgressInterval rows) at a time inside one update.
    void AddSearchResults(ISearchMftImageWorkItem& pSender);
    /// Empties the list, for the rows of a new search with pForNewRows (the list keeps its size until they come).
    /// The rows' objects are destroyed after the nodes, all at once.
    void ClearRows(bool pForNewRows);

    std::wstring GetSearchMessage() const;
    std::wstring GetResultMessage() const;
    void ChangeDisplayTimeData(TDateFormat pDateFormat);
    void ChangeUnitType(TSizeUnit pNewUnitType);

    void CompareNodes(TResultListItem pNode1, TResultListItem pNode2, int pColumn, int& pResult);
    /// pMousePos in client coordinates, x = -1 when asked by the keyboard. pSubMenu is the list's own menu.
    void ContextPopup(TPopupMenu* pSubMenu, POINT pMousePos, bool& pHandled);
    TComPtr<IDataObject> CreateDataObject();
    void RenameItem();
    void RenameItem(POINT pMousePos);
    void DeleteFiles(bool pDeleteFromFileSystem, bool pDelShift);
    /// Deletes the files of pRows (when pDeleteFromFileSystem) and then removes those of the rows that are still
    /// in the list; rows of orphans are never handed to a file operation.
    void DeleteFiles(const std::vector<TResultListItem>& pRows, bool pDeleteFromFileSystem, bool pDelShift);
    void DoubleClick();
    void DragOver(TDragOverInfo& pInfo);
    /// Frees the row's object; every object of the list is one that AddSearchResults made.
    void FreeNode(TResultListItem pNode);
    void GetImageIndex(TResultListItem pNode, TImageKind pKind, int pColumn, int& pImageIndex);
    std::wstring GetStatusTextAt(int pXCoord, int pYCoord);
    void GetText(TResultListItem pNode, int pColumn, std::wstring& pCellText);
    void HeaderClick(const THeaderHitInfo& pHitInfo);
    void IncrementalSearch(TResultListItem pNode, const std::wstring& pSearchText, int& pResult);
    void InvokeCopySearchResults();
    void InvokeCutSearchResults();
    void KeyDown(WORD& pKey, TShiftState pShift);
    bool IsSearchFieldEmpty() const;
    /// Reset to 0 first when the search box is empty or the list has no rows.
    int ExcludedItems();
    void SetExcludedItems(int pValue) noexcept { fExcludedItems = pValue; }
    /// Writes the result count into the status bar's panel.
    void Updating(TUpdateState pState, TStatusBar& pStatusBar, int pPanel);
    /// The result count text of the status bar.
    std::wstring ResultCountText(uint32_t pRows, int pExcluded) const;

    bool TreeIsFilling() const noexcept { return fTreeIsFilling; }
    /// ClearRows is running; it answers sent messages between its steps.
    bool TreeIsClearing() const noexcept { return fTreeIsClearing; }
    IResultShell& Shell() noexcept { return *fShell; }

private:
    TBLFileSystemData* DataOf(TResultListItem pItem) const;
    /// The selected rows in list order.
    std::vector<TResultListItem> SelectedRows();
    /// The rows' full paths in their order, without orphans.
    std::vector<std::wstring> PathsOf(const std::vector<TResultListItem>& pRows) const;
    /// Removes those of pRows that are still in the list (with pOnlyGone, only those whose file is gone) and
    /// focuses the row after them.
    void RemoveRows(const std::vector<TResultListItem>& pRows, bool pOnlyGone);
    void InvokeShellVerb(std::wstring_view pVerb);
    void OpenEditor(TVirtualNode pNode);
    void PrepareSort();
    void EndSort() noexcept;
    /// The key that PrepareSort read for the node, which orders it as CompareNodes does.
    bool SortKeyOf(TVirtualNode pNode, int pColumn, TVirtualTreeModel::TSortKey& pKey) const;

    THierachicalObjectResultList& fVirtualTree;
    TZubComboBox& fComboBox;
    TZubProgressBar& fProgressBar;
    TServices fServices;
    std::unique_ptr<IResultShell> fShell;
    /// The rows' objects; declared before the state that refers to rows, so that it goes last.
    TResultDataPool fPool;
    bool fTreeIsFilling = false;
    bool fTreeIsClearing = false;
    /// Counts ClearRows, so that a fill learns that the list was emptied while it answered messages.
    uint32_t fClears = 0;
    /// The objects of the rows that ClearRows empties, between the nodes' going and their own.
    std::vector<TBLFileSystemData*> fClearedObjects;
    int fExcludedItems = 0;
    /// Tells the search's listener, which outlives the presenter, that the presenter is gone.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);

    /// While the list sorts: each node's sort key by slot, read once per node instead of once per comparison.
    struct TSortKey {
        /// Compared first: the value, or for names 0 for a folder and 1 for a file.
        int64_t Number = 0;
        /// Compared logically after an equal Number; none for the columns of numbers.
        /// Null-terminated: the name where the rows' pool keeps it, or one of fSortTexts.
        const wchar_t* Text = nullptr;
        bool Valid = false;
    };
    std::vector<TSortKey> fSortKeys;
    std::vector<std::wstring> fSortTexts;
    int fSortKeyColumn = cNoColumn;
};

} // namespace zub
