// The platform behind the start-up road: the shell's administrator test, the token, the options' install
// switches, the elevation task, the single-instance object and the splash screen.
#pragma once

#include "app/SingleInstance.h"
#include "app/StartUpRoad.h"

#include <memory>

namespace zub {

/// The options' uninstall deletes the elevation task through the task helper (pInstall), or not at all.
void InstallElevationTaskRemoval(bool pInstall);

/// Owns the single-instance object of the run; destroying it ends the hand-over or closes the mutex.
class TStartUpSystem final : public IStartUpSystem {
public:
    TStartUpSystem() = default;
    TStartUpSystem(const TStartUpSystem&) = delete;
    TStartUpSystem& operator=(const TStartUpSystem&) = delete;
    ~TStartUpSystem() override;

    bool IsAdministrator() override;
    bool HasLimitedAdministratorToken() override;
    bool IsVistaOrLater() override;
    std::wstring ProcessCommandLine() override;
    void ShowElevationError() override;
    void Uninstall() override;
    bool HandleStandardSwitches() override;
    bool HandOverToRunningInstance() override;
    void ReleaseInstance() override;
    bool ElevationTaskExists() override;
    bool RunElevationTask() override;
    void DeleteTask(std::wstring_view pTaskName) override;
    bool WriteParameterFile(std::wstring_view pCommandLine) override;
    std::wstring TakeParameterFile() override;
    void DeleteParameterFile() override;
    bool StartElevated(std::wstring_view pParameters) override;
    void CreateAutoStart() override;
    void DeleteAutoStart() override;
    void SetExplorerEntry(bool pCreate, std::wstring_view pKey, std::wstring_view pCommand, std::wstring_view pCaption,
                          std::wstring_view pIcon, bool pSingleSelection) override;
    std::wstring ProgramPath() override;
    void InitSplashScreen() override;
    void ShowSplashScreen() override;
    void RequestBackupPrivilege() override;

private:
    std::unique_ptr<TOneInstance> fInstance;
};

} // namespace zub
