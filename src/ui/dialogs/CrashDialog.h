// The dialog the crash reporter shows after it saved a report: the apology, and the buttons to send the report,
// show it (to copy it with Ctrl+C), continue, restart or close the program.
#pragma once

#include "foundation/process/ExceptionLog.h"

#include <chrono>
#include <functional>

namespace zub {

enum class TCrashDialogChoice : uint8_t { cdContinue, cdRestart, cdClose };

/// The steps of a send that the dialog tells the user about.
enum class TSendStage : uint8_t {
    ssPreparingAttachments,
    ssMxLookup,
    ssConnecting,
    ssSendingMail,
    ssSettingFields,
    ssSendingAttachments,
    ssFinalizing,
};
/// Any thread.
using TSendProgress = std::function<void(TSendStage pStage)>;

/// The crash reporter's text of the step: "Preparing attachments..." and so on.
std::wstring SendStageText(TSendStage pStage);

/// What the dialog's buttons do beyond the window; tests put fakes in place.
struct TCrashDialogServices {
    /// Uploads the report, else mails it, telling pProgress each step; true when one of them took it. Runs on a
    /// thread of its own, and may outlive the dialog.
    std::function<bool(const TExceptionInfo& pException, const TSendProgress& pProgress)> Send;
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

/// True when no send started by a crash dialog is running any more, at the latest after pTimeout.
bool WaitForPendingSends(std::chrono::milliseconds pTimeout);

/// The crash reporter's hook: the dialog, then restart or close as chosen (after a send still running ended, for
/// a few seconds at most); nothing with NOGUI.
void ShowCrashDialog(const TExceptionInfo& pException);

} // namespace zub
