// What the user does with the list of paths: the shell's context menu and verbs on the selected rows, keys, double
// clicks and column clicks, dragging rows out, dropping files in, hints and the list view's notifications.
#include "foundation/files/PathChecks.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/DataObjects.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/CustomFileList.h"

namespace zub {

namespace {

/// The list's own drop source, for shells that want one.
class TListDropSource final : public IDropSource {
public:
    explicit TListDropSource(const TZubBaseShellListView& pView) noexcept : fView(pView) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        if (!pObject)
            return E_POINTER;
        if (pInterface == IID_IUnknown || pInterface == IID_IDropSource) {
            *pObject = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) override
    {
        return fView.QueryContinueDrag(pEscapePressed, pKeyState);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD pEffect) override
    {
        return TZubBaseShellListView::GiveFeedback(pEffect);
    }

private:
    const TZubBaseShellListView& fView;
};

/// Fills the browser's objects for one call and empties them however the call ends, so that no later verb acts on
/// an earlier selection.
class TMultiObjectsScope {
public:
    TMultiObjectsScope(TCairnview& pBrowser, const TStringList& pPaths) : fBrowser(pBrowser)
    {
        fBrowser.MultiObjects().Clear();
        fBrowser.MultiObjects().AddStrings(pPaths);
    }
    ~TMultiObjectsScope() { fBrowser.MultiObjects().Clear(); }
    TMultiObjectsScope(const TMultiObjectsScope&) = delete;
    TMultiObjectsScope& operator=(const TMultiObjectsScope&) = delete;

private:
    TCairnview& fBrowser;
};

} // namespace

bool TZubCustomFileList::Editing() const
{
    return HandleAllocated() && ListView_GetEditControl(HandleIfAllocated()) != nullptr;
}

// ----- Context menu and verbs -----

std::wstring TZubCustomFileList::ShowContextMenu(POINT pPoint)
{
    TZubFileListItem* selected = SelectedFileItem();
    if (!selected)
        return {};
    TCairnview& browser = Browser();
    browser.SetReadOnly(ReadOnly());
    if (ReadOnly())
        browser.SetOnRename({});
    else
        browser.SetOnRename([this](TCairnview&) { EditSelected(); });
    std::unique_ptr<TStringList> clipboard = TShellControlHelper::GetFilenamesFromClipboard();
    const TStringList paths = SelectedRowPaths();
    TMultiObjectsScope objects(browser, paths.Count() > 1 ? paths : TStringList());
    if (const TContextPopupEvent& onContextPopup = OnContextPopup()) {
        bool handled = false;
        onContextPopup(*this, ScreenToClient(pPoint), handled);
        if (handled)
            return {};
    }
    browser.SetObjectName(selected->Path());
    browser.SetAsyncContextMenuOperations(AutomaticRefresh());
    std::wstring verb;
    try {
        verb = browser.ShowContextMenu(pPoint, PopupMenu());
    } catch (const ECairnviewError&) {
        if (PopupMenu()) {
            PopupMenu()->SetPopupComponent(this);
            PopupMenu()->Popup(pPoint.x, pPoint.y);
        }
        return {};
    }
    if (SameText(verb, L"delete")) {
        DoOperation(OperationBit(TZubShellOperation::sopDelete) | OperationBit(TZubShellOperation::sopRemove), paths,
                    {});
    } else if (SameText(verb, L"paste")) {
        TZubShellOperations operations =
            OperationBit(TZubShellOperation::sopPaste) | OperationBit(TZubShellOperation::sopAdd);
        if (!clipboard || clipboard->Empty() || PathExists(clipboard->Get(0)))
            operations |= OperationBit(TZubShellOperation::sopCopy);
        else
            operations |= OperationBit(TZubShellOperation::sopMove);
        DoOperation(operations, clipboard ? *clipboard : TStringList(), selected->Path());
    } else if (SameText(verb, L"cut")) {
        for (int i = 0; i < ItemCount(); ++i)
            if (Items()[i].Selected())
                Items()[i].SetCut(true);
    }
    return verb;
}

bool TZubCustomFileList::InvokeContextMenuCommand(const std::wstring& pCommand)
{
    if (!SelectedFileItem())
        return false;
    const TStringList paths = SelectedRowPaths();
    TCairnview& browser = Browser();
    TMultiObjectsScope objects(browser, paths);
    if (SameText(pCommand, L"delete"))
        for (int i = 0; i < paths.Count(); ++i)
            ShellChangeNotifier().AddPath(paths[i]);
    browser.SetOnRename([this](TCairnview&) { EditSelected(); });
    try {
        return browser.InvokeContextMenuCommand(pCommand);
    } catch (const ECairnviewError&) {
        return false;
    }
}

void TZubCustomFileList::RunCommand(const std::wstring& pCommand)
{
    InvokeContextMenuCommand(pCommand);
}

// ----- Keys and mouse -----

bool TZubCustomFileList::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (TZubBaseShellListView::KeyDown(pKey, pShift) || Editing())
        return pKey == 0;
    const bool ctrl = HasShift(pShift, TShift::Ctrl);
    switch (pKey) {
    case VK_RETURN:
        RunCommand(HasShift(pShift, TShift::Alt) ? L"properties" : L"default");
        pKey = 0;
        break;
    case 'A':
        if (ctrl) {
            SelectAll();
            pKey = 0;
        }
        break;
    case 'C':
        if (ctrl) {
            RunCommand(L"copy");
            pKey = 0;
        }
        break;
    case 'V':
        if (ctrl && !ReadOnly()) {
            RunCommand(L"paste");
            pKey = 0;
        }
        break;
    case 'X':
        if (ctrl && !ReadOnly()) {
            RunCommand(L"cut");
            pKey = 0;
        }
        break;
    case VK_F2:
        if (SelectedFileItem())
            RunCommand(L"rename");
        break;
    case VK_F5:
        if (Enabled())
            FullRefresh();
        if (ShellLink())
            ShellLink()->Refresh(this, TRefreshLevel::rfFull, nullptr);
        break;
    default:
        break;
    }
    return pKey == 0;
}

bool TZubCustomFileList::KeyUp(WORD& pKey, TShiftState pShift)
{
    if (TZubBaseShellListView::KeyUp(pKey, pShift))
        return true;
    if (pKey == VK_SPACE && Checkboxes() && SelectedFileItem() && ShellLink()) {
        const TWaitCursor wait;
        ToggleCheckOfSelectedRows(nullptr);
    }
    return false;
}

void TZubCustomFileList::MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    TZubBaseShellListView::MouseDown(pButton, pShift, pX, pY);
    // A handler of a control that sits in a window (owned or placed there) replaces the default verb.
    if (pButton == TMouseButton::Left && HasShift(pShift, TShift::Double) && !(OnDblClick() && (Owner() || Parent())))
        RunCommand(L"default");
}

void TZubCustomFileList::SetScrollBars(TScrollStyle pValue)
{
    fScrollBars = pValue;
    if (HandleAllocated())
        SetWindowPos(HandleIfAllocated(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ----- Dragging out and dropping in -----

void TZubCustomFileList::StartOleDrag(TMouseButton pButton)
{
    static constexpr DWORD cEffects[] = {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY,
                                         DROPEFFECT_MOVE, DROPEFFECT_LINK};
    DWORD effects = cEffects[static_cast<size_t>(fCopyMode)];
    TCairnview& browser = Browser();
    TScopeGuard end([this, &browser] {
        browser.MultiObjects().Clear();
        fDragButton = 0;
        fDraggedDataObject.Reset();
    });
    browser.MultiObjects().Clear();
    TStringList objects;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubFileListItem& row = Items()[i];
        if (!row.Selected() || (!fCheckIfExists && !PathExists(row.Path())))
            continue;
        try {
            browser.SetObjectName(row.Path());
        } catch (const ECairnviewError&) {
            continue;
        }
        objects.Add(row.Path());
        effects &= browser.GetAttributes(SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK);
    }
    if (objects.Empty())
        return;
    browser.MultiObjects().AddStrings(objects);
    fDraggedDataObject = browser.GetUIObjectAs<IDataObject>();
    if (!fDraggedDataObject)
        return;
    TZubBaseShellListView::StartOleDrag(pButton);
    TListDropSource source(*this);
    DWORD result = DROPEFFECT_NONE;
    HRESULT done = SHDoDragDrop(HandleIfAllocated(), fDraggedDataObject.Get(), nullptr, effects, &result);
    if (done == E_INVALIDARG)
        done = SHDoDragDrop(HandleIfAllocated(), fDraggedDataObject.Get(), &source, effects, &result);
    if (FAILED(done) || result == DROPEFFECT_NONE)
        return;
    TZubShellOperations operations = OperationBit(TZubShellOperation::sopDrag);
    if (result & DROPEFFECT_COPY)
        operations |= OperationBit(TZubShellOperation::sopCopy);
    else if (result & DROPEFFECT_MOVE)
        operations |= OperationBit(TZubShellOperation::sopMove) | OperationBit(TZubShellOperation::sopRemove);
    std::unique_ptr<TStringList> files = GetFileNamesFromDataObject(fDraggedDataObject.Get());
    DoOperation(operations, files ? *files : TStringList(), {});
}

HRESULT TZubCustomFileList::Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    HRESULT result = S_OK;
    try {
        fDroppedDataObject = TComPtr<IDataObject>(pDataObject);
        std::unique_ptr<TStringList> names = GetFileNamesFromDataObject(pDataObject);
        bool execute = true;
        if (names && OnBeforeShellDrop)
            OnBeforeShellDrop(*this, DropItem(), *names, execute, static_cast<int>(fDropButton));
        if (names && execute)
            AddStrings(*names, false);
    } catch (...) {
        result = E_UNEXPECTED;
    }
    // Dropped files are only listed, never moved or copied.
    TZubBaseShellListView::Drop(pDataObject, pKeyState, pPoint, pEffect);
    return result;
}

// ----- Messages -----

std::wstring TZubCustomFileList::RowHint(TZubFileListItem& pItem)
{
    const TItemIdListRef& list = pItem.AbsoluteItemIdList();
    if (!list || list->IsInvalid())
        return {};
    Browser().SetAbsoluteItemIdList(list);
    std::wstring text = Browser().GetInfoTip(false);
    if (!text.empty() && !fAddInformationToHint.empty())
        text += L"\r\n" + fAddInformationToHint;
    if (OnInfoTip)
        OnInfoTip(*this, pItem, text);
    return text;
}

void TZubCustomFileList::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == WM_NCCALCSIZE && HandleAllocated()) {
        LONG style = GetWindowLongW(HandleIfAllocated(), GWL_STYLE);
        if (fScrollBars == TScrollStyle::ssNone || fScrollBars == TScrollStyle::ssHorizontal)
            style &= ~WS_VSCROLL;
        if (fScrollBars == TScrollStyle::ssNone || fScrollBars == TScrollStyle::ssVertical)
            style &= ~WS_HSCROLL;
        SetWindowLongW(HandleIfAllocated(), GWL_STYLE, style);
    }
    TZubBaseShellListView::WndProc(pMessage);
}

std::wstring TZubCustomFileList::RowTip(int pIndex)
{
    return RowHint(Items()[pIndex]);
}

std::optional<LRESULT> TZubCustomFileList::ListNotify(TMessage& pMessage, const NMHDR& pHeader)
{
    switch (pHeader.code) {
    case LVN_ENDLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        if (!edit.item.pszText && edit.item.iItem >= 0 && edit.item.iItem < ItemCount()) {
            TZubFileListItem& row = Items()[edit.item.iItem];
            LabelEditCancelled(row);
            // The cancelled row may be gone now.
            if (edit.item.iItem >= ItemCount() || &Items()[edit.item.iItem] != &row)
                return FALSE;
        }
        break;
    }
    case LVN_BEGINLABELEDITW: {
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): the control's own answer first, without this list's handling
        TListView::WndProc(pMessage);
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        // The list view selects the whole text once this notification is answered: the name is selected after.
        if (pMessage.Result == FALSE && edit.item.iItem >= 0 && edit.item.iItem < ItemCount())
            TMainThread::Queue([lifetime = Lifetime(), row = &Items()[edit.item.iItem]] {
                const auto view = lifetime.lock();
                if (!view)
                    return;
                auto& list = static_cast<TZubCustomFileList&>(**view);
                for (int i = 0; i < list.ItemCount(); ++i)
                    if (&list.Items()[i] == row)
                        list.SelectNameWithoutExtension(*row);
            });
        return pMessage.Result;
    }
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
        if (OleDragDrop() && SelectedFileItem())
            StartOleDrag(pHeader.code == LVN_BEGINDRAG ? TMouseButton::Left : TMouseButton::Right);
        return 0;
    case LVN_DELETEALLITEMS:
        if (TWorkerThreadPool* pool = GlobalThreadPool())
            pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
        return std::nullopt;
    case LVN_COLUMNCLICK:
        ColClick(reinterpret_cast<const NMLISTVIEW&>(pHeader).iSubItem);
        return std::nullopt;
    default:
        break;
    }
    return TZubBaseShellListView::ListNotify(pMessage, pHeader);
}

} // namespace zub
