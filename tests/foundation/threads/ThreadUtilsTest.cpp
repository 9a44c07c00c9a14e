#include "foundation/threads/ThreadUtils.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class TIgnoringThread final : public TThread {
protected:
    void Execute() override
    {
        for (;;)
            ::Sleep(10);
    }
};

/// Clears the caller's variable in its end handling, synchronised with the main thread, as a well-behaved thread
/// does; that runs even when it is terminated before its work began.
class TClearingThread final : public TThread {
public:
    explicit TClearingThread(TThread*& pVariable)
    {
        SetFreeOnTerminate(true);
        SetOnTerminate([&pVariable](TThread&) { pVariable = nullptr; });
    }

protected:
    void Execute() override
    {
        while (!Terminated())
            ::Sleep(5);
    }
};

TEST(ThreadUtilsTest, TerminateThreadAndWaitKillsOnlyAfterTheDeadline)
{
    TThread* none = nullptr;
    TerminateThreadAndWait(none, 1000);

    TThread* polite = nullptr;
    polite = new TClearingThread(polite);
    polite->Start();
    uint64_t start = GetTickCount64();
    TerminateThreadAndWait(polite, 20000);
    EXPECT_EQ(polite, nullptr);
    // Far below the deadline, with room for a stalled machine.
    EXPECT_LT(GetTickCount64() - start, 10000u);

    TThread* stubborn = new TIgnoringThread;
    stubborn->Start();
    start = GetTickCount64();
    TerminateThreadAndWait(stubborn, 300);
    EXPECT_EQ(stubborn, nullptr);
    EXPECT_GE(GetTickCount64() - start, 290u);
}

TEST(ThreadUtilsTest, TerminateThreadAndWaitLeavesAThreadThatFreedItselfAlone)
{
    // Ends when asked and frees itself, but never clears the caller's variable.
    class TForgetfulThread final : public TThread {
    public:
        explicit TForgetfulThread(std::atomic<int>& pDestroyed) : fDestroyed(pDestroyed) { SetFreeOnTerminate(true); }
        ~TForgetfulThread() override { ++fDestroyed; }

    protected:
        void Execute() override
        {
            while (!Terminated())
                ::Sleep(1);
        }

    private:
        std::atomic<int>& fDestroyed;
    };
    std::atomic<int> destroyed = 0;
    TThread* forgetful = new TForgetfulThread(destroyed);
    forgetful->Start();
    const uint64_t start = GetTickCount64();
    TerminateThreadAndWait(forgetful, 60000);
    EXPECT_EQ(forgetful, nullptr);
    EXPECT_EQ(destroyed, 1);
    // Seen as gone when it ended, not at the deadline; the bound leaves room for a stalled machine.
    EXPECT_LT(GetTickCount64() - start, 30000u);
}

TEST(ThreadUtilsTest, DelayEndsAtOnceForATerminatedThreadAndMethodThreadsRunOnceWithCom)
{
    std::atomic<uint64_t> waited = ~0ull;
    class TDelaying final : public TThread {
    public:
        explicit TDelaying(std::atomic<uint64_t>& pWaited) : fWaited(pWaited) {}
        ~TDelaying() override { TerminateAndWait(); }

    protected:
        void Execute() override
        {
            Terminate();
            const uint64_t start = GetTickCount64();
            DelayUnlessTerminated(1000);
            fWaited = GetTickCount64() - start;
        }

    private:
        std::atomic<uint64_t>& fWaited;
    };
    {
        TDelaying delaying(waited);
        delaying.Start();
        delaying.WaitFor();
    }
    // A delay that ignored the flag would take the whole second.
    EXPECT_LT(waited, 500u);

    std::atomic<int> runs = 0;
    std::atomic<HRESULT> comState = E_FAIL;
    StartMethodThread([&] {
        comState = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(comState))
            CoUninitialize();
        ++runs;
    });
    for (int step = 0; step < 200 && runs == 0; ++step)
        ::Sleep(10);
    ::Sleep(50);
    EXPECT_EQ(runs, 1);
    // Already initialised by the thread: the call only counts up.
    EXPECT_EQ(comState, S_FALSE);
}

} // namespace
} // namespace zub
