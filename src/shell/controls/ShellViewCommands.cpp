// The commands that the shell list and the shell tree share.
#include "shell/controls/ShellViewCommands.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/MessageDialog.h"

#include <shlobj.h>

#include <array>

namespace zub {

namespace {

constexpr std::wstring_view cUnableToCreateDirectory = L"Unable to create directory";
constexpr int cPathNotFoundCode = 3;

TShellDragLoop& DragLoop()
{
    static TShellDragLoop loop;
    return loop;
}

TDropTargetSource& DropTargets()
{
    static TDropTargetSource source;
    return source;
}

TShellControlMessage& MessageHandler()
{
    static TShellControlMessage handler;
    return handler;
}

} // namespace

DWORD CopyModeEffects(TZubCopyMode pCopyMode) noexcept
{
    switch (pCopyMode) {
    case TZubCopyMode::cmCopy:
        return DROPEFFECT_COPY;
    case TZubCopyMode::cmMove:
        return DROPEFFECT_MOVE;
    case TZubCopyMode::cmLink:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    }
}

TZubShellOperations PasteOperations(const TStringList* pClipboardFiles)
{
    TZubShellOperations operations =
        OperationBit(TZubShellOperation::sopPaste) | OperationBit(TZubShellOperation::sopAdd);
    if (!pClipboardFiles || pClipboardFiles->Empty() || PathExists(pClipboardFiles->Get(0)))
        return operations | OperationBit(TZubShellOperation::sopCopy);
    return operations | OperationBit(TZubShellOperation::sopMove);
}

TZubShellOperations DragOperations(DWORD pEffect) noexcept
{
    if (pEffect == DROPEFFECT_NONE)
        return 0;
    TZubShellOperations operations = OperationBit(TZubShellOperation::sopDrag);
    if (pEffect & DROPEFFECT_MOVE)
        operations |= OperationBit(TZubShellOperation::sopMove) | OperationBit(TZubShellOperation::sopRemove);
    else if (pEffect & DROPEFFECT_COPY)
        operations |= OperationBit(TZubShellOperation::sopCopy);
    return operations;
}

TZubShellOperations DropOperations(HRESULT pResult, DWORD pEffect, const TStringList& pFiles)
{
    if (FAILED(pResult))
        return 0;
    const TZubShellOperations drop = OperationBit(TZubShellOperation::sopDrop);
    if (pEffect & DROPEFFECT_MOVE)
        return drop | OperationBit(TZubShellOperation::sopMove);
    if (pEffect & DROPEFFECT_COPY)
        return drop | OperationBit(TZubShellOperation::sopCopy);
    if (pEffect != DROPEFFECT_NONE)
        return drop;
    if (!pFiles.Empty() && !PathExists(pFiles[0]))
        return drop | OperationBit(TZubShellOperation::sopMove);
    return 0;
}

std::wstring FreeNewFolderName(std::wstring_view pFolder, std::wstring_view pBaseName)
{
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(pFolder);
    std::wstring name(pBaseName);
    for (int n = 1; PathExists(folder + name); ++n)
        name = std::wstring(pBaseName) + L" (" + std::to_wstring(n) + L")";
    return name;
}

bool CreateShellFolder(std::wstring_view pFolder, std::wstring_view pName)
{
    if (pFolder.empty())
        throw EInOutError(std::wstring(cUnableToCreateDirectory), cPathNotFoundCode);
    const std::wstring path = TPath::IncludeTrailingPathDelimiter(pFolder) + std::wstring(pName);
    const bool created = ZubForceDirectories(path);
    if (created)
        SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW | SHCNF_FLUSH | SHCNF_FLUSHNOWAIT, path.c_str(), nullptr);
    return created;
}

TItemIdListRef ReparsedItemIdList(const TItemIdListRef& pList)
{
    const std::wstring path = pList && !pList->IsInvalid() ? pList->Path() : std::wstring();
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return pList;
    const TItemIdListRef parsed = TZubItemIdList::Create(path);
    return parsed && !parsed->IsInvalid() ? parsed : pList;
}

void ScrollLineIfPossible(HWND pWindow, int pBar, WORD pCode)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(pWindow, pBar, &info))
        return;
    if (info.nMax - info.nMin - static_cast<int>(info.nPage) <= 0)
        return;
    SendMessageW(pWindow, pBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(pCode, 0), 0);
}

bool AutoScrollAtEdges(HWND pWindow, POINT pClientPoint)
{
    RECT client{};
    GetClientRect(pWindow, &client);
    bool inMargin = false;
    if (pClientPoint.x < cAutoScrollMarginX) {
        ScrollLineIfPossible(pWindow, SB_HORZ, SB_LINELEFT);
        inMargin = true;
    } else if (pClientPoint.x > client.right - cAutoScrollMarginX) {
        ScrollLineIfPossible(pWindow, SB_HORZ, SB_LINERIGHT);
        inMargin = true;
    }
    if (pClientPoint.y < cAutoScrollMarginY) {
        ScrollLineIfPossible(pWindow, SB_VERT, SB_LINEUP);
        inMargin = true;
    } else if (pClientPoint.y > client.bottom - cAutoScrollMarginY) {
        ScrollLineIfPossible(pWindow, SB_VERT, SB_LINEDOWN);
        inMargin = true;
    }
    return inMargin;
}

HRESULT TShellDropSource::QueryInterface(REFIID pInterface, void** pObject)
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

HRESULT QueryContinueShellDrag(BOOL pEscapePressed, DWORD pKeyState, DWORD pDragButton) noexcept
{
    constexpr DWORD cButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
    if (pEscapePressed || (pKeyState & (cButtons & ~pDragButton)))
        return DRAGDROP_S_CANCEL;
    if (pKeyState & pDragButton)
        return S_OK;
    return DRAGDROP_S_DROP;
}

void SetShellDragLoop(TShellDragLoop pLoop)
{
    DragLoop() = std::move(pLoop);
}

HRESULT RunShellDragLoop(HWND pWindow, IDataObject* pDataObject, IDropSource& pSource, DWORD pAllowedEffects,
                         DWORD& pEffect)
{
    pEffect = DROPEFFECT_NONE;
    if (DragLoop())
        return DragLoop()(pWindow, pDataObject, pSource, pAllowedEffects, pEffect);
    HRESULT result = SHDoDragDrop(pWindow, pDataObject, nullptr, pAllowedEffects, &pEffect);
    // Some shells want the caller's own source rather than making one.
    if (result == E_INVALIDARG || result == E_NOTIMPL)
        result = DoDragDrop(pDataObject, &pSource, pAllowedEffects, &pEffect);
    return result;
}

void EnterDragImage(TComPtr<IDropTargetHelper>& pHelper, HWND pWindow, IDataObject* pDataObject, POINTL pPoint,
                    DWORD pEffect)
{
    if (!pHelper && FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                            pHelper.PutVoid())))
        pHelper.Reset();
    POINT point{pPoint.x, pPoint.y};
    if (pHelper && FAILED(pHelper->DragEnter(pWindow, pDataObject, &point, pEffect)))
        pHelper.Reset();
}

TComPtr<IDropTarget> DropTargetOf(TCairnview& pBrowser)
{
    if (DropTargets())
        return DropTargets()(pBrowser);
    return pBrowser.GetUIObjectAs<IDropTarget>();
}

void SetDropTargetSource(TDropTargetSource pSource)
{
    DropTargets() = std::move(pSource);
}

TMultiObjectsScope::TMultiObjectsScope(TCairnview& pBrowser, const TStringList& pNames) : fBrowser(pBrowser)
{
    fBrowser.MultiObjects().Clear();
    fBrowser.MultiObjects().AddStrings(pNames);
}

bool SameVerb(std::wstring_view pVerb, std::wstring_view pOther) noexcept
{
    return SameText(pVerb, pOther);
}

void SetShellControlMessage(TShellControlMessage pHandler)
{
    MessageHandler() = std::move(pHandler);
}

void ShowShellControlMessage(std::wstring_view pText, bool pError)
{
    if (MessageHandler()) {
        MessageHandler()(pText, pError);
        return;
    }
    MessageDialog(pText, pError ? TMsgDlgType::Error : TMsgDlgType::Information, std::array{TMsgDlgButton::Ok});
}

} // namespace zub
