// A clock whose time moves one millisecond each time it is read, so that the intervals of a search depend on its
// work alone and not on how fast the machine runs it.
#pragma once

#include "platform/runtime/Clock.h"

#include <atomic>
#include <cstdint>

namespace zub {

/// Installs itself for its lifetime.
class TSteppingClock final : public IClock {
public:
    TSteppingClock() : fPrevious(SetClock(this)) {}
    ~TSteppingClock() override { SetClock(fPrevious); }
    TSteppingClock(const TSteppingClock&) = delete;
    TSteppingClock& operator=(const TSteppingClock&) = delete;
    std::uint64_t TickCount() const override { return ++fTicks; }
    FILETIME SystemTime() const override { return SystemClock().SystemTime(); }

private:
    mutable std::atomic<std::uint64_t> fTicks{1000000};
    IClock* fPrevious;
};

} // namespace zub
