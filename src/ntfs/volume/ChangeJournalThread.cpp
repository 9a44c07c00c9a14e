#include "ntfs/volume/ChangeJournalThread.h"

#include "foundation/messages/Debug.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Locks.h"

namespace zub {

namespace {

/// After a failed read the listener rests this long, so that a volume that keeps failing does not spin a core.
constexpr int cRestAfterFailure = 100;

TSlimLock gWriterLock;
TJournalWarningWriter gWriter;

void WriteWarning(const std::wstring& pText)
{
    TJournalWarningWriter writer;
    {
        std::lock_guard<TSlimLock> lock(gWriterLock);
        writer = gWriter;
    }
    if (writer)
        writer(pText);
    else
        TDebug::Write(pText);
}

} // namespace

void SetJournalWarningWriter(TJournalWarningWriter pWriter)
{
    std::lock_guard<TSlimLock> lock(gWriterLock);
    gWriter = std::move(pWriter);
}

TChangeJournalThread::TChangeJournalThread(TChangeJournal& pOwner, int64_t pNextUSN)
    : fOwner(pOwner), fNextUSN(pNextUSN)
{
    fReader.Buffer.resize(TChangeJournal::cBufferSize);
    // The listener reads through a device of its own, never the owner's.
    fReader.Device = OpenVolumeDevice(fOwner.Drive());
    fThread = std::thread([this] { Execute(); });
}

TChangeJournalThread::~TChangeJournalThread()
{
    {
        std::lock_guard lock(fLock);
        fTerminated = true;
    }
    fWake.notify_all();
    if (fReader.Device)
        fReader.Device->CancelControl();
    if (fThread.joinable())
        fThread.join();
}

void TChangeJournalThread::Pause()
{
    std::lock_guard lock(fLock);
    fPaused = true;
}

void TChangeJournalThread::Resume()
{
    {
        std::lock_guard lock(fLock);
        fPaused = false;
    }
    fWake.notify_all();
}

void TChangeJournalThread::SetPriority(int pPriority)
{
    if (fThread.joinable())
        SetThreadPriority(reinterpret_cast<HANDLE>(fThread.native_handle()), pPriority);
}

bool TChangeJournalThread::WaitWhilePaused()
{
    std::unique_lock lock(fLock);
    fWake.wait(lock, [&] { return !fPaused || fTerminated; });
    return !fTerminated;
}

void TChangeJournalThread::Rest(int pMilliseconds)
{
    std::unique_lock lock(fLock);
    fWake.wait_for(lock, std::chrono::milliseconds(pMilliseconds), [&] { return fTerminated.load(); });
}

void TChangeJournalThread::Report(const std::wstring& pText)
{
    if (fOwner.ReportToEventLog())
        WriteWarning(pText);
}

void TChangeJournalThread::Execute()
{
    // Nothing leaves the thread's top: every failure is reported and handled here.
    while (WaitWhilePaused()) {
        TUsnRecord record;
        try {
            const int64_t next = fOwner.FetchNewRecord(fReader, fNextUSN, record);
            fNextUSN = next;
            if (record.RecordLength != 0 && !fTerminated)
                fOwner.Deliver(record, next);
            continue;
        } catch (const EChangeJournalReadException& error) {
            if (fTerminated)
                break;
            Report(L"TChangeJournalThread: Exception in Execute\r\nError Message: " + error.Message());
        } catch (const std::exception& error) {
            if (fTerminated)
                break;
            Report(L"TChangeJournalThread: Exception in Execute\r\nError Message: " + ExceptionMessage(error));
            Report(L"TChangeJournalThread: Self.Suspend");
            Pause();
            continue;
        }
        // A read failed, or the records asked for were already deleted: go on from the journal's next USN.
        Rest(cRestAfterFailure);
        TUsnJournalData data;
        if (TChangeJournal::QueryChangeJournalData(fReader.Device.get(), data) == 0)
            fNextUSN = data.NextUsn;
        fReader.DataBytes = 0;
        fReader.DataRetBytes = 0;
    }
    fFinished = true;
}

} // namespace zub
