// The calling thread's error mode for one scope, so that a drive without a disk answers with an error instead of
// a box asking for the disk.
#pragma once

#include "platform/runtime/WinApi.h"

namespace zub {

/// The calling thread's error mode for one scope; other threads keep theirs. By default the system's
/// critical-error boxes and the box for files it cannot open stay off.
class TThreadErrorMode {
public:
    explicit TThreadErrorMode(DWORD pMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX) noexcept
    {
        SetThreadErrorMode(pMode, &fPrevious);
    }
    ~TThreadErrorMode() { SetThreadErrorMode(fPrevious, nullptr); }
    TThreadErrorMode(const TThreadErrorMode&) = delete;
    TThreadErrorMode& operator=(const TThreadErrorMode&) = delete;

private:
    DWORD fPrevious = 0;
};

} // namespace zub
