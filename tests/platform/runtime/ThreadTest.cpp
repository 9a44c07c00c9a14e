#include <gtest/gtest.h>

#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/SyncEvent.h"
#include "platform/runtime/Thread.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace zub {

namespace {

/// A thread that runs a given function.
class TLambdaThread : public TThread {
public:
    explicit TLambdaThread(std::function<void(TLambdaThread&)> pWork) : fWork(std::move(pWork)) {}
    ~TLambdaThread() override
    {
        if (!Suspended() && !FreeOnTerminate())
            TerminateAndWait();
    }
    using TThread::SetReturnValue;
    using TThread::Terminated;

protected:
    void Execute() override { fWork(*this); }

private:
    std::function<void(TLambdaThread&)> fWork;
};

/// Records what reaches the application's exception handler while it lives.
class TCaughtExceptions {
public:
    TCaughtExceptions()
    {
        SetApplicationExceptionHandler([this](std::exception_ptr pError) {
            try {
                std::rethrow_exception(std::move(pError));
            } catch (const std::exception& error) {
                std::lock_guard guard(fLock);
                fMessages.push_back(ExceptionMessage(error));
            }
        });
    }
    ~TCaughtExceptions() { SetApplicationExceptionHandler(nullptr); }
    std::vector<std::wstring> Messages()
    {
        std::lock_guard guard(fLock);
        return fMessages;
    }

private:
    std::mutex fLock;
    std::vector<std::wstring> fMessages;
};

} // namespace

TEST(ThreadTest, StartsSuspendedKnowsItselfAndFreesItselfAfterOnTerminateOnTheMainThread)
{
    std::atomic<bool> ran = false;
    TThread* seenAsCurrent = nullptr;
    DWORD onTerminateThread = 0;
    TSyncEvent destroyed(true, false);
    struct TWatched : TLambdaThread {
        using TLambdaThread::TLambdaThread;
        TSyncEvent* fDestroyed = nullptr;
        ~TWatched() override { fDestroyed->Set(); }
    };
    // The thread frees itself when it ends.
    auto* thread = new TWatched([&](TLambdaThread& pSelf) {
        seenAsCurrent = TThread::Current();
        ran = pSelf.ThreadID() == GetCurrentThreadId();
    });
    thread->fDestroyed = &destroyed;
    thread->SetFreeOnTerminate(true);
    thread->SetOnTerminate([&](TThread&) { onTerminateThread = GetCurrentThreadId(); });
    EXPECT_TRUE(thread->Suspended());
    Sleep(50);
    EXPECT_FALSE(ran);
    TThread* const started = thread;
    thread->Start();
    // OnTerminate is synchronised with the main thread, so this wait must serve it.
    ASSERT_EQ(destroyed.WaitFor(10000), TWaitResult::wrSignaled);
    EXPECT_TRUE(ran);
    EXPECT_EQ(seenAsCurrent, started);
    EXPECT_EQ(onTerminateThread, GetCurrentThreadId());
    EXPECT_EQ(TThread::Current(), nullptr);
}

TEST(ThreadTest, AnExceptionAtTheTopIsCaughtReportedAndKept)
{
    TCaughtExceptions caught;
    TLambdaThread thread([](TLambdaThread& pSelf) {
        pSelf.SetReturnValue(7);
        throw EStreamError(L"Stream read error");
    });
    thread.Start();
    EXPECT_EQ(thread.WaitFor(), 7u);
    EXPECT_TRUE(thread.Finished());
    ASSERT_TRUE(thread.FatalException());
    EXPECT_THROW(std::rethrow_exception(thread.FatalException()), EStreamError);
    EXPECT_EQ(caught.Messages(), std::vector<std::wstring>{L"Stream read error"});
    EXPECT_THROW(thread.Start(), EThread);
}

TEST(ThreadTest, TerminateEndsAPollingThreadAndAnUnstartedThreadNeverRuns)
{
    std::atomic<int> rounds = 0;
    {
        TLambdaThread thread([&](TLambdaThread& pSelf) {
            while (!pSelf.Terminated()) {
                ++rounds;
                Sleep(1);
            }
        });
        thread.SetPriority(TThreadPriority::tpLower);
        EXPECT_EQ(thread.Priority(), TThreadPriority::tpLower);
        thread.Start();
        while (rounds == 0)
            Sleep(1);
        thread.SetSuspended(true);
        EXPECT_TRUE(thread.Suspended());
        const int atSuspension = rounds;
        Sleep(50);
        EXPECT_LE(rounds, atSuspension + 1);
        thread.SetSuspended(false);
        while (rounds < atSuspension + 3)
            Sleep(1);
        thread.SetSuspended(true);
        // The destructor lets it run again, terminates and waits.
    }
    EXPECT_GT(rounds, 0);

    std::atomic<bool> ran = false;
    {
        TLambdaThread never([&](TLambdaThread&) { ran = true; });
        EXPECT_THROW(never.WaitFor(), EThread);
    }
    EXPECT_FALSE(ran);
}

TEST(ThreadTest, AThreadTerminatedBeforeItBeganStillRunsItsEndingPathOnce)
{
    // Frees itself and clears its owner's pointer on its way out of Execute.
    struct TCounted : TLambdaThread {
        using TLambdaThread::TLambdaThread;
        std::atomic<int>* fDestroyed = nullptr;
        TSyncEvent* fGone = nullptr;
        ~TCounted() override
        {
            ++*fDestroyed;
            fGone->Set();
        }
    };
    std::atomic<int> destroyed = 0;
    TSyncEvent gone(true, false);
    TThread* owner = nullptr;
    auto* thread = new TCounted([&](TLambdaThread& pSelf) {
        while (!pSelf.Terminated())
            Sleep(1);
        TMainThread::Synchronize([&] { owner = nullptr; });
    });
    thread->fDestroyed = &destroyed;
    thread->fGone = &gone;
    thread->SetFreeOnTerminate(true);
    owner = thread;
    thread->Terminate();
    thread->Start();
    // The wait serves the synchronised call.
    ASSERT_EQ(gone.WaitFor(10000), TWaitResult::wrSignaled);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadTest, AThreadKilledWhileItWaitsInSynchronizeLeavesNoCallBehind)
{
    bool ran = false;
    TLambdaThread thread([&](TLambdaThread&) { TMainThread::Synchronize([&] { ran = true; }); });
    thread.Start();
    // The main thread does not serve the call: the worker stays stuck in it until killed.
    ASSERT_EQ(WaitForSingleObject(TMainThread::WakeEvent(), 10000), WAIT_OBJECT_0);
    thread.Kill();
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(WaitForSingleObject(thread.Handle(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(TMainThread::RunPending());
    EXPECT_FALSE(ran);
}

TEST(ThreadTest, AThreadKilledInTheLoaderOrAHeapLeavesBothFree)
{
    // Killed while it allocates and asks the loader, as a worker that overran its deadline may be: the end of the
    // process takes the loader's lock and frees memory, so neither may be left to a dead owner.
    for (int round = 0; round < 40; ++round) {
        std::atomic<bool> running = false;
        TLambdaThread thread([&](TLambdaThread&) {
            running = true;
            for (;;) {
                std::vector<std::unique_ptr<char[]>> blocks;
                for (int index = 0; index < 16; ++index)
                    blocks.push_back(std::make_unique<char[]>(64 + index * 48));
                HeapFree(GetProcessHeap(), 0, HeapAlloc(GetProcessHeap(), 0, 256));
                HMODULE module = nullptr;
                if (GetModuleHandleExW(0, L"kernel32.dll", &module)) {
                    static_cast<void>(GetProcAddress(module, "GetTickCount64"));
                    FreeLibrary(module);
                }
            }
        });
        thread.Start();
        while (!running)
            Sleep(1);
        Sleep(round % 4);
        thread.Kill();
    }
    // Asked on a new thread, whose start also takes the loader's lock, so that a lock left behind fails the test.
    struct TAsker {
        static DWORD WINAPI Run(void*)
        {
            const auto block = std::make_unique<char[]>(1000);
            HeapFree(GetProcessHeap(), 0, HeapAlloc(GetProcessHeap(), 0, 1000));
            HMODULE module = nullptr;
            if (!GetModuleHandleExW(0, L"kernel32.dll", &module))
                return 1;
            FreeLibrary(module);
            return 0;
        }
    };
    const TKernelHandle asker(CreateThread(nullptr, 0, &TAsker::Run, nullptr, 0, nullptr));
    ASSERT_TRUE(asker.IsValid());
    if (WaitForSingleObject(asker.Get(), 20000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "a killed thread left the loader's or a heap's lock behind";
        // Nothing of the process can end normally any more.
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    DWORD exitCode = 1;
    GetExitCodeThread(asker.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

} // namespace zub
