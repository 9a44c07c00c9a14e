// The main window's result side: the result list with the presenter that fills it, the list's events forwarded to
// the presenter, and the few answers the window gives itself (which row a context menu or a rename means, whether
// a row may be renamed in place).
#pragma once

#include "app/MainFormResults.h"
#include "app/results/SearchResultListViewPresenter.h"
#include "platform/runtime/ComPtr.h"
#include "platform/widgets/PopupMenu.h"

#include <functional>
#include <memory>

namespace zub {

class TCairnview;
class TStatusBar;

/// Main thread only. The presenter listens to the search before anything the window adds later.
class TMainFormListResults final : public IMainFormResults {
public:
    /// pServices: those the presenter should not take from the program (tests give their own search).
    TMainFormListResults(THierachicalObjectResultList& pList, TZubComboBox& pSearchBox, TZubProgressBar& pProgressBar,
                         TStatusBar& pStatusBar, TSearchResultListViewPresenter::TServices pServices = {});

    /// Frees the rows while the presenter that owns their data still exists, and detaches the list's events.
    ~TMainFormListResults() override;

    TSearchResultListViewPresenter& Presenter() noexcept { return *fPresenter; }
    /// Where the last context menu of the list opened; (-1, -1) before any.
    POINT MousePos() const noexcept { return fMousePos; }
    void SetOnOpened(std::function<void()> pHandler) override { fOnOpened = std::move(pHandler); }
    void SetOnChange(std::function<void()> pHandler) override
    {
        fList.OnChange = [handler = std::move(pHandler)](TVirtualNode) { handler(); };
    }
    std::wstring StatusTextAt(int pX, int pY) override { return fPresenter->GetStatusTextAt(pX, pY); }
    /// The list's own menu entry that renames, disabled where the shell's menu does not come.
    void SetRenameMenuItem(TMenuItem* pItem) noexcept { fRenameMenuItem = pItem; }

    TWidget& Control() override { return fList; }
    void Clear() override { fPresenter->ClearRows(false); }
    void ClearForSearch() override { fPresenter->ClearRows(true); }
    void ReleaseRowCount() override { fList.ReleaseRowCount(); }
    bool Filling() const override { return fPresenter->TreeIsFilling(); }
    bool Clearing() const override { return fPresenter->TreeIsClearing(); }
    int RowCount() const override { return static_cast<int>(fList.Model().RootNodeCount()); }
    int SelectedCount() const override { return static_cast<int>(fList.Model().SelectedCount()); }
    void SetEmptyListMessage(std::wstring pText) override;
    bool IsSearchFieldEmpty() const override { return fPresenter->IsSearchFieldEmpty(); }
    std::wstring GetSearchMessage() const override { return fPresenter->GetSearchMessage(); }
    std::wstring GetResultMessage() const override { return fPresenter->GetResultMessage(); }
    int ExcludedItems() override { return fPresenter->ExcludedItems(); }
    void SetExcludedItems(int pCount) override { fPresenter->SetExcludedItems(pCount); }
    std::vector<std::wstring> SelectedPaths() const override;
    void SelectAll() override { fList.Model().SelectAll(); }
    void InvertSelection() override { fList.Model().InvertSelection(); }
    void InvokeCopySearchResults() override { fPresenter->InvokeCopySearchResults(); }
    void InvokeCutSearchResults() override { fPresenter->InvokeCutSearchResults(); }
    void RenameItem() override { fPresenter->RenameItem(fMousePos); }
    int SortColumn() const override { return fList.SortColumn(); }
    void SetSortColumn(int pColumn) override { fList.SetSortColumn(pColumn); }

    /// May the cell be edited in place: the name of an object outside the recycle bin that the shell lets rename.
    bool CanEdit(TVirtualNode pNode, int pColumn) const;
    /// The confirmed edit renames the edited row's object; false (after the error) when it could not.
    bool Rename(TVirtualNode pNode, const std::wstring& pNewName);

private:
    void WireEvents(TStatusBar& pStatusBar);
    void ContextPopup(POINT pPosition, bool& pHandled);
    std::wstring FullPathOf(TVirtualNode pNode) const;

    THierachicalObjectResultList& fList;
    std::unique_ptr<TSearchResultListViewPresenter> fPresenter;
    POINT fMousePos{-1, -1};
    /// The shell's answer whether an object may be renamed.
    std::unique_ptr<TCairnview> fRenameCheck;
    std::function<void()> fOnOpened;
    TMenuItem* fRenameMenuItem = nullptr;
    /// What a drag out of the list carries, held until the drag has ended.
    TComPtr<IDataObject> fDragData;
};

} // namespace zub
