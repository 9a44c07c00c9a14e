// Lets a test wait for something that happens through the message queue or the main-thread queue.
#pragma once

#include <chrono>
#include <functional>

namespace zub {

/// Dispatches the calling thread's window messages and runs its pending main-thread calls until pCondition holds
/// or pTimeout has passed; answers whether the condition held. Measures with the system's tick count, not the
/// installed clock, so that a test's fake clock can't make it wait for ever. Only on the main thread.
bool PumpUntil(const std::function<bool()>& pCondition,
               std::chrono::milliseconds pTimeout = std::chrono::milliseconds(5000));

/// Dispatches messages and main-thread calls for pDuration, whatever happens.
void PumpFor(std::chrono::milliseconds pDuration);

} // namespace zub
