// Holds the locks that the end of the process needs, so that a thread killed meanwhile cannot die holding one.
#pragma once

#include "platform/runtime/WinApi.h"

#include <vector>

namespace zub {

/// While it lives, the calling thread owns the loader's lock and the lock of every heap of the process, taken in
/// that order (the order in which the system's own code nests them). A thread that TerminateThread ends meanwhile
/// is then in none of them: killed inside one, it would leave it owned for ever, and the process's end (which
/// takes the loader's lock first) or any later allocation would wait for it. Waits for a thread that holds one of
/// them to leave it; held only for a moment. Any thread.
class TProcessEndLocks {
public:
    TProcessEndLocks() noexcept;
    TProcessEndLocks(const TProcessEndLocks&) = delete;
    TProcessEndLocks& operator=(const TProcessEndLocks&) = delete;
    ~TProcessEndLocks();

    /// Whether the loader's lock is held: false where the system offers no way to take it.
    bool HoldsLoaderLock() const noexcept { return fLoaderCookie != 0; }
    /// How many heaps are locked.
    size_t LockedHeaps() const noexcept { return fHeaps.size(); }

private:
    ULONG_PTR fLoaderCookie = 0;
    std::vector<HANDLE> fHeaps;
};

} // namespace zub
