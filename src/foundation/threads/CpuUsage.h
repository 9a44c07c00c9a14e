// The system's processor usage in percent, sampled at most once per 200 ms for the whole process.
#pragma once

#include <cstdint>
#include <optional>

namespace zub {

/// Idle time summed over all processors and the system time, both in 100 ns units.
struct TProcessorTimes {
    int64_t IdleTime = 0;
    int64_t SystemTime = 0;
};

/// Where the samples come from: the system, or a fake in tests.
class IProcessorTimesSource {
public:
    virtual ~IProcessorTimesSource() = default;
    /// Empty when the system query fails.
    virtual std::optional<TProcessorTimes> Read() = 0;
    virtual uint64_t TickCount() = 0;
    virtual unsigned ProcessorCount() = 0;
};

class TCpuUsage {
public:
    /// Percent, 0 to about 100; a failed query reads as 0. Any thread; the sample is shared without a lock.
    static int Get();
    /// Replaces the source (nullptr: the system again) and forgets the previous sample. For tests.
    static void SetSource(IProcessorTimesSource* pSource);
};

} // namespace zub
