// The question that the file routines ask before they delete all content of a drive or share root, shown as a
// confirmation dialog.
#pragma once

namespace zub {

/// Makes the file routines' root-deletion question a confirmation dialog with Yes and No (default No), shown through
/// the installed dialogs from any thread; pInstall false restores the answer No without asking. Set at start-up.
void InstallRootDeletionConfirmation(bool pInstall);

} // namespace zub
