// What the file routines need from higher layers, installed once at start-up: the question before all content of
// a drive or share root is deleted, and the backup privilege. Until then the safe answer holds: No.
#pragma once

#include <functional>
#include <string_view>

namespace zub {

/// Shows pTitle and pText with the buttons Yes and No (default No); true only for Yes. May be called on any thread.
using TConfirmRootDeletion = std::function<bool(std::wstring_view pTitle, std::wstring_view pText)>;

/// Installed by start-up before any worker runs; an empty function restores the default (No).
void SetRootDeletionConfirmation(TConfirmRootDeletion pConfirm);
/// Asks whether every entry of pRoot may be deleted.
bool ConfirmRootDeletion(std::wstring_view pRoot);

/// Asks for the backup privilege after an access-denied error; the installed call keeps to the privilege's
/// throttle. Without one nothing is asked.
void SetBackupPrivilegeRequest(std::function<void()> pRequest);
void RequestBackupPrivilege();

} // namespace zub
