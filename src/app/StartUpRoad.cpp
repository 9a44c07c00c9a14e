#include "app/StartUpRoad.h"

#include "foundation/core/CommandLine.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/CommandLine.h"

namespace zub {

namespace {

constexpr std::wstring_view cSearchFolderEntry = L"Brisklocate2";
constexpr std::wstring_view cStartEntry = L"Brisklocate1";
constexpr std::wstring_view cOldTasks[] = {L"SkipUAC", L"autostart", L"shortcut"};
/// Each of these ends the run without a window.
constexpr std::wstring_view cWindowlessSwitches[] = {L"INSTALL_AUTOSTART", L"DELETE_AUTOSTART", L"INSTALL_CONTEXT_MENU",
                                                     L"DELETE_CONTEXT_MENU"};

/// The road's switches, looked up in the effective command line.
class TSwitches {
public:
    explicit TSwitches(std::wstring_view pCommandLine) : fCommandLine(pCommandLine) {}
    bool Has(std::wstring_view pSwitch) const { return TCommandLineParser::FindSwitch(pSwitch, fCommandLine); }

private:
    std::wstring_view fCommandLine;
};

TStartUpResult Ended(TStartUpExit pExit, std::wstring pCommandLine = {})
{
    return {.Exit = pExit, .CommandLine = std::move(pCommandLine)};
}

/// The relaunch through the elevation prompt, always with the process's own parameters.
void RelaunchThroughPrompt(IStartUpSystem& pSystem, std::wstring_view pProcessCommandLine)
{
    pSystem.ReleaseInstance();
    pSystem.StartElevated(TCommandLineText::WithoutProgram(pProcessCommandLine) + L" " + std::wstring(cDoNotElevate));
}

void ApplyEntrySwitches(IStartUpSystem& pSystem, const TSwitches& pSwitches)
{
    if (pSwitches.Has(L"DELETE_OLD_TASKS")) {
        for (const std::wstring_view task : cOldTasks)
            pSystem.DeleteTask(task);
        pSystem.SetExplorerEntry(false, cProgramTitle, {}, {}, {}, false);
    }
    if (pSwitches.Has(L"INSTALL_AUTOSTART"))
        pSystem.CreateAutoStart();
    else if (pSwitches.Has(L"DELETE_AUTOSTART"))
        pSystem.DeleteAutoStart();
    const std::wstring program = pSystem.ProgramPath();
    if (pSwitches.Has(L"INSTALL_SEARCH_CONTEXT_MENU"))
        pSystem.SetExplorerEntry(true, cSearchFolderEntry, ExplorerEntryCommand(cSearchFolderEntry, program),
                                 startup_text::cSearchWith, program, true);
    else if (pSwitches.Has(L"DELETE_SEARCH_CONTEXT_MENU"))
        pSystem.SetExplorerEntry(false, cSearchFolderEntry, {}, {}, {}, false);
    if (pSwitches.Has(L"INSTALL_APPSTART_CONTEXT_MENU"))
        pSystem.SetExplorerEntry(true, cStartEntry, ExplorerEntryCommand(cStartEntry, program), startup_text::cStart,
                                 program, true);
    else if (pSwitches.Has(L"DELETE_APPSTART_CONTEXT_MENU"))
        pSystem.SetExplorerEntry(false, cStartEntry, {}, {}, {}, false);
}

} // namespace

std::wstring ExplorerEntryCommand(std::wstring_view pEntry, std::wstring_view pProgram)
{
    std::wstring quotedProgram = L"\"" + std::wstring(pProgram) + L"\"";
    if (pEntry == cSearchFolderEntry)
        return quotedProgram + L" /LIMITTODIR \"%1\"";
    // The start entry starts the program without arguments: its command is the program alone.
    return quotedProgram;
}

TStartUpResult RunStartUpRoad(IStartUpSystem& pSystem)
{
    const std::wstring processCommandLine = pSystem.ProcessCommandLine();
    const bool administrator = pSystem.IsAdministrator();
    const bool vista = pSystem.IsVistaOrLater();

    // The program family's standard switches come first of all: the certificate installation, and the mail that
    // an elevated copy hands to this one, which runs without rights and must not be handed on or stopped.
    if (pSystem.HandleStandardSwitches())
        return Ended(TStartUpExit::srStandardSwitches);
    if ((TCommandLineParser::FindSwitch(L"DO_NOT_ELEVATE", processCommandLine) || !vista) && !administrator) {
        pSystem.ShowElevationError();
        return Ended(TStartUpExit::srElevationError);
    }
    if (FindCmdLineSwitch(SplitCommandLine(processCommandLine), L"UNINSTALL_ALL")) {
        pSystem.Uninstall();
        return Ended(TStartUpExit::srUninstalled);
    }
    if (pSystem.HandOverToRunningInstance())
        return Ended(TStartUpExit::srHandedOver);

    // Only an administrator's filtered token gains rights through the task; for a standard user its instance
    // would lack them again and run the task once more.
    if (vista && !administrator && pSystem.HasLimitedAdministratorToken() && pSystem.ElevationTaskExists()) {
        const bool written = pSystem.WriteParameterFile(processCommandLine);
        pSystem.ReleaseInstance();
        if (written && pSystem.RunElevationTask())
            return Ended(TStartUpExit::srRelaunchedByTask);
        pSystem.DeleteParameterFile();
        RelaunchThroughPrompt(pSystem, processCommandLine);
        return Ended(TStartUpExit::srRelaunchedByPrompt);
    }

    // The task starts the program without arguments; a start with arguments never obeys a leftover file.
    std::wstring commandLine = processCommandLine;
    if (administrator && TCommandLineText::WithoutProgram(processCommandLine).empty())
        if (std::wstring handedOver = pSystem.TakeParameterFile(); !handedOver.empty())
            commandLine = std::move(handedOver);
    const TSwitches switches(commandLine);

    ApplyEntrySwitches(pSystem, switches);
    for (const std::wstring_view windowless : cWindowlessSwitches)
        if (switches.Has(windowless))
            return Ended(TStartUpExit::srSwitchesApplied, commandLine);

    const bool quiet = switches.Has(L"MINIMIZED") || switches.Has(L"TRAY");
    if (!quiet)
        pSystem.InitSplashScreen();
    if (vista && !administrator) {
        RelaunchThroughPrompt(pSystem, processCommandLine);
        return Ended(TStartUpExit::srRelaunchedByPrompt, commandLine);
    }
    if (!quiet)
        pSystem.ShowSplashScreen();
    if (!switches.Has(L"DisableRightsElevation"))
        pSystem.RequestBackupPrivilege();

    TStartUpResult result{.Exit = TStartUpExit::srMainWindow, .CommandLine = commandLine};
    if (switches.Has(L"TRAY"))
        result.WindowState = TStartWindowState::swMinimized;
    else if (switches.Has(L"MINIMIZED"))
        result.WindowState = TStartWindowState::swNormal;
    return result;
}

} // namespace zub
