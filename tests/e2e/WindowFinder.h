// Finds the windows of the program under test as a user sees them: its top-level windows by caption, their controls
// by class and text, top to bottom; and reads and sets their texts across the process boundary.
#pragma once

#include "platform/runtime/WinApi.h"
#include "support/TopWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zub::e2e {

/// The text of any window, also of another process; '' when it does not answer within five seconds.
inline std::wstring TextOf(HWND pWindow)
{
    wchar_t text[1024] = {};
    SendMessageTimeoutW(pWindow, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
    return text;
}

/// The child windows of the class pClass anywhere below pParent, shown or not, in z-order.
inline std::vector<HWND> ChildrenOfClass(HWND pParent, std::wstring_view pClass)
{
    struct TSearch {
        std::wstring_view Class;
        std::vector<HWND> Found;
    } search{pClass, {}};
    EnumChildWindows(
        pParent,
        [](HWND pWindow, LPARAM pSearch) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(pSearch);
            wchar_t name[64] = {};
            GetClassNameW(pWindow, name, 64);
            if (s.Class == name)
                s.Found.push_back(pWindow);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

/// The list views anywhere below pWindow, shown or not, the tallest first: in the main window the result list,
/// then the drive list.
inline std::vector<HWND> ListsByHeight(HWND pWindow)
{
    std::vector<HWND> lists = ChildrenOfClass(pWindow, L"SysListView32");
    const auto height = [](HWND pList) {
        RECT bounds{};
        GetWindowRect(pList, &bounds);
        return bounds.bottom - bounds.top;
    };
    std::ranges::stable_sort(lists, [&](HWND pFirst, HWND pSecond) { return height(pFirst) > height(pSecond); });
    return lists;
}

/// The number of items of a list view of any process; 0 when it does not answer within five seconds.
inline int ItemCountOf(HWND pList)
{
    DWORD_PTR count = 0;
    SendMessageTimeoutW(pList, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
    return static_cast<int>(count);
}

/// The text of the first status bar below pWindow; '' when there is none.
inline std::wstring StatusTextOf(HWND pWindow)
{
    const std::vector<HWND> bars = ChildrenOfClass(pWindow, L"msctls_statusbar32");
    return bars.empty() ? std::wstring() : TextOf(bars.front());
}

/// The visible top-level window of pProcessId with the caption pCaption, or null.
inline HWND TopWindowOf(DWORD pProcessId, const std::wstring& pCaption)
{
    for (const auto& [window, name] : TopWindowsOf(pProcessId))
        if (TextOf(window) == pCaption)
            return window;
    return nullptr;
}

/// The visible controls of the class pClass anywhere below pParent, with the text pText unless it is null, ordered
/// by their place on the screen: top to bottom, then left to right.
inline std::vector<HWND> ControlsOf(HWND pParent, const wchar_t* pClass, const wchar_t* pText = nullptr)
{
    struct TQuery {
        std::wstring_view Class;
        const wchar_t* Text;
        std::vector<HWND> Found;
    } query{pClass, pText, {}};
    EnumChildWindows(
        pParent,
        [](HWND pWindow, LPARAM pQuery) -> BOOL {
            auto& q = *reinterpret_cast<TQuery*>(pQuery);
            wchar_t name[64] = {};
            GetClassNameW(pWindow, name, 64);
            // Class names are kept as registered ("STATIC" is "Static"): compared without case.
            if (_wcsicmp(std::wstring(q.Class).c_str(), name) == 0 && IsWindowVisible(pWindow) &&
                (!q.Text || TextOf(pWindow) == q.Text))
                q.Found.push_back(pWindow);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    std::ranges::sort(query.Found, [](HWND pFirst, HWND pSecond) {
        RECT first{}, second{};
        GetWindowRect(pFirst, &first);
        GetWindowRect(pSecond, &second);
        return first.top != second.top ? first.top < second.top : first.left < second.left;
    });
    return query.Found;
}

/// The one control of that class and text, or null.
inline HWND ControlOf(HWND pParent, const wchar_t* pClass, const wchar_t* pText)
{
    const std::vector<HWND> found = ControlsOf(pParent, pClass, pText);
    return found.size() == 1 ? found.front() : nullptr;
}

/// A click on a button as the user makes it, without waiting for what it starts (a modal window, say).
inline void Click(HWND pButton)
{
    PostMessageW(pButton, BM_CLICK, 0, 0);
}

/// The index of the item pCaption of a drop-down list; CB_ERR for none.
inline LRESULT IndexOf(HWND pComboBox, const std::wstring& pCaption)
{
    DWORD_PTR index = static_cast<DWORD_PTR>(CB_ERR);
    SendMessageTimeoutW(pComboBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(pCaption.c_str()), SMTO_NORMAL, 5000, &index);
    return static_cast<LRESULT>(index);
}

/// Chooses the item pCaption of a drop-down list and tells its owner, as a choice with the mouse does; false when
/// the list has no such item.
inline bool Choose(HWND pComboBox, const std::wstring& pCaption)
{
    const LRESULT index = IndexOf(pComboBox, pCaption);
    if (index == CB_ERR)
        return false;
    SendMessageTimeoutW(pComboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_NORMAL, 5000, nullptr);
    const auto id = static_cast<WORD>(GetDlgCtrlID(pComboBox));
    SendMessageTimeoutW(GetParent(pComboBox), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pComboBox), SMTO_NORMAL, 5000, nullptr);
    return true;
}

/// Replaces an edit's text; the edit tells its owner of the change as typing does.
inline void SetTextOf(HWND pEdit, const std::wstring& pText)
{
    SendMessageTimeoutW(pEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pText.c_str()), SMTO_NORMAL, 5000, nullptr);
}

} // namespace zub::e2e
