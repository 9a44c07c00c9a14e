#include "app/Application.h"

#include "app/ResourceIds.h"
#include "app/StartUp.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

namespace {

constexpr wchar_t cMainWindowClass[] = L"TBrisklocateMainForm";
constexpr wchar_t cMainWindowTitle[] = L"Brisklocate";

LRESULT CALLBACK MainWindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

} // namespace

int RunApplication(HINSTANCE pInstance, int pShow)
{
    StartUp();
    const TScopeGuard shutDown([] { ShutDown(); });
    WNDCLASSEXW windowClass{sizeof(windowClass)};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = pInstance;
    windowClass.hIcon = LoadIconW(pInstance, MAKEINTRESOURCEW(IDI_MAIN));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = cMainWindowClass;
    if (!RegisterClassExW(&windowClass))
        return 1;
    HWND window = CreateWindowExW(0, cMainWindowClass, cMainWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 900, 600, nullptr, nullptr, pInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, pShow);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace zub
