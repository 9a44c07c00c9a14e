/*
 * Runs real OLE drags on a shown tree that is both the source and the target. BeginDrag sends the
 * list view's notification to the parent window; the tree then asks OnStartDrag for a data object
 * and a drop source, OLE calls back into OnDragOver and OnDragDrop, and OnEndDrag receives the
 * final effect. The two COM stubs supply just enough for that loop to run and to end by itself.
 * The tests need the mouse to stay where TDragTree puts it, which is why they hold a lock on it.
 */
#include "platform/widgets/VirtualStringTree.h"

#include "platform/widgets/Application.h"

#include "support/ControlHost.h"
#include "support/DesktopLock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zub {
namespace {

using test::TControlHost;

/// A data object that carries nothing: the hooks only need to see that it is the one the drag started with.
class TEmptyDataObject final : public IDataObject {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        // IUnknown and the object's own interface share one pointer, as COM's identity rule asks
        // for. No AddRef call is needed here because the count is fixed.
        if (pId == IID_IUnknown || pId == IID_IDataObject) {
            *pObject = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object is a member of TDragTree and lives as long as
    // that does. Release never deletes, so the fixture must outlive every COM user of the object.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override
    {
        // The COM contract wants ptd cleared even when the call is not implemented, since callers
        // may look at it.
        pOut->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

/// Drops at once, wherever the mouse is.
class TDropAtOnce final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (pId == IID_IUnknown || pId == IID_IDropSource) {
            *pObject = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Ending the drag at the first question, whatever the buttons and keys say, lets it run
    // without a real button press or release.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override { return DRAGDROP_S_DROP; }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

/// A shown tree on top of the other windows, with the mouse over its middle.
struct TDragTree {
    /// The mouse is the desktop's: a test of another program that moves it would end this drag elsewhere.
    test::TDesktopLock mouse{test::TDesktopPart::Mouse};
    // Members are destroyed in reverse order: the tree goes before the host window it was placed
    // in, and the mouse lock is given back last.
    TControlHost host;
    TVirtualStringTree tree;
    TEmptyDataObject data;
    TDropAtOnce source;

    TDragTree()
    {
        tree.SetColumns({{L"Name", 200}});
        tree.Model().AddChild({});
        tree.SetBounds(0, 0, 300, 200);
        tree.SetParentWindow(host.Handle());
        host.Show();
        // OLE looks for the drop target under the cursor, so a window of another program lying on
        // top would receive the drag instead.
        SetWindowPos(host.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        // Half of the 300 by 200 tree in client coordinates, converted to screen coordinates for
        // SetCursorPos. The first test expects the same 150, 100 back in its drop hook.
        POINT middle{150, 100};
        ClientToScreen(tree.Handle(), &middle);
        SetCursorPos(middle.x, middle.y);
    }
    /// What the list view tells its parent when the user starts dragging a row.
    void BeginDrag()
    {
        NMLISTVIEW begin{};
        begin.hdr = {tree.Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(tree.Handle())), LVN_BEGINDRAG};
        begin.iItem = 0;
        // SendMessageW returns only after the notification has been handled, and the drag runs
        // inside it. The hooks have therefore finished when BeginDrag returns, and the tests can
        // check at once.
        SendMessageW(host.Handle(), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
    }
};

} // namespace

TEST(DragDropTest, ADragStartedFromTheTreeDropsOnItsOwnHooks)
{
    TDragTree shown;
    TVirtualStringTree& tree = shown.tree;
    int overs = 0;
    IDataObject* dropped = nullptr;
    POINT droppedAt{-1, -1};
    // No expected effect has this value, so a hook that never ran cannot pass for one that
    // reported a result.
    DWORD ended = 0xFFFF;
    tree.OnStartDrag = [&](TDragStart& pStart) {
        pStart.DataObject = &shown.data;
        pStart.DropSource = &shown.source;
        pStart.AllowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    };
    tree.OnDragOver = [&](TDragOverInfo& pInfo) {
        ++overs;
        pInfo.Accept = true;
        // The source allows copy and move while this hook answers copy and link. Copy is the only
        // effect in both, so it is the one that may come out.
        pInfo.Effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    };
    tree.OnDragDrop = [&](TDragOverInfo& pInfo) {
        dropped = pInfo.DataObject;
        droppedAt = pInfo.Position;
        pInfo.Accept = true;
        pInfo.Effect = DROPEFFECT_COPY;
    };
    tree.OnEndDrag = [&](DWORD pEffect) { ended = pEffect; };
    shown.BeginDrag();
    // OLE may ask more than once while the mouse rests on the target, so only a lower bound holds.
    EXPECT_GE(overs, 1);
    EXPECT_EQ(dropped, &shown.data);
    EXPECT_EQ(droppedAt.x, 150) << "in the tree's client coordinates";
    EXPECT_EQ(droppedAt.y, 100);
    EXPECT_EQ(ended, static_cast<DWORD>(DROPEFFECT_COPY)) << "only an effect the source allowed";
}

TEST(DragDropTest, AHookThatRefusesOrThrowsEndsTheDragWithoutEffect)
{
    // The first round refuses politely, the second throws from the hooks. Both must end with
    // DROPEFFECT_NONE, but only the second may report an exception.
    for (const bool throws : {false, true}) {
        int reported = 0;
        Application().SetOnException([&](const std::exception_ptr&) { ++reported; });
        TDragTree shown;
        TVirtualStringTree& tree = shown.tree;
        bool dropped = false;
        DWORD ended = 0xFFFF;
        tree.OnStartDrag = [&](TDragStart& pStart) {
            pStart.DataObject = &shown.data;
            pStart.DropSource = &shown.source;
        };
        tree.OnDragOver = [&](TDragOverInfo& pInfo) {
            if (throws)
                throw std::runtime_error("refused");
            pInfo.Accept = false;
        };
        tree.OnDragDrop = [&](TDragOverInfo&) {
            dropped = true;
            if (throws)
                throw std::runtime_error("refused");
        };
        tree.OnEndDrag = [&](DWORD pEffect) { ended = pEffect; };
        shown.BeginDrag();
        // The handler refers to this round's local counter, so it is taken away before the counter
        // goes out of scope.
        Application().SetOnException({});
        EXPECT_EQ(ended, static_cast<DWORD>(DROPEFFECT_NONE)) << throws;
        EXPECT_EQ(reported > 0, throws) << "a hook's exception reaches the application";
        if (!throws) {
            EXPECT_FALSE(dropped) << "a target that refused the drag gets no drop";
        }
    }
    // Without a data object there is no drag at all.
    TDragTree shown;
    bool ended = false;
    // The hook runs but leaves the data object unset, which cancels the drag before it starts.
    // OnEndDrag must then stay silent too.
    shown.tree.OnStartDrag = [](TDragStart&) {};
    shown.tree.OnEndDrag = [&](DWORD) { ended = true; };
    shown.BeginDrag();
    EXPECT_FALSE(ended);
}

} // namespace zub
