// Answers a modal dialog from a timer of the thread that shows it: the dialog's own message loop runs the timer,
// which waits for a visible dialog window of that thread and then acts on it as a user would.
#pragma once

#include "platform/runtime/WinApi.h"

#include <functional>
#include <string>

namespace zub::test {

class TDialogTimer {
public:
    using TAction = std::function<void(HWND pDialog)>;

    /// Starts looking at once, every 50 ms; pAction runs once, on this thread, for the first dialog window found.
    explicit TDialogTimer(TAction pAction, std::wstring pClassName = L"#32770");
    ~TDialogTimer();
    TDialogTimer(const TDialogTimer&) = delete;
    TDialogTimer& operator=(const TDialogTimer&) = delete;

    bool Answered() const noexcept { return fAnswered; }

    /// Presses the dialog's OK button (control 1) as a click would.
    static void PressOk(HWND pDialog);
    static void PressCancel(HWND pDialog);
    /// Types pName into the file name box of the shell's item dialog and presses OK; the dialog takes it within
    /// the folder it shows.
    static void ChooseName(HWND pDialog, const std::wstring& pName);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR pTimer, DWORD);
    void Check();

    TAction fAction;
    std::wstring fClassName;
    UINT_PTR fTimer = 0;
    HWND fSeen = nullptr;
    bool fAnswered = false;
};

} // namespace zub::test
