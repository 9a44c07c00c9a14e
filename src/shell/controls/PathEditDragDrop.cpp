// The path edit's own children and the drags over them: the panel holds the edit and the button alone, and a drag
// over either reaches the panel's OnDragOver and OnDragDrop.
#include "platform/runtime/Exception.h"
#include "shell/controls/PathEdit.h"

namespace zub {

namespace {

/// A path edit only reads what is dropped: it copies, or links where copying is not offered.
DWORD ReadingEffect(DWORD pOffered) noexcept
{
    if (pOffered & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    return pOffered & DROPEFFECT_LINK;
}

/// A drag of pData at the screen point pPoint as the panel's handlers see it: at the panel's client coordinates.
TPathEditDrag DragAt(const TZubPathEdit& pOwner, IDataObject* pData, POINTL pPoint) noexcept
{
    TPathEditDrag drag;
    drag.Data = pData;
    drag.Point = {pPoint.x, pPoint.y};
    if (HWND panel = pOwner.HandleIfAllocated())
        ::ScreenToClient(panel, &drag.Point);
    return drag;
}

} // namespace

void TZubPathEdit::ChildAdded(TWidget& pChild)
{
    TPanel::ChildAdded(pChild);
    if (fAcceptsChildren)
        return;
    pChild.SetParent(nullptr);
    throw EListError(L"The path edit takes no further controls.");
}

void TZubPathEdit::RegisterDropTargets()
{
    // The panel's window comes before its children's: asking for theirs makes them. Without OLE on this thread
    // they take no drags, as before.
    for (TWidget* inner : {static_cast<TWidget*>(fEdit), static_cast<TWidget*>(fButton)})
        RegisterDragDrop(inner->Handle(), &fDropTarget);
}

void TZubPathEdit::WindowDestroying()
{
    for (TWidget* inner : {static_cast<TWidget*>(fEdit), static_cast<TWidget*>(fButton)})
        if (HWND window = inner->HandleIfAllocated())
            RevokeDragDrop(window);
    TPanel::WindowDestroying();
}

HRESULT STDMETHODCALLTYPE TZubPathEdit::TDropForwarder::QueryInterface(REFIID pInterface, void** pObject)
{
    if (!pObject)
        return E_POINTER;
    if (IsEqualIID(pInterface, IID_IUnknown) || IsEqualIID(pInterface, IID_IDropTarget)) {
        *pObject = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *pObject = nullptr;
    return E_NOINTERFACE;
}

DWORD TZubPathEdit::TDropForwarder::Ask(TDragState pState, POINTL pPoint, DWORD pOffered)
{
    TPathEditDrag drag = DragAt(fOwner, fData, pPoint);
    drag.State = pState;
    try {
        if (fOwner.OnDragOver)
            fOwner.OnDragOver(fOwner, drag);
    } catch (...) {
        // No exception leaves a COM method: a failing handler refuses the drag.
        drag.Accept = false;
    }
    fAccepted = drag.Accept && ReadingEffect(pOffered) != DROPEFFECT_NONE;
    return fAccepted ? ReadingEffect(pOffered) : DROPEFFECT_NONE;
}

HRESULT STDMETHODCALLTYPE TZubPathEdit::TDropForwarder::DragEnter(IDataObject* pDataObject, DWORD, POINTL pPoint,
                                                                  DWORD* pEffect)
{
    if (!pEffect)
        return E_INVALIDARG;
    fData = pDataObject;
    *pEffect = Ask(TDragState::dsDragEnter, pPoint, *pEffect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TZubPathEdit::TDropForwarder::DragOver(DWORD, POINTL pPoint, DWORD* pEffect)
{
    if (!pEffect)
        return E_INVALIDARG;
    *pEffect = Ask(TDragState::dsDragMove, pPoint, *pEffect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TZubPathEdit::TDropForwarder::DragLeave()
{
    POINT point{};
    GetCursorPos(&point);
    Ask(TDragState::dsDragLeave, {point.x, point.y}, DROPEFFECT_NONE);
    fData = nullptr;
    fAccepted = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TZubPathEdit::TDropForwarder::Drop(IDataObject* pDataObject, DWORD, POINTL pPoint,
                                                             DWORD* pEffect)
{
    if (!pEffect)
        return E_INVALIDARG;
    fData = pDataObject;
    const bool accepted = fAccepted;
    const DWORD effect = accepted ? ReadingEffect(*pEffect) : DROPEFFECT_NONE;
    TPathEditDrag drag = DragAt(fOwner, pDataObject, pPoint);
    drag.Accept = accepted;
    fData = nullptr;
    fAccepted = false;
    *pEffect = DROPEFFECT_NONE;
    if (!accepted || !fOwner.OnDragDrop)
        return S_OK;
    try {
        fOwner.OnDragDrop(fOwner, drag);
        *pEffect = effect;
    } catch (...) {
        // No exception leaves a COM method: a failing handler drops nothing.
    }
    return S_OK;
}

} // namespace zub
