// The program's start-up and shutdown: two explicit lists of steps that install the real services in place of the
// lower layers' safe defaults, run in order on the main thread.
#pragma once

namespace zub {

/// Runs before the first window exists.
void StartUp();
/// Undoes StartUp in reverse order, after the message loop has ended.
void ShutDown() noexcept;

} // namespace zub
