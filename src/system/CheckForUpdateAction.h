// The "Check for &Update..." action: asks the maker's version service for the product's current version and tells
// the user, offering the download page when a newer one exists; and, a while after the start and at most once per
// interval of days, the same check on its own, which shows something only when a newer version was found.
#pragma once

#include "foundation/drives/Version.h"
#include "platform/runtime/DateTime.h"
#include "system/UpdateQuery.h"
#include "system/ZubCustomAction.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zub {

class TDelayedProcedure;

/// What the automatic check waits for and reads; tests shorten the times and say whether the main form is ready.
struct TUpdateCheckServices {
    /// The running program's version (its file version by default).
    std::function<TVersion()> OwnVersion;
    /// The main form has a window and is enabled (the application's main form by default). Any thread.
    std::function<bool()> MainFormReady;
    unsigned StartDelayMs = 10000;
    unsigned MainFormWaitMs = 30000;
    unsigned MainFormPollMs = 1000;
    unsigned CheckDelayMs = 10000;
};
/// Empty functions take the defaults. Main thread, before any action is made.
void SetUpdateCheckServices(TUpdateCheckServices pServices);

/// Main thread. Without an options object the state lives under HKEY_CURRENT_USER\SOFTWARE\<maker>\<title>.
class TCheckForUpdateAction : public TZubCustomAction {
public:
    static constexpr std::wstring_view cCaption = L"Check for &Update...";
    static constexpr std::wstring_view cHint = L"Checks if a newer version of this software is available";
    /// Only this long is a running automatic check waited for when the action stops it; then it is abandoned.
    static constexpr unsigned cStopWaitMs = 3000;

    /// With a product number of at least 1 the automatic check is queued to start after a while.
    TCheckForUpdateAction();
    TCheckForUpdateAction(const TCheckForUpdateAction&) = delete;
    TCheckForUpdateAction& operator=(const TCheckForUpdateAction&) = delete;
    /// Stops the automatic check.
    ~TCheckForUpdateAction() override;

    bool AutomaticCheck() const noexcept { return fAutomaticCheck; }
    void SetAutomaticCheck(bool pValue) noexcept { fAutomaticCheck = pValue; }
    /// Days between automatic checks.
    uint32_t AutomaticCheckInterval() const noexcept { return fAutomaticCheckInterval; }
    void SetAutomaticCheckInterval(uint32_t pValue) noexcept { fAutomaticCheckInterval = pValue; }
    bool NextUpdateIsMajor() const noexcept { return fNextUpdateIsMajor; }
    bool AutoCheckDeactivatedByUser() const noexcept { return fAutoCheckDeactivatedByUser; }
    /// Stores the value and saves the settings.
    void SetAutoCheckDeactivatedByUser(bool pValue);
    TDateTime LastAutoCheck() const noexcept { return fLastAutoCheck; }
    /// An automatic check is queued or running.
    bool AutoCheckRunning() const noexcept { return static_cast<bool>(fRun); }

    /// The check the user asks for: stops the automatic one, then asks and answers with dialogs.
    void ExecuteTarget(void* pTarget) override;
    /// The same check through a temporary action without the automatic check.
    static void CheckForUpdate();

    /// Asks the service; with pShowDialogs every outcome is shown (an up-to-date answer only when not
    /// pAutomatic). The newer version's text, or ''.
    static std::wstring QueryLatestVersion(TCheckForUpdateAction& pAction, bool pAutomatic, bool pShowDialogs);
    /// Offers the download page; True when the user went there.
    static bool ShowUpdateAvailableDialog(TCheckForUpdateAction& pAction, std::wstring_view pNewVersion);
    static void ShowUpToDateDialog(TCheckForUpdateAction& pAction);

    void LoadAutoCheckSettings();
    /// Only while AutomaticCheck is set; registry errors are ignored.
    void SaveAutoCheckSettings();
    /// Tells a queued or running automatic check to end, waits for it at most cStopWaitMs, and abandons it after
    /// that: it then touches nothing of the action.
    void StopAutoCheck();

private:
    struct TAutoCheckRun;

    explicit TCheckForUpdateAction(bool pScheduleAutomaticCheck);

    static void RunAutomaticCheck(const std::shared_ptr<TAutoCheckRun>& pRun);
    static void RunCheckThread(const std::shared_ptr<TAutoCheckRun>& pRun, unsigned pDelayMs,
                               const TVersion& pOwnVersion);
    /// The automatic check after its wait for the main form: whether it is due, and the check thread.
    void StartAutomaticCheck(bool pMainFormReady);
    /// The automatic check is over: its thread has ended (or is ending), and nothing of it touches the action.
    void EndAutoCheck();
    void FinishAutomaticCheck(const TUpdateQueryResult& pResult);
    /// The outcome of a query: the action's state, the options, the dialogs; the newer version's text or ''.
    static std::wstring ApplyQueryResult(TCheckForUpdateAction& pAction, const TUpdateQueryResult& pResult,
                                         bool pAutomatic, bool pShowDialogs);
    /// The check box of both dialogs, shown only with the automatic check; its answer is stored.
    static std::wstring CheckBoxText(const TCheckForUpdateAction& pAction);
    void StoreCheckBox(bool pChecked);

    bool fAutomaticCheck = true;
    uint32_t fAutomaticCheckInterval = 14;
    bool fAutoCheckDeactivatedByUser = false;
    bool fNextUpdateIsMajor = false;
    TDateTime fLastAutoCheck = 0;
    std::shared_ptr<TAutoCheckRun> fRun;
    std::thread fAutoCheckThread;
    std::shared_ptr<TDelayedProcedure> fWorkItem;
};

} // namespace zub
