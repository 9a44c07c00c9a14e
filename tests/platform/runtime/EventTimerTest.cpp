/*
 * These tests cover changes made to events and timers from inside their own handlers, the case in
 * which a list or an object disappears while it is still in use. Events are raised directly and
 * record their calls in a list. Timers fire only while the test pumps messages, so each wait runs
 * through PumpMessagesFor or PumpMessagesUntil.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Event.h"
#include "platform/runtime/PumpMessages.h"
#include "platform/runtime/Timer.h"

namespace zub {

TEST(EventTest, HandlersRunInOrderAndLeaveWithTheirTokenAlsoDuringARaise)
{
    std::vector<std::string> calls;
    auto event = std::make_unique<TEvent<int>>();
    TSubscription second;
    TSubscription late;
    TSubscription first = event->Subscribe([&](int pValue) {
        calls.emplace_back("first " + std::to_string(pValue));
        second.Reset(); // removed before its turn in this raise
        // A handler added during a raise is not called in that raise; it first runs in the next
        // one.
        late = event->Subscribe([&](int) { calls.emplace_back("late"); });
    });
    second = event->Subscribe([&](int) { calls.emplace_back("second"); });
    TSubscription third = event->Subscribe([&](int) { calls.emplace_back("third"); });
    (*event)(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));

    calls.clear();
    first.Reset();
    (*event)(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));

    // A token may outlive its event, and a handler may destroy the event that calls it.
    calls.clear();
    // The handler destroys the event while it is being raised. The raise still finishes its round,
    // so the handler after it runs too.
    TSubscription killer = event->Subscribe([&](int) { event.reset(); });
    TSubscription afterKiller = event->Subscribe([&](int) { calls.emplace_back("after"); });
    (*event)(3);
    EXPECT_FALSE(event);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late", "after"}));
    // Once the event is gone its tokens report themselves as empty.
    EXPECT_FALSE(third);
}

TEST(TimerTest, ATimerMayBeDestroyedInsideItsOwnHandler)
{
    int firstCount = 0;
    int otherCount = 0;
    std::unique_ptr<TTimer> first;
    first = std::make_unique<TTimer>(
        [&] {
            ++firstCount;
            // This destroys the timer that is calling the handler, so nothing may touch that timer
            // afterwards.
            first.reset();
        },
        10);
    // A second timer with the same interval measures the time: in five of its ticks the first
    // would have fired again had it survived.
    TTimer other([&] { ++otherCount; }, 10);
    EXPECT_TRUE(PumpMessagesUntil([&] { return otherCount >= 5; }));
    EXPECT_EQ(firstCount, 1);
    EXPECT_FALSE(first);
}

TEST(TimerTest, RunsOnlyWhileEnabledWithIntervalAndHandler)
{
    int count = 0;
    TTimer timer({}, 10);
    PumpMessagesFor(60);
    timer.SetOnTimer([&] {
        if (++count == 2)
            timer.SetEnabled(false); // inside its own handler
    });
    EXPECT_TRUE(PumpMessagesUntil([&] { return count >= 2; }));
    PumpMessagesFor(60);
    EXPECT_EQ(count, 2);
    // An interval of 0 keeps the timer silent even when it is enabled. The enabled state is
    // remembered, so setting 10 again is enough to restart it.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    PumpMessagesFor(60);
    EXPECT_EQ(count, 2);
    timer.SetInterval(10);
    EXPECT_TRUE(PumpMessagesUntil([&] { return count >= 3; }));
}

} // namespace zub
