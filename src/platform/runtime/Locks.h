// Locks on Windows' slim reader/writer locks and critical sections, and the re-entrant reader/writer lock whose
// readers may also write.
#pragma once

#include <vector>

namespace zub {

/// An exclusive or shared lock that is not re-entrant; usable with std::lock_guard, std::unique_lock and
/// std::shared_lock.
class TSlimLock {
public:
    TSlimLock() noexcept = default;
    TSlimLock(const TSlimLock&) = delete;
    TSlimLock& operator=(const TSlimLock&) = delete;

    void lock() noexcept { AcquireSRWLockExclusive(&fLock); }
    bool try_lock() noexcept { return TryAcquireSRWLockExclusive(&fLock); }
    void unlock() noexcept { ReleaseSRWLockExclusive(&fLock); }
    void lock_shared() noexcept { AcquireSRWLockShared(&fLock); }
    bool try_lock_shared() noexcept { return TryAcquireSRWLockShared(&fLock); }
    void unlock_shared() noexcept { ReleaseSRWLockShared(&fLock); }
    SRWLOCK* Native() noexcept { return &fLock; }

private:
    SRWLOCK fLock = SRWLOCK_INIT;
};

/// Windows' condition variable, for a TSlimLock held exclusively.
class TConditionVariable {
public:
    TConditionVariable() noexcept = default;
    TConditionVariable(const TConditionVariable&) = delete;
    TConditionVariable& operator=(const TConditionVariable&) = delete;

    /// Gives pLock up until woken or pMs have passed (spurious wake-ups included); holds it again on return. False
    /// on time-out.
    bool Wait(TSlimLock& pLock, DWORD pMs) noexcept
    {
        return SleepConditionVariableSRW(&fVariable, pLock.Native(), pMs, 0) != 0;
    }
    void NotifyAll() noexcept { WakeAllConditionVariable(&fVariable); }

private:
    CONDITION_VARIABLE fVariable = CONDITION_VARIABLE_INIT;
};

/// An exclusive lock that the thread holding it may take again; usable with std::lock_guard and std::unique_lock.
class TCriticalSection {
public:
    TCriticalSection() noexcept { InitializeCriticalSection(&fSection); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;
    ~TCriticalSection() { DeleteCriticalSection(&fSection); }

    void lock() noexcept { EnterCriticalSection(&fSection); }
    bool try_lock() noexcept { return TryEnterCriticalSection(&fSection); }
    void unlock() noexcept { LeaveCriticalSection(&fSection); }

private:
    CRITICAL_SECTION fSection;
};

/// Many readers or one writer. Both kinds are re-entrant, a writer may read, and a reader may write: to do so it gives
/// up its read lock while it waits, so two readers that both start writing cannot deadlock, and it has its read lock
/// back when the write ends. BeginWrite therefore reports whether another writer came in between, after which what
/// the caller read before may have changed. New readers wait while a writer waits, so writers are not starved.
class TReadWriteLock {
public:
    TReadWriteLock() noexcept = default;
    TReadWriteLock(const TReadWriteLock&) = delete;
    TReadWriteLock& operator=(const TReadWriteLock&) = delete;

    void BeginRead();
    void EndRead() noexcept;
    /// Returns false when another thread held the write lock while this call waited for it.
    bool BeginWrite();
    void EndWrite() noexcept;

private:
    struct TOwner {
        DWORD ThreadId = 0;
        unsigned Reads = 0;
        unsigned SavedReads = 0; ///< Reads given up for a write in progress.
    };
    TOwner* Find(DWORD pThreadId) noexcept;
    TOwner& Own(DWORD pThreadId);
    void Forget(DWORD pThreadId) noexcept;

    SRWLOCK fLock = SRWLOCK_INIT;
    CONDITION_VARIABLE fChanged = CONDITION_VARIABLE_INIT;
    // All below guarded by fLock.
    std::vector<TOwner> fOwners;
    unsigned fReadingThreads = 0;
    unsigned fWaitingWriters = 0;
    DWORD fWriter = 0;
    unsigned fWriteDepth = 0;
    uint64_t fWrites = 0;
};

/// Holds the read lock for a scope.
class TReadGuard {
public:
    explicit TReadGuard(TReadWriteLock& pLock) : fLock(pLock) { fLock.BeginRead(); }
    TReadGuard(const TReadGuard&) = delete;
    TReadGuard& operator=(const TReadGuard&) = delete;
    ~TReadGuard() { fLock.EndRead(); }

private:
    TReadWriteLock& fLock;
};

/// Holds the write lock for a scope.
class TWriteGuard {
public:
    explicit TWriteGuard(TReadWriteLock& pLock) : fLock(pLock), fUndisturbed(fLock.BeginWrite()) {}
    TWriteGuard(const TWriteGuard&) = delete;
    TWriteGuard& operator=(const TWriteGuard&) = delete;
    ~TWriteGuard() { fLock.EndWrite(); }
    /// BeginWrite's answer: false when another writer came first.
    bool Undisturbed() const noexcept { return fUndisturbed; }

private:
    TReadWriteLock& fLock;
    bool fUndisturbed;
};

} // namespace zub
