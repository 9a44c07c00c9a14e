// The time as the program reads it: the system's clock in the product, a settable one in tests.
#pragma once

#include "platform/runtime/DateTime.h"

#include <cstdint>

namespace zub {

/// Tells the current time. Every caller that measures an age or a delay asks the installed clock, never the system
/// directly, so that tests can move time on. Implementations are safe to call from any thread.
class IClock {
public:
    virtual ~IClock() = default;
    /// Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t TickCount() const = 0;
    /// The current time in UTC.
    virtual FILETIME SystemTime() const = 0;
};

/// The installed clock; the system's own until SetClock installs another.
IClock& Clock() noexcept;

/// Installs pClock (not owned; it must outlive its installation) and returns the clock it replaces. nullptr installs
/// the system's clock again. Meant for start-up and tests, not for swapping while other threads read the time.
IClock* SetClock(IClock* pClock) noexcept;

/// The local time by the installed clock, which tests may move (Now reads the system's own).
TDateTime ClockNow();

/// The clock that reads GetTickCount64 and GetSystemTimePreciseAsFileTime.
IClock& SystemClock() noexcept;

} // namespace zub
