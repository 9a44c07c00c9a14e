// What the user does with the shell list: the shell's context menu and the background menu, verbs on the selected
// rows and on the folder, a new folder, keys, column clicks, and OLE drag and drop out of and into the list.
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/DataObjects.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/BackgroundContextMenu.h"
#include "shell/controls/ShellList.h"

namespace zub {

namespace {

constexpr TZubShellOperations cDeleteOperations =
    OperationBit(TZubShellOperation::sopDelete) | OperationBit(TZubShellOperation::sopRemove);

/// The verbs of Ctrl and a letter; those that write are not run in a read-only list.
struct TCtrlVerb {
    WORD Key;
    std::wstring_view Verb;
    bool Writes;
    bool OnFolder;
};
constexpr TCtrlVerb cCtrlVerbs[] = {
    {'C', L"copy", false, false},
    {'V', L"paste", true, true},
    {'X', L"cut", true, false},
};

/// Without the list's own refresh a delete the user declined leaves its files: only those gone are reported.
TStringList DeletedFiles(const TStringList& pFiles, bool pAutomaticRefresh)
{
    if (pAutomaticRefresh)
        return pFiles;
    TStringList gone;
    for (int i = 0; i < pFiles.Count(); ++i)
        if (!PathExists(pFiles[i]))
            gone.Add(pFiles[i]);
    return gone;
}

} // namespace

bool TZubShellList::Editing() const
{
    return HandleAllocated() && ListView_GetEditControl(HandleIfAllocated()) != nullptr;
}

void TZubShellList::SetRowEditingHook(TCairnview& pBrowser)
{
    if (ReadOnly())
        pBrowser.SetOnRename({});
    else
        pBrowser.SetOnRename([this](TCairnview&) { EditSelected(); });
    pBrowser.SetAsyncContextMenuOperations(Browser().AsyncContextMenuOperations() && AutomaticRefresh());
}

void TZubShellList::MarkSelectedCut()
{
    for (int i = 0; i < ItemCount(); ++i)
        if (ListItem(i).Selected())
            ListItem(i).SetCut(true);
}

bool TZubShellList::PrepareShellSelection()
{
    Browser().MultiObjects().Clear();
    const int count = SelCount();
    if (count == 0)
        return false;
    if (count == 1) {
        TZubShellListItem* row = SelectedItem();
        // The " .. " row has no menu of its own: the browser stays on the shown folder.
        if (!row || row->IsParentFolderItem() || !row->AbsoluteItemIdList())
            return false;
        Browser().SetAbsoluteItemIdList(row->AbsoluteItemIdList());
        return true;
    }
    const TStringList& names = SelectedFiles();
    Browser().MultiObjects().AddStrings(names);
    return !names.Empty();
}

// ----- Menus -----

std::wstring TZubShellList::ShowContextMenu(POINT pPoint)
{
    TCairnview& browser = Browser();
    TScopeGuard clear([&browser] { browser.MultiObjects().Clear(); });
    if (!PrepareShellSelection())
        return {};
    SetRowEditingHook(browser);
    std::unique_ptr<TStringList> clipboard = TShellControlHelper::GetFilenamesFromClipboard();
    TZubShellListItem* selected = SelectedItem();
    TStringList paths;
    if (selected && !selected->IsParentFolderItem()) {
        const std::wstring folder = TPath::IncludeTrailingPathDelimiter(Path());
        const TStringList& names = SelectedFiles();
        for (int i = 0; i < names.Count(); ++i)
            paths.Add(folder + names[i]);
    }
    browser.SetReadOnly(ReadOnly());
    browser.SetShowContextMenuOnTop(ShowContextMenuOnTop());
    if (const TContextPopupEvent& onContextPopup = OnContextPopup()) {
        bool handled = false;
        onContextPopup(*this, ScreenToClient(pPoint), handled);
        if (handled)
            return {};
    }
    std::wstring verb;
    try {
        verb = browser.ShowContextMenu(pPoint, PopupMenu());
    } catch (const ECairnviewError&) {
        SmartRefresh();
        return {};
    }
    if (SameVerb(verb, L"delete")) {
        const TStringList gone = DeletedFiles(paths, AutomaticRefresh());
        if (!gone.Empty())
            DoOperation(cDeleteOperations, gone, {});
    }
    if (SameVerb(verb, L"undelete"))
        RestartUpdateTimer();
    else if (SameVerb(verb, L"paste"))
        DoOperation(PasteOperations(clipboard.get()), clipboard ? *clipboard : TStringList(),
                    selected ? selected->FullPath() : Path());
    else if (SameVerb(verb, L"cut"))
        MarkSelectedCut();
    return verb;
}

bool TZubShellList::ShowBackgroundMenu(POINT pPoint)
{
    if (fBackgroundPopupMenu) {
        fBackgroundPopupMenu->SetPopupComponent(this);
        fBackgroundPopupMenu->Popup(pPoint.x, pPoint.y);
        return true;
    }
    BackgroundMenu().Popup(pPoint.x, pPoint.y);
    return true;
}

TZubBackgroundContextMenu& TZubShellList::BackgroundMenu()
{
    if (!fZubBackgroundCM)
        fZubBackgroundCM = std::make_unique<TZubBackgroundContextMenu>(*this);
    return *fZubBackgroundCM;
}

// ----- Verbs -----

bool TZubShellList::AllowShellCommand(const std::wstring& pCommand, TZubShellListItem& pItem)
{
    const TOnBeforeShellCommand& handler = Browser().OnBeforeShellCommand();
    if (!handler)
        return true;
    TZubPathList paths;
    Browser().SetItemIdList(pItem.RelativePIDL());
    paths.Add(Browser().ObjectName());
    bool allow = true;
    handler(Browser(), pCommand, paths, allow);
    return allow;
}

bool TZubShellList::InvokeCommandOnSelected(const std::wstring& pCommand)
{
    const int count = SelCount();
    if (count == 0)
        return false;
    TZubShellListItem* selected = SelectedItem();
    if (count == 1 && selected && selected->IsParentFolderItem()) {
        if (SameVerb(pCommand, L"default"))
            GoUp();
        return true;
    }
    TCairnview& browser = Browser();
    TScopeGuard clear([&browser] { browser.MultiObjects().Clear(); });
    SetRowEditingHook(browser);
    std::unique_ptr<TStringList> clipboard;
    TStringList files;
    if (SameVerb(pCommand, L"paste")) {
        clipboard = TShellControlHelper::GetFilenamesFromClipboard();
        if (clipboard)
            files.Assign(*clipboard);
    } else {
        const std::wstring folder = TPath::IncludeTrailingPathDelimiter(Path());
        const TStringList& names = SelectedFiles();
        for (int i = 0; i < names.Count(); ++i)
            files.Add(folder + names[i]);
    }
    bool ran = false;
    try {
        if (count == 1 && selected) {
            TCairnview row(this);
            row.SetShowErrorMessages(browser.ShowErrorMessages());
            row.SetAbsoluteItemIdList(selected->AbsoluteItemIdList());
            SetRowEditingHook(row);
            if (SameVerb(pCommand, L"default") || SameVerb(pCommand, L"open")) {
                if (!AllowShellCommand(pCommand, *selected))
                    return false;
                const bool zip = FileSystemOnly() && SameText(TPath::ExtractFileExt(selected->GetCaption()), L".zip");
                if (selected->IsFolder() && !zip && SpecialFolder() != TZubShellFolder::SF_BITBUCKET) {
                    NavigateToFolder(selected->AbsoluteItemIdList());
                    return true;
                }
                if (row.IsLink()) {
                    const TItemIdListRef target = selected->AbsoluteItemIdList()->LinkTarget();
                    if (target && !target->IsInvalid() && target != selected->AbsoluteItemIdList() &&
                        target->IsFolder()) {
                        NavigateToFolder(target);
                        return true;
                    }
                }
            }
            ran = row.InvokeContextMenuCommand(pCommand);
        } else {
            if (!PrepareShellSelection())
                return false;
            ran = browser.InvokeContextMenuCommand(pCommand);
        }
    } catch (const ECairnviewError&) {
        ran = false;
    }
    if (!ran)
        return false;
    if (SameVerb(pCommand, L"delete")) {
        const TStringList gone = DeletedFiles(files, AutomaticRefresh());
        if (!gone.Empty())
            DoOperation(cDeleteOperations, gone, {});
        if (!AutomaticRefresh())
            RestartUpdateTimer();
    } else if (SameVerb(pCommand, L"paste")) {
        DoOperation(PasteOperations(clipboard.get()), files, count == 1 && selected ? selected->FullPath() : Path());
    } else if (SameVerb(pCommand, L"cut")) {
        MarkSelectedCut();
    } else if (SameVerb(pCommand, L"copy")) {
        DoOperation(OperationBit(TZubShellOperation::sopCopy), files, Path());
    }
    return true;
}

bool TZubShellList::InvokeCommandOnFolder(const std::wstring& pCommand)
{
    std::unique_ptr<TStringList> clipboard;
    if (SameVerb(pCommand, L"paste"))
        clipboard = TShellControlHelper::GetFilenamesFromClipboard();
    bool ran = false;
    try {
        TCairnview folder(this);
        folder.SetShowErrorMessages(Browser().ShowErrorMessages());
        folder.SetFolderIdList(FolderIdList());
        folder.SelectParent();
        ran = folder.InvokeContextMenuCommand(pCommand);
    } catch (const ECairnviewError&) {
        ran = false;
    }
    if (ran && clipboard)
        DoOperation(PasteOperations(clipboard.get()), *clipboard, Path());
    RestartUpdateTimer();
    return ran;
}

bool TZubShellList::CreateDir(std::wstring pName, bool pEditMode)
{
    bool created = false;
    try {
        const std::wstring folder = Path();
        if (pName.empty())
            pName = FreeNewFolderName(folder.empty() ? L"::" : folder, ShellTexts().NewFolder);
        created = CreateShellFolder(folder, pName);
        if (!created)
            throw EOSError(GetLastError() ? GetLastError() : ERROR_CANNOT_MAKE, L"CreateDirectoryW");
        {
            fIgnoreChanges = true;
            TScopeGuard restore([this] { fIgnoreChanges = false; });
            SelectedFiles().Clear();
        }
        if (pEditMode) {
            SmartRefresh();
            for (int i = 0; i < ItemCount(); ++i) {
                TZubShellListItem& row = ListItem(i);
                if (row.GetCaption() != pName)
                    continue;
                fIgnoreChanges = true;
                TScopeGuard restore([this] { fIgnoreChanges = false; });
                SetSelected(&row);
                row.SetFocused(true);
                row.MakeVisible();
                row.EditCaption();
                break;
            }
        }
    } catch (const EException& error) {
        if (GetShowErrorMessages())
            ShowShellControlMessage(error.Message(), true);
    }
    return created;
}

// ----- Keys and mouse -----

bool TZubShellList::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (TZubBaseShellListView::KeyDown(pKey, pShift) || Editing())
        return pKey == 0;
    const bool ctrl = HasShift(pShift, TShift::Ctrl);
    const TShiftState modifiers = pShift & (TShift::Shift | TShift::Alt | TShift::Ctrl);
    const bool altOnly = modifiers == static_cast<TShiftState>(TShift::Alt);
    switch (pKey) {
    case VK_RETURN:
        if (HasShift(pShift, TShift::Alt)) {
            InvokeCommandOnSelected(L"properties");
            pKey = 0;
        }
        break;
    case VK_LEFT:
        if (altOnly)
            MoveInHistory(-1);
        break;
    case VK_UP:
        if (altOnly)
            GoUp();
        break;
    case VK_RIGHT:
        if (altOnly)
            MoveInHistory(1);
        break;
    case VK_DELETE:
        if (!ReadOnly())
            InvokeCommandOnSelected(L"delete");
        break;
    case 'A':
        if (ctrl) {
            SelectAll();
            pKey = 0;
        }
        break;
    case VK_F2:
        if (SelectedItem())
            InvokeCommandOnSelected(L"rename");
        break;
    case VK_F5:
        FullRefresh();
        if (ShellLink())
            ShellLink()->Refresh(this, TRefreshLevel::rfFull, nullptr);
        break;
    case VK_F10:
        if (HasShift(pShift, TShift::Shift) && ShellContextMenu())
            if (TZubShellListItem* row = SelectedItem()) {
                const RECT bounds = row->DisplayRect(LVIR_SELECTBOUNDS);
                ShowContextMenu(ClientToScreen(POINT{bounds.right, bounds.bottom}));
            }
        break;
    default:
        for (const TCtrlVerb& verb : cCtrlVerbs)
            if (ctrl && pKey == verb.Key && !(verb.Writes && ReadOnly())) {
                if (verb.OnFolder)
                    InvokeCommandOnFolder(std::wstring(verb.Verb));
                else
                    InvokeCommandOnSelected(std::wstring(verb.Verb));
                pKey = 0;
            }
        break;
    }
    return pKey == 0;
}

bool TZubShellList::KeyUp(WORD& pKey, TShiftState pShift)
{
    if (TZubBaseShellListView::KeyUp(pKey, pShift) || Editing())
        return pKey == 0;
    if (pKey == VK_SPACE && ShellLink() && Checkboxes())
        ToggleCheckOfSelectedRows(nullptr);
    return false;
}

bool TZubShellList::KeyPress(wchar_t& pKey)
{
    if (TZubBaseShellListView::KeyPress(pKey) || Editing())
        return pKey == 0;
    if (pKey == L'\r') {
        InvokeCommandOnSelected(L"default");
        pKey = 0;
    } else if (pKey == L'\b') {
        if (!ShellLink() || ShellLink()->ShowParentFolderItem())
            GoUp();
        pKey = 0;
    }
    return pKey == 0;
}

void TZubShellList::ColClick(int pColumn)
{
    SetSortColumn(pColumn);
}

// ----- Dragging out -----

void TZubShellList::StartOleDrag(TMouseButton pButton)
{
    std::vector<PCUITEMID_CHILD> lists;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubShellListItem& row = ListItem(i);
        if (row.Selected() && !row.IsParentFolderItem() && row.RelativePIDL() && !row.RelativePIDL()->IsInvalid())
            lists.push_back(reinterpret_cast<PCUITEMID_CHILD>(row.RelativePIDL()->WindowsPointer()));
    }
    if (lists.empty())
        return;
    TComPtr<IShellFolder> folder;
    try {
        folder = Browser().ShellFolder();
    } catch (const ECairnviewError&) {
        return;
    }
    if (!folder)
        return;
    SFGAOF attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    if (FAILED(folder->GetAttributesOf(static_cast<UINT>(lists.size()), lists.data(), &attributes)))
        attributes = 0;
    const DWORD effects = CopyModeEffects(fCopyMode) & attributes;
    TScopeGuard release([this] {
        fDraggedDataObject.Reset();
        fDragButton = 0;
    });
    if (FAILED(folder->GetUIObjectOf(HandleIfAllocated(), static_cast<UINT>(lists.size()), lists.data(),
                                     IID_IDataObject, nullptr, fDraggedDataObject.PutVoid())) ||
        !fDraggedDataObject) {
        fDraggedDataObject.Reset();
        return;
    }
    TZubBaseShellListView::StartOleDrag(pButton);
    TShellDropSource source(
        [this](BOOL pEscape, DWORD pKeyState) { return QueryContinueShellDrag(pEscape, pKeyState, fDragButton); });
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = RunShellDragLoop(HandleIfAllocated(), fDraggedDataObject.Get(), source, effects, effect);
    if (FAILED(result))
        return;
    if (const TZubShellOperations operations = DragOperations(effect)) {
        std::unique_ptr<TStringList> files = GetFileNamesFromDataObject(fDraggedDataObject.Get());
        DoOperation(operations, files ? *files : TStringList(), {});
    }
}

// ----- Dropping in -----

TComPtr<IDropTarget> TZubShellList::GetItemDropTarget(TZubShellListItem* pItem)
{
    try {
        if (pItem && pItem->IsParentFolderItem()) {
            TCairnview parent(this);
            parent.SetFolderIdList(FolderIdList());
            parent.SelectParent();
            parent.SelectParent();
            return DropTargetOf(parent);
        }
        if (pItem) {
            Browser().SetItemIdList(pItem->RelativePIDL());
            return DropTargetOf(Browser());
        }
        if (fDraggedDataObject)
            return {};
        TCairnview folder(this);
        folder.SetFolderIdList(FolderIdList());
        folder.SelectParent();
        return DropTargetOf(folder);
    } catch (const ECairnviewError&) {
        return {};
    }
}

HRESULT TZubShellList::DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    return TZubBaseShellListView::DragEnter(pDataObject, pKeyState, pPoint, pEffect);
}

HRESULT TZubShellList::DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    try {
        if (ReadOnly()) {
            if (pEffect)
                *pEffect = DROPEFFECT_NONE;
            return TZubBaseShellListView::DragOver(pKeyState, pPoint, pEffect);
        }
        const POINT client = HandleAllocated() ? ScreenToClient(POINT{pPoint.x, pPoint.y}) : POINT{-1, -1};
        if (GetTickCount() - fLastAutoScroll > cAutoScrollIntervalMs) {
            fLastAutoScroll = GetTickCount();
            if (HandleAllocated() && AutoScrollAtEdges(HandleIfAllocated(), client))
                return TZubBaseShellListView::DragOver(pKeyState, pPoint, pEffect);
        }
        TZubShellListItem* row = nullptr;
        if (pPoint.x >= 0 && pPoint.y >= 0 && HandleAllocated()) {
            LVHITTESTINFO hit{};
            hit.pt = client;
            const int index = ListView_HitTest(HandleIfAllocated(), &hit);
            if (index >= 0 && index < ItemCount() && (hit.flags & LVHT_ONITEM))
                row = &ListItem(index);
        }
        if (row != static_cast<TZubShellListItem*>(DropItem()) || !fItemDropTarget) {
            if (fItemDropTarget) {
                fItemDropTarget->DragLeave();
                fItemDropTarget.Reset();
            }
            fItemDropTarget = GetItemDropTarget(row);
            if (fItemDropTarget) {
                DWORD effect = pEffect ? *pEffect : DROPEFFECT_NONE;
                if (FAILED(fItemDropTarget->DragEnter(fDroppedDataObject.Get(), pKeyState, pPoint, &effect))) {
                    fItemDropTarget.Reset();
                    SetDropItem(nullptr);
                } else {
                    SetDropItem(row);
                }
            } else if (row && !fDraggedDataObject && pPoint.x >= 0) {
                // A row without a target of its own: the folder takes the drop.
                return DragOver(pKeyState, POINTL{-1, -1}, pEffect);
            } else {
                SetDropItem(nullptr);
            }
        }
        if (fItemDropTarget) {
            DWORD effect = pEffect ? *pEffect & CopyModeEffects(fCopyMode) : DROPEFFECT_NONE;
            fItemDropTarget->DragOver(pKeyState, pPoint, &effect);
            if (pEffect)
                *pEffect = effect;
        } else if (pEffect) {
            *pEffect = DROPEFFECT_NONE;
        }
        return TZubBaseShellListView::DragOver(pKeyState, pPoint, pEffect);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT TZubShellList::DragLeave()
{
    if (fItemDropTarget) {
        fItemDropTarget->DragLeave();
        fItemDropTarget.Reset();
    }
    return TZubBaseShellListView::DragLeave();
}

HRESULT TZubShellList::Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    HRESULT result = E_UNEXPECTED;
    try {
        std::unique_ptr<TStringList> names = GetFileNamesFromDataObject(pDataObject);
        const TStringList files = names ? *names : TStringList();
        bool execute = true;
        DWORD effect = (pEffect ? *pEffect : DROPEFFECT_NONE) & CopyModeEffects(fCopyMode);
        DWORD targetEffect = DROPEFFECT_NONE;
        auto* dropRow = static_cast<TZubShellListItem*>(DropItem());
        if (fItemDropTarget) {
            if (OnBeforeShellDrop)
                OnBeforeShellDrop(*this, dropRow, files, execute, static_cast<int>(fDropButton));
            if (execute) {
                if (fDropTargetHelper) {
                    fDropTargetHelper->DragLeave();
                    fDropTargetHelper.Reset();
                }
                targetEffect = effect;
                result =
                    fItemDropTarget->Drop(pDataObject, fDropButton ? fDropButton : pKeyState, pPoint, &targetEffect);
            }
        }
        DroppedFiles().Assign(files);
        // The drop may have taken the row away meanwhile: its path is looked up again.
        std::wstring destination = Path();
        for (int i = 0; dropRow && i < ItemCount(); ++i)
            if (&ListItem(i) == dropRow)
                destination = dropRow->FullPath();
        fItemDropTarget.Reset();
        TZubBaseShellListView::Drop(pDataObject, pKeyState, pPoint, pEffect);
        if (execute)
            if (const TZubShellOperations operations = DropOperations(result, targetEffect, files))
                DoOperation(operations, files, destination);
    } catch (...) {
        fItemDropTarget.Reset();
        TZubBaseShellListView::Drop(pDataObject, pKeyState, pPoint, pEffect);
        return E_UNEXPECTED;
    }
    return result;
}

} // namespace zub
