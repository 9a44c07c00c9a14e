#include "app/Application.h"

#include "app/ResourceIds.h"
#include "app/SingleInstance.h"
#include "app/StartUp.h"
#include "app/StartUpRoad.h"
#include "app/StartUpSystem.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "system/SkipUACTask.h"
#include "ui/SplashScreen.h"

namespace zub {

namespace {

constexpr wchar_t cHelpFile[] = L"Brisklocate.chm";

LRESULT CALLBACK MainWindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    switch (pMessage) {
    case WM_COPYDATA:
        ReceiveCommandLine(pWindow, pLParam);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    }
}

/// The main window from its creation to its close.
void RunMainWindow(HINSTANCE pInstance, int pShow, const TStartUpResult& pStart)
{
    const std::wstring title = Application().Title();
    WNDCLASSEXW windowClass{sizeof(windowClass)};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = pInstance;
    windowClass.hIcon = LoadIconW(pInstance, MAKEINTRESOURCEW(IDI_MAIN));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = title.c_str();
    if (!RegisterClassExW(&windowClass))
        return;
    HWND window = CreateWindowExW(0, title.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  900, 600, nullptr, nullptr, pInstance, nullptr);
    if (!window)
        return;
    // A second start without rights reaches an elevated first instance.
    TWindowsMessageFilter::ChangeFilter(window, WM_COPYDATA, true);
    ShowWindow(window, pStart.WindowState == TStartWindowState::swMinimized ? SW_SHOWMINNOACTIVE : pShow);
    if (pStart.WindowState == TStartWindowState::swFront)
        SetForegroundWindow(window);
    TSplashScreen::Hide(0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int RunApplication(HINSTANCE pInstance, int pShow)
{
    StartUp();
    const TScopeGuard shutDown([] { ShutDown(); });
    Application().SetTitle(std::wstring(cApplicationTitle));
    {
        // Freed when the road ends, whichever way: for a second start that is the hand-over.
        TStartUpSystem system;
        const TStartUpResult start = RunStartUpRoad(system);
        if (start.Exit == TStartUpExit::srMainWindow) {
            Application().SetHelpFile(cHelpFile);
            RunMainWindow(pInstance, pShow, start);
        }
    }
    // Every way through the road ends with exit code 0.
    return 0;
}

} // namespace zub
