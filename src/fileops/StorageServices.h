// Installs the storage services of the file operations at start-up and removes them at shutdown: the shadow-copy
// providers with the file routines' shadow-copy test, the system-restore entry points and the disc burner.
#pragma once

namespace zub {

/// Main thread, in the start-up list (true) and the shutdown list (false).
void InstallStorageServices(bool pInstall);

} // namespace zub
