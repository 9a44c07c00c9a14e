/*
 * Creates invisible windows whose messages go to a replaceable handler, and packs and unpacks
 * WM_COPYDATA. The constructor hands its own address to CreateWindowExW; WindowProc stores it in
 * the window's user data on WM_NCCREATE and reads it back for each later message. Messages that
 * find no object or no handler go to DefWindowProcW. The window refers to the object by address,
 * which is why the destructor clears that link first.
 */
#include "platform/runtime/MessageWindow.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"

namespace zub {

namespace {

HINSTANCE ModuleInstance() noexcept
{
    return GetModuleHandleW(nullptr);
}

void RegisterWindowClass(WNDPROC pWindowProc)
{
    // Function-local static: registered on first use, by whichever thread comes first.
    static const ATOM atom = [pWindowProc] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = pWindowProc;
        windowClass.hInstance = ModuleInstance();
        windowClass.lpszClassName = TMessageWindow::cClassName;
        return RegisterClassExW(&windowClass);
    }();
    // The static is set once, so a failed registration is not tried again: each later window then
    // throws here too.
    if (!atom)
        throw EOSError(ERROR_CLASS_DOES_NOT_EXIST, L"Registering the message window class");
}

} // namespace

TMessageWindow::TMessageWindow(THandler pHandler, TMessageWindowKind pKind, const wchar_t* pTitle)
    : fHandler(std::make_shared<const THandler>(std::move(pHandler)))
{
    RegisterWindowClass(&TMessageWindow::WindowProc);
    const HWND parent = pKind == TMessageWindowKind::MessageOnly ? HWND_MESSAGE : nullptr;
    // Messages already reach WindowProc during this call, so fHandler must be set and the class
    // registered before it.
    fWindow.Reset(CreateWindowExW(0, cClassName, pTitle ? pTitle : L"", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                                  ModuleInstance(), this));
    EOSError::Check(fWindow.IsValid(), L"Creating a message window");
}

TMessageWindow::~TMessageWindow()
{
    // The window itself goes after this body, with the member fWindow. Messages sent during its
    // destruction, such as WM_DESTROY, then get default treatment instead of reaching a
    // half-destroyed object.
    if (fWindow)
        SetWindowLongPtrW(fWindow.Get(), GWLP_USERDATA, 0);
}

void TMessageWindow::SetHandler(THandler pHandler)
{
    fHandler = std::make_shared<const THandler>(std::move(pHandler));
}

LRESULT CALLBACK TMessageWindow::WindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(pLParam);
        SetWindowLongPtrW(pWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* self = reinterpret_cast<const TMessageWindow*>(GetWindowLongPtrW(pWindow, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    // The handler may destroy the window object; it runs on its own reference and self is not used after it.
    const std::shared_ptr<const THandler> handler = self->fHandler;
    if (!handler || !*handler)
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    std::optional<LRESULT> answer;
    if (!CatchAtTop([&] { answer = (*handler)(pMessage, pWParam, pLParam); }))
        return 0;
    return answer ? *answer : DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

TCopyData CopyDataOf(LPARAM pLParam) noexcept
{
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(pLParam);
    if (!copy)
        return {};
    // A null lpData gives an empty span whatever cbData says.
    return {copy->dwData, {static_cast<const std::byte*>(copy->lpData), copy->lpData ? copy->cbData : 0}};
}

std::optional<LRESULT> SendCopyData(HWND pTarget, ULONG_PTR pKind, std::span<const std::byte> pBytes, HWND pSender,
                                    UINT pTimeoutMs)
{
    COPYDATASTRUCT copy{};
    copy.dwData = pKind;
    copy.cbData = static_cast<DWORD>(pBytes.size());
    copy.lpData = const_cast<std::byte*>(pBytes.data());
    DWORD_PTR answer = 0;
    // The receiver's answer comes back apart from the success result, so an answer of 0 stays
    // distinct from nullopt.
    if (!SendMessageTimeoutW(pTarget, WM_COPYDATA, reinterpret_cast<WPARAM>(pSender), reinterpret_cast<LPARAM>(&copy),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, pTimeoutMs, &answer))
        return std::nullopt;
    return static_cast<LRESULT>(answer);
}

} // namespace zub
