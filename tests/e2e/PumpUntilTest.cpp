/*
 * Checks that PumpUntil keeps the calling thread's work going while it waits, both calls queued
 * from another thread and posted window messages, and that it returns false once its time is up.
 */
#include "support/PumpUntil.h"
#include "platform/runtime/MainThread.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zub {
namespace {

TEST(PumpUntilTest, RunsQueuedCallsAndMessagesUntilTheConditionHolds)
{
    bool queuedRan = false;
    std::thread worker([&] { TMainThread::Queue([&] { queuedRan = true; }); });
    // Joining first means the call is already queued when the pump starts.
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return queuedRan; }, std::chrono::seconds(5)));

    // A posted message reaches its window's procedure.
    static bool received = false;
    WNDCLASSW windowClass{};
    windowClass.lpszClassName = L"ZubPumpUntilTest";
    // Only a lambda without captures converts to a window procedure, hence the static flag.
    windowClass.lpfnWndProc = [](HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam) -> LRESULT {
        if (pMessage == WM_APP)
            received = true;
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    };
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Posted, not sent: a send within the same thread would call the procedure directly and prove
    // nothing about the pump.
    PostMessageW(window, WM_APP, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return received; }));
    DestroyWindow(window);
}

TEST(PumpUntilTest, GivesUpAfterItsTimeEvenWithAFakeClock)
{
    TFakeClock frozen;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(PumpUntil([] { return false; }, std::chrono::milliseconds(100)));
    const ULONGLONG waited = GetTickCount64() - start;
    // The tick count advances in steps of some 10 to 16 ms, so a full 100 ms wait can measure
    // slightly less.
    EXPECT_GE(waited, 90u);
    EXPECT_LT(waited, 2000u);
}

} // namespace
} // namespace zub
