// The scheduled task that starts the program with the highest rights its user has, so that a start without rights
// need not show the elevation prompt, and the filter that lets an elevated window hear a message of lower rights.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zub {

/// Class operations over the tasks of the Task Scheduler, through its tool "schtasks.exe" of the system folder,
/// started hidden and waited for (at most cToolTimeoutMs). Main thread.
class TSkipUACTask {
public:
    TSkipUACTask() = delete;

    static constexpr std::wstring_view cElevationTask = L"SkipUAC";
    static constexpr std::wstring_view cDefinitionFileName = L"SkipUAC.xml";
    static constexpr unsigned cToolTimeoutMs = 20000;

    /// How a run of the tool ended. A tool that did not end in time was stopped then, and its end waited for; it
    /// may have done its work before.
    struct TToolRun {
        enum class TEnd : uint8_t { NotStarted, Exited, TimedOut };
        TEnd End = TEnd::NotStarted;
        unsigned long ExitCode = 0;
        bool AnsweredZero() const noexcept { return End == TEnd::Exited && ExitCode == 0; }
    };
    /// Runs the tool with these arguments. Replaceable for tests (Wine's tool answers 0 to "/run" without starting
    /// anything).
    using TTool = std::function<TToolRun(const std::wstring& pArguments)>;
    /// An empty tool restores the system's own.
    static void SetTool(TTool pTool);

    /// Application title + "_" + pTaskName + "_" + the logged-on user's name.
    static std::wstring CreateUserTaskName(std::wstring_view pTaskName);
    /// With pHasAppFolder: the folder (pFolderName, else the title), "\" and the task name; else the task name. An
    /// empty task name is the title.
    static std::wstring FullTaskName(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName);
    /// Where "SkipUAC.xml" goes: beside the executable when portable, else the user's folder of pAppName.
    static std::wstring DefinitionFilePath(std::wstring_view pAppName, bool pIsPortable);
    /// The task definition: a task of pUserId (domain\user) that runs the quoted pCommandPath with the highest
    /// rights available, without arguments. pDate is local time "yyyy-mm-ddThh:mm:ss".
    static std::wstring DefinitionXml(std::wstring_view pDate, std::wstring_view pAuthor, std::wstring_view pUserId,
                                      std::wstring_view pCommandPath);

    /// Registers the task from a freshly written "SkipUAC.xml", which stays held against change until the tool
    /// has ended. Empty pAppName: the title; empty pAppPath: this executable. True when the tool answered 0.
    static bool Create(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pAppName = {},
                       std::wstring_view pAppPath = {}, bool pIsPortable = false);
    /// Starts the task; true when the tool answered 0, and also when it did not end in time: the Task Scheduler
    /// may have taken the request before the tool was stopped, so the task may still start, and a start of another
    /// kind would make a second elevated instance.
    static bool Execute(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName = {});
    /// True when the tool answered 0 (a missing task gives 1).
    static bool Delete(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName = {});
    /// Whether the Task Scheduler keeps the task: its file below the system folder's "Tasks".
    static bool CheckIfExists(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName = {});
};

/// Lets a window of an elevated process receive one message from processes of lower integrity.
class TWindowsMessageFilter {
public:
    TWindowsMessageFilter() = delete;
    /// Windows 7 and later: for pWindow alone; Vista: for the whole process; older: false without a call.
    static bool ChangeFilter(HWND pWindow, unsigned pMessage, bool pAllow);
};

} // namespace zub
