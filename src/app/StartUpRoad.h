// The program's start-up road: before any window exists it decides, in a fixed order, whether this process may run,
// whether it only uninstalls, whether another instance takes over its command line, whether it relaunches itself
// with administrator rights, which install and delete switches it applies, and whether it ends without a window.
// The decision runs over IStartUpSystem, which the program fills with the platform and tests with a fake.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// The facts the road decides on and the steps it takes. Main thread.
class IStartUpSystem {
public:
    virtual ~IStartUpSystem() = default;

    // Facts.
    /// The shell reports administrator rights for this process.
    virtual bool IsAdministrator() = 0;
    /// The process runs with the filtered token of an administrator: the elevation task would give it rights.
    virtual bool HasLimitedAdministratorToken() = 0;
    virtual bool IsVistaOrLater() = 0;
    /// The command line as Windows reports it, with the program path.
    virtual std::wstring ProcessCommandLine() = 0;

    // Steps.
    virtual void ShowElevationError() = 0;
    virtual void Uninstall() = 0;
    /// The standard switches of the program family (mail, certificate installation); true when they end the run.
    virtual bool HandleStandardSwitches() = 0;
    /// Makes the single-instance object and runs its test; true when another instance takes over.
    virtual bool HandOverToRunningInstance() = 0;
    /// Frees the single-instance object, closing the mutex this process made, before it relaunches itself.
    virtual void ReleaseInstance() = 0;
    virtual bool ElevationTaskExists() = 0;
    /// True when the task started, or may still start: then no relaunch through the prompt follows.
    virtual bool RunElevationTask() = 0;
    virtual void DeleteTask(std::wstring_view pTaskName) = 0;
    /// The "parameters" file: written for the task's instance, read once and deleted at once by it.
    virtual bool WriteParameterFile(std::wstring_view pCommandLine) = 0;
    /// The file's text, deleted at once; empty when there is none or it is refused.
    virtual std::wstring TakeParameterFile() = 0;
    virtual void DeleteParameterFile() = 0;
    /// Relaunch through the elevation prompt; false when declined or failed.
    virtual bool StartElevated(std::wstring_view pParameters) = 0;
    virtual void CreateAutoStart() = 0;
    virtual void DeleteAutoStart() = 0;
    /// (create, key, command, caption, icon, single selection), as the options write Explorer's entries.
    virtual void SetExplorerEntry(bool pCreate, std::wstring_view pKey, std::wstring_view pCommand,
                                  std::wstring_view pCaption, std::wstring_view pIcon, bool pSingleSelection) = 0;
    /// The executable's full path.
    virtual std::wstring ProgramPath() = 0;
    virtual void InitSplashScreen() = 0;
    virtual void ShowSplashScreen() = 0;
    virtual void RequestBackupPrivilege() = 0;
};

/// How a start ended; every way but srMainWindow ends the process with exit code 0.
enum class TStartUpExit {
    srElevationError,
    srUninstalled,
    srStandardSwitches,
    srHandedOver,
    srRelaunchedByTask,
    srRelaunchedByPrompt,
    srSwitchesApplied,
    srMainWindow
};

/// The main window's state at its creation.
enum class TStartWindowState { swFront, swNormal, swMinimized };

struct TStartUpResult {
    TStartUpExit Exit = TStartUpExit::srMainWindow;
    /// The command line the switches were found in: the "parameters" file's text when this start read it, else the
    /// process's own. The main window takes its switches from it.
    std::wstring CommandLine;
    TStartWindowState WindowState = TStartWindowState::swFront;
};

/// The texts of the road.
namespace startup_text {
inline constexpr std::wstring_view cSearchWith = L"Search with Brisklocate";
inline constexpr std::wstring_view cStart = L"Start Brisklocate";
} // namespace startup_text

/// The application title; it names the window class, the mutex's program, the tasks and the settings folder.
inline constexpr std::wstring_view cProgramTitle = L"Brisklocate";
inline constexpr std::wstring_view cParameterFileName = L"parameters";
inline constexpr std::wstring_view cDoNotElevate = L"/DO_NOT_ELEVATE";

/// The command of the program's Explorer entry pEntry ("Brisklocate2" searches the folder clicked on, any other starts
/// the program without arguments), for the executable pProgram. The start-up switches and the window's menu write the
/// same.
std::wstring ExplorerEntryCommand(std::wstring_view pEntry, std::wstring_view pProgram);

/// Runs the road up to the creation of the main window.
TStartUpResult RunStartUpRoad(IStartUpSystem& pSystem);

} // namespace zub
