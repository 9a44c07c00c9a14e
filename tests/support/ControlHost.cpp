#include "support/ControlHost.h"

#include "platform/widgets/Widget.h"

#include <stdexcept>

namespace zub::test {

namespace {
constexpr wchar_t cClassName[] = L"ZubTestControlHost";

void RegisterOnce()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = cClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("RegisterClassExW failed");
}
} // namespace

TControlHost::TControlHost(int pWidth, int pHeight)
{
    RegisterOnce();
    fHandle = CreateWindowExW(0, cClassName, L"Test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, pWidth, pHeight,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!fHandle)
        throw std::runtime_error("CreateWindowExW failed");
    SetWindowLongPtrW(fHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(fHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
}

TControlHost::~TControlHost()
{
    DestroyWindow(fHandle);
}

int TControlHost::Count(UINT pCode) const
{
    const auto found = fCounts.find(pCode);
    return found == fCounts.end() ? 0 : found->second;
}

void TControlHost::Show()
{
    ShowWindow(fHandle, SW_SHOWNORMAL);
    UpdateWindow(fHandle);
    Pump();
}

void TControlHost::Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK TControlHost::WindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    auto* host = reinterpret_cast<TControlHost*>(GetWindowLongPtrW(pWindow, GWLP_USERDATA));
    if (host && pMessage == WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const NMHDR*>(pLParam);
        ++host->fCounts[header.code];
        if (host->fNotify)
            if (const auto result = host->fNotify(header))
                return *result;
        // Our controls answer their own notifications, as inside a form.
        if (TWidget* widget = TWidget::FromHandle(header.hwndFrom))
            return widget->Perform(Reflected(WM_NOTIFY), pWParam, pLParam);
    }
    return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

} // namespace zub::test
