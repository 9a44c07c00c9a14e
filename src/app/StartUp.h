// The program's start-up and shutdown: two explicit lists of steps that install the real services in place of the
// lower layers' safe defaults, run in order on the main thread.
#pragma once

#include <string>

namespace zub {

enum class TStartWindowState;

/// Runs before the first window exists: installs the services, then runs the start-up road. A start that the road
/// ends (another instance took over, a relaunch, an uninstall, switches without a window) ends the process here,
/// with exit code 0; otherwise the main window follows.
void StartUp();
/// Undoes StartUp in reverse order, after the message loop has ended; frees the single-instance object first.
void ShutDown() noexcept;
/// The command line that the main window takes its switches from: the "parameters" file's text when this start
/// read it, else the process's own.
const std::wstring& StartUpCommandLine() noexcept;
/// How the main window starts: minimised ("TRAY"), normal ("MINIMIZED") or brought to the front.
TStartWindowState StartUpWindowState() noexcept;

} // namespace zub
