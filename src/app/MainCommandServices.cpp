// What the main window's commands ask of the system: the elevation task, auto-start and the Explorer entries.
#include "app/MainCommands.h"
#include "app/StartUpRoad.h"

#include "foundation/core/OsFlags.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/CommandLine.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"
#include "system/SkipUACTask.h"
#include "ui/ControlRoutines.h"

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

} // namespace zub
