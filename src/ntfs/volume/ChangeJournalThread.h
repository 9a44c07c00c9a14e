/// The listener of a change journal: a thread of its own that waits for new records on its own device and hands
/// each to the journal's event. Destroying it cancels the blocking read and joins the thread.
#pragma once

#include "ntfs/volume/ChangeJournal.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zub {

class TChangeJournalThread {
public:
    /// Created paused; Resume starts the listening.
    TChangeJournalThread(TChangeJournal& pOwner, int64_t pNextUSN);
    ~TChangeJournalThread();
    TChangeJournalThread(const TChangeJournalThread&) = delete;
    TChangeJournalThread& operator=(const TChangeJournalThread&) = delete;

    TChangeJournal& Owner() const noexcept { return fOwner; }
    void Pause();
    void Resume();
    void SetPriority(int pPriority);
    /// The thread has left its loop.
    bool Finished() const noexcept { return fFinished; }

private:
    void Execute();
    /// Waits while paused; false once terminated.
    bool WaitWhilePaused();
    void Report(const std::wstring& pText);
    /// Waits pMilliseconds unless terminated first.
    void Rest(int pMilliseconds);

    TChangeJournal& fOwner;
    int64_t fNextUSN;
    TJournalReader fReader;
    std::mutex fLock;
    std::condition_variable fWake;
    bool fPaused = true;
    std::atomic<bool> fTerminated = false;
    std::atomic<bool> fFinished = false;
    std::thread fThread;
};

} // namespace zub
