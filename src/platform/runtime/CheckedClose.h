// Closing a kernel handle where the caller must learn whether the system closed it.
#pragma once

#include "platform/runtime/Handle.h"

namespace zub {

/// Closes the handle that pHandle owns and tells whether the system closed it; pHandle owns nothing afterwards
/// either way. An empty owner closes nothing and answers true. On false, GetLastError() tells why.
[[nodiscard]] inline bool CloseChecked(TKernelHandle& pHandle) noexcept
{
    const HANDLE handle = pHandle.Release();
    return !handle || ::CloseHandle(handle) != FALSE;
}

} // namespace zub
