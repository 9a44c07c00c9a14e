/*
 * Checks how calls made on worker threads reach the main thread: Synchronize blocks its caller
 * until the call has run, Queue returns at once, and Finalize ends the waiting. The test body
 * itself plays the main thread, so before it joins a worker that is blocked in Synchronize it has
 * to let pending calls run, through WaitFor, Sleep or a message pump, or end them with Finalize.
 * Events tell one side how far the other has come, and variables captured by reference carry the
 * results back.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Handle.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/PumpMessages.h"

#include <thread>

namespace zub {

namespace {

TKernelHandle NewEvent()
{
    // Manual reset and initially unsignalled: once set the event stays set, so a wait that starts
    // after SetEvent still succeeds.
    return TKernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

} // namespace

TEST(MainThreadTest, WorkersSynchronizedCallRunsOnTheMainThreadAndHandsBackItsException)
{
    const DWORD mainId = GetCurrentThreadId();
    ASSERT_TRUE(TMainThread::IsCurrent());
    DWORD ranOn = 0;
    std::wstring caught;
    TKernelHandle finished = NewEvent();
    std::thread worker([&] {
        try {
            TMainThread::Synchronize([&] {
                ranOn = GetCurrentThreadId();
                throw EConvertError(L"'x' is not a valid integer value");
            });
        } catch (const EConvertError& error) {
            caught = error.Message();
        }
        SetEvent(finished.Get());
    });
    // The wait has to run the worker's call meanwhile. With a plain wait the worker would stay
    // blocked in Synchronize and never reach SetEvent.
    EXPECT_EQ(TMainThread::WaitFor(finished.Get(), 10000), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(ranOn, mainId);
    EXPECT_EQ(caught, L"'x' is not a valid integer value");

    // Called on the main thread, the call runs at once and its exception passes straight through.
    EXPECT_THROW(TMainThread::Synchronize([] { throw EListError(L"List index out of bounds (3)"); }), EListError);
}

TEST(MainThreadTest, QueuedCallsKeepTheirOrderAndAreDroppedWithTheirTarget)
{
    std::vector<int> order;
    std::vector<int> expected;
    auto kept = std::make_unique<TQueueTarget>();
    auto dropped = std::make_unique<TQueueTarget>();
    TKernelHandle queued = NewEvent();
    TKernelHandle droppedNow = NewEvent();
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            if (i % 3 == 1) {
                dropped->Queue([&order, i] { order.push_back(i); });
            } else {
                kept->Queue([&order, i] { order.push_back(i); });
                expected.push_back(i);
            }
            // True for 49, 99, 149 and 199. The marker goes to the thread-wide queue, so 1049
            // survives although 49 itself (49 % 3 == 1) belongs to the dropped target.
            if (i % 50 == 49) {
                TMainThread::Queue([&order, i] { order.push_back(1000 + i); });
                expected.push_back(1000 + i);
            }
        }
        SetEvent(queued.Get());
        WaitForSingleObject(droppedNow.Get(), 10000);
        // A synchronised call waits behind the calls queued before it.
        TMainThread::Synchronize([&] { order.push_back(-1); });
    });
    // A plain wait runs no calls, so nothing has reached the list yet when the target is destroyed
    // and its waiting calls go with it.
    ASSERT_EQ(WaitForSingleObject(queued.Get(), 10000), WAIT_OBJECT_0);
    dropped.reset();
    SetEvent(droppedNow.Get());
    // The list is touched on this thread alone, inside Sleep, so it needs no lock; the -1 arrives
    // last and ends the loop.
    while (order.empty() || order.back() != -1)
        TMainThread::Sleep(5);
    worker.join();
    expected.push_back(-1);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(TMainThread::RunPending());
}

TEST(MainThreadTest, TheMessageLoopRunsCallsWithoutBeingAsked)
{
    std::vector<int> order;
    TKernelHandle finished = NewEvent();
    std::thread worker([&] {
        TMainThread::Queue([&] { order.push_back(1); });
        TMainThread::Synchronize([&] { order.push_back(2); });
        SetEvent(finished.Get());
    });
    // A timeout of zero makes the wait a mere poll, so the pump keeps turning.
    EXPECT_TRUE(PumpMessagesUntil([&] { return WaitForSingleObject(finished.Get(), 0) == WAIT_OBJECT_0; }));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainThreadTest, FinalizeReleasesAWaitingCallerAndLaterOnes)
{
    std::atomic<int> released = 0;
    bool ran = false;
    std::thread worker([&] {
        for (int i = 0; i < 2; ++i) {
            try {
                TMainThread::Synchronize([&] { ran = true; });
            } catch (const EThread&) {
                ++released;
            }
        }
    });
    // The wake event shows that the first call is waiting, and this plain wait leaves it unrun.
    ASSERT_EQ(WaitForSingleObject(TMainThread::WakeEvent(), 10000), WAIT_OBJECT_0);
    TMainThread::Finalize();
    worker.join();
    // Must follow the join: a second call made after Initialize would wait for a main thread that
    // is itself stuck in join.
    TMainThread::Initialize();
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(ran);
    bool queued = false;
    TMainThread::Queue([&] { queued = true; });
    EXPECT_TRUE(TMainThread::RunPending());
    EXPECT_TRUE(queued);
}

} // namespace zub
