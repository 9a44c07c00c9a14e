// The basic system queries that everything else builds on: the tick count and the running executable.
#pragma once

#include <cstdint>
#include <string>

namespace zub {

class TSystem {
public:
    /// Milliseconds since an arbitrary start, as the installed clock tells them.
    static uint64_t TickCount() noexcept;
    /// True while fewer than pTimeSpan ms have passed since pStartTickCount.
    static bool IsTimeElapsed(uint64_t pStartTickCount, uintptr_t pTimeSpan) noexcept;
    /// Full path of the running executable.
    static std::wstring GetExecutingFile();
    /// Its folder, without trailing backslash.
    static std::wstring GetExecutableDir();
    /// 5, 53, 64 and 65: access denied, network path not found, network name deleted, network access denied.
    static bool IsAccessDeniedError(DWORD pErrorCode) noexcept;
    /// The operating system as text: "Windows (Version 10.0, Build 19045, 64-bit Edition)".
    static std::wstring GetOSDescription();
};

} // namespace zub
