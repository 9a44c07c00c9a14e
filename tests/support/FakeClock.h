// A clock for tests that stands still until the test moves it.
#pragma once

#include "platform/runtime/Clock.h"

#include <atomic>
#include <cstdint>

namespace zub {

/// Installs itself as the program's clock for its lifetime and restores the previous one afterwards. Starts at a
/// fixed, plausible time (2024-03-01 12:00 UTC, tick 1,000,000) so that results don't depend on the day a test runs.
class TFakeClock final : public IClock {
public:
    TFakeClock();
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;
    ~TFakeClock() override;

    std::uint64_t TickCount() const override { return fTicks.load(); }
    FILETIME SystemTime() const override;

    /// Moves both the tick count and the system time on.
    void Advance(std::uint64_t pMilliseconds);
    /// Sets the system time alone; the tick count, which never goes back, stays.
    void SetSystemTime(const SYSTEMTIME& pUtc);

private:
    std::atomic<std::uint64_t> fTicks;
    std::atomic<std::uint64_t> fFileTime;
    IClock* fPrevious;
};

} // namespace zub
