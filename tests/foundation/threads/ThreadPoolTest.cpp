#include "foundation/threads/ThreadPool.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace zub {
namespace {

/// A work item that runs a given function; the work-done method counts on the main thread.
class TFunctionItem : public TBasicWorkItem {
public:
    explicit TFunctionItem(std::function<void(TFunctionItem&)> pWork, TWorkItemTag pTag = 0) : fWork(std::move(pWork))
    {
        SetTag(pTag);
    }
    void DoWork() override { fWork(*this); }

private:
    std::function<void(TFunctionItem&)> fWork;
};

class TTaggedItem : public TFunctionItem {
    using TFunctionItem::TFunctionItem;
};

/// Serves main-thread calls until pDone holds or pTimeoutMs pass; returns pDone().
bool PumpUntil(const std::function<bool()>& pDone, DWORD pTimeoutMs = 20000)
{
    const uint64_t start = GetTickCount64();
    while (!pDone()) {
        if (GetTickCount64() - start > pTimeoutMs)
            return false;
        TMainThread::Sleep(2);
    }
    return true;
}

TEST(ThreadPoolTest, ThousandsOfItemsFromSeveralThreadsRunOnceWithinTheLimit)
{
    constexpr int cThreads = 4, cPerThread = 750, cItems = cThreads * cPerThread;
    TWorkerThreadPool pool;
    pool.SetMinWorkerThreads(4);
    pool.SetMaxRunningThreads(6);
    std::vector<std::atomic<int>> runs(cItems);
    std::atomic<int> running = 0, maxRunning = 0;
    std::mutex lock;
    std::set<DWORD> workers;
    int doneOnMain = 0, doneElsewhere = 0;

    std::vector<std::thread> producers;
    for (int producer = 0; producer < cThreads; ++producer)
        producers.emplace_back([&, producer] {
            for (int index = producer * cPerThread; index < (producer + 1) * cPerThread; ++index) {
                auto item = std::make_shared<TFunctionItem>([&, index](TFunctionItem&) {
                    const int now = ++running;
                    for (int seen = maxRunning; now > seen && !maxRunning.compare_exchange_weak(seen, now);)
                        ;
                    ++runs[index];
                    {
                        std::lock_guard guard(lock);
                        workers.insert(GetCurrentThreadId());
                    }
                    if (index % 100 == 0)
                        Sleep(5);
                    --running;
                });
                item->SetOnTerminate(
                    [&](TBasicWorkItem&) { ++(TMainThread::IsCurrent() ? doneOnMain : doneElsewhere); });
                pool.AddWorkItem(item);
            }
        });
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_TRUE(PumpUntil([&] { return doneOnMain + doneElsewhere == cItems; }));
    for (int index = 0; index < cItems; ++index)
        ASSERT_EQ(runs[index], 1) << index;
    EXPECT_EQ(doneOnMain, cItems);
    EXPECT_GE(workers.size(), 2u);
    EXPECT_LE(maxRunning, 6);
    EXPECT_LE(pool.ThreadCount(), 6);
    // The last item's ending is told before its worker has put the item away.
    EXPECT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
}

TEST(ThreadPoolTest, OneWorkerKeepsFifoOrLifoOrder)
{
    for (const bool lifo : {false, true}) {
        TWorkerThreadPool pool;
        pool.SetMaxRunningThreads(1);
        pool.SetUseLIFO(lifo);
        TKernelHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::vector<int> order;
        pool.AddWorkItem(
            std::make_shared<TFunctionItem>([&](TFunctionItem&) { WaitForSingleObject(gate.Get(), 5000); }));
        ASSERT_TRUE(PumpUntil([&] { return pool.QueueLength() == 0; }));
        for (int index = 1; index <= 5; ++index)
            pool.AddWorkItem(
                std::make_shared<TFunctionItem>([&order, index](TFunctionItem&) { order.push_back(index); }));
        SetEvent(gate.Get());
        ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
        EXPECT_EQ(order, lifo ? std::vector<int>({5, 4, 3, 2, 1}) : std::vector<int>({1, 2, 3, 4, 5})) << lifo;
        EXPECT_EQ(pool.ThreadCount(), 1);
    }
}

TEST(ThreadPoolTest, CancellingByTagNeverBlocksOtherAndLaterItems)
{
    TWorkerThreadPool pool;
    pool.SetMinWorkerThreads(3);
    TKernelHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> tagged = 0, others = 0, together = 0, maxTogether = 0;
    auto blocker = [&](TFunctionItem&) { WaitForSingleObject(gate.Get(), 10000); };
    pool.AddWorkItem(std::make_shared<TFunctionItem>(blocker));
    for (int index = 0; index < 20; ++index)
        pool.AddWorkItem(std::make_shared<TFunctionItem>(
            [&](TFunctionItem& pItem) {
                blocker(pItem);
                ++tagged;
            },
            5));
    EXPECT_GE(pool.TerminateWorkItems(5), 17);
    EXPECT_FALSE(pool.Terminated());
    SetEvent(gate.Get());

    auto parallel = [&](TFunctionItem&) {
        const int now = ++together;
        for (int seen = maxTogether; now > seen && !maxTogether.compare_exchange_weak(seen, now);)
            ;
        Sleep(200);
        --together;
        ++others;
    };
    for (int index = 0; index < 3; ++index)
        pool.AddWorkItem(std::make_shared<TFunctionItem>(parallel, 6));
    ASSERT_TRUE(PumpUntil([&] { return others == 3; }, 10000));
    EXPECT_GE(maxTogether, 2);
    EXPECT_LE(tagged, 3);
    // Workers that all ended idle leave a pool that still starts one for the next item.
    pool.SetMaxIdleTime(100);
    ASSERT_TRUE(PumpUntil([&] { return !pool.ThreadsActive(); }, 10000));
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ++others; }));
    EXPECT_TRUE(PumpUntil([&] { return others == 4; }, 5000));
}

TEST(ThreadPoolTest, CancellingQueuedItemsAlsoStopsMatchingRunningOnes)
{
    // One worker runs a tagged item while another with the same tag waits in the queue: one call removes the
    // queued item and asks the running one to stop; an item of another tag keeps running.
    TWorkerThreadPool pool;
    pool.SetMaxRunningThreads(1);
    std::atomic<bool> running = false, stopped = false;
    pool.AddWorkItem(std::make_shared<TFunctionItem>(
        [&](TFunctionItem& pItem) {
            running = true;
            for (int step = 0; step < 500 && !pItem.Terminated(); ++step)
                Sleep(10);
            stopped = pItem.Terminated();
        },
        5));
    ASSERT_TRUE(PumpUntil([&] { return running.load(); }));
    std::atomic<int> queuedRuns = 0;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ++queuedRuns; }, 5));
    EXPECT_EQ(pool.TerminateWorkItems(5), 2);
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }, 3000));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(queuedRuns, 0);
}

TEST(ThreadPoolTest, ItemsQueuedDuringACancellationAreDroppedOnlyWhenTheyMatch)
{
    // A removed item's destructor runs inside TerminateWorkItems and queues two more items.
    TWorkerThreadPool pool;
    pool.SetMaxRunningThreads(1);
    TKernelHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> matching = 0, other = 0;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { WaitForSingleObject(gate.Get(), 5000); }));
    ASSERT_TRUE(PumpUntil([&] { return pool.QueueLength() == 0; }));
    struct TQueuesOnRelease : TFunctionItem {
        TQueuesOnRelease(TWorkerThreadPool& pPool, std::atomic<int>& pMatching, std::atomic<int>& pOther)
            : TFunctionItem([](TFunctionItem&) {}, 5), fPool(pPool), fMatching(pMatching), fOther(pOther)
        {
        }
        ~TQueuesOnRelease() override
        {
            fPool.AddWorkItem(std::make_shared<TFunctionItem>([this2 = &fMatching](TFunctionItem&) { ++*this2; }, 5));
            fPool.AddWorkItem(std::make_shared<TFunctionItem>([this2 = &fOther](TFunctionItem&) { ++*this2; }, 6));
        }
        TWorkerThreadPool& fPool;
        std::atomic<int>& fMatching;
        std::atomic<int>& fOther;
    };
    pool.AddWorkItem(std::make_shared<TQueuesOnRelease>(pool, matching, other));
    EXPECT_EQ(pool.TerminateWorkItems(5), 1);
    EXPECT_EQ(pool.WorkItemsCount(), 2);
    SetEvent(gate.Get());
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
    EXPECT_EQ(matching, 0);
    EXPECT_EQ(other, 1);
}

TEST(ThreadPoolTest, RunningItemsAreAskedByExactClassAndAllDoneIsQueuedOnce)
{
    TWorkerThreadPool pool;
    pool.SetMinWorkerThreads(2);
    int allDone = 0;
    pool.SetOnAllWorkItemsDone([&](TWorkerThreadPool& pPool) {
        EXPECT_TRUE(TMainThread::IsCurrent());
        EXPECT_EQ(&pPool, &pool);
        ++allDone;
    });
    EXPECT_EQ(pool.TerminateWorkItems(), 0);
    std::atomic<int> running = 0;
    auto waitForTerminate = [&running](TFunctionItem& pItem) {
        ++running;
        for (int step = 0; step < 500 && !pItem.Terminated(); ++step)
            Sleep(10);
    };
    auto base = std::make_shared<TFunctionItem>(waitForTerminate);
    auto derived = std::make_shared<TTaggedItem>(waitForTerminate);
    pool.AddWorkItem(base);
    pool.AddWorkItem(derived);
    // Both items run; the pool may have started a third worker meanwhile, which stays idle (a worker that finds the
    // queue not yet empty when it takes its item asks for another).
    ASSERT_TRUE(PumpUntil([&] { return pool.QueueLength() == 0 && running == 2; }));
    EXPECT_GE(pool.ThreadCount(), 2);
    EXPECT_EQ(pool.TerminateWorkItems(0, 0, TWorkItemClass::Of<TFunctionItem>()), 1);
    EXPECT_TRUE(base->Terminated());
    EXPECT_FALSE(derived->Terminated());
    derived->Terminate();
    for (int step = 0; step < 500 && pool.WorkItemsCount() > 0; ++step)
        Sleep(10);
    ASSERT_EQ(pool.WorkItemsCount(), 0);
    // The count is 0 but the queued notification keeps the pool active until the main thread runs it.
    EXPECT_TRUE(pool.WorkActive());
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
    EXPECT_EQ(allDone, 1);
}

TEST(ThreadPoolTest, AThrowingItemLeavesThePoolUsable)
{
    TWorkerThreadPool pool;
    std::atomic<int> ran = 0;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([](TFunctionItem&) { throw std::runtime_error("item failed"); }));
    for (int index = 0; index < 10; ++index)
        pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ++ran; }));
    ASSERT_TRUE(PumpUntil([&] { return ran == 10 && !pool.WorkActive(); }));
    EXPECT_EQ(pool.WorkItemsCount(), 0);
}

TEST(ThreadPoolTest, DestroyingDoesNotDeadlockOnAWorkerInASynchronisedCall)
{
    std::atomic<bool> inCall = false;
    {
        TWorkerThreadPool pool;
        auto item =
            std::make_shared<TFunctionItem>([&](TFunctionItem&) { TMainThread::Synchronize([&] { inCall = true; }); });
        pool.AddWorkItem(item);
        Sleep(100);
    }
    EXPECT_TRUE(inCall);
}

TEST(ThreadPoolTest, ADestroyedPoolLeavesNoWorkerOnItsWayOut)
{
    // A worker's last steps after it left the list (here a fiber-local destructor, as a runtime's would be) are
    // over when the pool's end returns: a process that ends right after must not find a worker still ending.
    static std::atomic<int> ending = 0;
    const DWORD slot = FlsAlloc([](void*) {
        Sleep(300);
        --ending;
    });
    ASSERT_NE(slot, FLS_OUT_OF_INDEXES);
    {
        TWorkerThreadPool pool;
        std::atomic<int> ran = 0;
        for (int index = 0; index < 4; ++index)
            pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) {
                if (!FlsGetValue(slot)) {
                    ++ending;
                    FlsSetValue(slot, &ending);
                }
                ++ran;
            }));
        ASSERT_TRUE(PumpUntil([&] { return ran == 4 && !pool.WorkActive(); }));
        EXPECT_GT(ending.load(), 0);
    }
    EXPECT_EQ(ending.load(), 0);
    FlsFree(slot);
}

TEST(ThreadPoolTest, APoolEndedOffTheMainThreadDoesNotWaitForEverForALeavingWorker)
{
    // The worker leaves on its idle timeout and waits in the synchronised OnThreadTerminated call, while the main
    // thread, waiting for the thread that destroys the pool, does not answer: the deadline ends the wait.
    std::atomic<bool> ended = false, called = false;
    std::thread destroying([&] {
        {
            TWorkerThreadPool pool;
            pool.SetMaxTimeUntilHardTerminate(300);
            pool.SetMaxIdleTime(50);
            pool.SetOnThreadTerminated([&](TZubThread&) { called = true; });
            std::atomic<bool> ran = false;
            pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ran = true; }));
            for (int step = 0; step < 500 && !ran; ++step)
                Sleep(10);
            Sleep(300);
        }
        ended = true;
    });
    for (int step = 0; step < 500 && !ended; ++step)
        Sleep(10);
    const bool endedUnanswered = ended;
    // Without the deadline the pool's end waits until the main thread answers; answer now, so the test ends.
    PumpUntil([&] { return ended.load(); });
    destroying.join();
    EXPECT_TRUE(endedUnanswered) << "the pool's end waited for the main thread";
    // The killed worker's synchronised call was withdrawn.
    TMainThread::RunPending();
    EXPECT_FALSE(called);
}

TEST(ThreadPoolTest, AStuckWorkerIsKilledAfterTheDeadline)
{
    TWorkerThreadPool pool;
    pool.SetMaxTimeUntilHardTerminate(300);
    std::atomic<bool> started = false;
    auto stuck = std::make_shared<TFunctionItem>([&](TFunctionItem&) {
        started = true;
        Sleep(INFINITE);
    });
    std::weak_ptr<TFunctionItem> watch = stuck;
    pool.AddWorkItem(std::move(stuck));
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    const uint64_t start = GetTickCount64();
    pool.TerminateThreads(true);
    const uint64_t took = GetTickCount64() - start;
    EXPECT_GE(took, 250u);
    EXPECT_LT(took, 3000u);
    EXPECT_FALSE(pool.ThreadsActive());
    EXPECT_EQ(pool.WorkItemsCount(), 0);

    // The pool serves again at once: an item added now gets a new worker, with no all-done call in between.
    EXPECT_FALSE(pool.Terminated());
    std::atomic<bool> ran = false;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ran = true; }));
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); }, 5000));
}

TEST(ThreadPoolTest, ACancellationFindsAnItemOnItsWayFromTheQueueToAWorker)
{
    // Items are cancelled the moment they were queued, again and again, so that many cancellations fall while a
    // worker takes its item: each is either removed from the queue or asked to stop, never left to run its course.
    TWorkerThreadPool pool;
    pool.SetMinWorkerThreads(2);
    std::atomic<int> unasked = 0;
    for (int round = 0; round < 300; ++round) {
        pool.AddWorkItem(std::make_shared<TFunctionItem>(
            [&](TFunctionItem& pItem) {
                // Far longer than the main thread can be held up between queueing and cancelling.
                const uint64_t until = GetTickCount64() + 3000;
                while (!pItem.Terminated() && GetTickCount64() < until)
                    Sleep(1);
                if (!pItem.Terminated())
                    ++unasked;
            },
            7));
        for (int spin = round % 50; spin > 0; --spin)
            YieldProcessor();
        pool.TerminateWorkItems(7);
    }
    ASSERT_TRUE(PumpUntil([&] { return pool.WorkItemsCount() == 0; }, 20000));
    EXPECT_EQ(unasked, 0);
}

TEST(ThreadPoolTest, IdleWorkersEndEvenBelowTheMinimum)
{
    TWorkerThreadPool pool;
    pool.SetMinWorkerThreads(2);
    pool.SetMaxIdleTime(200);
    std::atomic<int> ran = 0;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { ++ran; }));
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));
    EXPECT_TRUE(pool.ThreadsActive());
    // Idle workers wait in 500 ms steps: they end within one step after the idle time.
    EXPECT_TRUE(PumpUntil([&] { return !pool.ThreadsActive(); }, 2000));
}

TEST(ThreadPoolTest, SettingsAreClampedAndSuspendedThreadsStartWithinTheLimit)
{
    TWorkerThreadPool pool;
    pool.SetMaxCpuUsage(150);
    EXPECT_EQ(pool.MaxCpuUsage(), 100);
    pool.SetMaxCpuUsage(-5);
    EXPECT_EQ(pool.MaxCpuUsage(), 0);
    pool.SetMinWorkerThreads(8);
    EXPECT_EQ(pool.MaxRunningThreads() >= 8, true);

    // Threads beyond the limit stay suspended until the limit is raised.
    struct TWaiting : TZubThread {
        void Execute() override
        {
            while (!Terminated())
                Sleep(5);
        }
    };
    TCustomThreadPool threads;
    threads.SetMaxRunningThreads(1);
    TWaiting* first = new TWaiting;
    TWaiting* second = new TWaiting;
    TWaiting* third = new TWaiting;
    threads.AddThread(first);
    threads.AddThread(second);
    threads.AddThread(third);
    EXPECT_FALSE(first->Suspended());
    EXPECT_TRUE(second->Suspended());
    threads.SetMaxRunningThreads(2);
    EXPECT_FALSE(second->Suspended());
    EXPECT_TRUE(third->Suspended());
    threads.TerminateThreads(true);
    EXPECT_FALSE(threads.ThreadsActive());
}

/// Samples that the test sets, with a clock of its own.
class TFakeProcessorTimes : public IProcessorTimesSource {
public:
    std::optional<TProcessorTimes> Read() override
    {
        ++Reads;
        if (Fail)
            return std::nullopt;
        if (Idle) {
            // Both processors idle all the time: 0 %.
            Times.SystemTime += 10'000'000;
            Times.IdleTime += 20'000'000;
        }
        return Times;
    }
    uint64_t TickCount() override { return Tick; }
    unsigned ProcessorCount() override { return 2; }

    TProcessorTimes Times;
    uint64_t Tick = 1000;
    int Reads = 0;
    bool Fail = false;
    bool Idle = false;
};

TEST(CpuUsageTest, SamplesOncePer200msAndComputesFromIdleTime)
{
    TFakeProcessorTimes fake;
    TCpuUsage::SetSource(&fake);
    // The first call has no earlier sample, so it takes two at once: no time passed, 100 %.
    EXPECT_EQ(TWorkerThreadPool::GetCPUUsage(), 100);
    EXPECT_EQ(fake.Reads, 2);
    // Two processors, 1 s of system time, 1.5 s idle in all: 100.5 - 75 = 25.5, rounded to even.
    fake.Times = {15'000'000, 10'000'000};
    fake.Tick += 200;
    EXPECT_EQ(TWorkerThreadPool::GetCPUUsage(), 100);
    EXPECT_EQ(fake.Reads, 2);
    fake.Tick += 1;
    EXPECT_EQ(TWorkerThreadPool::GetCPUUsage(), 26);
    EXPECT_EQ(fake.Reads, 3);
    fake.Times = {15'000'000 + 20'000'000, 20'000'000};
    fake.Tick += 500;
    EXPECT_EQ(TWorkerThreadPool::GetCPUUsage(), 0);
    fake.Fail = true;
    fake.Tick += 500;
    EXPECT_EQ(TWorkerThreadPool::GetCPUUsage(), 0);
    TCpuUsage::SetSource(nullptr);
    const int real = TWorkerThreadPool::GetCPUUsage();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, 101);
}

TEST(CpuUsageTest, GrowthAboveTheMinimumIsCheckedAtMostEvery400ms)
{
    TFakeProcessorTimes fake;
    fake.Idle = true;
    TCpuUsage::SetSource(&fake);
    {
        TWorkerThreadPool pool;
        pool.SetMinWorkerThreads(1);
        pool.SetMaxRunningThreads(10);
        TKernelHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        auto add = [&] {
            pool.AddWorkItem(
                std::make_shared<TFunctionItem>([&](TFunctionItem&) { WaitForSingleObject(gate.Get(), 5000); }));
        };
        for (int index = 0; index < 5; ++index)
            add();
        // One worker up to the minimum, then one more at once, then at most one per 400 ms.
        EXPECT_EQ(pool.ThreadCount(), 2);
        for (int index = 0; index < 20; ++index) {
            Sleep(50);
            add();
        }
        EXPECT_GE(pool.ThreadCount(), 3);
        EXPECT_LE(pool.ThreadCount(), 5);
        SetEvent(gate.Get());
        ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
    }
    TCpuUsage::SetSource(nullptr);
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST(ThreadPoolTest, AnIdleWorkerOfASingleThreadedApartmentAnswersMessagesSentToIt)
{
    TWorkerThreadPool pool(true);
    pool.SetMinWorkerThreads(1);
    pool.SetMaxRunningThreads(1);
    // A window made by an item belongs to its worker, which must answer for it while it waits for more work.
    std::atomic<HWND> window = nullptr;
    std::atomic<HRESULT> apartment = E_FAIL;
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) {
        apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(apartment))
            CoUninitialize();
        window = CreateWindowExW(0, L"STATIC", L"idle", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }));
    ASSERT_TRUE(PumpUntil([&] { return window != nullptr && !pool.WorkActive(); }));
    EXPECT_EQ(apartment, S_FALSE) << "the worker is in a single-threaded apartment already";
    Sleep(50);
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"answered"), SMTO_ABORTIFHUNG,
                                        2000, &answer))
            << "attempt " << attempt;
    }
    wchar_t text[16] = {};
    InternalGetWindowText(window, text, 16);
    EXPECT_STREQ(text, L"answered");
    pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) { DestroyWindow(window); }));
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }));
}

TEST(ThreadPoolTest, NewWorkersAreAnnouncedOnThemselvesAndIdleOnesEndAtOnceOnDestruction)
{
    std::atomic<int> announced = 0, onWorker = 0;
    uint64_t took = 0;
    {
        TWorkerThreadPool pool;
        pool.SetMinWorkerThreads(4);
        pool.SetOnNewThread([&](TWorkerThreadPool&, TZubThread& pThread) {
            ++announced;
            if (TThread::Current() == &pThread)
                ++onWorker;
        });
        std::atomic<int> ran = 0;
        for (int index = 0; index < 8; ++index)
            pool.AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) {
                ++ran;
                Sleep(20);
            }));
        ASSERT_TRUE(PumpUntil([&] { return ran == 8 && !pool.WorkActive(); }));
        Sleep(50);
        EXPECT_GE(pool.ThreadCount(), 2);
        const uint64_t start = GetTickCount64();
        pool.TerminateThreads(true);
        took = GetTickCount64() - start;
    }
    EXPECT_GE(announced, 2);
    EXPECT_EQ(onWorker, announced);
    // Without the wake-up each idle worker would finish its 500 ms wait first.
    EXPECT_LT(took, 400u);
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST(ThreadPoolTest, TheProgramWidePoolHasTwiceTheProcessorsAsItsMinimum)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    CreateGlobalThreadPool();
    ASSERT_NE(GlobalThreadPool(), nullptr);
    const int minimum = static_cast<int>(std::max<DWORD>(info.dwNumberOfProcessors, 2) * 2);
    EXPECT_EQ(GlobalThreadPool()->MinWorkerThreads(), minimum);
    EXPECT_EQ(GlobalThreadPool()->MaxRunningThreads(), 2 * minimum);
    std::atomic<bool> comReady = false;
    GlobalThreadPool()->AddWorkItem(std::make_shared<TFunctionItem>([&](TFunctionItem&) {
        // The workers of this pool have COM initialised already.
        comReady = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_FALSE;
        CoUninitialize();
    }));
    ASSERT_TRUE(PumpUntil([&] { return !GlobalThreadPool()->WorkActive(); }));
    EXPECT_TRUE(comReady);
    FreeGlobalThreadPool();
    EXPECT_EQ(GlobalThreadPool(), nullptr);
}

} // namespace
} // namespace zub
