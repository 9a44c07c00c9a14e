// The dialog the crash reporter shows after it saved a report: the apology, and the buttons to send the report,
// show it (to copy it with Ctrl+C), continue, restart or close the program.
#pragma once

#include "foundation/process/ExceptionLog.h"

#include <functional>

namespace zub {

enum class TCrashDialogChoice : uint8_t { cdContinue, cdRestart, cdClose };

/// What the dialog's buttons do beyond the window; tests put fakes in place.
struct TCrashDialogServices {
    /// Uploads the report, else mails it; true when one of them took it. Runs on a thread of its own.
    std::function<bool(const TExceptionInfo& pException)> Send;
    /// Starts the program again and ends this process.
    std::function<void()> Restart;
    /// Ends this process.
    std::function<void()> Close;
};

/// Missing members take their defaults; returns the previous services.
TCrashDialogServices SetCrashDialogServices(TCrashDialogServices pServices);

/// Shows the dialog modally on the calling thread (any thread: it needs no message loop of the program's) and
/// returns the user's choice; the choice is not carried out.
TCrashDialogChoice RunCrashDialog(const TExceptionInfo& pException);

/// The crash reporter's hook: the dialog, then restart or close as chosen; nothing with NOGUI.
void ShowCrashDialog(const TExceptionInfo& pException);

} // namespace zub
