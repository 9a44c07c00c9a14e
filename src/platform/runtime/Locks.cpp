/*
 * Implements the re-entrant reader/writer lock as bookkeeping: a record per participating thread
 * in fOwners, the number of reading threads, the waiting writers and the current writer. fLock
 * guards these fields during a call and is not held while the caller reads or writes. Blocked
 * threads sleep on fChanged and test their condition again after each wake-up.
 */
#include "platform/runtime/Locks.h"

namespace zub {

TReadWriteLock::TOwner* TReadWriteLock::Find(DWORD pThreadId) noexcept
{
    for (TOwner& owner : fOwners)
        if (owner.ThreadId == pThreadId)
            return &owner;
    return nullptr;
}

TReadWriteLock::TOwner& TReadWriteLock::Own(DWORD pThreadId)
{
    if (TOwner* owner = Find(pThreadId))
        return *owner;
    return fOwners.emplace_back(TOwner{pThreadId});
}

void TReadWriteLock::Forget(DWORD pThreadId) noexcept
{
    std::erase_if(fOwners, [&](const TOwner& pOwner) { return pOwner.ThreadId == pThreadId; });
}

void TReadWriteLock::BeginRead()
{
    const DWORD me = GetCurrentThreadId();
    AcquireSRWLockExclusive(&fLock);
    TOwner* owner = Find(me);
    if (!(owner && owner->Reads > 0) && fWriter != me) {
        // A new reader lets a waiting writer go first; one that reads already must not wait, or it would deadlock.
        while (fWriter != 0 || fWaitingWriters > 0)
            SleepConditionVariableSRW(&fChanged, &fLock, INFINITE, 0);
    }
    try {
        // Looked up again because fOwners may have changed while the wait had fLock released.
        owner = &Own(me);
    } catch (...) {
        ReleaseSRWLockExclusive(&fLock);
        throw;
    }
    // fReadingThreads counts threads, not reads, so only a thread's first read raises it.
    if (owner->Reads++ == 0)
        ++fReadingThreads;
    ReleaseSRWLockExclusive(&fLock);
}

void TReadWriteLock::EndRead() noexcept
{
    const DWORD me = GetCurrentThreadId();
    AcquireSRWLockExclusive(&fLock);
    TOwner* owner = Find(me);
    bool released = false;
    if (owner && owner->Reads > 0 && --owner->Reads == 0) {
        --fReadingThreads;
        released = true;
        // During the thread's own write the record stays, and EndWrite removes it if no reads
        // remain.
        if (owner->SavedReads == 0 && fWriter != me)
            Forget(me);
    }
    ReleaseSRWLockExclusive(&fLock);
    if (released)
        WakeAllConditionVariable(&fChanged);
}

bool TReadWriteLock::BeginWrite()
{
    const DWORD me = GetCurrentThreadId();
    AcquireSRWLockExclusive(&fLock);
    if (fWriter == me) {
        ++fWriteDepth;
        ReleaseSRWLockExclusive(&fLock);
        return true;
    }
    TOwner* owner = nullptr;
    try {
        owner = &Own(me);
    } catch (...) {
        ReleaseSRWLockExclusive(&fLock);
        throw;
    }
    const uint64_t writesBefore = fWrites;
    bool gaveUpReads = false;
    if (owner->Reads > 0) {
        // The reads are set aside before the wait, which would otherwise wait for this very
        // thread. The owner pointer is not used after the wait, since other threads may move the
        // records.
        owner->SavedReads = std::exchange(owner->Reads, 0);
        --fReadingThreads;
        gaveUpReads = true;
    }
    ++fWaitingWriters;
    while (fWriter != 0 || fReadingThreads > 0)
        SleepConditionVariableSRW(&fChanged, &fLock, INFINITE, 0);
    --fWaitingWriters;
    fWriter = me;
    fWriteDepth = 1;
    const bool undisturbed = fWrites == writesBefore;
    ++fWrites;
    ReleaseSRWLockExclusive(&fLock);
    if (gaveUpReads)
        WakeAllConditionVariable(&fChanged); // another upgrading writer may have waited for this read lock
    return undisturbed;
}

void TReadWriteLock::EndWrite() noexcept
{
    const DWORD me = GetCurrentThreadId();
    AcquireSRWLockExclusive(&fLock);
    // A thread that is not the writer leaves the depth alone. With depth 2 the first call only
    // lowers it to 1 and the second releases.
    if (fWriter != me || --fWriteDepth > 0) {
        ReleaseSRWLockExclusive(&fLock);
        return;
    }
    fWriter = 0;
    if (TOwner* owner = Find(me)) {
        // Reads taken inside the write keep counting; those given up for it come back without waiting.
        const bool wasReading = owner->Reads > 0;
        // One read set aside and one still held from inside the write make 2, but the thread is
        // already counted. fLock stays held from clearing fWriter to here, so no other writer gets
        // in before the reads are back.
        owner->Reads += std::exchange(owner->SavedReads, 0);
        if (!wasReading && owner->Reads > 0)
            ++fReadingThreads;
        if (owner->Reads == 0)
            Forget(me);
    }
    ReleaseSRWLockExclusive(&fLock);
    WakeAllConditionVariable(&fChanged);
}

} // namespace zub
