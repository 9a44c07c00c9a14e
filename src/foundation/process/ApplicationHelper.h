// Operations on the running application: its title with version and "outdated" mark, the command line without the
// program's own name, message pumps for long work on the main thread, a delayed terminate, the bitness text and
// bringing another window to the front.
#pragma once

#include <functional>
#include <string>

namespace zub {

/// What the application layer installs at start-up; the defaults are safe: never outdated, terminate at once.
struct TApplicationHooks {
    /// Whether the options report the software as outdated.
    std::function<bool()> IsOutdated;
    /// Whether the main form exists and is still being shown.
    std::function<bool()> MainFormShowing;
    /// Runs pWork after pDelayMs on the main thread.
    std::function<void(std::function<void()> pWork, unsigned pDelayMs)> RunDelayed;
    /// Ends the application; by default the platform's application terminates.
    std::function<void()> Terminate;
};

class TApplicationHelper {
public:
    static constexpr unsigned cTitlePart = 1, cVersion = 2, cOutdatedMark = 4;

    static void SetHooks(TApplicationHooks pHooks);

    /// The process's command line without its leading program token; '' without parameters.
    static std::wstring GetCommandLineParameters();
    /// Takes every waiting message; a quit message is posted again and ends the pump.
    static void ProcessDialogMessages();
    /// Dispatches the waiting paint messages, then those numbered 6 to 15 (activation, focus, enable, redraw, text).
    static void ProcessPaintMessages();
    /// pFlags 1: the whole title (else up to its first blank); then a blank and GetVersionText without bit 1.
    static std::wstring GetTitleWithVersion(unsigned pFlags);
    /// Bit 1: the title's last word; bit 2: "V" and the product version; bit 4: "outdated" when the options say so.
    static std::wstring GetVersionText(unsigned pFlags);
    /// While the main form is being shown, terminates 300 ms later; otherwise processes the messages and terminates.
    static void TerminateDelayed();
    /// "64 Bit Edition".
    static std::wstring GetBitnessText() { return L"64 Bit Edition"; }
    /// Brings pWindow to the foreground, through a 1 x 1 stay-on-top window of this process.
    static void ForceForeground(HWND pWindow);
};

} // namespace zub
