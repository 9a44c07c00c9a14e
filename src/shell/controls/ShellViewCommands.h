// What the shell list and the shell tree share of their commands: the drop effects of a copy mode, the operations
// that a paste, a drag and a drop report, a new folder's free name and its creation, a notification's object parsed
// again, scrolling at the edges during a drag, the shell's drag loop, the browser's multi-object list for the scope of
// one call, and the plain message boxes of the controls.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"
#include "shell/Cairnview.h"
#include "shell/controls/ShellListTypes.h"

#include <oleidl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// A drag over a view scrolls it at most this often, when the point lies this close to an edge (pixels).
inline constexpr DWORD cAutoScrollIntervalMs = 100;
inline constexpr int cAutoScrollMarginX = 25;
inline constexpr int cAutoScrollMarginY = 20;

/// The flags of a row of the shell list or a node of the shell tree.
enum class TZubShellItemFlag {
    sitIsFolder,
    sitCompressed,
    sitEncrypted,
    sitIsSlow,
    sitSticky,
    sitExpandIfHasChildren,
    sitCustomCaption,
    sitDummy
};
ZUB_ENUM_INFO(TZubShellItemFlag, sitIsFolder, sitCompressed, sitEncrypted, sitIsSlow, sitSticky, sitExpandIfHasChildren,
              sitCustomCaption, sitDummy)
using TZubShellItemFlags = TEnumSet<TZubShellItemFlag>;

/// The drop effects that a copy mode offers and accepts.
DWORD CopyModeEffects(TZubCopyMode pCopyMode) noexcept;

/// What a paste reports: paste and add, with copy while the first pasted file is still where it was (or there was
/// no file list), else move.
TZubShellOperations PasteOperations(const TStringList* pClipboardFiles);
/// What a finished drag out of a view reports for the effect the target performed; 0 for none.
TZubShellOperations DragOperations(DWORD pEffect) noexcept;
/// What a drop into a view reports: nothing for a refused drop; the target's effect when it names one; a move when
/// it names none (the shell finished in the background) and the first dropped file is gone; else nothing.
TZubShellOperations DropOperations(HRESULT pResult, DWORD pEffect, const TStringList& pFiles);

/// A folder that cannot be made where it was asked for.
class EInOutError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInOutError)
    EInOutError(std::wstring pMessage, int pErrorCode) : EException(std::move(pMessage)), fErrorCode(pErrorCode) {}
    int ErrorCode() const noexcept { return fErrorCode; }

private:
    int fErrorCode;
};

/// pBaseName, else pBaseName " (1)", " (2)", ... : the first that does not exist in pFolder.
std::wstring FreeNewFolderName(std::wstring_view pFolder, std::wstring_view pBaseName);
/// Creates pFolder\pName with its missing parents and tells the shell of it; false when the folder is not there
/// afterwards. Raises EInOutError (code 3) for an empty pFolder, a virtual folder.
bool CreateShellFolder(std::wstring_view pFolder, std::wstring_view pName);

/// The list of a notification's object as the shell parses its path. The lists a notification carries may be simple
/// ones, made from a path alone, that lack the object's attributes and details (a folder counts as a file, a file has
/// no size); pList itself for an object without a path or one that is gone.
TItemIdListRef ReparsedItemIdList(const TItemIdListRef& pList);

/// Scrolls pWindow by one line towards each edge that pClientPoint lies near; true when it lay in a margin.
bool AutoScrollAtEdges(HWND pWindow, POINT pClientPoint);
/// Sends the scroll message only when the bar has somewhere to go.
void ScrollLineIfPossible(HWND pWindow, int pBar, WORD pCode);

/// A drop source whose continue answer comes from its owner; the default cursors.
class TShellDropSource final : public IDropSource {
public:
    using TQueryContinue = std::function<HRESULT(BOOL pEscapePressed, DWORD pKeyState)>;
    explicit TShellDropSource(TQueryContinue pQueryContinue) : fQueryContinue(std::move(pQueryContinue)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) override
    {
        return fQueryContinue(pEscapePressed, pKeyState);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    TQueryContinue fQueryContinue;
};

/// The continue answer of a drag started with pDragButton (MK_LBUTTON or MK_RBUTTON).
HRESULT QueryContinueShellDrag(BOOL pEscapePressed, DWORD pKeyState, DWORD pDragButton) noexcept;
/// Runs the drag loop of the shell, falling back to OLE's with pSource where the shell wants a source of the
/// caller's own; pEffect receives the effect performed.
HRESULT RunShellDragLoop(HWND pWindow, IDataObject* pDataObject, IDropSource& pSource, DWORD pAllowedEffects,
                         DWORD& pEffect);
/// Replaces the drag loop in tests; an empty loop restores the system's.
using TShellDragLoop = std::function<HRESULT(HWND pWindow, IDataObject* pDataObject, IDropSource& pSource,
                                             DWORD pAllowed, DWORD& pEffect)>;
void SetShellDragLoop(TShellDragLoop pLoop);

/// Lets the shell's drag image follow a drag that enters pWindow: the helper is made once and kept in pHelper, which
/// is emptied when the system has none or refuses the enter.
void EnterDragImage(TComPtr<IDropTargetHelper>& pHelper, HWND pWindow, IDataObject* pDataObject, POINTL pPoint,
                    DWORD pEffect);

/// The shell's drop target of the browser's current object; null when it has none.
TComPtr<IDropTarget> DropTargetOf(TCairnview& pBrowser);
/// Replaces the shell's drop targets in tests; an empty source restores them.
using TDropTargetSource = std::function<TComPtr<IDropTarget>(TCairnview& pBrowser)>;
void SetDropTargetSource(TDropTargetSource pSource);

/// Fills the browser's objects for one call and empties them however the call ends, so that no later verb acts on
/// an earlier selection.
class TMultiObjectsScope {
public:
    TMultiObjectsScope(TCairnview& pBrowser, const TStringList& pNames);
    ~TMultiObjectsScope() { fBrowser.MultiObjects().Clear(); }
    TMultiObjectsScope(const TMultiObjectsScope&) = delete;
    TMultiObjectsScope& operator=(const TMultiObjectsScope&) = delete;

private:
    TCairnview& fBrowser;
};

/// Verbs are compared without regard to case.
bool SameVerb(std::wstring_view pVerb, std::wstring_view pOther) noexcept;

/// The plain message boxes of the shell controls (pError: with the error icon). Replaceable for tests; an empty
/// handler restores the message box.
using TShellControlMessage = std::function<void(std::wstring_view pText, bool pError)>;
void SetShellControlMessage(TShellControlMessage pHandler);
void ShowShellControlMessage(std::wstring_view pText, bool pError = false);

} // namespace zub
