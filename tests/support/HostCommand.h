// Runs a program of the Linux host from a test under Wine, to look at our results from outside Windows.
#pragma once

#include <string>
#include <vector>

namespace zub {

struct THostResult {
    DWORD ExitCode;
    /// Standard output and standard error together, as UTF-8.
    std::string Output;
};

/// Runs pArguments[0], found on the host's usual search path, with the other arguments, and waits for it at most
/// pTimeoutMilliseconds, rounded up to seconds (then ends it and throws EOSError with WAIT_TIMEOUT). Wine starts such
/// a program directly, outside the prefix; this exists only under Wine, so only in tests. Throws EOSError when the
/// program can't be started.
THostResult RunOnHost(const std::vector<std::wstring>& pArguments, DWORD pTimeoutMilliseconds = 60000);

/// The host path of a Windows path ("Z:\tmp\x" gives "/tmp/x"); throws EOSError outside Wine.
std::wstring HostPathOfWindowsPath(const std::wstring& pWindowsPath);

/// The Windows path by which Wine reaches a host path ("/tmp/x" gives "Z:\tmp\x" in a default prefix).
std::wstring WindowsPathOfHostPath(const std::wstring& pHostPath);

} // namespace zub
