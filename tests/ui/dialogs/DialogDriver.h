// Plays the user of a modal dialog that the main thread shows: a thread of its own waits for the dialog window of
// the main thread to appear, then presses its buttons by messages, as a user's clicks and keys would.
#pragma once

#include "platform/runtime/WinApi.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zub::test {

class TDialogDriver {
public:
    using TAction = std::function<void(HWND pDialog)>;

    /// Starts waiting at once; pAction runs on the driver's thread once a visible dialog of the main thread exists.
    explicit TDialogDriver(TAction pAction, DWORD pTimeoutMs = 10000, std::wstring pClassName = L"#32770");
    ~TDialogDriver();
    TDialogDriver(const TDialogDriver&) = delete;
    TDialogDriver& operator=(const TDialogDriver&) = delete;

    bool Found() const noexcept { return fFound; }

    /// A visible top-level window of the class that the main thread owns, or nullptr.
    static HWND FindDialog(const std::wstring& pClassName = L"#32770", HWND pExcept = nullptr);
    /// The texts and styles of the dialog's descendants, with the class name of each.
    struct TChild {
        HWND Handle;
        std::wstring ClassName;
        std::wstring Text;
        LONG Style;
    };
    static std::vector<TChild> Children(HWND pDialog);
    /// Enter on the control that has the main thread's focus.
    static void PressEnter(HWND pDialog);
    /// The first descendant of the class with this control id, or nullptr.
    static HWND Child(HWND pDialog, const std::wstring& pClassName, int pId = -1);
    /// A click on the child button with this text (mnemonic ampersands included).
    static bool ClickButtonWithText(HWND pDialog, const std::wstring& pText);

private:
    std::atomic<bool> fFound = false;
    std::thread fThread;
};

} // namespace zub::test
