#include "platform/runtime/Clock.h"

#include <atomic>

namespace zub {

namespace {

class TSystemClock final : public IClock {
public:
    std::uint64_t TickCount() const override { return GetTickCount64(); }
    FILETIME SystemTime() const override
    {
        FILETIME now;
        GetSystemTimePreciseAsFileTime(&now);
        return now;
    }
};

TSystemClock gSystemClock;
std::atomic<IClock*> gClock{&gSystemClock};

} // namespace

IClock& SystemClock() noexcept
{
    return gSystemClock;
}

IClock& Clock() noexcept
{
    return *gClock.load(std::memory_order_acquire);
}

IClock* SetClock(IClock* pClock) noexcept
{
    return gClock.exchange(pClock ? pClock : &gSystemClock, std::memory_order_acq_rel);
}

TDateTime ClockNow()
{
    const FILETIME utc = Clock().SystemTime();
    FILETIME local{};
    SYSTEMTIME parts{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts))
        GetLocalTime(&parts);
    return SystemTimeToDateTime(parts);
}

} // namespace zub
