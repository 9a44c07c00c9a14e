// Lets the drive checks of the file layer reconnect a network drive through the shell, which asks for credentials
// or connects the drive again when a browser enters it.
#pragma once

#include <optional>
#include <string_view>

namespace zub {

/// On the main thread while a form of the program is active: a browser with error messages enters pPath and takes
/// one step; true when an object was found and the drive then reports its free space. nullopt elsewhere. An
/// exception of the browser passes to the caller.
std::optional<bool> ReconnectDriveThroughShell(std::wstring_view pPath);
/// Installs (or with false removes) the reconnection in the file layer's drive checks; start-up and shut-down.
void InstallDriveReconnection(bool pInstall);

} // namespace zub
