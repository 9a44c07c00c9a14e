// Starts one of the small programs that the build puts beside the test programs, for tests that need a second
// process of their own.
#pragma once

#include "platform/runtime/WinApi.h"

#include <string>

namespace zub {

/// Runs pProgram (a file name in the test programs' folder) with pArguments and waits for it at most pTimeoutMs; its
/// exit code, 1000 + the system's error code when it could not be started, or STILL_ACTIVE when it did not end in
/// time (it is ended then).
DWORD RunChildProgram(const std::wstring& pProgram, const std::wstring& pArguments, DWORD pTimeoutMs = 60000);

} // namespace zub
