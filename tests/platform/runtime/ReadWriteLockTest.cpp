/*
 * Exercises TReadWriteLock from several threads: upgrades from reading to writing, nesting of both
 * kinds, and the order in which waiting threads get in. A test hands lambdas to TWorker threads
 * that share its locals by reference, and AllEnd bounds the wait so that a deadlock becomes a
 * failed assertion. The worker list is declared after the lock and the counters, so it is
 * destroyed first, while these still exist.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Locks.h"
#include "platform/runtime/SyncEvent.h"
#include "platform/runtime/Thread.h"

namespace zub {

namespace {

class TWorker : public TThread {
public:
    // The thread can reach Execute before this constructor returns, so Start comes only after
    // fWork holds the work.
    explicit TWorker(std::function<void()> pWork) : fWork(std::move(pWork)) { Start(); }
    ~TWorker() override
    {
        // A timeout of 0 only asks whether the thread has ended; it must not run on into the
        // destruction of fWork.
        if (WaitForSingleObject(Handle(), 0) != WAIT_OBJECT_0)
            Kill(); // deadlocked: the test has failed already
    }

protected:
    void Execute() override { fWork(); }

private:
    std::function<void()> fWork;
};

/// Waits for all workers, at most pTimeoutMs; false when one is still running (a deadlock).
bool AllEnd(const std::vector<std::unique_ptr<TWorker>>& pWorkers, DWORD pTimeoutMs)
{
    std::vector<HANDLE> handles;
    for (const auto& worker : pWorkers)
        handles.push_back(worker->Handle());
    // TRUE asks for all handles at once. More than 64 handles, or none, make the call fail, which
    // also gives false.
    return WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, pTimeoutMs) ==
           WAIT_OBJECT_0;
}

} // namespace

TEST(ReadWriteLockTest, TwoReadersThatBothStartWritingDoNotDeadlock)
{
    TReadWriteLock lock;
    std::atomic<int> reading = 0;
    std::atomic<int> undisturbed = 0;
    std::atomic<int> afterwardsReading = 0;
    int value = 0;
    std::vector<std::unique_ptr<TWorker>> workers;
    for (int i = 0; i < 2; ++i)
        workers.push_back(std::make_unique<TWorker>([&] {
            TReadGuard read(lock);
            ++reading;
            // Neither thread asks to write until both are reading, so each upgrade meets another
            // reader that wants the same.
            while (reading < 2)
                Sleep(1); // both hold the read lock now
            {
                TWriteGuard write(lock);
                undisturbed += write.Undisturbed();
                ++value;
            }
            // The read lock is back: a nested read does not wait, and no writer is inside.
            TReadGuard again(lock);
            afterwardsReading += value >= 1;
        }));
    ASSERT_TRUE(AllEnd(workers, 10000)) << "deadlock";
    EXPECT_EQ(value, 2);
    EXPECT_EQ(undisturbed, 1) << "the second writer must learn that the first came in between";
    EXPECT_EQ(afterwardsReading, 2);
}

TEST(ReadWriteLockTest, StressOfNestedReadsWritesAndUpgradesKeepsWritersAlone)
{
    TReadWriteLock lock;
    std::atomic<int> readersInside = 0;
    std::atomic<int> writersInside = 0;
    std::atomic<int> violations = 0;
    int64_t counter = 0; // written only under the write lock
    constexpr int cThreads = 8;
    constexpr int cRounds = 3000;
    std::vector<std::unique_ptr<TWorker>> workers;
    for (int t = 0; t < cThreads; ++t)
        workers.push_back(std::make_unique<TWorker>([&, t] {
            for (int round = 0; round < cRounds; ++round) {
                // Kind 0 writes, 1 upgrades, 2 and 3 only read. Adding t staggers the threads: in
                // round 0 thread 0 writes and thread 1 upgrades.
                const int kind = (round + t) % 4;
                if (kind == 0) { // a plain writer that reads inside its write and writes again
                    TWriteGuard write(lock);
                    violations += ++writersInside != 1 || readersInside != 0;
                    {
                        TReadGuard read(lock);
                        TWriteGuard nested(lock);
                        ++counter;
                    }
                    --writersInside;
                    continue;
                }
                TReadGuard read(lock);
                TReadGuard nested(lock);
                ++readersInside;
                violations += writersInside != 0;
                const int64_t seen = counter;
                if (kind == 1) { // upgrade
                    // The thread leaves the reader count before it upgrades: another writer may
                    // come in while it waits, and the check inside expects no readers, this one
                    // included.
                    --readersInside;
                    {
                        TWriteGuard write(lock);
                        violations += ++writersInside != 1 || readersInside != 0;
                        counter += 1;
                        --writersInside;
                    }
                    ++readersInside;
                }
                // Other writers may come in during an upgrade, so the counter may have grown
                // since, but never shrunk.
                violations += counter < seen;
                --readersInside;
            }
        }));
    ASSERT_TRUE(AllEnd(workers, 60000)) << "deadlock";
    EXPECT_EQ(violations, 0);
    // 3000 rounds divide evenly by 4, so each thread has 750 rounds of kind 0 and 750 of kind 1,
    // each adding 1: 8 * 1500 = 12000.
    EXPECT_EQ(counter, cThreads * cRounds / 2);
}

TEST(ReadWriteLockTest, AWaitingWriterGoesBeforeNewReadersButNotBeforeNestedOnes)
{
    TReadWriteLock lock;
    TSyncEvent writerWaits(true, false);
    std::atomic<bool> wrote = false;
    std::atomic<bool> newReaderRead = false;
    lock.BeginRead();
    std::vector<std::unique_ptr<TWorker>> workers;
    workers.push_back(std::make_unique<TWorker>([&] {
        writerWaits.Set();
        TWriteGuard write(lock);
        wrote = true;
    }));
    ASSERT_EQ(writerWaits.WaitFor(5000), TWaitResult::wrSignaled);
    // The event is set just before the worker asks for the lock; the pause gives it time to start
    // waiting.
    Sleep(50);
    workers.push_back(std::make_unique<TWorker>([&] {
        TReadGuard read(lock);
        newReaderRead = true;
        EXPECT_TRUE(wrote) << "a new reader came before the waiting writer";
    }));
    Sleep(50);
    lock.BeginRead(); // nested: must not wait for the writer that waits for us
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(newReaderRead);
    lock.EndRead();
    lock.EndRead();
    ASSERT_TRUE(AllEnd(workers, 10000)) << "deadlock";
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(newReaderRead);
}

} // namespace zub
