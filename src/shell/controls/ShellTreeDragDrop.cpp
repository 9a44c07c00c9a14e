// OLE drag and drop of the shell tree: a node dragged out through the shell's drag loop, and drops onto the node
// under the pointer through that object's own drop target, with the shell's drag images, scrolling at the edges and
// expansion of a node hovered long enough.
#include "platform/widgets/Application.h"
#include "shell/DataObjects.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/ShellTree.h"

namespace zub {

HRESULT TZubShellTree::QueryInterface(REFIID pInterface, void** pObject)
{
    if (!pObject)
        return E_POINTER;
    // The tree implements two COM interfaces, each with its own pointer. COM identifies an object
    // by its IUnknown pointer, so a request for IUnknown must get the same one each time; here it
    // is that of IDropTarget.
    if (pInterface == IID_IUnknown || pInterface == IID_IDropTarget) {
        *pObject = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    if (pInterface == IID_IDropSource) {
        *pObject = static_cast<IDropSource*>(this);
        return S_OK;
    }
    *pObject = nullptr;
    return E_NOINTERFACE;
}

// fDropRegistered keeps registration and revocation in pairs, so repeated calls do nothing.
// Without a window handle nothing happens. If registration fails, fOleDragDrop is cleared, which
// also stops drags out of the tree.
void TZubShellTree::RegisterDropTarget(bool pRegister)
{
    if (!HandleAllocated())
        return;
    if (pRegister && !fDropRegistered) {
        fDropRegistered = SUCCEEDED(RegisterDragDrop(HandleIfAllocated(), static_cast<IDropTarget*>(this)));
        if (!fDropRegistered)
            fOleDragDrop = false;
    } else if (!pRegister && fDropRegistered) {
        RevokeDragDrop(HandleIfAllocated());
        fDropRegistered = false;
    }
}

void TZubShellTree::SetOleDragDrop(bool pValue)
{
    fOleDragDrop = pValue;
    // While loading, only the value is stored; registration is left for later.
    if (!fLoading)
        RegisterDropTarget(pValue);
}

// ----- The tree as drag source -----

HRESULT TZubShellTree::QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState)
{
    return QueryContinueShellDrag(pEscapePressed, pKeyState, fDragButton);
}

void TZubShellTree::StartShellDrag(TZubShellTreeNode& pNode, TMouseButton pButton)
{
    if (!IsValidNode(&pNode) || !pNode.Parent())
        return;
    fCairnview->SetAbsoluteItemIdList(pNode.AbsoluteItemIdList());
    // The shell's attribute bits for copy, move and link have the same values as the drop effects
    // (1, 2 and 4), so the masks can be combined directly. An object allowing copy and link (5)
    // under a copy mode allowing copy and move (3) leaves copy (1).
    const DWORD allowed =
        fCairnview->GetAttributes(SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK) & CopyModeEffects(fCopyMode);
    TComPtr<IDataObject> data = fCairnview->GetUIObjectAs<IDataObject>();
    if (!data)
        return;
    // QueryContinueDrag needs the button that holds this drag, so it must be set before the loop
    // starts.
    fDragButton = pButton == TMouseButton::Right ? MK_RBUTTON : MK_LBUTTON;
    fDragNode = &pNode;
    // The parent is noted before the loop: a move may remove the dragged node, and the parent is
    // where the loss has to show.
    TZubShellTreeNode* refresh = pNode.Parent() ? pNode.ParentNode() : &pNode;
    TShellControlHelper::CreateDragHelper(data.Get());
    TShellDropSource source(
        [this](BOOL pEscapePressed, DWORD pKeyState) { return QueryContinueDrag(pEscapePressed, pKeyState); });
    DWORD effect = DROPEFFECT_NONE;
    RunShellDragLoop(HandleIfAllocated(), data.Get(), source, allowed, effect);
    fDragButton = 0;
    fDragNode = nullptr;
    const std::weak_ptr<TZubShellTree*> alive = fLifetime;
    Application().ProcessMessages();
    if (alive.expired())
        return;
    // The messages may have brought a notification that freed the node's parent.
    if (TZubShellTreeNode* node = StillThere(refresh))
        RefreshNode(node, true, true);
    // The names come from the data object, not from the node, which may no longer exist after a
    // move.
    if (const TZubShellOperations operations = DragOperations(effect)) {
        std::unique_ptr<TStringList> files = GetFileNamesFromDataObject(data.Get());
        if (files)
            DoOperation(operations, *files, {});
    }
}

// ----- The tree as drop target -----

void TZubShellTree::SetDropNode(TZubShellTreeNode* pNode)
{
    // Staying on the same node must not end and restart the drag on its target. On a change the
    // old target is told to leave before it is released. The new target is not set here, so
    // callers must assign fItemDropTarget after this call, not before.
    if (pNode == fDropItem)
        return;
    if (fDropItem) {
        fDropItem->SetDropTarget(false);
        if (fItemDropTarget)
            fItemDropTarget->DragLeave();
    }
    fItemDropTarget.Reset();
    fDropItem = pNode;
    if (pNode)
        pNode->SetDropTarget(true);
}

// Ends the drag on every path: leaving, a refused drop, a finished one and a failure. What has
// already been released is skipped, so Drop can hand over parts of the state first and still call
// this.
void TZubShellTree::CleanUpDrag()
{
    SetDropNode(nullptr);
    fDroppedDataObject.Reset();
    if (fDropTargetHelper) {
        fDropTargetHelper->DragLeave();
        fDropTargetHelper.Reset();
    }
    fDropButton = 0;
}

HRESULT TZubShellTree::DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    try {
        fDroppedDataObject = TComPtr<IDataObject>(pDataObject);
        fLastAutoScroll = GetTickCount();
        EnterDragImage(fDropTargetHelper, HandleIfAllocated(), pDataObject, pPoint,
                       pEffect ? *pEffect : DROPEFFECT_NONE);
        // The node under the pointer is worked out by DragOver, so that the first effect shown is
        // already right for it.
        if (pEffect)
            DragOver(pKeyState, pPoint, pEffect);
    } catch (...) {
        // A C++ exception must not cross the COM boundary into the system's drag loop, so it
        // becomes an error code.
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT TZubShellTree::DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    if (!pEffect)
        return E_INVALIDARG;
    // Kept for Drop: at that moment the mouse button is already up and missing from the key state
    // it receives, so the last state seen here tells a left drag from a right one.
    fDropButton = pKeyState;
    if (fReadOnly) {
        *pEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    try {
        const DWORD offered = *pEffect & CopyModeEffects(fCopyMode);
        const POINT client = ScreenToClient({pPoint.x, pPoint.y});
        TZubShellTreeNode* node = GetNodeAt(client.x, client.y);
        if (node && node->IsDummy())
            node = nullptr;
        // The old target is left before the new one is entered. A node counts as drop item only
        // once its target has accepted DragEnter; if it refuses, fDropItem stays null and the next
        // movement tries again.
        if (node != fDropItem) {
            SetDropNode(nullptr);
            if (TComPtr<IDropTarget> target = node ? node->GetDropTarget() : TComPtr<IDropTarget>()) {
                DWORD effect = offered;
                if (SUCCEEDED(target->DragEnter(fDroppedDataObject.Get(), pKeyState, pPoint, &effect))) {
                    SetDropNode(node);
                    fItemDropTarget = target;
                    fAutoExpand = GetTickCount();
                }
            }
        }
        const DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps after about 49.7 days: 5 -
        // 0xFFFFFFFB gives 10.
        if (now - fLastAutoScroll >= cAutoScrollIntervalMs) {
            AutoScrollAtEdges(HandleIfAllocated(), client);
            fLastAutoScroll = now;
        }
        // fAutoExpand is set only on entering a node, so moving about within it doesn't restart
        // the wait.
        if (fDropItem && now - fAutoExpand > cAutoExpandMs && fDropItem->HasChildren() && !fDropItem->Expanded())
            fDropItem->SetExpanded(true);
        HRESULT result = E_FAIL;
        *pEffect = offered;
        if (fItemDropTarget)
            result = fItemDropTarget->DragOver(pKeyState, pPoint, pEffect);
        // With no target, or one that fails, the pointer must show that nothing can be dropped,
        // whatever was left in the effect.
        if (!fItemDropTarget || FAILED(result))
            *pEffect = DROPEFFECT_NONE;
        *pEffect &= CopyModeEffects(fCopyMode);
        POINT point{pPoint.x, pPoint.y};
        if (fDropTargetHelper)
            fDropTargetHelper->DragOver(&point, *pEffect);
        return result;
    } catch (...) {
        *pEffect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT TZubShellTree::DragLeave()
{
    CleanUpDrag();
    return S_OK;
}

HRESULT TZubShellTree::Drop(IDataObject* pDataObject, DWORD, POINTL pPoint, DWORD* pEffect)
{
    DWORD effect = (pEffect ? *pEffect : DROPEFFECT_NONE) & CopyModeEffects(fCopyMode);
    // Set to none first, so that each early exit tells the source that nothing happened. Otherwise
    // it might delete the originals of a move.
    if (pEffect)
        *pEffect = DROPEFFECT_NONE;
    try {
        std::unique_ptr<TStringList> dropped = GetFileNamesFromDataObject(pDataObject);
        const TStringList files = dropped ? *dropped : TStringList();
        if (!fItemDropTarget || !fDropItem || fReadOnly) {
            CleanUpDrag();
            return E_FAIL;
        }
        if (OnBeforeShellDrop) {
            bool execute = true;
            OnBeforeShellDrop(*this, fDropItem, files, execute, static_cast<int>(fDropButton));
            if (!execute) {
                CleanUpDrag();
                return E_ABORT;
            }
        }
        POINT point{pPoint.x, pPoint.y};
        if (fDropTargetHelper) {
            // The helper is released after its Drop, so CleanUpDrag doesn't send it a DragLeave as
            // well.
            fDropTargetHelper->Drop(pDataObject, &point, effect);
            fDropTargetHelper.Reset();
        }
        // The node's target ends its drag with the drop: it is not told to leave afterwards.
        const TComPtr<IDropTarget> target = std::move(fItemDropTarget);
        // Node and path are noted before the drop, because the drop and the messages after it may
        // free the node.
        TZubShellTreeNode* dropNode = fDropItem;
        const std::wstring destination = dropNode->FullPath();
        const HRESULT result = target->Drop(pDataObject, fDropButton, pPoint, &effect);
        const std::weak_ptr<TZubShellTree*> alive = fLifetime;
        Application().ProcessMessages();
        if (alive.expired())
            return result;
        if (const TZubShellOperations operations = DropOperations(result, effect, files)) {
            if (effect == DROPEFFECT_NONE)
                effect = DROPEFFECT_MOVE; // finished in the background, and the first file is gone
            DoOperation(operations, files, destination);
        }
        if (pEffect)
            *pEffect = SUCCEEDED(result) ? effect : DROPEFFECT_NONE;
        CleanUpDrag();
        // The messages may have freed the node.
        if (TZubShellTreeNode* node = StillThere(dropNode); node && node->HasChildren())
            RefreshNode(node, true, true);
        return result;
    } catch (...) {
        CleanUpDrag();
        return E_UNEXPECTED;
    }
}

} // namespace zub
