#include "ntfs/index/FileChangeMonitor.h"

#include "foundation/files/Directories.h"
#include "foundation/files/PathChecks.h"
#include "foundation/messages/Debug.h"
#include "foundation/process/Delay.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"

#include <mutex>
#include <string>

namespace zub {
namespace {

constexpr std::wstring_view cInvalidDirectory = L"One (or more) invalid directory to monitor.";
constexpr std::wstring_view cRearmFailed = L"Error during FileIOCompletion: ";

/// How long a broken watch rests before it is opened again, so that a directory that keeps failing costs little.
constexpr ULONGLONG cReopenDelayMs = 1000;
/// How long a cancelled read may take to come back before its buffer is abandoned rather than freed.
constexpr DWORD cCancelWaitMs = 5000;
constexpr DWORD cWakeUpMs = 50;

template <class TRead>
void AbandonRead(std::unique_ptr<TRead> pRead)
{
    static TSlimLock lock;
    static std::vector<std::unique_ptr<TRead>> abandoned;
    pRead->OverLapped.hEvent = nullptr;
    std::lock_guard guard(lock);
    abandoned.push_back(std::move(pRead));
}

void CheckDirectories(const TStringList& pDirectories)
{
    for (int index = 0; index < pDirectories.Count(); ++index)
        if (pDirectories[index].empty())
            throw EInvalidOperation(std::wstring(cInvalidDirectory));
}

} // namespace

// --- TPathDataObject ---

TPathDataObject::TPathDataObject(std::wstring pFilePath, uint32_t pNotifyMask, bool pRecursive,
                                 bool pRaiseEventsSynchronized)
    : fBufferSize(pFilePath.size() == 3 ? cRootBufferSize : cBufferSize), fFilePath(std::move(pFilePath)),
      fNotifyMask(pNotifyMask), fRecursive(pRecursive), fRaiseEventsSynchronized(pRaiseEventsSynchronized)
{
    fFileHandle.Reset(::CreateFileW(fFilePath.c_str(), GENERIC_READ | FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

TPathDataObject::~TPathDataObject()
{
    if (!fPending)
        return;
    Cancel();
    // The system writes into the buffer until the read's completion has run; it runs only in an alertable wait of
    // this thread, which is the one that armed the read.
    const ULONGLONG deadline = ::GetTickCount64() + cCancelWaitMs;
    while (fPending && ::GetTickCount64() < deadline)
        ::SleepEx(10, TRUE);
    if (fPending)
        AbandonRead(std::move(fRead));
}

void TPathDataObject::ListenForChange()
{
    fRead = std::make_unique<TRead>();
    fRead->OverLapped.hEvent = this;
    fRead->Buffer.assign(fBufferSize / sizeof(DWORD), 0);
    fCancelled = false;
    if (!::ReadDirectoryChangesW(fFileHandle.Get(), fRead->Buffer.data(), fBufferSize, fRecursive, fNotifyMask, nullptr,
                                 &fRead->OverLapped, &ChangeCompletionRoutine)) {
        fRead.reset();
        EOSError::RaiseLast(L"ReadDirectoryChangesW");
    }
    fPending = true;
}

void TPathDataObject::Cancel() noexcept
{
    fCancelled = true;
    if (fPending)
        ::CancelIoEx(fFileHandle.Get(), &fRead->OverLapped);
}

TPathDataObject::TOutcome TPathDataObject::Classify(DWORD pErrorCode, DWORD pBytesTransferred) noexcept
{
    if (pErrorCode == ERROR_OPERATION_ABORTED)
        return TOutcome::Cancelled;
    // No bytes, ERROR_NOTIFY_ENUM_DIR or any other failure: the system dropped what it had.
    if (pErrorCode != 0 || pBytesTransferred == 0)
        return TOutcome::Overflow;
    return TOutcome::Decode;
}

void CALLBACK TPathDataObject::ChangeCompletionRoutine(DWORD pErrorCode, DWORD pBytesTransferred,
                                                       OVERLAPPED* pOverlapped) noexcept
{
    if (!pOverlapped || !pOverlapped->hEvent)
        return;
    auto& self = *static_cast<TPathDataObject*>(pOverlapped->hEvent);
    // Nothing may leave a completion routine: it runs inside the system's wait.
    try {
        self.Completed(pErrorCode, pBytesTransferred);
    } catch (const std::exception& error) {
        TDebug::WriteException(L"Directory change of " + self.fFilePath, &error);
    } catch (...) {
        TDebug::WriteException(L"Directory change of " + self.fFilePath, nullptr);
    }
}

void TPathDataObject::Completed(DWORD pErrorCode, DWORD pBytesTransferred)
{
    fPending = false;
    const std::unique_ptr<TRead> read = std::move(fRead);
    const std::vector<DWORD>& delivered = read->Buffer;
    const TOutcome outcome = Classify(pErrorCode, pBytesTransferred);
    if (fCancelled || outcome == TOutcome::Cancelled)
        return;
    // Armed again before decoding, so that changes made meanwhile land in the new buffer. Not once the thread is
    // asked to end: under a stream of changes each new read completes at once, and the alertable wait that runs
    // the completions would not return.
    const TThread* thread = TThread::Current();
    if (!fFailures.Count(pErrorCode))
        MarkBroken(::GetTickCount64());
    else if (!(thread && thread->Terminated())) {
        try {
            ListenForChange();
        } catch (const EOSError& error) {
            TDebug::Write(std::wstring(cRearmFailed) + std::to_wstring(error.Code()));
            MarkBroken(::GetTickCount64());
        }
    }
    if (outcome == TOutcome::Overflow) {
        RaiseOverflow();
        return;
    }
    // The whole zero-filled buffer is decoded, not just the bytes reported: Wine counts the records without their
    // padding and so reports too few. The records end at a zero offset, and never beyond the buffer.
    DecodeNotifyBuffer(std::as_bytes(std::span(delivered)));
}

void TPathDataObject::Deliver(std::function<void()> pWork)
{
    if (!fOnChange)
        return;
    if (fRaiseEventsSynchronized)
        TMainThread::Synchronize(std::move(pWork));
    else
        pWork();
}

void TPathDataObject::DecodeNotifyBuffer(std::span<const std::byte> pBytes)
{
    Deliver([&] {
        DecodeNotifyRecords(pBytes, fFilePath,
                            [this](uint32_t pCode, const std::wstring& pPath, const std::wstring& pOldPath) {
                                Pair(pCode, pPath, pOldPath);
                            });
    });
}

void TPathDataObject::Pair(uint32_t pCode, const std::wstring& pPath, const std::wstring& pOldPath)
{
    constexpr auto oldName = static_cast<uint32_t>(TNotifyCode::RenamedOldName);
    constexpr auto newName = static_cast<uint32_t>(TNotifyCode::RenamedNewName);
    if (!fHeldOldName.empty()) {
        const std::wstring held = std::exchange(fHeldOldName, {});
        if (pCode == newName && pOldPath.empty()) {
            RaiseChange(pCode, pPath, held);
            return;
        }
        RaiseChange(oldName, held, {});
    }
    // The old name of a rename may end one buffer and its new name begin the next (the system hands out what it
    // has at the moment, as Wine does between the two halves of a move): held until the next record.
    if (pCode == oldName && pOldPath.empty()) {
        fHeldOldName = pPath;
        return;
    }
    RaiseChange(pCode, pPath, pOldPath);
}

void TPathDataObject::RaiseOverflow()
{
    Deliver([this] {
        if (fOnChange)
            fOnChange(*this, TDirectoryChangeAction::dcFolderModified, WatchedDirectoryPath(fFilePath), {});
    });
}

void TPathDataObject::RaiseChange(uint32_t pCode, const std::wstring& pNewPath, const std::wstring& pOldPath)
{
    const TDirectoryChangeAction action =
        DirectoryChangeFromNotifyCode(pCode, [&] { return IsDirectoryPath(pNewPath); });
    if (fOnChange)
        fOnChange(*this, action, pNewPath, pOldPath);
}

// --- TZubFileChangeMonitorThread ---

TZubFileChangeMonitorThread::TZubFileChangeMonitorThread(TDirectoryChangeEvent pOnChange,
                                                         const TStringList& pDirectories,
                                                         TPathChangeActions pEventFilter, bool pRaiseEventsSynchronized)
    : fOnChange(std::move(pOnChange)), fEventFilter(pEventFilter), fEnabled(true),
      fRaiseEventsSynchronized(pRaiseEventsSynchronized)
{
    fDirectories.Assign(pDirectories);
    fListChanged = true;
    Start();
}

TZubFileChangeMonitorThread::TZubFileChangeMonitorThread() = default;

TZubFileChangeMonitorThread::~TZubFileChangeMonitorThread()
{
    TerminateAndWait();
}

void TZubFileChangeMonitorThread::SetEnabled(bool pValue)
{
    if (pValue == fEnabled)
        return;
    fEnabled = pValue;
    if (pValue)
        Start();
    else
        TerminateAndWait();
}

void TZubFileChangeMonitorThread::SetDirectories(const TStringList& pDirectories)
{
    if (!pDirectories.Empty())
        ReplaceDirectories(pDirectories);
}

bool TZubFileChangeMonitorThread::ReplaceDirectories(const TStringList& pDirectories)
{
    std::lock_guard guard(fLock);
    fDirectories.Assign(pDirectories);
    fListChanged = true;
    return !fEnded;
}

void TZubFileChangeMonitorThread::AddDirToWatch(std::wstring_view pPath)
{
    std::lock_guard guard(fLock);
    fDirectories.Add(pPath);
    fListChanged = true;
}

std::vector<std::wstring> TZubFileChangeMonitorThread::Watched() const
{
    std::lock_guard guard(fLock);
    return fWatched;
}

std::unique_ptr<TPathDataObject> TZubFileChangeMonitorThread::Open(const std::wstring& pPath) const
{
    auto watch = std::make_unique<TPathDataObject>(pPath, EventFilterToNotifyMask(fEventFilter), fRecursive,
                                                   fRaiseEventsSynchronized);
    if (!watch->Valid())
        return nullptr;
    watch->SetOnChange(fOnChange);
    try {
        watch->ListenForChange();
    } catch (const EOSError& error) {
        // One directory the system will not watch leaves the others watched.
        TDebug::WriteException(L"Watching " + pPath, &error);
        return nullptr;
    }
    return watch;
}

void TZubFileChangeMonitorThread::ReopenBroken()
{
    const ULONGLONG now = ::GetTickCount64();
    for (auto& watch : fMonitors) {
        if (!watch->Broken() || watch->Pending() || now - watch->BrokenSince() < cReopenDelayMs)
            continue;
        if (auto fresh = Open(watch->FilePath())) {
            // Changes made while the directory was unwatched are lost: its owner learns so as from an overflow.
            fresh->RaiseOverflow();
            watch = std::move(fresh);
        } else {
            watch->MarkBroken(now);
        }
    }
}

void TZubFileChangeMonitorThread::Reconcile()
{
    TStringList wanted;
    {
        std::lock_guard guard(fLock);
        wanted.Assign(fDirectories);
        fListChanged = false;
    }
    CheckDirectories(wanted);
    std::erase_if(fMonitors,
                  [&](const std::unique_ptr<TPathDataObject>& pWatch) { return !wanted.Contains(pWatch->FilePath()); });
    TStringList watched;
    for (const auto& watch : fMonitors)
        watched.Add(watch->FilePath());
    for (int index = 0; index < wanted.Count(); ++index) {
        if (watched.Contains(wanted[index]))
            continue;
        watched.Add(wanted[index]);
        if (auto watch = Open(wanted[index]))
            fMonitors.push_back(std::move(watch));
    }
    std::lock_guard guard(fLock);
    fWatched.clear();
    for (const auto& watch : fMonitors)
        fWatched.push_back(watch->FilePath());
}

void TZubFileChangeMonitorThread::CloseAll() noexcept
{

    for (auto& watch : fMonitors)
        watch->Cancel();
    // Each destructor waits for its read's cancellation to come back.
    fMonitors.clear();
    std::lock_guard guard(fLock);
    fWatched.clear();
    fEnded = true;
}

void TZubFileChangeMonitorThread::Execute()
{
    NameForDebugger(L"Directory change monitor");
    const TScopeGuard closeAll([this] { CloseAll(); });
    try {
        Reconcile();
        while (!Terminated()) {
            {
                std::lock_guard guard(fLock);
                if (fMonitors.empty() && !fListChanged) {
                    // Nothing to watch: the thread ends, and a later list starts a new one.
                    fEnded = true;
                    return;
                }
            }
            ::SleepEx(cWakeUpMs, TRUE);
            bool changed;
            {
                std::lock_guard guard(fLock);
                changed = fListChanged;
            }
            if (changed)
                Reconcile();
            ReopenBroken();
        }
    } catch (const EInvalidOperation& error) {
        // Shown to nobody: the owner learns of it from a thread that has ended.
        TDebug::WriteException(L"Directory change monitor", &error);
    }
}

// --- TZubFileChangeMonitor ---

TZubFileChangeMonitor::TZubFileChangeMonitor() = default;

TZubFileChangeMonitor::~TZubFileChangeMonitor()
{
    fMonitorThread.reset();
    fDirectories.reset();
}

void TZubFileChangeMonitor::SetEnabled(bool pValue)
{
    if (pValue == fEnabled)
        return;
    if (!pValue) {
        fMonitorThread.reset();
        fEnabled = false;
        return;
    }
    fMonitorThread =
        std::make_unique<TZubFileChangeMonitorThread>(fOnChange, Directories(), fEventFilter, fRaiseEventsSynchronized);
    fEnabled = true;
    Delay(cWakeUpMs, TProcessMessages::pmDefault);
}

TStringList& TZubFileChangeMonitor::Directories()
{
    if (!fDirectories) {
        fDirectories = std::make_unique<TStringList>();
        fDirectories->SetOnChange([this](TStringList&) { DirectoriesChanged(); });
    }
    return *fDirectories;
}

void TZubFileChangeMonitor::SetDirectories(const TStringList& pDirectories)
{
    Directories().Assign(pDirectories);
}

void TZubFileChangeMonitor::Delete(std::wstring_view pPath, bool pUpdateImmediately)
{
    const int index = Directories().IndexOf(pPath);
    if (index >= 0)
        Directories().Delete(index);
    if (pUpdateImmediately)
        Update();
}

void TZubFileChangeMonitor::Clear()
{
    Directories().Clear();
}

void TZubFileChangeMonitor::Update()
{
    if (!fEnabled)
        return;
    SetEnabled(false);
    SetEnabled(true);
}

void TZubFileChangeMonitor::DirectoriesChanged()
{
    if (!fEnabled)
        return;
    // The running thread keeps the watches that stay; one that has ended is started anew.
    if (fMonitorThread && fMonitorThread->ReplaceDirectories(*fDirectories))
        return;
    Update();
}

} // namespace zub
