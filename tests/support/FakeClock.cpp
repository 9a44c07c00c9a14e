/*
 * Keeps a tick count and a system time that move only through Advance and SetSystemTime, and
 * serves as the program's clock from construction to destruction.
 */
#include "support/FakeClock.h"

#include "platform/runtime/Exception.h"

namespace zub {

namespace {

constexpr std::uint64_t cStartTicks = 1'000'000;
constexpr std::uint64_t cFileTimeUnitsPerMillisecond = 10'000;

std::uint64_t ToFileTime(const SYSTEMTIME& pUtc)
{
    FILETIME fileTime;
    EOSError::Check(SystemTimeToFileTime(&pUtc, &fileTime), L"SystemTimeToFileTime");
    return (std::uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
}

} // namespace

// SYSTEMTIME has the weekday before the day, so 5, 1 means Friday the 1st, and 12 is the hour.
TFakeClock::TFakeClock()
    : fTicks(cStartTicks), fFileTime(ToFileTime(SYSTEMTIME{2024, 3, 5, 1, 12, 0, 0, 0})), fPrevious(SetClock(this))
{
}

TFakeClock::~TFakeClock()
{
    SetClock(fPrevious);
}

FILETIME TFakeClock::SystemTime() const
{
    const std::uint64_t value = fFileTime.load();
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

void TFakeClock::Advance(std::uint64_t pMilliseconds)
{
    fTicks += pMilliseconds;
    // FILETIME counts units of 100 ns: 3 ms add 30,000.
    fFileTime += pMilliseconds * cFileTimeUnitsPerMillisecond;
}

void TFakeClock::SetSystemTime(const SYSTEMTIME& pUtc)
{
    fFileTime = ToFileTime(pUtc);
}

} // namespace zub
