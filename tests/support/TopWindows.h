// Lists the top-level windows of a process, of this one or of the program under test, as a user would find them:
// its dialogs, menus and main window. Header only, as the soak driver uses it without the rest of the support.
#pragma once

#include "platform/runtime/WinApi.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A top-level window and the name of its class ("#32770" for a dialog box, "#32768" for a menu).
struct TTopWindow {
    HWND Window;
    std::wstring Class;
};

enum class TWindowsShown { Only, AndHidden };

/// The top-level windows of pProcessId in z-order, topmost first; only the visible ones unless pShown says so.
inline std::vector<TTopWindow> TopWindowsOf(DWORD pProcessId, TWindowsShown pShown = TWindowsShown::Only)
{
    struct TSearch {
        DWORD ProcessId;
        TWindowsShown Shown;
        std::vector<TTopWindow> Found;
    } search{pProcessId, pShown, {}};
    EnumWindows(
        [](HWND pWindow, LPARAM pSearch) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(pSearch);
            DWORD process = 0;
            GetWindowThreadProcessId(pWindow, &process);
            if (process != s.ProcessId || (s.Shown == TWindowsShown::Only && !IsWindowVisible(pWindow)))
                return TRUE;
            wchar_t name[256] = {};
            GetClassNameW(pWindow, name, 256);
            s.Found.push_back({pWindow, name});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

/// The top-level windows of pProcessId of the class pClass, shown or not, topmost first.
inline std::vector<HWND> TopWindowsOf(DWORD pProcessId, std::wstring_view pClass)
{
    std::vector<HWND> found;
    for (const auto& [window, name] : TopWindowsOf(pProcessId, TWindowsShown::AndHidden))
        if (name == pClass)
            found.push_back(window);
    return found;
}

/// The topmost visible dialog box of pProcessId that holds a control with the id pControl (IDNO, say); null for
/// none.
inline HWND DialogWith(DWORD pProcessId, int pControl)
{
    for (const auto& [window, name] : TopWindowsOf(pProcessId))
        if (name == L"#32770" && GetDlgItem(window, pControl))
            return window;
    return nullptr;
}

} // namespace zub
