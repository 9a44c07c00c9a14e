// The system-restore entry points of "SRCLIENT.DLL", loaded from the system folder at start-up and kept for the life
// of the process.
#pragma once

#include "platform/runtime/WinApi.h"

namespace zub {

/// Initialize and Finalize run on the main thread, in the start-up and shutdown lists.
class TSystemRestorePoint {
public:
    using TSetRestorePoint = BOOL(WINAPI*)(void* pRestorePointSpec, void* pStatus);
    using TRemoveRestorePoint = DWORD(WINAPI*)(DWORD pSequenceNumber);

    /// Writes a message when the library or an entry point is missing.
    static void Initialize();
    static void Finalize();
    static bool Loaded() noexcept;
    /// Null when missing.
    static TSetRestorePoint SetRestorePoint() noexcept;
    static TRemoveRestorePoint RemoveRestorePoint() noexcept;
};

} // namespace zub
