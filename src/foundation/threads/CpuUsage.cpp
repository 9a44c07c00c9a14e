/*
 * Derives the processor load from how far the idle time and the clock advanced between two
 * readings. Get returns the cached sample until it is more than 200 ms old, then has TakeSample
 * read the source again and compare it with the reading kept in gState. SetSource clears that
 * state, because a difference between readings of two sources would mean nothing.
 */
#include "foundation/threads/CpuUsage.h"

#include <cmath>

namespace zub {

namespace {

using TNtQuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

constexpr ULONG cSystemPerformanceInformation = 2;
constexpr ULONG cSystemTimeOfDayInformation = 3;

class TSystemProcessorTimes final : public IProcessorTimesSource {
public:
    std::optional<TProcessorTimes> Read() override
    {
        static const auto query = reinterpret_cast<TNtQuerySystemInformation>(
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"));
        if (!query)
            return std::nullopt;
        // The current system time is the second 64-bit field of the time-of-day record, the idle time the first of
        // the performance record.
        alignas(8) std::byte timeOfDay[32]{};
        alignas(8) std::byte performance[364]{};
        if (query(cSystemTimeOfDayInformation, timeOfDay, sizeof timeOfDay, nullptr) < 0 ||
            query(cSystemPerformanceInformation, performance, sizeof performance, nullptr) < 0)
            return std::nullopt;
        TProcessorTimes times;
        std::memcpy(&times.SystemTime, timeOfDay + 8, 8);
        std::memcpy(&times.IdleTime, performance, 8);
        return times;
    }
    uint64_t TickCount() override { return GetTickCount64(); }
    unsigned ProcessorCount() override
    {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return info.dwNumberOfProcessors;
    }
};

TSystemProcessorTimes gSystemSource;
IProcessorTimesSource* gSource = &gSystemSource;

// The process-wide sample; written without a lock, as a stale or doubled sample does no harm.
struct TSampleState {
    bool HasPrevious = false;
    TProcessorTimes Previous;
    bool HasSample = false;
    uint64_t SampleTick = 0;
    double Sample = 0;
};
TSampleState gState;

double TakeSample()
{
    const std::optional<TProcessorTimes> now = gSource->Read();
    if (!now)
        return -1;
    const bool hadPrevious = gState.HasPrevious;
    const double idle = static_cast<double>(now->IdleTime - gState.Previous.IdleTime);
    const double span = static_cast<double>(now->SystemTime - gState.Previous.SystemTime);
    gState.Previous = *now;
    gState.HasPrevious = true;
    // The first reading has nothing to compare with, so a second one follows at once; HasPrevious
    // is set by then, which ends the recursion.
    if (!hadPrevious)
        return TakeSample();
    if (span == 0)
        return 100;
    // IdleTime adds up all processors, hence the division by their number. With 4 processors, a
    // span of 10,000,000 and 30,000,000 idle, 300 / 4 = 75 percent is idle and the result is 25.5,
    // which Get rounds to 26.
    return 100.5 - idle / span * 100 / std::max(1u, gSource->ProcessorCount());
}

} // namespace

int TCpuUsage::Get()
{
    const uint64_t tick = gSource->TickCount();
    if (!gState.HasSample || tick - gState.SampleTick > 200) {
        // A failed reading is cached as -1 for the same 200 ms; the clamp below turns it into 0.
        gState.Sample = TakeSample();
        gState.SampleTick = tick;
        gState.HasSample = true;
    }
    // nearbyint rounds halves to even in the default rounding mode.
    const int result = static_cast<int>(std::nearbyint(gState.Sample));
    return std::max(result, 0);
}

void TCpuUsage::SetSource(IProcessorTimesSource* pSource)
{
    gSource = pSource ? pSource : &gSystemSource;
    gState = {};
}

} // namespace zub
