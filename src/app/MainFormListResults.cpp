/*
 * Binds the result list to its presenter: WireEvents installs lambdas that turn a tree node into
 * its result item and pass it on, so texts, images, sort order and keys are answered by the
 * presenter. Renaming in place is settled here in two steps: CanEdit answers when an edit is about
 * to open, Rename acts when it is confirmed. The lambdas refer to the presenter and to this
 * object, so the destructor empties the list and then takes them off.
 */
#include "app/MainFormListResults.h"

#include "app/MainFormLayout.h"
#include "app/MainFormTexts.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/PopupMenu.h"
#include "shell/Cairnview.h"

namespace zub {

namespace {

constexpr wchar_t cRecycleBin[] = L"$RECYCLE.BIN";

// The name is looked for at every offset, so whatever stands in front of it does not matter: in
// C:\$RECYCLE.BIN\a.txt it matches at offset 3.
bool InRecycleBin(std::wstring_view pPath)
{
    const std::wstring_view bin = cRecycleBin;
    // The sizes are unsigned, so the bound is written as a sum: a subtraction would wrap around
    // for a path shorter than the name, while here the loop does not start and the answer is
    // false.
    for (size_t at = 0; at + bin.size() <= pPath.size(); ++at)
        if (SameText(pPath.substr(at, bin.size()), bin))
            return true;
    return false;
}

bool Exists(const std::wstring& pPath)
{
    // An empty path, as a row without an object gives, is settled before the disk is asked. A
    // folder counts as well as a file.
    return !pPath.empty() && (FileExistsLong(pPath) || LongPathDirectoryExists(pPath));
}

} // namespace

// The control pointers are dereferenced, so Build must have made the controls before. pRenameItem
// may be null, as ContextPopup tests it before each use.
std::unique_ptr<IMainFormResults> MakeMainFormListResults(TMainFormControls& pControls, TMenuItem* pRenameItem)
{
    auto results = std::make_unique<TMainFormListResults>(*pControls.SearchResultListView, *pControls.SearchComboBox,
                                                          *pControls.SearchProgressBar, *pControls.StatusBar);
    results->SetRenameMenuItem(pRenameItem);
    return results;
}

TMainFormListResults::TMainFormListResults(THierachicalObjectResultList& pList, TZubComboBox& pSearchBox,
                                           TZubProgressBar& pProgressBar, TStatusBar& pStatusBar,
                                           TSearchResultListViewPresenter::TServices pServices)
    : fList(pList), fPresenter(std::make_unique<TSearchResultListViewPresenter>(pList, pSearchBox, pProgressBar,
                                                                                std::move(pServices))),
      fRenameCheck(std::make_unique<TCairnview>(&pList))
{
    // CanEdit uses this object just to ask a question; a refusal there is an answer and must not
    // raise a message.
    fRenameCheck->SetShowErrorMessages(false);
    // Comes after the initializers because WireEvents dereferences fPresenter.
    WireEvents(pStatusBar);
}

TMainFormListResults::~TMainFormListResults()
{
    // OnFreeNode is still set at this point, so freed rows are handed to the presenter's FreeNode;
    // with the handlers taken off first it would not hear of them.
    fList.Clear();
    fList.OnGetText = nullptr;
    fList.OnGetImageIndex = nullptr;
    fList.Model().OnCompareNodes = nullptr;
    fList.OnFreeNode = nullptr;
    fList.OnIncrementalSearch = nullptr;
    fList.OnHeaderClick = nullptr;
    fList.SetOnKeyDown({});
    fList.OnDragOver = nullptr;
    fList.OnStartDrag = nullptr;
    fList.OnEndDrag = nullptr;
    fList.OnUpdating = nullptr;
    fList.OnContextPopup = nullptr;
    fList.SetOnDblClick({});
    fList.OnEditing = nullptr;
    fList.OnNewText = nullptr;
    fList.OnChange = nullptr;
}

void TMainFormListResults::WireEvents(TStatusBar& pStatusBar)
{
    // The lambdas capture the objects behind these references, not the locals, and stay valid
    // after this method returns. The same goes for pStatusBar, which must live as long as its
    // handler is set.
    TSearchResultListViewPresenter& presenter = *fPresenter;
    THierachicalObjectResultList& list = fList;
    list.OnGetText = [&presenter, &list](TVirtualNode pNode, int pColumn, std::wstring& pText) {
        presenter.GetText(list.GetResultListItem(pNode), pColumn, pText);
    };
    list.OnGetImageIndex = [&presenter, &list](TVirtualNode pNode, TImageKind pKind, int pColumn, int& pIndex) {
        presenter.GetImageIndex(list.GetResultListItem(pNode), pKind, pColumn, pIndex);
    };
    list.Model().OnCompareNodes = [&presenter, &list](TVirtualNode pFirst, TVirtualNode pSecond, int pColumn) {
        int result = 0;
        // A negative column names nothing to compare by, so the two rows count as equal.
        if (pColumn >= 0)
            presenter.CompareNodes(list.GetResultListItem(pFirst), list.GetResultListItem(pSecond), pColumn, result);
        return result;
    };
    list.OnFreeNode = [&presenter](TResultListItem pItem) { presenter.FreeNode(pItem); };
    list.OnIncrementalSearch = [&presenter, &list](TVirtualNode pNode, const std::wstring& pText, int& pResult) {
        presenter.IncrementalSearch(list.GetResultListItem(pNode), pText, pResult);
    };
    list.OnHeaderClick = [&presenter](const THeaderHitInfo& pInfo) { presenter.HeaderClick(pInfo); };
    list.SetOnKeyDown([&presenter](TWidget&, WORD& pKey, TShiftState pShift) {
        // Worked out before the call, because the presenter receives the key by reference and may
        // change it.
        const bool rename = pKey == VK_F2 && pShift == 0;
        presenter.KeyDown(pKey, pShift);
        // The presenter renames the first selected row, and never an orphan: the list's own F2 would edit the
        // focused row whatever it is.
        if (rename)
            pKey = 0;
    });
    list.OnDragOver = [&presenter](TDragOverInfo& pInfo) { presenter.DragOver(pInfo); };
    // A drag out of the list carries the selected rows' files, but never an orphan's; the target chooses whether to
    // copy, move or link them.
    list.OnStartDrag = [this](TDragStart& pStart) {
        // pStart gets a bare pointer from Get, so the member holds the data object until OnEndDrag
        // releases it.
        fDragData = fPresenter->CreateDataObject();
        pStart.DataObject = fDragData.Get();
        pStart.AllowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    };
    list.OnEndDrag = [this](DWORD) { fDragData.Reset(); };
    list.OnUpdating = [&presenter, &pStatusBar](TUpdateState pState) { presenter.Updating(pState, pStatusBar, 0); };
    list.OnContextPopup = [this](POINT pPosition, bool& pHandled) { ContextPopup(pPosition, pHandled); };
    list.SetOnDblClick([this](TWidget&) {
        fPresenter->DoubleClick();
        if (fOnOpened && fList.Model().SelectedCount() > 0)
            fOnOpened();
    });
    list.OnEditing = [this](TVirtualNode pNode, int pColumn, bool& pAllowed) { pAllowed = CanEdit(pNode, pColumn); };
    // The result of Rename is not needed here, since it reports a failure to the user itself.
    list.OnNewText = [this](TVirtualNode pNode, int, const std::wstring& pText) { Rename(pNode, pText); };
}

std::wstring TMainFormListResults::FullPathOf(TVirtualNode pNode) const
{
    TBaseHierarchicalObjectData* object = fList.GetHierachicalObject(pNode);
    return object ? object->GetFullPath() : std::wstring();
}

void TMainFormListResults::SetEmptyListMessage(std::wstring pText)
{
    if (fList.EmptyListMessage() != pText)
        fList.SetEmptyListMessage(std::move(pText));
}

std::vector<std::wstring> TMainFormListResults::SelectedPaths() const
{
    std::vector<std::wstring> paths;
    // Rows without a path are left out, so the list can be shorter than SelectedCount: three
    // selected rows, one of them an orphan, give two paths.
    for (TVirtualNode node = fList.Model().GetFirstSelected(); node; node = fList.Model().GetNextSelected(node))
        if (std::wstring path = FullPathOf(node); !path.empty())
            paths.push_back(std::move(path));
    return paths;
}

void TMainFormListResults::ContextPopup(POINT pPosition, bool& pHandled)
{
    // Kept for RenameItem, which passes this position to the presenter when the menu entry is
    // chosen later.
    fMousePos = pPosition;
    const TVirtualNode first = fList.Model().GetFirstSelected();
    // An earlier popup may have left the entry disabled, so each one starts from enabled.
    if (fRenameMenuItem)
        fRenameMenuItem->SetEnabled(true);
    // The first selected row decides for the whole selection. With nothing selected the presenter
    // gets the request as it is.
    if (first) {
        const std::wstring path = FullPathOf(first);
        if (!Exists(path) || InRecycleBin(path)) {
            // The list's own menu, without the shell's entries: a rename has nothing to act on.
            if (fRenameMenuItem)
                fRenameMenuItem->SetEnabled(false);
            return;
        }
    }
    fPresenter->ContextPopup(fList.PopupMenu(), pPosition, pHandled);
}

bool TMainFormListResults::CanEdit(TVirtualNode pNode, int pColumn) const
{
    if (pColumn != 0)
        return false;
    // An orphan has no path: nothing of the drive may be renamed in its place.
    const std::wstring path = FullPathOf(pNode);
    if (path.empty() || InRecycleBin(path))
        return false;
    // The shell decides: a drive, a protected or a vanished object refuses.
    try {
        fRenameCheck->SetObjectName(path);
        return fRenameCheck->CanRename();
    } catch (const std::exception&) {
        return false;
    }
}

bool TMainFormListResults::Rename(TVirtualNode pNode, const std::wstring& pNewName)
{
    const TWaitCursor wait;
    // The edited row is renamed, whichever row is selected first.
    auto* data = dynamic_cast<TFileSystemData*>(fList.GetHierachicalObject(pNode));
    // The cast gives null when the row has no object or one of another type. Existence is tested
    // again because the object may have vanished between CanEdit and the confirmed edit.
    if (data && Exists(data->GetFullPath()) && data->RenameFile(pNewName))
        return true;
    TDialog::ShowError(MainFormTexts::cNotRenamed, TZubDialogType::dtError,
                       TZubDialogButtons{TZubDialogButton::dbClose}, TZubDialogResult::drClose);
    return false;
}

} // namespace zub
