#include "system/CheckForUpdateAction.h"

#include "foundation/dialogs/Dialog.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "shell/ShellWorkItems.h"
#include "system/ProductNumber.h"

#include "platform/runtime/Locks.h"

#include <algorithm>
#include <mutex>

namespace zub {

namespace {

constexpr std::wstring_view cUnableToConnect = L"Unable to connect to the server.";
constexpr std::wstring_view cSeeEventLog =
    L"For more details please take a look in your Windows event log (category \"Application\").";
constexpr std::wstring_view cProblem = L"A problem occurred while checking for updates.";
constexpr unsigned cStepMs = 50;

TUpdateCheckServices& Services()
{
    static TUpdateCheckServices cServices;
    return cServices;
}

TVersion OwnVersion()
{
    return Services().OwnVersion ? Services().OwnVersion() : TVersion::GetFileVersion(L"", false);
}

bool MainFormReady()
{
    if (Services().MainFormReady)
        return Services().MainFormReady();
    TForm* form = Application().MainForm();
    return form && form->HandleAllocated() && IsWindowEnabled(form->Handle());
}

void ShowError(const std::wstring& pText)
{
    TDialog::Show(std::wstring(), pText, TZubDialogType::dtError, TZubDialogButtons{TZubDialogButton::dbOk},
                  TZubDialogResult::drOk);
}

/// The application-starting cursor while the main thread waits for the service.
class TAppStartingCursor {
public:
    TAppStartingCursor() : fActive(TMainThread::IsCurrent())
    {
        if (fActive)
            Application().SetScreenCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    }
    TAppStartingCursor(const TAppStartingCursor&) = delete;
    TAppStartingCursor& operator=(const TAppStartingCursor&) = delete;
    ~TAppStartingCursor()
    {
        if (fActive)
            Application().SetScreenCursor(nullptr);
    }

private:
    bool fActive;
};

} // namespace

/// What the action shares with the threads of one automatic check. Owner is set to nullptr, under the lock, when
/// the action stops the check; from then on no thread touches the action.
struct TCheckForUpdateAction::TAutoCheckRun {
    explicit TAutoCheckRun(TCheckForUpdateAction* pOwner) : Owner(pOwner) {}

    /// Waits pMs in steps of cStepMs; False as soon as the check is cancelled or the application ends, which
    /// nobody signals, so each step looks.
    bool Sleep(unsigned pMs)
    {
        const std::lock_guard lock(Lock);
        const uint64_t end = GetTickCount64() + pMs;
        for (;;) {
            if (!Owner || Application().Terminated())
                return false;
            const uint64_t now = GetTickCount64();
            if (now >= end)
                return true;
            Changed.Wait(Lock, static_cast<DWORD>(std::min<uint64_t>(cStepMs, end - now)));
        }
    }
    /// With Lock held: waits at most pMs until no thread works on the check; False on time-out.
    bool WaitUntilIdle(unsigned pMs)
    {
        const uint64_t end = GetTickCount64() + pMs;
        for (uint64_t now = GetTickCount64(); Busy > 0; now = GetTickCount64()) {
            if (now >= end)
                return false;
            Changed.Wait(Lock, static_cast<DWORD>(end - now));
        }
        return true;
    }
    /// Whether the action still waits for the check.
    bool Owned()
    {
        const std::lock_guard lock(Lock);
        return Owner != nullptr;
    }
    bool Enter()
    {
        const std::lock_guard lock(Lock);
        if (!Owner)
            return false;
        ++Busy;
        return true;
    }
    void Leave()
    {
        const std::lock_guard lock(Lock);
        --Busy;
        Changed.NotifyAll();
    }

    TSlimLock Lock;
    TConditionVariable Changed;
    TCheckForUpdateAction* Owner;
    int Busy = 0;
};

void SetUpdateCheckServices(TUpdateCheckServices pServices)
{
    Services() = std::move(pServices);
}

TCheckForUpdateAction::TCheckForUpdateAction() : TCheckForUpdateAction(true) {}

TCheckForUpdateAction::TCheckForUpdateAction(bool pScheduleAutomaticCheck) : TZubCustomAction(std::wstring(cCaption))
{
    SetHint(std::wstring(cHint));
    if (!pScheduleAutomaticCheck || GetProductNumber() < 1)
        return;
    fRun = std::make_shared<TAutoCheckRun>(this);
    fWorkItem = TDelayedProcedure::Create([run = fRun] { RunAutomaticCheck(run); },
                                          static_cast<int>(Services().StartDelayMs), true);
}

TCheckForUpdateAction::~TCheckForUpdateAction()
{
    StopAutoCheck();
}

void TCheckForUpdateAction::StopAutoCheck()
{
    if (fWorkItem) {
        fWorkItem->Terminate();
        fWorkItem.reset();
    }
    if (!fRun)
        return;
    bool finished = false;
    {
        const std::lock_guard lock(fRun->Lock);
        fRun->Owner = nullptr;
        fRun->Changed.NotifyAll();
        finished = fRun->WaitUntilIdle(cStopWaitMs);
    }
    if (fAutoCheckThread.joinable()) {
        // A thread stuck in its request keeps the shared state alive by itself and ends whenever the request does.
        if (finished)
            fAutoCheckThread.join();
        else
            fAutoCheckThread.detach();
    }
    TMainThread::RemoveQueued(fRun.get());
    fRun.reset();
}

void TCheckForUpdateAction::RunAutomaticCheck(const std::shared_ptr<TAutoCheckRun>& pRun)
{
    if (!pRun->Enter())
        return;
    const TZubGlobalOptions* options = TZubGlobalOptions::Instance();
    const bool wanted = TZubGlobalOptions::MainFormVisible() && !(options && options->NOGUI()) &&
                        !FindCmdLineSwitch(OptionsCommandLine(), L"RESTRICTED");
    bool ready = false;
    for (unsigned waited = 0; wanted && !(ready = MainFormReady()) && waited < Services().MainFormWaitMs;
         waited += Services().MainFormPollMs)
        if (!pRun->Sleep(Services().MainFormPollMs))
            break;
    TMainThread::Queue(
        [pRun, ready] {
            if (pRun->Owner)
                pRun->Owner->StartAutomaticCheck(ready);
        },
        pRun.get());
    pRun->Leave();
}

void TCheckForUpdateAction::StartAutomaticCheck(bool pMainFormReady)
{
    fWorkItem.reset();
    if (pMainFormReady) {
        LoadAutoCheckSettings();
        if (fAutomaticCheck && !fAutoCheckDeactivatedByUser && ClockNow() > fLastAutoCheck + fAutomaticCheckInterval) {
            fLastAutoCheck = ClockNow();
            fRun->Enter();
            fAutoCheckThread = std::thread(RunCheckThread, fRun, Services().CheckDelayMs, OwnVersion());
            SaveAutoCheckSettings();
            return;
        }
    }
    EndAutoCheck();
}

void TCheckForUpdateAction::EndAutoCheck()
{
    if (fAutoCheckThread.joinable())
        fAutoCheckThread.join();
    if (fRun) {
        const std::lock_guard lock(fRun->Lock);
        fRun->Owner = nullptr;
    }
    fRun.reset();
}

void TCheckForUpdateAction::RunCheckThread(const std::shared_ptr<TAutoCheckRun>& pRun, unsigned pDelayMs,
                                           const TVersion& pOwnVersion)
{
    try {
        if (pRun->Sleep(pDelayMs)) {
            const TUpdateQueryResult result = FetchLatestVersion(pOwnVersion);
            // A check that the action abandoned while the request stalled touches nothing beyond its own state: the
            // program may already be past the end of its event log.
            if (pRun->Owned())
                LogUnusableReply(result);
            TMainThread::Queue(
                [pRun, result] {
                    if (pRun->Owner)
                        pRun->Owner->FinishAutomaticCheck(result);
                },
                pRun.get());
        }
    } catch (...) {
        // Nothing of an automatic check reaches the user but a newer version.
    }
    pRun->Leave();
}

void TCheckForUpdateAction::FinishAutomaticCheck(const TUpdateQueryResult& pResult)
{
    EndAutoCheck();
    const std::wstring newVersion = ApplyQueryResult(*this, pResult, true, false);
    if (!newVersion.empty() && !Application().Terminated())
        ShowUpdateAvailableDialog(*this, newVersion);
}

void TCheckForUpdateAction::ExecuteTarget(void* /*pTarget*/)
{
    LoadAutoCheckSettings();
    StopAutoCheck();
    QueryLatestVersion(*this, false, true);
}

void TCheckForUpdateAction::CheckForUpdate()
{
    TCheckForUpdateAction action(false);
    action.SetAutomaticCheck(false);
    action.Execute();
}

std::wstring TCheckForUpdateAction::QueryLatestVersion(TCheckForUpdateAction& pAction, bool pAutomatic,
                                                       bool pShowDialogs)
{
    TUpdateQueryResult result;
    {
        const TAppStartingCursor cursor;
        result = FetchLatestVersion(OwnVersion());
    }
    LogUnusableReply(result);
    return ApplyQueryResult(pAction, result, pAutomatic, pShowDialogs);
}

std::wstring TCheckForUpdateAction::ApplyQueryResult(TCheckForUpdateAction& pAction, const TUpdateQueryResult& pResult,
                                                     bool pAutomatic, bool pShowDialogs)
{
    switch (pResult.State) {
    case TUpdateQueryState::uqNoReply:
        if (pShowDialogs)
            ShowError(std::wstring(cUnableToConnect));
        return {};
    case TUpdateQueryState::uqNotANumber:
        if (pShowDialogs)
            ShowError(std::wstring(cUnableToConnect) + L"\r\n" + std::wstring(cSeeEventLog));
        return {};
    case TUpdateQueryState::uqConversionError:
        if (pShowDialogs)
            ShowError(std::wstring(cProblem) + L"\r\n" + pResult.ErrorMessage);
        return {};
    case TUpdateQueryState::uqNewer:
        if (pResult.IsMajor)
            pAction.fNextUpdateIsMajor = true;
        if (TZubGlobalOptions* options = TZubGlobalOptions::Instance())
            options->CheckForUpdateOptions()->SetLatestOnlineVersion(pResult.OnlineVersion);
        if (pShowDialogs)
            ShowUpdateAvailableDialog(pAction, pResult.NewVersion);
        return pResult.NewVersion;
    case TUpdateQueryState::uqNotNewer:
        if (pShowDialogs && !pAutomatic)
            ShowUpToDateDialog(pAction);
        return {};
    }
    return {};
}

} // namespace zub
