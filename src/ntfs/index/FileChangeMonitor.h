// Watches directories, with their subtrees, through the system's directory-change notification and reports every
// change as one event; one thread, waiting alertably, serves all directories of a monitor.
#pragma once

#include "ntfs/index/DirectoryChange.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Thread.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TPathDataObject;

/// Counts a watch's failed completions in a row. An overflow (ERROR_NOTIFY_ENUM_DIR, or nothing delivered) is no
/// failure: the system only dropped what it had, and the watch goes on. Past a few real errors in a row the watch
/// is closed instead of spinning, and its thread opens it again on a later wake-up.
class TCompletionFailures {
public:
    static constexpr int cMaxFailures = 8;

    /// Counts one completion; true while the watch may be armed again.
    bool Count(DWORD pErrorCode) noexcept
    {
        fInRow = pErrorCode == 0 || pErrorCode == ERROR_NOTIFY_ENUM_DIR ? 0 : fInRow + 1;
        return fInRow < cMaxFailures;
    }
    int InRow() const noexcept { return fInRow; }

private:
    int fInRow = 0;
};

/// Receives every change: the watched directory, the change, the new path and, for a paired rename, the old one.
using TDirectoryChangeEvent = std::function<void(TPathDataObject& pSender, TDirectoryChangeAction pAction,
                                                 const std::wstring& pNewPath, const std::wstring& pOldPath)>;

/// One watched directory: its handle, its pending read and that read's buffer. Lives on the monitor thread.
class TPathDataObject {
public:
    static constexpr uint32_t cRootBufferSize = 0x40000;
    static constexpr uint32_t cBufferSize = 0x10000;

    /// Opens the directory; a failed open leaves Valid() false and does not raise.
    TPathDataObject(std::wstring pFilePath, uint32_t pNotifyMask, bool pRecursive, bool pRaiseEventsSynchronized);
    TPathDataObject(const TPathDataObject&) = delete;
    TPathDataObject& operator=(const TPathDataObject&) = delete;
    /// Cancels a pending read and waits until the system has given its buffer back.
    ~TPathDataObject();

    bool Valid() const noexcept { return fFileHandle.IsValid(); }
    const std::wstring& FilePath() const noexcept { return fFilePath; }
    uint32_t BufferSize() const noexcept { return fBufferSize; }
    uint32_t NotifyMask() const noexcept { return fNotifyMask; }
    bool Pending() const noexcept { return fPending; }
    /// True once the watch has stopped: too many failed completions in a row, or a read the system refused again.
    /// The thread then replaces it with a freshly opened one.
    bool Broken() const noexcept { return fBrokenSince != 0; }
    ULONGLONG BrokenSince() const noexcept { return fBrokenSince; }
    /// Stops re-arming from pTick on; the thread opens the directory again later. On the monitor thread only.
    void MarkBroken(ULONGLONG pTick) noexcept { fBrokenSince = pTick; }
    void SetOnChange(TDirectoryChangeEvent pHandler) { fOnChange = std::move(pHandler); }

    /// Arms a read into a fresh zero-filled buffer; EOSError when the system refuses it.
    void ListenForChange();
    /// Asks the system to end the pending read; its completion arrives in a later alertable wait.
    void Cancel() noexcept;

    /// What a completion does with its outcome: decode the bytes, report the directory itself because changes
    /// were lost (an overflow, or a failed read), or nothing, because the read was cancelled.
    enum class TOutcome { Decode, Overflow, Cancelled };
    static TOutcome Classify(DWORD pErrorCode, DWORD pBytesTransferred) noexcept;

    /// Reports the records of a delivered buffer, or the directory itself after an overflow. An old name that ends
    /// the buffer waits for the next one, which may begin with its new name.
    void DecodeNotifyBuffer(std::span<const std::byte> pBytes);
    void RaiseOverflow();

private:
    static void CALLBACK ChangeCompletionRoutine(DWORD pErrorCode, DWORD pBytesTransferred,
                                                 OVERLAPPED* pOverlapped) noexcept;
    void Completed(DWORD pErrorCode, DWORD pBytesTransferred);
    void Deliver(std::function<void()> pWork);
    void RaiseChange(uint32_t pCode, const std::wstring& pNewPath, const std::wstring& pOldPath);
    /// Joins the halves of a rename that arrive in two buffers; raises everything else as it comes.
    void Pair(uint32_t pCode, const std::wstring& pPath, const std::wstring& pOldPath);

    /// What the system writes into while a read is pending. A read that never comes back keeps it until the end
    /// of the process, so that no late write lands in memory given to someone else.
    struct TRead {
        OVERLAPPED OverLapped{};
        /// DWORD elements keep the records aligned as the system demands.
        std::vector<DWORD> Buffer;
    };

    uint32_t fBufferSize;
    std::wstring fFilePath;
    TFileHandle fFileHandle;
    /// One per read; its event field carries this object, since completion routines do not use the event.
    std::unique_ptr<TRead> fRead;
    TDirectoryChangeEvent fOnChange;
    uint32_t fNotifyMask;
    bool fRecursive;
    bool fRaiseEventsSynchronized;
    bool fPending = false;
    bool fCancelled = false;
    TCompletionFailures fFailures;
    /// The old name of a rename whose new name has not come yet; raised alone before any other record.
    std::wstring fHeldOldName;
    /// The tick at which the watch stopped; 0 while it runs.
    ULONGLONG fBrokenSince = 0;
};

/// The thread of a monitor. It keeps the watches of directories that stay in its list when the list changes, so
/// that changing one directory loses no change of another.
class TZubFileChangeMonitorThread : public TThread {
public:
    /// Starts at once, watching the subtrees of pDirectories.
    TZubFileChangeMonitorThread(TDirectoryChangeEvent pOnChange, const TStringList& pDirectories,
                                TPathChangeActions pEventFilter, bool pRaiseEventsSynchronized);
    /// Suspended, with nothing to watch yet.
    TZubFileChangeMonitorThread();
    /// Terminates and waits; every pending read is cancelled and awaited before its buffer goes.
    ~TZubFileChangeMonitorThread() override;

    bool Enabled() const noexcept { return fEnabled; }
    /// True starts a suspended thread; False terminates it and waits.
    void SetEnabled(bool pValue);
    /// Replaces the list unless pDirectories is empty; a running thread picks it up within 50 ms.
    void SetDirectories(const TStringList& pDirectories);
    /// Replaces the list, also by an empty one; false when the thread has already ended, having had nothing to watch.
    bool ReplaceDirectories(const TStringList& pDirectories);
    void AddDirToWatch(std::wstring_view pPath);
    /// The directories being watched now; any thread.
    std::vector<std::wstring> Watched() const;

protected:
    void Execute() override;

private:
    /// Opens the directories newly in the list and drops those no longer in it.
    void Reconcile();
    std::unique_ptr<TPathDataObject> Open(const std::wstring& pPath) const;
    /// Opens anew each watch that has been broken for a while; one that still fails to open is tried again later.
    void ReopenBroken();
    void CloseAll() noexcept;

    mutable TSlimLock fLock;
    TStringList fDirectories;  ///< Guarded by fLock.
    bool fListChanged = false; ///< Guarded by fLock.
    bool fEnded = false;       ///< Guarded by fLock: the thread watches nothing more.
    std::vector<std::unique_ptr<TPathDataObject>> fMonitors;
    std::vector<std::wstring> fWatched; ///< Guarded by fLock.
    TDirectoryChangeEvent fOnChange;
    TPathChangeActions fEventFilter = cAllPathChangeActions;
    bool fRecursive = true;
    bool fEnabled = false;
    bool fRaiseEventsSynchronized = true;
};

/// The monitor as its owner sees it: a list of directories, a filter and a handler; a thread exists while enabled.
/// Used on the main thread.
class TZubFileChangeMonitor {
public:
    TZubFileChangeMonitor();
    TZubFileChangeMonitor(const TZubFileChangeMonitor&) = delete;
    TZubFileChangeMonitor& operator=(const TZubFileChangeMonitor&) = delete;
    ~TZubFileChangeMonitor();

    bool Enabled() const noexcept { return fEnabled; }
    /// True starts the thread and waits 50 ms serving the main thread's queue; False ends it.
    void SetEnabled(bool pValue);
    /// Any change of the list reaches a running monitor: directories that stay keep their watch.
    TStringList& Directories();
    void SetDirectories(const TStringList& pDirectories);
    /// Removes the directory (compared ignoring case); pUpdateImmediately also restarts.
    void Delete(std::wstring_view pPath, bool pUpdateImmediately);
    void Clear();
    /// Restarts a running monitor with all current settings.
    void Update();

    const TDirectoryChangeEvent& OnChange() const noexcept { return fOnChange; }
    void SetOnChange(TDirectoryChangeEvent pHandler) { fOnChange = std::move(pHandler); }
    TPathChangeActions EventFilter() const noexcept { return fEventFilter; }
    void SetEventFilter(TPathChangeActions pValue) noexcept { fEventFilter = pValue; }
    /// Stored only: the monitor always watches subtrees.
    bool Recursive() const noexcept { return fRecursive; }
    void SetRecursive(bool pValue) noexcept { fRecursive = pValue; }
    bool RaiseEventsSynchronized() const noexcept { return fRaiseEventsSynchronized; }
    void SetRaiseEventsSynchronized(bool pValue) noexcept { fRaiseEventsSynchronized = pValue; }
    /// The running thread, if any.
    const TZubFileChangeMonitorThread* MonitorThread() const noexcept { return fMonitorThread.get(); }

private:
    void DirectoriesChanged();

    std::unique_ptr<TStringList> fDirectories;
    TDirectoryChangeEvent fOnChange;
    TPathChangeActions fEventFilter = cAllPathChangeActions;
    bool fRecursive = true;
    bool fEnabled = false;
    bool fRaiseEventsSynchronized = true;
    std::unique_ptr<TZubFileChangeMonitorThread> fMonitorThread;
};

} // namespace zub
