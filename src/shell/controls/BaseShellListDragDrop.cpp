// The drag-and-drop side of the shell list views: the drop target with the shell's drag images, the answers of a
// drag source, registration of the window, and selecting the files of a drop when their rows appear.
#include "foundation/text/Path.h"
#include "shell/ShellControlHelper.h"
#include "shell/controls/BaseShellListView.h"

namespace zub {

HRESULT TZubBaseShellListView::QueryInterface(REFIID pInterface, void** pObject)
{
    // The null check comes first because both outcomes below write through the pointer, the
    // refusal included.
    if (!pObject)
        return E_POINTER;
    if (pInterface == IID_IUnknown || pInterface == IID_IDropTarget) {
        *pObject = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *pObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT TZubBaseShellListView::DragEnter(IDataObject* pDataObject, DWORD, POINTL pPoint, DWORD* pEffect)
{
    try {
        // The data object is held from here until DragLeave releases it, and Drop ends through
        // DragLeave too.
        fDroppedDataObject = TComPtr<IDataObject>(pDataObject);
        fLastAutoScroll = GetTickCount();
        // Drag images are optional. If the helper cannot be created, or refuses the drag below, it
        // is dropped and the drag goes on without images; the later calls all test for it.
        if (!fDropTargetHelper && FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                                          IID_IDropTargetHelper, fDropTargetHelper.PutVoid())))
            fDropTargetHelper.Reset();
        POINT point{pPoint.x, pPoint.y};
        if (fDropTargetHelper && FAILED(fDropTargetHelper->DragEnter(HandleIfAllocated(), pDataObject, &point,
                                                                     pEffect ? *pEffect : DROPEFFECT_NONE)))
            fDropTargetHelper.Reset();
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT TZubBaseShellListView::DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    fDropButton = pKeyState;
    POINT point{pPoint.x, pPoint.y};
    if (fDropTargetHelper)
        fDropTargetHelper->DragOver(&point, pEffect ? *pEffect : DROPEFFECT_NONE);
    return S_OK;
}

HRESULT TZubBaseShellListView::DragLeave()
{
    if (fDropTargetHelper) {
        fDropTargetHelper->DragLeave();
        fDropTargetHelper.Reset();
    }
    SetDropItem(nullptr);
    fDroppedDataObject.Reset();
    fDropButton = 0;
    return S_OK;
}

HRESULT TZubBaseShellListView::Drop(IDataObject*, DWORD, POINTL, DWORD* pEffect)
{
    // Nothing is accepted at this level: the effect tells the source so, and DragLeave then clears
    // the drop row, the helper and the data object.
    if (pEffect)
        *pEffect = DROPEFFECT_NONE;
    DragLeave();
    return S_OK;
}

// Records which button holds the drag, because QueryContinueDrag decides from it alone whether a
// key state means carry on, drop or cancel.
void TZubBaseShellListView::StartOleDrag(TMouseButton pButton)
{
    switch (pButton) {
    case TMouseButton::Right:
        fDragButton = MK_RBUTTON;
        break;
    case TMouseButton::Middle:
        fDragButton = MK_MBUTTON;
        break;
    default:
        fDragButton = MK_LBUTTON;
        break;
    }
    TShellControlHelper::CreateDragHelper(fDraggedDataObject.Get());
}

HRESULT TZubBaseShellListView::QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) const noexcept
{
    constexpr DWORD cButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
    // The exclusive or leaves the buttons that did not start the drag. With the left button (1)
    // and the mask 0x13 it gives 0x12, so pressing the right or middle button cancels, as Escape
    // does.
    if (pEscapePressed || (pKeyState & (fDragButton ^ cButtons)))
        return DRAGDROP_S_CANCEL;
    if (pKeyState & fDragButton)
        return S_OK;
    return DRAGDROP_S_DROP;
}

void TZubBaseShellListView::SetOleDragDrop(bool pValue)
{
    if (pValue == fOleDragDrop)
        return;
    fOleDragDrop = pValue;
    // Without a window only the wish is stored; WindowCreated registers the drop target later.
    if (!HandleAllocated() || fLoading)
        return;
    if (pValue) {
        fDropRegistered = SUCCEEDED(RegisterDragDrop(HandleIfAllocated(), this));
        // A refused registration turns the property off again, so it does not claim a drop target
        // that is not there.
        fOleDragDrop = fDropRegistered;
    } else if (fDropRegistered) {
        RevokeDragDrop(HandleIfAllocated());
        fDropRegistered = false;
    }
}

void TZubBaseShellListView::SelectDroppedFiles()
{
    if (fDroppedFiles.Empty())
        return;
    for (int i = 0; i < ItemCount() && !fDroppedFiles.Empty(); ++i) {
        TZubCheckableListItem& row = ShellItem(i);
        // The trailing delimiter goes first, since a folder path ending in one would give an empty
        // file name.
        const int found =
            fDroppedFiles.IndexOf(TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(row.Path())));
        if (found >= 0) {
            row.SetSelected(true);
            // Each name selects one row at most, and the loop ends early once no names are left.
            fDroppedFiles.Delete(found);
        }
    }
    // Names without a row are forgotten after this single pass, so later calls from IconReady
    // return at once.
    fDroppedFiles.Clear();
}

} // namespace zub
