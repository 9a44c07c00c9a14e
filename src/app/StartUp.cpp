#include "app/StartUp.h"

#include "app/SearchInclusion.h"
#include "app/StartUpSystem.h"
#include "enumerators/DirectoryGroupEnumerators.h"
#include "enumerators/FileSystemData.h"
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/FilterEnumerator.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "enumerators/HierarchicalObject.h"
#include "enumerators/MetaDataCache.h"
#include "enumerators/NetworkComputerImageList.h"
#include "enumerators/NetworkEnumerators.h"
#include "enumerators/OfficeDocumentProperties.h"
#include "fileops/FileOperation.h"
#include "fileops/StorageServices.h"
#include "foundation/columns/Column.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Core.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/dialogs/RootDeletionConfirmation.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/files/PathForms.h"
#include "foundation/messages/Debug.h"
#include "foundation/messages/MessageManager.h"
#include "foundation/network/Network.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/process/Delay.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/process/Privileges.h"
#include "foundation/process/TemporaryFiles.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/MixedFileSystemEnumerator.h"
#include "ntfs/search/MftImageSearch.h"
#include "ntfs/volume/ChangeJournal.h"
#include "options/GlobalOptions.h"
#include "options/OptionsHooks.h"
#include "options/XmlServices.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "settings/GlobalOptions.h"
#include "shell/Cairnview.h"
#include "shell/DriveReconnection.h"
#include "shell/ShellApi.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellViewWorkItems.h"
#include "shell/ShellWorkItems.h"
#include "shell/SystemImageList.h"
#include "system/SID2Username.h"
#include "system/SystemAccount.h"
#include "system/UpdateStatusAction.h"
#include "system/User.h"
#include "system/UserServices.h"
#include "system/WindowsEventLog.h"
#include "ui/Drawing.h"
#include "ui/SplashScreen.h"
#include "ui/dialogs/CrashDialog.h"
#include "ui/dialogs/DialogService.h"
#include "ui/progress/ProgressControls.h"

namespace zub {

namespace {

std::wstring LocalFormOf(std::wstring_view pPath)
{
    return TPathForms::ToLocal(pPath);
}

void WriteXmlEntry(TXmlEventType pType, const std::wstring& pText)
{
    TWindowsEventLog::LogError(pText, pType == TXmlEventType::etError ? TEventType::etError : TEventType::etWarning);
}

void ShowOptionsError(const std::wstring& pText)
{
    TDialog::ShowError(pText, TZubDialogType::dtError, {TZubDialogButton::dbClose}, TZubDialogResult::drClose);
}

void ShowOptionsMessage(const std::wstring& pText)
{
    MessageBoxW(GetActiveWindow(), pText.c_str(), ApplicationTitle().c_str(), MB_OK);
}

void WriteJournalWarning(const std::wstring& pText)
{
    TWindowsEventLog::LogError(pText, TEventType::etWarning);
}

void WriteCrashEntry(const std::wstring& pSource, const std::wstring& pText)
{
    TWindowsEventLog::LogError(pText, TEventType::etError, 0, pSource);
}

/// What the road decided for the main window, and the object that keeps this instance the only one until the end.
struct TStartUpState {
    std::unique_ptr<TStartUpSystem> System;
    TStartUpResult Result;
};

TStartUpState& StartUpState()
{
    static TStartUpState state;
    return state;
}

constexpr wchar_t cHelpFile[] = L"Brisklocate.chm";

/// The caption's "outdated" mark and an end of the program asked for while the main window is still opening.
TApplicationHooks ApplicationHelperHooks()
{
    return {
        .IsOutdated =
            [] {
                TZubGlobalOptions* options = TZubGlobalOptions::Instance();
                return options && options->SoftwareIsOutDated();
            },
        .MainFormShowing =
            [] {
                const TForm* form = Application().MainForm();
                return form && form->BeingShown();
            },
        .RunDelayed =
            [](std::function<void()> pWork, unsigned pDelayMs) {
                // Without the pool nothing would ever run the work: it runs at once.
                if (!GlobalThreadPool()) {
                    pWork();
                    return;
                }
                TDelayedProcedure::Create(std::move(pWork), int(pDelayMs), false);
            },
        .Terminate = {},
    };
}

/// Runs the road; a start it ends leaves the process here.
void RunRoad()
{
    TStartUpState& state = StartUpState();
    state.System = std::make_unique<TStartUpSystem>();
    state.Result = RunStartUpRoad(*state.System);
    if (state.Result.Exit == TStartUpExit::srMainWindow) {
        Application().SetHelpFile(cHelpFile);
        return;
    }
    // Freeing the single-instance object is the hand-over to a running instance.
    ShutDown();
    ExitProcess(0);
}

} // namespace

const std::wstring& StartUpCommandLine() noexcept
{
    return StartUpState().Result.CommandLine;
}

TStartWindowState StartUpWindowState() noexcept
{
    return StartUpState().Result.WindowState;
}

void StartUp()
{
    InitializeCore();
    TMainThread::Initialize();
    // The crash reporter comes first, so that a failure in any later step is reported.
    TExceptionLogUtils::SetHooks({.ShowCrashDialog = ShowCrashDialog, .WriteEventLogError = WriteCrashEntry});
    TExceptionLogUtils::Initialize();
    TDebug::Initialize();
    InitializeOsFlags();
    RegisterColumnClasses();
    InitializeShellApi();
    CreateGlobalThreadPool();
    InitializeCairnview();
    InstallSlowFolderEnumerator(true);
    InstallDriveReconnection(true);
    SetNetworkShares(&SystemNetworkShares());
    TPath::SetLocalFormResolver(LocalFormOf);
    TNetwork::SetAdministratorTest(TSystemAccount::IsLocalAdmin);
    SetOwnerAccounts(&CachedOwnerAccounts());
    SetGroupsOf(DirectoryGroupsOf());
    InstallBackupPrivilegeRequest(true);
    InstallFileRoutineWait(true);
    InstallRootDeletionConfirmation(true);
    SetOptionsUpdateStatusTrigger(TUpdateStatusAction::Trigger);
    SetXmlServices({.WriteEventLog = WriteXmlEntry, .ShowError = ShowOptionsError, .ShowMessage = ShowOptionsMessage});
    SetJournalWarningWriter(WriteJournalWarning);
    RegisterFileSystemEnumerator();
    RegisterNetworkEnumerators();
    SetUserImpersonation({.LogOn = [] { return TUser::LogOn(false); }, .LogOff = [] { TUser::LogOff(); }});
    RegisterFilterEnumerator();
    RegisterMixedFileSystemEnumerator();
    InstallMetaDataCache();
    InstallSearchInclusionSource();
    SetHintPadder(PadTextToHintWidth);
    InstallWinProgressDialogFactory();
    TDialogService::Install();
    InstallElevationTaskRemoval(true);
    InstallStorageServices(true);
    TApplicationHelper::SetHooks(ApplicationHelperHooks());
    Application().SetTitle(std::wstring(cProgramTitle));
    RunRoad();
}

void ShutDown() noexcept
{
    // The single-instance object goes first: for a second start its end is the hand-over.
    StartUpState().System.reset();
    // The workers end before anything they use goes: the window's close only asked them to, and a fill or a
    // search may still be on its way out, holding images, storages and the services below.
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateThreads(true);
    // The options go next: a pending change is saved while the event log and the shell still stand.
    TGlobalOptions::FreeInstance();
    InstallElevationTaskRemoval(false);
    TApplicationHelper::SetHooks({});
    TDialogService::Uninstall();
    InstallStorageServices(false);
    TMftImageSearch::FreeInstance();
    TFileOperation::FreeFileOperationThreadPool();
    SetSearchInclusionSource(nullptr);
    SetWinProgressDialogFactory(nullptr);
    TSplashScreen::Finalize();
    SetHintPadder(nullptr);
    SetUserImpersonation({});
    THierarchicalEnumeratorFactory::Clear();
    TMftStorage::FinalizePool();
    SetMetaDataCacheFactory(nullptr);
    TOfficeDocumentProperties::Finalize();
    FreeNetworkComputerImages();
    InstallRootDeletionConfirmation(false);
    InstallFileRoutineWait(false);
    InstallBackupPrivilegeRequest(false);
    TExceptionLogUtils::SetHooks({});
    SetJournalWarningWriter(nullptr);
    SetXmlServices({});
    TWindowsEventLog::Finalize();
    SetOptionsUpdateStatusTrigger(nullptr);
    SetGroupsOf({});
    SetOwnerAccounts(nullptr);
    TNetwork::SetAdministratorTest(nullptr);
    TPath::SetLocalFormResolver(nullptr);
    SetNetworkShares(nullptr);
    InstallDriveReconnection(false);
    InstallSlowFolderEnumerator(false);
    TZubSystemImageList::FreeInstance();
    TZubBaseBrowseDialog::ResetLastChosenFolder();
    FinalizeCairnview();
    FreeGlobalThreadPool();
    FinalizeShellApi();
    TDebug::Finalize();
    TExceptionLogUtils::Finalize();
    TTemporaryFiles::Finalize();
    TMessageManager::ReleaseInstance();
    TMainThread::Finalize();
    FinalizeCore();
}

} // namespace zub
