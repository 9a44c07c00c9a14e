// OLE drag and drop of the virtual tree: the tree starts drags with the data object its user supplies, and hands
// drags over it to its user's hooks.
#include "platform/widgets/VirtualStringTree.h"

#include "platform/widgets/Application.h"

namespace zub {

namespace {

/// Drops when the button that started the drag is released; cancels on Escape or another button.
class TDefaultDropSource final : public IDropSource {
public:
    explicit TDefaultDropSource(DWORD pButton) : fButton(pButton) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (!pObject)
            return E_POINTER;
        if (IsEqualIID(pId, IID_IUnknown) || IsEqualIID(pId, IID_IDropSource)) {
            *pObject = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of the drag; counting is only for the interface's sake.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) override
    {
        constexpr DWORD cButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
        if (pEscapePressed || (pKeyState & (cButtons & ~fButton)))
            return DRAGDROP_S_CANCEL;
        return (pKeyState & fButton) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    DWORD fButton;
};

} // namespace

/// Forwards the drags over the tree's window to the tree's hooks.
class TVirtualStringTree::TDropTarget final : public IDropTarget {
public:
    explicit TDropTarget(TVirtualStringTree& pTree) : fTree(&pTree) {}
    void Detach() noexcept { fTree = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (!pObject)
            return E_POINTER;
        if (IsEqualIID(pId, IID_IUnknown) || IsEqualIID(pId, IID_IDropTarget)) {
            *pObject = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&fReferences); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = InterlockedDecrement(&fReferences);
        if (count == 0)
            delete this;
        return count;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pData, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override
    {
        fData = pData;
        return Ask(fTree ? fTree->OnDragOver : fNone, pKeyState, pPoint, pEffect, true);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override
    {
        return Ask(fTree ? fTree->OnDragOver : fNone, pKeyState, pPoint, pEffect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        fData = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override
    {
        fData = pData;
        const HRESULT result = Ask(fTree ? fTree->OnDragDrop : fNone, pKeyState, pPoint, pEffect);
        fData = nullptr;
        return result;
    }

private:
    ~TDropTarget() = default;

    HRESULT Ask(const std::function<void(TDragOverInfo&)>& pHook, DWORD pKeyState, POINTL pPoint, DWORD* pEffect,
                bool pEntering = false)
    {
        if (!pEffect)
            return E_INVALIDARG;
        TDragOverInfo info;
        info.Entering = pEntering;
        info.DataObject = fData;
        info.Position = {pPoint.x, pPoint.y};
        info.KeyState = pKeyState;
        info.Effect = *pEffect;
        if (fTree && fTree->fList)
            ::ScreenToClient(fTree->fList, &info.Position);
        // A hook that throws refuses the drop; its exception is reported, and none crosses into OLE.
        try {
            if (pHook)
                pHook(info);
        } catch (...) {
            info.Accept = false;
            Application().HandleException(std::current_exception());
        }
        *pEffect = info.Accept ? (info.Effect & *pEffect) : DROPEFFECT_NONE;
        return S_OK;
    }

    TVirtualStringTree* fTree;
    IDataObject* fData = nullptr;
    LONG fReferences = 1;
    const std::function<void(TDragOverInfo&)> fNone;
};

void TVirtualStringTree::RegisterDropTarget()
{
    if (!fDropTarget)
        fDropTarget = new TDropTarget(*this);
    // Without OLE on this thread there are no drops onto the tree; everything else works.
    RegisterDragDrop(fList, fDropTarget);
}

void TVirtualStringTree::ReleaseDropTarget() noexcept
{
    if (fDropTarget) {
        fDropTarget->Detach();
        std::exchange(fDropTarget, nullptr)->Release();
    }
}

void TVirtualStringTree::StartDrag()
{
    if (!OnStartDrag)
        return;
    TDragStart start;
    OnStartDrag(start);
    if (!start.DataObject)
        return;
    TDefaultDropSource ownSource(fDragButton);
    IDropSource* source = start.DropSource ? start.DropSource : &ownSource;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(start.DataObject, source, start.AllowedEffects, &effect);
    if (OnEndDrag)
        OnEndDrag(result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE);
}

} // namespace zub
