// What the user does with the shell tree's objects: shell verbs, the shell menu, the keys, double clicks, renaming
// in place and new folders.
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/ShellTree.h"

namespace zub {

namespace {

// These verbs are named because AfterCommand brings the tree up to date after them. The others the
// tree sends, such as "copy" or "properties", leave nothing to do here and are written where they
// are used.
constexpr std::wstring_view cDelete = L"delete";
constexpr std::wstring_view cPaste = L"paste";
constexpr std::wstring_view cCut = L"cut";
constexpr std::wstring_view cEmpty = L"empty";

// The cast to short keeps the sign: a low word of 0xFFFF gives -1, not 65535. Screen coordinates
// are negative on a monitor to the left of or above the primary one.
int XOfParam(LPARAM pParam) noexcept
{
    return static_cast<short>(LOWORD(pParam));
}
int YOfParam(LPARAM pParam) noexcept
{
    return static_cast<short>(HIWORD(pParam));
}

} // namespace

// ----- Verbs and the shell menu -----

void TZubShellTree::PrepareBrowserForMenu()
{
    // The handler looks up the selected node when it is called instead of capturing one now, so it
    // can't hold a pointer to a node freed in between. A read-only tree gets no handler, which
    // keeps the shell's rename verb from opening the editor.
    if (fReadOnly)
        fCairnview->SetOnRename(nullptr);
    else
        fCairnview->SetOnRename([this](TCairnview&) {
            if (TZubShellTreeNode* selected = SelectedNode())
                selected->EditText();
        });
    // Without automatic refresh AfterCommand checks right after the verb whether the object still
    // exists, so the verb must not go on in the background.
    fCairnview->SetAsyncContextMenuOperations(fCairnview->AsyncContextMenuOperations() && AutomaticRefresh());
}

// Runs a verb on the selected object without showing a menu. False means that there was no valid
// selection or that the verb failed; in both cases AfterCommand is not called and no operation is
// reported.
bool TZubShellTree::InvokeCommandOnSelected(const std::wstring& pCommand)
{
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected || !IsValidNode(selected))
        return false;
    PrepareBrowserForMenu();
    TStringList files;
    // The files to report are gathered before the verb runs, because the node may be freed by it.
    // For a paste they come from the clipboard: the selected node is only the destination.
    if (SameVerb(pCommand, cPaste)) {
        if (std::unique_ptr<TStringList> clipboard = TShellControlHelper::GetFilenamesFromClipboard())
            files = *clipboard;
    } else {
        files.Add(selected->FullPath());
    }
    try {
        fCairnview->SetAbsoluteItemIdList(selected->AbsoluteItemIdList());
        if (!fCairnview->InvokeContextMenuCommand(pCommand))
            return false;
    } catch (const ECairnviewError&) {
        // The object went, or the shell gave it no menu: a verb that failed.
        return false;
    }
    // The verb may have run a message loop (a question, a paste's progress): the node may be gone.
    if (TZubShellTreeNode* node = StillThere(selected))
        AfterCommand(pCommand, files, node);
    // The verb ran, so the result is true even if the node vanished and the follow-up was left
    // out.
    return true;
}

// Updates the tree and reports the operation once a verb has run, from the keys as well as from
// the menu. pFiles must have been collected before the verb. A verb that matches no branch has no
// effect here.
void TZubShellTree::AfterCommand(const std::wstring& pCommand, const TStringList& pFiles, TZubShellTreeNode* pNode)
{
    if (SameVerb(pCommand, cDelete)) {
        // Key handling leaves a delay on selection changes. Deleting the selected node moves the
        // selection, and that change should not wait.
        SetChangeDelay(0);
        // With automatic refresh the node is left alone here: the shell's notification reaches
        // FindNode with fnaDelete, which removes it.
        if (!AutomaticRefresh()) {
            // The user may have declined: only an object that is gone leaves the tree and is reported.
            const std::wstring path = pNode->FullPath();
            if (!path.empty() && PathExists(path))
                return;
            DeleteNode(*pNode);
        }
        // pNode may have been freed by DeleteNode above and must not be used from here on. The
        // path to report is already in pFiles.
        DoOperation(OperationBit(TZubShellOperation::sopDelete) | OperationBit(TZubShellOperation::sopRemove), pFiles,
                    {});
    } else if (SameVerb(pCommand, cPaste)) {
        // Processing messages can run code that destroys the tree. The weak pointer is a local, so
        // it can still be asked afterwards; once it has expired, no member may be touched.
        const std::weak_ptr<TZubShellTree*> alive = fLifetime;
        Application().ProcessMessages();
        if (alive.expired())
            return;
        SmartRefresh();
        DoOperation(PasteOperations(&pFiles), pFiles, SelectedFolder());
    } else if (SameVerb(pCommand, cCut)) {
        // The mark is more than a look: without automatic refresh SmartRefresh, run after a paste,
        // searches for cut nodes and refreshes their parents, where the moved objects have to
        // disappear.
        pNode->SetCut(true);
    } else if (SameVerb(pCommand, cEmpty)) {
        // Emptying takes the contents but leaves the object, so the node is refreshed rather than
        // deleted. A linked control may be showing the same contents and is refreshed too.
        RefreshNode(pNode, false, true);
        if (ShellLink())
            ShellLink()->Refresh(this, TRefreshLevel::rfFull, nullptr);
    }
}

// Shows the shell menu for the selected object and returns the verb that was run. The result is
// empty if nothing valid is selected, the popup handler took over, or the menu failed.
std::wstring TZubShellTree::ShowContextMenu(POINT pScreenPoint)
{
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected || !IsValidNode(selected))
        return {};
    PrepareBrowserForMenu();
    fCairnview->SetReadOnly(fReadOnly);
    fCairnview->SetShowContextMenuOnTop(ShowOption(TZubShellShowOption::soShowContextMenuOnTop));
    // The handler gets client coordinates, whereas the menu below is placed in screen coordinates.
    // Setting handled suppresses the shell menu altogether, along with any follow-up.
    if (const TContextPopupEvent& popup = OnContextPopup()) {
        bool handled = false;
        popup(*this, ScreenToClient(pScreenPoint), handled);
        if (handled)
            return {};
    }
    // Read now because the node may be freed or renamed while the menu is open; a delete must
    // still report the path the object had.
    const std::wstring path = selected->FullPath();
    // A paste reports what the clipboard held before the menu: a move through it empties or replaces it.
    const std::unique_ptr<TStringList> clipboard = TShellControlHelper::GetFilenamesFromClipboard();
    std::wstring verb;
    try {
        fCairnview->SetAbsoluteItemIdList(selected->AbsoluteItemIdList());
        verb = fCairnview->ShowContextMenu(pScreenPoint, PopupMenu());
    } catch (const ECairnviewError&) {
        // The object may have disappeared, so its parent is refreshed to drop a stale node. A root
        // has no parent node, and nothing is refreshed for it.
        if (TZubShellTreeNode* node = StillThere(selected); node && node->ParentNode())
            RefreshNode(node->ParentNode(), false, true);
        return {};
    }
    // This value marks a failed menu and is no verb, so neither AfterCommand nor the caller may
    // see it.
    if (verb == TCairnview::cMenuError)
        return {};
    // The menu ran its own message loop: the node may be gone.
    if (TZubShellTreeNode* node = StillThere(selected)) {
        TStringList files;
        if (SameVerb(verb, cPaste)) {
            if (clipboard)
                files = *clipboard;
        } else {
            files.Add(path);
        }
        AfterCommand(verb, files, node);
    }
    return verb;
}

// Places the menu at the lower right corner of the node's text, for requests from the keyboard
// that have no pointer position of their own.
void TZubShellTree::ShowMenuAtNode(TZubShellTreeNode& pNode)
{
    const RECT text = pNode.DisplayRect(true);
    ShowContextMenu(ClientToScreen({text.right, text.bottom}));
}

void TZubShellTree::ContextMenuMessage(TMessage& pMessage)
{
    TZubShellTreeNode* selected = SelectedNode();
    if (selected && !selected->IsDummy() && IsValidNode(selected) && fContextMenu) {
        const POINT point{XOfParam(pMessage.LParam), YOfParam(pMessage.LParam)};
        // For the menu key the message carries -1 in both coordinates: an LParam of 0xFFFFFFFF
        // gives x = -1, and the menu opens at the node instead of in a corner of the screen.
        if (point.x <= 0)
            ShowMenuAtNode(*selected);
        else
            ShowContextMenu(point);
        pMessage.Result = 0;
        return;
    }
    TTreeView::WndProc(pMessage);
}

// ----- Keys and the mouse -----

bool TZubShellTree::KeyDown(WORD& pKey, TShiftState pShift)
{
    // While a name is being edited no key may reach the cases below: Delete or Ctrl+X would act on
    // the object itself instead of on the text.
    if (fEditing)
        return TTreeView::KeyDown(pKey, pShift);
    const bool alt = HasShift(pShift, TShift::Alt);
    const bool ctrl = HasShift(pShift, TShift::Ctrl);
    const bool shift = HasShift(pShift, TShift::Shift);
    const bool onlyAlt = alt && !ctrl && !shift;
    TZubShellTreeNode* selected = SelectedNode();
    // The two flags are independent. swallow ends the key here and also drops the character that
    // follows it. handled only decides whether the change delay is set: F2, F5 and Delete count as
    // handled but still go on to the base class.
    bool swallow = false;
    bool handled = true;
    switch (pKey) {
    case VK_RETURN:
        if (alt) {
            InvokeCommandOnSelected(L"properties");
            swallow = true;
        } else {
            handled = false;
        }
        break;
    case VK_MENU:
        // Alt arrives as a key of its own before combinations such as Alt+Left. It ends here, so
        // that it neither sets the change delay nor reaches the base class.
        return true;
    case VK_SPACE:
        // Check boxes work on the selection kept with the linked control, so without a link the
        // space bar is left to the tree view.
        if (ShellLink() && fCheckBoxes && selected) {
            ToggleCheck(*selected);
            swallow = true;
        } else {
            handled = false;
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (onlyAlt) {
            MoveInHistory(pKey == VK_LEFT ? -1 : 1);
            swallow = true;
        } else {
            handled = false;
        }
        break;
    case VK_DELETE:
        // A root node has no parent and can't be deleted with the key.
        if (!fReadOnly && selected && selected->Parent())
            InvokeCommandOnSelected(std::wstring(cDelete));
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        if (!ctrl) {
            handled = false;
            break;
        }
        // Set before the branches, so the combination is swallowed even if none of them acts, as
        // with Ctrl+V in a read-only tree. Otherwise Ctrl+C would still arrive in KeyPress as
        // character 3.
        swallow = true;
        if (pKey == 'A' && ShellLink())
            ShellLink()->SelectAll(this);
        else if (pKey == 'C')
            InvokeCommandOnSelected(L"copy");
        else if (pKey == 'V' && !fReadOnly)
            InvokeCommandOnSelected(std::wstring(cPaste)); // reports the paste itself, once, on success
        else if (pKey == 'X' && !fReadOnly)
            InvokeCommandOnSelected(std::wstring(cCut));
        break;
    case VK_MULTIPLY:
        if (selected) {
            // Expanding the whole branch runs handlers and reads folders, so the node is looked up
            // again before it is scrolled into view. The key is then swallowed, since the tree
            // view expands on the asterisk by itself.
            selected->Expand(true);
            if (TZubShellTreeNode* node = StillThere(selected))
                node->MakeVisible();
        }
        swallow = true;
        break;
    case VK_F2:
        if (selected)
            InvokeCommandOnSelected(L"rename");
        break;
    case VK_F5:
        FullRefresh();
        if (ShellLink())
            ShellLink()->Refresh(this, TRefreshLevel::rfFull, nullptr);
        break;
    case VK_F10:
        if (shift && fContextMenu && selected) {
            ShowMenuAtNode(*selected);
            swallow = true;
        } else {
            handled = false;
        }
        break;
    default:
        handled = false;
        break;
    }
    // A key left to the control may move the selection. The delay lets the user run through
    // several nodes without each one taking effect; its length depends on whether a linked control
    // has to follow.
    if (!handled)
        SetChangeDelay(ShellLink() ? cLinkedChangeDelayMs : cChangeDelayMs);
    if (swallow) {
        // Clearing the key is not enough: Windows still delivers the character made from it. The
        // flag tells KeyPress to drop that one as well.
        pKey = 0;
        fClearKeyInKeyPress = true;
        return true;
    }
    return TTreeView::KeyDown(pKey, pShift);
}

bool TZubShellTree::KeyPress(wchar_t& pKey)
{
    // The flag stands for one character only and is reset at once, so the next one typed gets
    // through.
    if (fClearKeyInKeyPress) {
        fClearKeyInKeyPress = false;
        pKey = 0;
        return true;
    }
    SetChangeDelay(ShellLink() ? cLinkedChangeDelayMs : cChangeDelayMs);
    return TTreeView::KeyPress(pKey);
}

void TZubShellTree::DblClick()
{
    const POINT point = ScreenToClient([] {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor;
    }());
    TZubShellTreeNode* node = GetNodeAt(point.x, point.y);
    // An OnDblClick handler replaces the default action. Without one, only a selected file is
    // opened; folders are left to expansion.
    if (!OnDblClick() && IsValidNode(node)) {
        fCairnview->SetAbsoluteItemIdList(node->AbsoluteItemIdList());
        if (ShowFiles() && node->Selected() && !node->IsFolder())
            InvokeCommandOnSelected(L"default");
    }
    // Opening a file may have run a message loop, so the node is looked up again. A node that
    // already shows children is left to the tree view's own double click handling, which would
    // otherwise be undone or repeated.
    if ((node = StillThere(node)) && node->Selected() && !node->Expanded() && !node->HasChildren())
        node->SetExpanded(true);
    TTreeView::DblClick();
}

void TZubShellTree::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_CONTEXTMENU:
        // The message also climbs up from child windows such as the name editor, which have their
        // own menu. WParam names the window that was clicked, and only the tree's own clicks open
        // the shell menu.
        if (reinterpret_cast<HWND>(pMessage.WParam) == HandleIfAllocated()) {
            ContextMenuMessage(pMessage);
            return;
        }
        break;
    // Some shell submenus are filled and drawn by their shell extension only while they are open,
    // and the menu's owner window has to pass these messages on. The base class's result stands
    // unless the browser returns one.
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        TTreeView::WndProc(pMessage);
        if (const std::optional<LRESULT> result =
                fCairnview->HandlePopupMessages(pMessage.Msg, pMessage.WParam, pMessage.LParam))
            pMessage.Result = *result;
        return;
    case WM_LBUTTONDOWN:
        // A click on the state image is finished here and does not go on to the tree view, so it
        // does not also change the selection.
        if (StateImageClick(XOfParam(pMessage.LParam), YOfParam(pMessage.LParam))) {
            pMessage.Result = 0;
            return;
        }
        break;
    case WM_XBUTTONDOWN: {
        const WORD button = GET_XBUTTON_WPARAM(pMessage.WParam);
        const WORD keys = GET_KEYSTATE_WPARAM(pMessage.WParam);
        // The comparison is for equality, not for a set bit: the button must be the only thing
        // held. With Ctrl down the state is MK_CONTROL | MK_XBUTTON1, which doesn't match, and the
        // message goes to the base class.
        if ((button == XBUTTON1 && keys == MK_XBUTTON1) || (button == XBUTTON2 && keys == MK_XBUTTON2)) {
            MoveInHistory(button == XBUTTON1 ? -1 : 1);
            pMessage.Result = TRUE;
            return;
        }
        break;
    }
    default:
        // The tree control sends WM_NOTIFY to its parent window, which reflects it back, so the
        // start of a drag arrives here under the reflected number.
        if (pMessage.Msg == Reflected(WM_NOTIFY) && HandleAllocated()) {
            const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
            if (header.code == TVN_BEGINDRAGW || header.code == TVN_BEGINRDRAGW) {
                // The item's lParam holds the address of its node object, which is why it can be
                // cast back.
                auto* node =
                    reinterpret_cast<TZubShellTreeNode*>(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.lParam);
                if (node && node->Parent() && fOleDragDrop)
                    StartShellDrag(*node, header.code == TVN_BEGINDRAGW ? TMouseButton::Left : TMouseButton::Right);
                // Both notifications end here even if no drag was started, so the base class
                // doesn't begin a drag of its own. Roots and trees without fOleDragDrop can't be
                // dragged.
                pMessage.Result = 0;
                return;
            }
        }
        break;
    }
    TTreeView::WndProc(pMessage);
}

// ----- Renaming -----

void TZubShellTree::Editing(TTreeNode& pNode, bool& pAllowed)
{
    auto& node = static_cast<TZubShellTreeNode&>(pNode);
    // Permission can only be withdrawn here, never given back. fEditing stays set until Edited or
    // EditCancelled clears it; meanwhile KeyDown bypasses the shell commands and MergeChildren
    // adds no nodes.
    pAllowed = pAllowed && !node.IsDummy() && node.CanRename();
    fEditing = pAllowed;
}

void TZubShellTree::EditCancelled(TTreeNode& pNode)
{
    fEditing = false;
    if (OnEditCanceled)
        OnEditCanceled(*this, static_cast<TZubShellTreeNode&>(pNode));
}

void TZubShellTree::Edited(TTreeNode& pNode, std::wstring& pText, bool& pAccept)
{
    fEditing = false;
    // The rename sets the text the shell gives the object.
    pAccept = false;
    // An empty name counts as a cancelled edit, so the object is not touched and the cancel event
    // is raised.
    if (pText.empty()) {
        EditCancelled(pNode);
        return;
    }
    NodeRenamed(static_cast<TZubShellTreeNode&>(pNode), pText);
}

void TZubShellTree::NodeRenamed(TZubShellTreeNode& pNode, std::wstring& pNewText)
{
    if (!IsValidNode(&pNode))
        return;
    // Works on a copy, so that switching on error messages and moving to the renamed object leave
    // the tree's shared browser as it was.
    std::unique_ptr<TCairnview> browser = TCairnview::CopyFrom(fCairnview.get());
    browser->SetShowErrorMessages(true);
    browser->SetAbsoluteItemIdList(pNode.AbsoluteItemIdList());
    // Must be read before the rename: DoOperation reports the old path as the file and the new one
    // as the destination.
    const std::wstring oldPath = pNode.FullPath();
    // On failure the node keeps its old text, because Edited has already refused the typed one.
    if (!browser->RenameObject(pNewText))
        return;
    pNode.SetText(pNewText);
    // A root has no parent in the tree for its list to be relative to, so it gets the absolute
    // list in both places.
    pNode.SetItemIdLists(pNode.Parent() ? browser->ItemIdList() : browser->AbsoluteItemIdList(),
                         browser->AbsoluteItemIdList());
    const bool expanded = pNode.Expanded();
    // The children's absolute lists still run through the old name, so the children are thrown
    // away. FillNode fills only a node without children, which makes the next expansion read them
    // afresh.
    pNode.SetExpanded(false);
    while (pNode.Count() > 0)
        pNode.LastChild()->Delete();
    pNode.SetHasChildren(pNode.IsFolder());
    // A negative index makes UpdateNode choose a placeholder again, as a new extension can mean a
    // different icon.
    pNode.SetImageIndex(-1);
    QueueIconWork(pNode, IconTypeBit(TZubIconType::itSelected));
    if (!AutomaticRefresh() || (!pNode.Parent() && expanded))
        RefreshNode(&pNode, true, true);
    if (TZubShellTreeNode* parent = pNode.ParentNode())
        Resort(parent);
    TStringList files;
    files.Add(oldPath);
    DoOperation(OperationBit(TZubShellOperation::sopRename), files, pNode.FullPath());
    // If the selected folder is the one containing the renamed object, the linked control is
    // showing that folder and is told about it; otherwise it is told about the renamed node. The
    // trailing delimiters make "C:\A" and "C:\A\" compare as equal.
    TZubShellTreeNode* selected = SelectedNode();
    if (selected && SameText(TPath::IncludeTrailingPathDelimiter(selected->FullPath()),
                             TPath::IncludeTrailingPathDelimiter(browser->Folder())))
        NotifyShellLink(selected);
    else
        NotifyShellLink(&pNode);
    if (expanded)
        pNode.SetExpanded(true);
}

// Reports an operation to the linked selection and to the event handler, in that order, so that
// the handler finds the selection list already renamed. For a rename, the first file is the old
// path and pDestination the new one. An empty file list reports nothing.
void TZubShellTree::DoOperation(TZubShellOperations pOperations, const TStringList& pFiles,
                                const std::wstring& pDestination)
{
    if (HasOperation(pOperations, TZubShellOperation::sopRename) && ShellLink() && !pFiles.Empty())
        ShellLink()->SelectionList().PathWasRenamed(pFiles[0], pDestination);
    if (OnOperation && !pFiles.Empty())
        OnOperation(*this, pOperations, pFiles, pDestination);
}

// ----- New folders -----

void TZubShellTree::CreateDir(const std::wstring& pPath, const std::wstring& pFolderName, bool pEditMode)
{
    if (pPath.empty())
        return;
    const std::wstring path = TPath::IncludeTrailingPathDelimiter(pPath);
    // An existing "New Folder" is never taken for the new one: the name gets the next free number.
    const std::wstring name = pFolderName.empty() ? FreeNewFolderName(path, ShellTexts().NewFolder) : pFolderName;
    // A failure is thrown before the selection is changed, so the tree stays where the user left
    // it.
    if (!CreateShellFolder(path, name))
        throw EInOutError(SystemErrorMessage(GetLastError()) + L": " + path + name, static_cast<int>(GetLastError()));
    SetSelectedFolder(path);
    TZubShellTreeNode* selected = SelectedNode();
    if (!selected)
        return;
    // The folder may have been empty until now; it has to claim children before it can be
    // expanded.
    selected->SetHasChildren(true);
    selected->SetExpanded(true);
    // Expansion alone doesn't show the new folder if the node was expanded before, since FillNode
    // then does nothing. The refresh merges it in.
    RefreshNode(selected, false, true);
    for (TZubShellTreeNode* child = selected->FirstChild(); child; child = child->NextSibling())
        if (SameText(child->GetText(), name)) {
            child->Select();
            if (pEditMode) {
                // The name editor needs the tree to have the focus, which may still be on the
                // button or menu that asked for the folder.
                SetFocus();
                child->EditText();
            }
            break;
        }
}

} // namespace zub
