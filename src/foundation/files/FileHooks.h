// What the file routines need from higher layers, installed once at start-up: the question before all content of
// a drive or share root is deleted, the backup privilege, a wait that keeps the main thread serving and the test
// whether a shadow copy belongs to a volume. Until then the safe answer holds: No, nothing asked, a plain wait, no.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

/// The wait of a retry: installed, it runs the pending synchronised calls when made on the main thread, so that a
/// worker blocked in one is not held up; without one a plain Sleep.
void SetFileRoutineWait(std::function<void(uint32_t)> pWait);
void WaitInFileRoutine(uint32_t pMilliseconds);

/// Whether pShadowCopyRoot (\\?\GLOBALROOT\Device\...) is a shadow copy of pPath's volume. Any thread.
using TShadowCopyTest = std::function<bool(const std::wstring& pShadowCopyRoot, const std::wstring& pPath)>;
/// An empty test restores the default, which answers false.
void SetShadowCopyTest(TShadowCopyTest pTest);
bool ContainsShadowCopy(const std::wstring& pShadowCopyRoot, const std::wstring& pPath);

} // namespace zub
