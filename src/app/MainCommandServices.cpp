// What the main window's commands ask of the system: the elevation task, auto-start and the Explorer entries.
#include "app/MainCommands.h"
#include "app/StartUpRoad.h"

#include "foundation/core/OsFlags.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"
#include "system/SkipUACTask.h"
#include "ui/ControlRoutines.h"

#include <thread>

namespace zub {

namespace {

constexpr wchar_t cRunKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
/// Beside the executable, the settings file makes the program portable.
constexpr wchar_t cPortableSettings[] = L"Settings.xml";

} // namespace

TCommandServices TCommandServices::System()
{
    return {
        .ElevationTaskExists =
            [] {
                return TSkipUACTask::CheckIfExists(TSkipUACTask::CreateUserTaskName(TSkipUACTask::cElevationTask),
                                                   true);
            },
        .SetElevationTask =
            [](bool pCreate) {
                // Called beside the main thread: the tool is waited for.
                const std::wstring task = TSkipUACTask::CreateUserTaskName(TSkipUACTask::cElevationTask);
                if (pCreate)
                    TSkipUACTask::Create(
                        task, true, {}, {},
                        FileExistsLong(TPath::Combine(TPath::ExtractFilePath(ParamStr(0)), cPortableSettings)));
                else
                    TSkipUACTask::Delete(task, true);
            },
        .AutoStartExists =
            [] { return TRegUtils::GetKeyExists(cRunKey + Application().Title(), TGlobalOptions::UserRegistryRoot()); },
        .SetAutoStart =
            [](bool pCreate) {
                if (pCreate)
                    TGlobalOptions::CreateAutoStartRegKey();
                else
                    TGlobalOptions::DeleteAutoStartRegKey();
            },
        .ExplorerEntryExists =
            [](std::wstring_view pEntry) { return TGlobalOptions::HasExplorerContextMenuEntry(pEntry); },
        .SetExplorerEntry =
            [](bool pCreate, std::wstring_view pEntry) {
                const std::wstring program = ParamStr(0);
                TGlobalOptions::SetExplorerContextMenuEntry(
                    pCreate, pEntry, ExplorerEntryCommand(pEntry, program),
                    pEntry == TGlobalOptions::cSearchFolderEntry ? startup_text::cSearchWith : startup_text::cStart,
                    program, true);
            },
        .ElevationTaskAvailable = [] { return IsVistaOrHigher(); },
    };
}

bool TMainCommands::ElevationTaskExists() const
{
    return fServices.ElevationTaskExists && fServices.ElevationTaskExists();
}

void TMainCommands::ToggleExplorerEntry(std::wstring_view pEntry)
{
    fServices.SetExplorerEntry(!fServices.ExplorerEntryExists(pEntry), pEntry);
}

void TMainCommands::ToggleElevationTask()
{
    if (!fServices.SetElevationTask || fElevationTaskBusy)
        return;
    fElevationTaskBusy = true;
    Action(L"SkipUACAction").SetEnabled(false);
    // The Task Scheduler's tool may take seconds: it runs beside the window, which goes on answering, and the
    // action comes back when the tool has ended. The commands wait for that thread when they go.
    if (fElevationTaskThread.joinable())
        fElevationTaskThread.join();
    fElevationTaskThread = std::thread([change = fServices.SetElevationTask, create = !ElevationTaskExists(),
                                        alive = std::weak_ptr<bool>(fAlive), target = this]() noexcept {
        try {
            change(create);
        } catch (...) {
            // The task's state is read again from the system below; that is what the menu shows.
        }
        TMainThread::Queue(
            [alive, target] {
                if (!alive.expired())
                    target->ElevationTaskChanged();
            },
            target);
    });
}

void TMainCommands::ElevationTaskChanged()
{
    fElevationTaskBusy = false;
    Action(L"SkipUACAction").Update();
}

void TMainCommands::ToggleAutoStart()
{
    fServices.SetAutoStart(!fServices.AutoStartExists());
}

} // namespace zub
