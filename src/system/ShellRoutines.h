// Two ways of handing a path or a program to the shell: showing a path selected in an Explorer window, and starting
// a program elevated.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zub {

/// The shell calls these routines make, replaceable as a whole (tests install fakes); the defaults are the system's.
struct TShellRoutineHooks {
    /// Opens the path's folder in Explorer with the item selected; True when the shell did so.
    std::function<bool(std::wstring_view pPath)> OpenFolderAndSelect;
    /// TProcess::Start.
    std::function<bool(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                       std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)>
        Start;
};
/// Empty members keep the system's calls.
void SetShellRoutineHooks(TShellRoutineHooks pHooks);

/// The path selected in an Explorer window; when the shell cannot do that, its existing parent folder opened in
/// Explorer. False when neither works.
bool SelectInWindowsExplorer(std::wstring_view pPath);
/// Starts pFileName elevated ("runas"), in its own folder, waiting unless pNoWait. An empty pFileName is this
/// program, and then empty pParameters are its own command-line parameters.
bool StartElevated(std::wstring_view pFileName, std::wstring_view pParameters, bool pNoWait, bool pHideWindow);

} // namespace zub
