// The list-view base of the shell controls: construction and window, check boxes, the context menu, drawing,
// renaming by label editing and the bookkeeping after shell operations.
#include "shell/controls/BaseShellListView.h"

#include <windowsx.h>

#include "foundation/core/ComponentVersion.h"
#include "foundation/files/PathChecks.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "shell/ShellColumns.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/SelectionStateImageList.h"

namespace zub {

namespace {

// Wait before the editor reopens after a refused rename, which gives the notice that ended the
// editor time to return.
constexpr int cRenameRetryDelayMs = 100;

} // namespace

// Sets up what the view needs before it has a window: sorting by name, zeroed column widths for
// each kind of folder, and two hooks into the base list view. The shared lifetime pointer is there
// for delayed work, which holds it weakly and so notices when the view is gone.
TZubBaseShellListView::TZubBaseShellListView()
    : fShellChangeNotifier(std::make_unique<TZubShellChangeNotifier>()), fCairnview(std::make_unique<TCairnview>(this)),
      fBrowserColumns(std::make_unique<TCairnviewColumns>(*fCairnview)), fColumnWidth(cFolderKinds),
      fThumbNailImages(std::make_unique<TImageList>(96, 96, 32)),
      fLifetime(std::make_shared<TZubBaseShellListView*>(this))
{
    for (auto& widths : fColumnWidth)
        widths.fill(0);
    SetDoubleBuffered(true);
    TColumnsProperties& properties = CurrentColumnsProperties();
    properties.SortColumn = 0;
    properties.SortColumnId = TShellColumns::Name();
    properties.MaxColumnNumber = 255;
    fSortColumnSHColId = TShellColumns::Name();
    SetMaxColumnNumber(255);
    // Rows are filled on demand: the first request for a picture initializes the row. A row that
    // is ready keeps the index passed in, and the public event has the last word in both cases.
    TListView::OnGetImageIndex = [this](TListItem& pItem, int& pIndex) {
        auto& row = static_cast<TZubCheckableListItem&>(pItem);
        if (!row.Initialized() || row.ImageIndex() < 0) {
            InitItem(row);
            pIndex = row.ImageIndex();
        }
        if (OnGetShellImageIndex)
            OnGetShellImageIndex(pItem, pIndex);
    };
    TListView::OnItemChecked = [this](TListItem& pItem) { NativeCheckChanged(pItem); };
}

// Takes the view down from the outside in: work items, shell link, drop target and change notices
// stop first, so that none of them reaches the view while its rows are being removed.
TZubBaseShellListView::~TZubBaseShellListView()
{
    fDestroying = true;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    LeaveShellLink();
    if (fDropRegistered && HandleAllocated())
        RevokeDragDrop(HandleIfAllocated());
    // Cleared so that WindowDestroying does not revoke the same registration a second time.
    fDropRegistered = false;
    fShellChangeNotifier->SetEnabled(false);
    // The rows go while the view is still whole: their destructors and deletion events may ask it.
    ClearItems();
}

std::wstring TZubBaseShellListView::Version() const
{
    return ComponentVersionText(ClassName());
}

// ----- Window -----

void TZubBaseShellListView::ApplyImageLists()
{
    // The large pictures depend on the mode of this view, while the small ones come from a system
    // list shared through GetInstance.
    if (fThumbnails)
        SetLargeImages(fThumbNailImages->Handle());
    else
        SetLargeImages(GetLargeSystemImageList().Handle());
    SetSmallImages(TZubSystemImageList::GetInstance().Handle());
}

void TZubBaseShellListView::CreateParams(TCreateParams& pParams)
{
    TListView::CreateParams(pParams);
    // Keeps the icons arranged by the control itself in the icon styles.
    pParams.Style |= LVS_AUTOARRANGE;
}

// Runs for each new window, the first and any recreated one. Image lists, Explorer style, drop
// registration, spacing and sort arrows are tied to the window handle, so they are all applied
// again here.
void TZubBaseShellListView::WindowCreated()
{
    TListView::WindowCreated();
    ApplyImageLists();
    if (!fLoading && UseSystemFont()) {
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
    if (fUseSystemStyles)
        TShellControlHelper::ApplyExplorerStyle(*this);
    // The registration belongs to one window handle; fDropRegistered records whether this one has
    // it.
    if (fOleDragDrop)
        fDropRegistered = SUCCEEDED(RegisterDragDrop(HandleIfAllocated(), this));
    SetIconSpacing(fIconSpacing);
    // Loaded runs before the flag is set on the first window, so SetCheckboxes does not refresh a
    // linked view then. On a recreated window the flag is already set and the refresh takes place.
    if (!fInitialized) {
        Loaded();
        fInitialized = true;
    } else {
        if (ShellLink())
            ShellLink()->RegisterShellControl(this);
        Loaded();
    }
    UpdateSortArrows();
}

void TZubBaseShellListView::WindowDestroying()
{
    // OLE needs the registration withdrawn while the window still exists. fOleDragDrop stays as it
    // is, so the next window registers again.
    if (fDropRegistered)
        RevokeDragDrop(HandleIfAllocated());
    fDropRegistered = false;
    TListView::WindowDestroying();
}

void TZubBaseShellListView::Loaded()
{
    if (!fThumbnails)
        SetLargeImages(GetLargeSystemImageList().Handle());
    SetCheckboxes(fCheckBoxes);
}

TZubSystemImageList& TZubBaseShellListView::GetLargeSystemImageList()
{
    // Created on first use and owned by this view, so changing its size for one view leaves the
    // lists of other views alone.
    if (!fLargeSystemImageList)
        fLargeSystemImageList = std::make_unique<TZubSystemImageList>(TZubImageListSize::si_large);
    return *fLargeSystemImageList;
}

void TZubBaseShellListView::SetUseSystemStyles(bool pValue)
{
    fUseSystemStyles = pValue;
    if (pValue && HandleAllocated())
        TShellControlHelper::ApplyExplorerStyle(*this);
}

void TZubBaseShellListView::SetUseSystemFont(bool pValue)
{
    fDesktopFont = pValue;
    if (pValue) {
        // The parent font goes off first, because FontChanged clears the flag whenever the
        // parent's font is in use. The flag is then set once more in case this call has cleared
        // it.
        SetParentFont(false);
        fDesktopFont = true;
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
}

void TZubBaseShellListView::FontChanged()
{
    TListView::FontChanged();
    // Taking over the parent's font ends the use of the system font.
    if (ParentFont())
        fDesktopFont = false;
}

void TZubBaseShellListView::SetAutomaticRefresh(bool pValue)
{
    fAutomaticRefresh = pValue;
}

void TZubBaseShellListView::Resize()
{
    TListView::Resize();
    AdjustAutoSizeColumn();
}

// ----- Rows -----

void TZubBaseShellListView::ResetAllItems()
{
    for (int i = 0; i < ItemCount(); ++i)
        ShellItem(i).ResetItem();
}

TZubCheckableListItem* TZubBaseShellListView::GetItemOfLVItem(const LVITEMW& pItem) const
{
    // The parameter holds a TListItem pointer, so it is cast back to exactly that type before the
    // dynamic cast. Without it the index is used, and the result is null if that is out of range.
    if ((pItem.mask & LVIF_PARAM) && pItem.lParam)
        return dynamic_cast<TZubCheckableListItem*>(reinterpret_cast<TListItem*>(pItem.lParam));
    return pItem.iItem >= 0 && pItem.iItem < ItemCount() ? &ShellItem(pItem.iItem) : nullptr;
}

void TZubBaseShellListView::SetDropItem(TZubCheckableListItem* pItem)
{
    // The old row is touched only if it still belongs to this view. Unmarking it before the new
    // one is marked keeps at most one row highlighted.
    if (fDropItem && fDropItem->ListView() == this)
        fDropItem->SetDropTarget(false);
    fDropItem = pItem;
    if (fDropItem)
        fDropItem->SetDropTarget(true);
}

void TZubBaseShellListView::EnsureSubItemCount(TZubCheckableListItem& pItem)
{
    auto& subItems = pItem.SubItems();
    // The first column is the caption, so five columns need four sub items. The lower bound of 0
    // matters: with no columns, -1 would turn into a huge unsigned size.
    const size_t wanted = static_cast<size_t>(std::max(fColumns.Count() - 1, 0));
    // Only grows the list; surplus texts stay when columns go away.
    if (subItems.size() < wanted)
        subItems.resize(wanted);
}

void TZubBaseShellListView::InitItem(TZubCheckableListItem& pItem)
{
    // From now on NativeCheckChanged reports this row. The picture hook still calls here again as
    // long as the image index is negative.
    pItem.SetInitialized(true);
}

// ----- Check boxes -----

void TZubBaseShellListView::SetCheckboxes(bool pValue)
{
    fCheckBoxes = pValue;
    // A linked view draws its boxes as state images, since they show the link's selection states;
    // the native boxes are switched off for that. A view without a link does the reverse.
    if (ShellLink()) {
        TListView::SetCheckboxes(false);
        if (pValue && !fStateImages) {
            fStateImages = std::make_unique<TZubSelectionStateImageList>();
            fStateImages->SetBkColor(Color());
            SetStateImages(fStateImages->Handle());
        } else if (!pValue && fStateImages) {
            // The control lets go of the list before it is destroyed, so it never draws from a
            // freed handle.
            SetStateImages(nullptr);
            fStateImages.reset();
        }
        if (HandleAllocated() && fInitialized)
            FullRefresh();
        return;
    }
    if (fStateImages) {
        SetStateImages(nullptr);
        fStateImages.reset();
    }
    TListView::SetCheckboxes(pValue);
}

void TZubBaseShellListView::SetNativeCheck(TListItem& pItem, bool pChecked)
{
    // Marks the change as made by code, so NativeCheckChanged does not report it as a user's
    // click. The guard resets the mark even if the call throws.
    fSettingNativeCheck = true;
    TScopeGuard done([this] { fSettingNativeCheck = false; });
    // The qualified call goes straight to the base item and bypasses the row's own SetChecked.
    pItem.TListItem::SetChecked(pChecked);
}

void TZubBaseShellListView::NativeCheckChanged(TListItem& pItem)
{
    // Reports only native boxes of a view that is up and running: a linked view has its own way of
    // reporting, and changes from SetNativeCheck are skipped.
    if (ShellLink() || !fCheckBoxes || !fInitialized || fSettingNativeCheck || !OnCheckStateChanged)
        return;
    auto* row = dynamic_cast<TZubCheckableListItem*>(&pItem);
    if (row && row->Initialized())
        DoCheckStateChanged(row);
}

void TZubBaseShellListView::DoCheckStateChanged(TZubCheckableListItem* pItem)
{
    if (pItem && OnCheckStateChanged)
        OnCheckStateChanged(*this, pItem->Index(), pItem->Path(), pItem->CheckState());
}

void TZubBaseShellListView::ToggleCheck(TZubCheckableListItem& pItem)
{
    const TZubSelectionState state = pItem.CheckState();
    // Rows in these two states have no box that can be ticked, so a click leaves them alone.
    if (state == TZubSelectionState::ssUnused || state == TZubSelectionState::ssDisabled)
        return;
    const TWaitCursor wait;
    fIsUpdating = true;
    TScopeGuard done([this] { fIsUpdating = false; });
    pItem.SetChecked(!pItem.Checked());
}

void TZubBaseShellListView::ToggleCheckOfSelectedRows(const TZubCheckableListItem* pExcept)
{
    // Collects rows whose check state is to be read back once, after all the toggling, instead of
    // after each row.
    std::unordered_set<const TZubCheckableListItem*> deferred;
    {
        const TWaitCursor wait;
        // Brackets the changes to the link's selection list as one update; without a link there is
        // no list to pass.
        const TZubSelectionUpdate update(ShellLink() ? &ShellLink()->SelectionList() : nullptr);
        fDeferredCheckStates = &deferred;
        // Declared last and so destroyed first: the pointer to the local set is cleared before the
        // selection update ends.
        const TScopeGuard stop([this] { fDeferredCheckStates = nullptr; });
        for (int i = 0; i < ItemCount(); ++i)
            if (ShellItem(i).Selected() && &ShellItem(i) != pExcept)
                ToggleCheck(ShellItem(i));
    }
    // Only rows that are still in the list: a handler of the changes may have removed some.
    if (!deferred.empty())
        for (int i = 0; i < ItemCount(); ++i)
            if (deferred.contains(&ShellItem(i)))
                ShellItem(i).ReadCheckStateBack();
}

void TZubBaseShellListView::CheckStateReady(TCheckBoxWorkItem& pItem)
{
    // The tag is a live row of this view: a row terminates the items tagged with it when it goes, and a terminated
    // item reports nothing. So a result costs no search among the rows, which keeps ticking many rows linear.
    if (auto* row = reinterpret_cast<TZubCheckableListItem*>(pItem.Tag()))
        row->SetCheckState(pItem.CheckState());
}

void TZubBaseShellListView::MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    TListView::MouseDown(pButton, pShift, pX, pY);
    // A native box has toggled its own row by now; the state images of a linked view are toggled here. Either
    // way a click on a selected row's box toggles the other selected rows with it.
    if (fCheckBoxes && pButton == TMouseButton::Left && !HasShift(pShift, TShift::Double))
        CheckBoxClick(pX, pY, ShellLink() == nullptr);
}

void TZubBaseShellListView::CheckBoxClick(int pX, int pY, bool pClickedToggled)
{
    // ItemAt finds the row; the rest works out whether the point lies on its check box, since the
    // box has no hit test of its own here.
    auto* row = dynamic_cast<TZubCheckableListItem*>(ItemAt(pX, pY));
    if (!row || !HandleAllocated())
        return;
    RECT icon = row->DisplayRect(LVIR_ICON);
    int stateWidth = 16;
    int stateHeight = 16;
    if (fStateImages) {
        stateWidth = fStateImages->Width();
        stateHeight = fStateImages->Height();
    }
    const DWORD version = ComCtlVersion();
    // By default the box lies left of the icon, so anything from the icon's left edge on is no box
    // click. The icon style draws the box elsewhere and moves this limit.
    int boundary = icon.left;
    switch (ViewStyle()) {
    case TViewStyle::vsIcon:
        if (version >= cComCtl610) {
            // With the icon's left edge at 40 and a box 16 wide, the limit is 81 here, 76 for
            // version 6 and 62 for older controls.
            boundary = icon.left + stateWidth + 25;
            int largeHeight = 32;
            if (HIMAGELIST large = fThumbnails ? fThumbNailImages->Handle() : GetLargeSystemImageList().Handle()) {
                int width = 0;
                ImageList_GetIconSize(large, &width, &largeHeight);
            }
            // The box sits higher than the icon's bottom edge in this version. With a bottom of
            // 100 and icons 48 high the edge moves to 76, so a box 16 high accepts clicks from y
            // 60 on.
            icon.bottom -= largeHeight / 2;
        } else if (version >= cComCtl6) {
            boundary = icon.left + stateWidth + 20;
        } else {
            boundary = icon.left + stateWidth + 6;
        }
        break;
    case TViewStyle::vsSmallIcon:
        if (version >= cComCtl610)
            boundary = icon.left + stateWidth + 6;
        break;
    default:
        break;
    }
    if (pX >= boundary || pY < icon.bottom - stateHeight)
        return;
    // A click within a multiple selection applies to all selected rows. The clicked row is left
    // out if the native box has already toggled it, as it would otherwise flip back.
    if (SelCount() > 1 && row->Selected()) {
        ToggleCheckOfSelectedRows(pClickedToggled ? row : nullptr);
    } else if (!pClickedToggled) {
        ToggleCheck(*row);
    }
}

// ----- Shell link -----

void TZubBaseShellListView::ShellLinkChanged()
{
    // With a link the check boxes are the link's state images, without one the native check boxes.
    if (fCheckBoxes)
        SetCheckboxes(true);
}

void TZubBaseShellListView::Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef&)
{
    // Any level other than full takes the smart way, and the item list passed in is not used here.
    if (pRefreshLevel == TRefreshLevel::rfFull)
        FullRefresh();
    else
        SmartRefresh();
}

// ----- Shell operations and renaming -----

void TZubBaseShellListView::DoOperation(TZubShellOperations pOperations, const TStringList& pFiles,
                                        const std::wstring& pDestination)
{
    if (HasOperation(pOperations, TZubShellOperation::sopDelete) && !fAutomaticRefresh) {
        // A delete may have been refused or cancelled half-way: only the rows whose object is gone go.
        BeginUpdate();
        TScopeGuard end([this] { EndUpdate(); });
        // Runs backwards, so deleting a row does not shift the ones still to be checked.
        for (int i = ItemCount() - 1; i >= 0; --i) {
            TZubCheckableListItem& row = ShellItem(i);
            if (!row.Selected())
                continue;
            const std::wstring path = row.Path();
            // Rows without a path stay, because their absence cannot be tested in the file system.
            if (!path.empty() && !PathExists(path))
                DeleteItem(i);
        }
    }
    // The drag is over, so no button counts as the one holding it any more.
    if (HasOperation(pOperations, TZubShellOperation::sopDrag))
        fDragButton = 0;
    // The link's selection list learns the new path before the event is raised and before the link
    // refreshes, so both work with the renamed entry.
    if (HasOperation(pOperations, TZubShellOperation::sopRename) && ShellLink() && !pFiles.Empty())
        ShellLink()->SelectionList().PathWasRenamed(pFiles[0], pDestination);
    if (!pFiles.Empty() && OnOperation)
        OnOperation(*this, pOperations, pFiles, pDestination);
    constexpr TZubShellOperations cChanging =
        OperationBit(TZubShellOperation::sopMove) | OperationBit(TZubShellOperation::sopDelete) |
        OperationBit(TZubShellOperation::sopRemove) | OperationBit(TZubShellOperation::sopRename);
    // Only operations that take objects away or rename them refresh the link; a plain copy matches
    // none of these bits.
    if ((pOperations & cChanging) && ShellLink())
        ShellLink()->Refresh(this, TRefreshLevel::rfSmart, nullptr);
}

void TZubBaseShellListView::SelectNameWithoutExtension(TZubCheckableListItem& pItem)
{
    HWND edit = HandleAllocated() ? ListView_GetEditControl(HandleIfAllocated()) : nullptr;
    if (!edit)
        return;
    const std::wstring caption = pItem.GetCaption();
    const size_t dot = caption.rfind(L'.');
    // Selects everything before the last dot: "report.txt" has it at 6, which marks "report", and
    // "archive.tar.gz" marks "archive.tar". A name such as ".profile" has its dot at 0 and keeps
    // the editor's own selection.
    if (dot != std::wstring::npos && dot > 0)
        SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(dot));
}

void TZubBaseShellListView::EditSelected()
{
    if (TZubCheckableListItem* row = SelectedShellItem())
        row->EditCaption();
}

// Handles the end of label editing. The base class processes the notice first, then the shell
// renames the object, and the row is updated from the result or the editor is scheduled to open
// again.
void TZubBaseShellListView::Edit(TMessage& pMessage, const LVITEMW& pItem)
{
    TZubCheckableListItem* row = GetItemOfLVItem(pItem);
    if (!row) {
        TListView::WndProc(pMessage);
        return;
    }
    // The editor also ends when the rows go, as they do when the view moves to another folder: pointing the view's
    // own browser at the row would take the view back to the row's folder. The rename has a browser of its own.
    const std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(fCairnview.get());
    browser->SetAbsoluteItemIdList(row->AbsoluteItemIdList());
    // Read before the rename, since the operation reports the old path as its file.
    const std::wstring oldPath = row->Path();
    const bool cancelled = pItem.pszText == nullptr;
    // Copied now because the text belongs to the notice, while the retry below needs it much
    // later.
    const std::wstring typed = cancelled ? std::wstring() : std::wstring(pItem.pszText);
    TListView::WndProc(pMessage);
    if (cancelled)
        return;
    std::wstring newName = row->StoredCaption();
    TStringList files;
    files.Add(oldPath);
    browser->SetShowErrorMessages(true);
    const bool renamed = browser->RenameObject(newName);
    // Runs on refusal as well: the row then shows whatever name RenameObject has left in the
    // variable.
    row->SetCaption(newName);
    if (renamed) {
        // The row takes over the identity of the renamed object first; resetting and initializing
        // it afterwards then reads the data of the new item.
        row->SetRelativePIDL(browser->ItemIdList());
        row->SetAbsoluteItemIdList(browser->AbsoluteItemIdList());
        row->ResetItem();
        InitItem(*row);
        row->Update();
        const TItemIdListRef& list = row->AbsoluteItemIdList();
        DoOperation(OperationBit(TZubShellOperation::sopRename), files, list ? list->Path() : row->Path());
        // Last, because the new name may belong in another place in the order.
        SortItems(0);
        return;
    }
    // The shell refused: the editor opens again with what was typed, unless the view is gone by then.
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!pool)
        return;
    // The procedure runs later and must not rely on the view being alive, so it holds only a weak
    // pointer and gives up when that has expired.
    std::weak_ptr<TZubBaseShellListView*> lifetime = fLifetime;
    auto retry = std::make_shared<TDelayedProcedure>(
        [lifetime, typed] {
            const auto view = lifetime.lock();
            if (!view)
                return;
            (*view)->EditSelected();
            if (HWND edit = ListView_GetEditControl((*view)->HandleIfAllocated()))
                SetWindowTextW(edit, typed.c_str());
        },
        cRenameRetryDelayMs, false);
    // Grouped under this view, the tag its destructor uses to terminate outstanding work.
    retry->SetGroupTag(reinterpret_cast<TWorkItemTag>(this));
    pool->AddWorkItem(retry);
}

// ----- Messages -----

void TZubBaseShellListView::WndProc(TMessage& pMessage)
{
    // The message names the window that was clicked; one that comes from a child such as the
    // header goes on to the base class.
    if (pMessage.Msg == WM_CONTEXTMENU && reinterpret_cast<HWND>(pMessage.WParam) == HandleIfAllocated()) {
        ContextMenuMessage(pMessage);
        return;
    }
    if (pMessage.Msg == WM_NOTIFY && HandleAllocated()) {
        const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
        // The tip's own show notice comes to the list view, not reflected; true there means "placed already".
        if (PlaceRowTip(header)) {
            pMessage.Result = TRUE;
            return;
        }
        if (header.hwndFrom == HeaderHandle()) {
            if (header.code == NM_RCLICK) {
                const DWORD position = GetMessagePos();
                // Each half is a signed 16-bit value: on a monitor left of the main one, 0xFF38
                // means -200 and not 65336.
                POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
                ::ScreenToClient(header.hwndFrom, &point);
                ColRightClick(point);
                pMessage.Result = TRUE;
                return;
            }
            if (header.code == HDN_ITEMCHANGINGW || header.code == HDN_ITEMCHANGINGA) {
                const auto& change = reinterpret_cast<const NMHEADERW&>(header);
                // The new width is valid only if the mask says so, and the index is checked before
                // it is used on the columns.
                if (change.pitem && (change.pitem->mask & HDI_WIDTH) && change.iItem >= 0 &&
                    change.iItem < fColumns.Count()) {
                    const int maxWidth = fColumns.Item(change.iItem).MaxWidth();
                    // Answering TRUE refuses the change: with a maximum of 300, a drag to 320
                    // leaves the column as it was. A maximum of 0 means no limit.
                    if (maxWidth > 0 && change.pitem->cxy > maxWidth) {
                        pMessage.Result = TRUE;
                        return;
                    }
                }
            }
            // The header takes its new order only after this notice: the cached order is fetched again when next read.
            if (header.code == HDN_ENDDRAG)
                fColumnOrderArray.clear();
            // The base class goes first, so HeaderNotify finds the notice already processed.
            TListView::WndProc(pMessage);
            HeaderNotify(header);
            return;
        }
    }
    if (pMessage.Msg == Reflected(WM_NOTIFY) && HandleAllocated()) {
        const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
        // A value means the notice is finished and is its answer; an empty result passes it on to
        // the base class.
        if (const auto result = ListNotify(pMessage, header)) {
            pMessage.Result = *result;
            return;
        }
    }
    TListView::WndProc(pMessage);
}

void TZubBaseShellListView::FillRowTip(NMLVGETINFOTIPW& pTip)
{
    // Forgets the place of an earlier tip, so each early return below leaves the next tip where
    // the control puts it.
    fRowTipPosition.reset();
    if (!ShowHint() || pTip.iItem < 0 || pTip.iItem >= ItemCount() || !pTip.pszText || pTip.cchTextMax <= 0)
        return;
    const std::wstring text = RowTip(pTip.iItem);
    // One character is kept for the terminator: a buffer of 80 takes at most 79 characters of
    // text.
    const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(pTip.cchTextMax - 1));
    std::copy_n(text.data(), length, pTip.pszText);
    pTip.pszText[length] = L'\0';
    if (length == 0)
        return;
    // The list view's own tool is the row, so the tip stays while the mouse is on it. It shows one cursor size
    // below and right of the row's corner and is no wider than the list.
    const HWND window = HandleIfAllocated();
    RECT bounds{};
    if (!ListView_GetItemRect(window, pTip.iItem, &bounds, LVIR_BOUNDS))
        return;
    POINT corner{bounds.left, bounds.top};
    ::ClientToScreen(window, &corner);
    fRowTipPosition = POINT{corner.x + GetSystemMetrics(SM_CXCURSOR), corner.y + GetSystemMetrics(SM_CYCURSOR)};
    // Setting a maximum width also makes the tip window wrap long text and honour line breaks.
    if (const HWND tips = ListView_GetToolTips(window))
        SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, ClientWidth());
}

bool TZubBaseShellListView::PlaceRowTip(const NMHDR& pHeader)
{
    const HWND window = HandleIfAllocated();
    // Acts only on the show notice of the list's own tip window, and only when FillRowTip has left
    // a position for it.
    if (pHeader.code != TTN_SHOW || !fRowTipPosition || !window || pHeader.hwndFrom != ListView_GetToolTips(window))
        return false;
    // Used once: the list view's own label tips share the window and place themselves.
    const POINT position = *std::exchange(fRowTipPosition, std::nullopt);
    SetWindowPos(pHeader.hwndFrom, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

std::optional<LRESULT> TZubBaseShellListView::ListNotify(TMessage& pMessage, const NMHDR& pHeader)
{
    switch (pHeader.code) {
    case LVN_GETINFOTIPW:
        // The constness is cast away because the control expects its answer in this same
        // structure; custom drawing below works likewise.
        FillRowTip(reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(pHeader)));
        return 0;
    case NM_CUSTOMDRAW:
        return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(pHeader)));
    case LVN_ENDLABELEDITW:
        Edit(pMessage, reinterpret_cast<const NMLVDISPINFOW&>(pHeader).item);
        // Edit has already passed the message to the base class, so its result is returned as
        // final; an empty result would process the notice twice.
        return pMessage.Result;
    default:
        return std::nullopt;
    }
}

LRESULT TZubBaseShellListView::CustomDraw(NMLVCUSTOMDRAW& pDraw)
{
    const DWORD stage = pDraw.nmcd.dwDrawStage;
    // Custom drawing is opt-in at each level: this answer asks for a notice per row, the row's
    // answer asks for its sub items, and theirs may ask for one after painting.
    if (stage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    const auto index = static_cast<int>(pDraw.nmcd.dwItemSpec);
    if (index < 0 || index >= ItemCount())
        return CDRF_DODEFAULT;
    TZubCheckableListItem& row = ShellItem(index);
    const bool subItem = (stage & CDDS_SUBITEM) != 0;
    if (stage == (CDDS_ITEMPOSTPAINT | CDDS_SUBITEM)) {
        PostPaintSubItem(row, pDraw.iSubItem, pDraw);
        return CDRF_DODEFAULT;
    }
    // Masking out the sub item bit lets the row and its sub items share the code below.
    if ((stage & ~CDDS_SUBITEM) != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    // Only a colour that differs from the default is set, so other rows keep the colour the
    // control has chosen.
    if (row.TextColor() != cColorWindowText)
        pDraw.clrText = ColorToRgb(row.TextColor());
    const HGDIOBJ font = GetCurrentObject(pDraw.nmcd.hdc, OBJ_FONT);
    if (OnCustomDrawItem)
        OnCustomDrawItem(row, subItem ? pDraw.iSubItem : -1, pDraw);
    // The control must be told when the handler has selected another font, so the font in the
    // device context is compared with the one from before the event.
    LRESULT result = GetCurrentObject(pDraw.nmcd.hdc, OBJ_FONT) != font ? CDRF_NEWFONT : CDRF_DODEFAULT;
    if (!subItem)
        result |= CDRF_NOTIFYSUBITEMDRAW;
    else if (WantsPostPaint())
        result |= CDRF_NOTIFYPOSTPAINT;
    return result;
}

void TZubBaseShellListView::ContextMenuMessage(TMessage& pMessage)
{
    pMessage.Result = 0;
    const bool report = ViewStyle() == TViewStyle::vsReport;
    RECT headerItem{};
    // The first header item gives the bottom edge of the header. The rectangle is used only in the
    // report style.
    if (report && HeaderHandle())
        Header_GetItemRect(HeaderHandle(), 0, &headerItem);
    POINT screen{GET_X_LPARAM(pMessage.LParam), GET_Y_LPARAM(pMessage.LParam)};
    TZubCheckableListItem* row = nullptr;
    // Both coordinates are -1 when the menu was opened from the keyboard. It then appears at the
    // lower right corner of the selected row's icon, or near the top left of the view if no row is
    // selected.
    if (screen.x == -1 && screen.y == -1) {
        row = SelectedShellItem();
        POINT client{1, 1};
        if (row) {
            const RECT icon = row->DisplayRect(LVIR_ICON);
            client = {icon.right, icon.bottom};
        }
        screen = ClientToScreen(client);
    } else {
        const POINT client = ScreenToClient(screen);
        // Clicks on the header get no row menu; WndProc handles them through the header's own
        // right-click notice.
        if (report && client.y < headerItem.bottom)
            return;
        // Raised before the hit test, so the row is looked up only after handlers of the click
        // have run.
        MouseUp(TMouseButton::Right, KeyboardShiftState(), client.x, client.y);
        if (!fHeaderMenuStrip)
            CreateHeaderMenu();
        LVHITTESTINFO hit{};
        hit.pt = client;
        const int index = ListView_HitTest(HandleIfAllocated(), &hit);
        if (index >= 0 && index < ItemCount() && hit.flags != LVHT_NOWHERE)
            row = &ShellItem(index);
    }
    // A row gets the shell menu and empty space the background menu. If shell menus are off, or
    // there is no background menu to show, the base class handles the message.
    if (row && fContextMenu) {
        ShowContextMenu(screen);
        return;
    }
    if (!row && fContextMenu && ShowBackgroundMenu(screen))
        return;
    TListView::WndProc(pMessage);
}

} // namespace zub
