/*
 * Checks that a TFakeClock takes the place of the system clock behind Clock() while it lives,
 * stands still until told to move, and gives way again when destroyed.
 */
#include "platform/runtime/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

std::uint64_t FileTimeValue(const FILETIME& pTime)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t{pTime.dwHighDateTime} << 32) | pTime.dwLowDateTime;
}

TEST(ClockTest, FakeClockStandsInWhileItLivesAndMovesOnlyWhenTold)
{
    EXPECT_EQ(&Clock(), &SystemClock());
    {
        TFakeClock fake;
        EXPECT_EQ(&Clock(), &fake);
        const auto ticks = Clock().TickCount();
        const auto time = FileTimeValue(Clock().SystemTime());
        Sleep(20);
        EXPECT_EQ(Clock().TickCount(), ticks);
        fake.Advance(1500);
        EXPECT_EQ(Clock().TickCount(), ticks + 1500);
        // FILETIME counts units of 100 ns, 10,000 to the millisecond, so 1500 ms add 15,000,000.
        EXPECT_EQ(FileTimeValue(Clock().SystemTime()), time + uint64_t{1500} * 10'000);

        SYSTEMTIME utc{};
        const FILETIME now = Clock().SystemTime();
        FileTimeToSystemTime(&now, &utc);
        EXPECT_EQ(utc.wYear, 2024);

        // Setting the date moves the time but never the tick count back.
        fake.SetSystemTime(SYSTEMTIME{2020, 1, 3, 1, 0, 0, 0, 0});
        EXPECT_LT(FileTimeValue(Clock().SystemTime()), time);
        EXPECT_EQ(Clock().TickCount(), ticks + 1500);
    }
    EXPECT_EQ(&Clock(), &SystemClock());
    EXPECT_GT(Clock().TickCount(), 0u);
}

} // namespace
} // namespace zub
