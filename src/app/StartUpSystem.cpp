#include "app/StartUpSystem.h"

#include "app/ParameterFile.h"
#include "foundation/core/CommandLine.h"
#include "foundation/core/OsFlags.h"
#include "foundation/core/System.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/process/Privileges.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"
#include "system/Process.h"
#include "system/ShellRoutines.h"
#include "system/SkipUACTask.h"
#include "system/StartUpSwitches.h"
#include "ui/SplashScreen.h"

#include <shlobj.h>

namespace zub {

namespace {

std::wstring ParameterFilePath()
{
    return TGlobalOptions::GetParameterFilePath(cParameterFileName);
}

std::wstring ElevationTaskName()
{
    return TSkipUACTask::CreateUserTaskName(TSkipUACTask::cElevationTask);
}

} // namespace

void InstallElevationTaskRemoval(bool pInstall)
{
    TGlobalOptions::SetElevationTaskRemoval(
        pInstall ? std::function<void()>([] { TSkipUACTask::Delete(ElevationTaskName(), true); }) : nullptr);
}

TStartUpSystem::~TStartUpSystem() = default;

bool TStartUpSystem::IsAdministrator()
{
    return IsUserAnAdmin() != FALSE;
}

bool TStartUpSystem::HasLimitedAdministratorToken()
{
    return TProcess::GetElevationType(GetCurrentProcess(), false) == TElevationType::elLimited;
}

bool TStartUpSystem::IsVistaOrLater()
{
    return IsVistaOrHigher();
}

std::wstring TStartUpSystem::ProcessCommandLine()
{
    return TCommandLineText::Current();
}

void TStartUpSystem::ShowElevationError()
{
    TDialog::ShowUACElevationError();
}

void TStartUpSystem::Uninstall()
{
    TGlobalOptions::ProcessUninstall();
}

bool TStartUpSystem::HandleStandardSwitches()
{
    // The program family's mail switches and the certificate installation are handled here, on the process's own
    // command line only: the hand-over file never reaches them.
    return HandleStartUpSwitches();
}

bool TStartUpSystem::HandOverToRunningInstance()
{
    fInstance = std::make_unique<TOneInstance>();
    fInstance->SetMainFormClassName(L"TMainForm");
    fInstance->SetUniqueInstanceIdentifier(Application().Title());
    fInstance->SetRaisePriorInstance(true);
    fInstance->SetTerminate(FindWindowW(Application().Title().c_str(), nullptr) != nullptr);
    fInstance->Loaded();
    fInstance->SetSwitchToolToApplicationFlag(true);
    Application().ProcessMessages();
    return Application().Terminated();
}

void TStartUpSystem::ReleaseInstance()
{
    fInstance.reset();
}

bool TStartUpSystem::ElevationTaskExists()
{
    return TSkipUACTask::CheckIfExists(ElevationTaskName(), true);
}

bool TStartUpSystem::RunElevationTask()
{
    return TSkipUACTask::Execute(ElevationTaskName(), true);
}

void TStartUpSystem::DeleteTask(std::wstring_view pTaskName)
{
    TSkipUACTask::Delete(TSkipUACTask::CreateUserTaskName(pTaskName), true);
}

bool TStartUpSystem::WriteParameterFile(std::wstring_view pCommandLine)
{
    return TParameterFile::Write(ParameterFilePath(), pCommandLine);
}

std::wstring TStartUpSystem::TakeParameterFile()
{
    return TParameterFile::Take(ParameterFilePath()).value_or(std::wstring());
}

void TStartUpSystem::DeleteParameterFile()
{
    TParameterFile::Delete(ParameterFilePath());
}

bool TStartUpSystem::StartElevated(std::wstring_view pParameters)
{
    return zub::StartElevated(ProgramPath(), pParameters, true, false);
}

void TStartUpSystem::CreateAutoStart()
{
    TGlobalOptions::CreateAutoStartRegKey();
}

void TStartUpSystem::DeleteAutoStart()
{
    TGlobalOptions::DeleteAutoStartRegKey();
}

void TStartUpSystem::SetExplorerEntry(bool pCreate, std::wstring_view pKey, std::wstring_view pCommand,
                                      std::wstring_view pCaption, std::wstring_view pIcon, bool pSingleSelection)
{
    TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(pCreate, pKey, pCommand, pCaption, pIcon, pSingleSelection);
}

std::wstring TStartUpSystem::ProgramPath()
{
    return TSystem::GetExecutingFile();
}

void TStartUpSystem::InitSplashScreen()
{
    TSplashScreen::InitSplashScreen();
}

void TStartUpSystem::ShowSplashScreen()
{
    TSplashScreen::Show();
}

void TStartUpSystem::RequestBackupPrivilege()
{
    TPrivilege::GetBackupPrivilege();
}

} // namespace zub
