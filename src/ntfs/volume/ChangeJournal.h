/// The USN change journal of one drive: queries, creates, resizes and waits out the deletion of the journal, reads
/// its records in order, and can run a listener thread that reports every new record through an event.
#pragma once

#include "foundation/core/Exceptions.h"
#include "ntfs/format/WireLayouts.h"
#include "ntfs/volume/VolumeDevice.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zub {

class EChangeJournalException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EChangeJournalException)
    explicit EChangeJournalException(std::wstring pMessage, DWORD pErrorCode = 0,
                                     std::source_location pWhere = std::source_location::current());
    /// The Windows error behind it, 0 when none.
    DWORD ErrorCode() const noexcept { return fErrorCode; }

private:
    DWORD fErrorCode;
};

class EChangeJournalReadException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EChangeJournalReadException)
    explicit EChangeJournalReadException(std::wstring pMessage, DWORD pErrorCode = 0,
                                         std::source_location pWhere = std::source_location::current());
    DWORD ErrorCode() const noexcept { return fErrorCode; }

private:
    DWORD fErrorCode;
};

/// What the listener hands to its event for every new record.
struct TChangeJournalInfo {
    TUsnRecord USNRecord;
    /// The USN from which the next read continues.
    int64_t NextUsn = 0;
    std::wstring Drive;
    std::wstring TablePrefix;
    bool FollowReparsePoints = false;
};

/// Called on the listener's own thread.
using TUSN_Event = std::function<void(const TChangeJournalInfo& pInfo)>;

/// Where the listener's warnings go when ReportToEventLog is set; the default writes them to the debug log. The
/// application installs the Windows event log at start-up.
using TJournalWarningWriter = std::function<void(const std::wstring& pText)>;
void SetJournalWarningWriter(TJournalWarningWriter pWriter);

class TChangeJournalThread;

/// The reading state of the listener: its own device, journal data, read position and buffer.
struct TJournalReader {
    std::unique_ptr<IVolumeDevice> Device;
    TUsnJournalData JournalData;
    TReadUsnJournalData ReadData;
    std::vector<uint8_t> Buffer;
    DWORD DataBytes = 0;
    DWORD DataRetBytes = 0;
};

class TChangeJournal {
public:
    static constexpr DWORD cErrorJournalDeleteInProgress = 1178;
    static constexpr DWORD cErrorJournalNotActive = 1179;
    static constexpr DWORD cErrorJournalEntryDeleted = 1181;
    static constexpr size_t cBufferSize = 1000;

    /// pDrive is a drive root such as "C:\"; with pOpenOnCreate the journal is opened at once.
    explicit TChangeJournal(std::wstring pDrive, bool pOpenOnCreate = false);
    /// Closes: the listener's read is cancelled and its thread joined.
    ~TChangeJournal();
    TChangeJournal(const TChangeJournal&) = delete;
    TChangeJournal& operator=(const TChangeJournal&) = delete;

    /// 0 on success, ERROR_INVALID_HANDLE without a device, otherwise the Windows error.
    static DWORD QueryChangeJournalData(IVolumeDevice* pDevice, TUsnJournalData& pJournalData);
    static DWORD ActivateChangeJournalByHandle(IVolumeDevice* pDevice, uint64_t pMaximumAllocatedBytes,
                                               uint64_t pAllocatedBytesDelta);
    /// The record at pReturnedBytes of a read's answer, advancing pReturnedBytes past it; none when its length
    /// leaves the answer.
    static std::optional<TUsnRecord> NextUSNRecord(TByteView pBuffer, DWORD& pReturnedBytes);
    /// A record's time stamp as local date and time in the system's default format.
    static std::wstring GetTimeStampAsString(const TUsnRecord& pRecord);

    const std::wstring& Drive() const noexcept { return fDrive; }
    void SetDrive(std::wstring pDrive);
    /// The volume's device while opened (or after a validity test), else nullptr.
    IVolumeDevice* DriveHandle() noexcept { return fDevice.get(); }
    bool Opened() const noexcept { return fOpened; }
    void SetOpened(bool pValue);
    bool ActiveOnDrive();
    bool Valid();
    DWORD LastError() const noexcept { return fLastError; }

    /// Creates the journal, or keeps an active one running with its own sizes; whether it succeeded.
    bool ActivateOnDrive();
    void OpenJournal();

    void MoveFirst();
    void MoveToEnd();
    TUsnRecord MoveNext();
    /// Waits for the record at pNewUSN and answers the USN from which to continue.
    int64_t GetNewUSNRecord(int64_t pNewUSN, TUsnRecord& pNewRecord);
    int64_t NextNewUSN();
    uint64_t GetRootFRN();

    void PauseNewRecordEvent();
    void ContinueNewRecordEvent();
    /// Records up to pFileTime (UTC file time) are not delivered; the first newer one ends the filter.
    void IgnoreUSNRecordsOlderThen(uint64_t pFileTime);

    uint32_t Filter() const noexcept { return fFilter; }
    void SetFilter(uint32_t pValue);
    bool ReturnOnlyClosedRecords() const noexcept { return fReturnOnlyClosedRecords; }
    void SetReturnOnlyClosedRecords(bool pValue);
    int64_t MaxSize() const noexcept { return fMaxSize; }
    void SetMaxSize(int64_t pValue);
    int64_t AllocDelta() const noexcept { return fAllocDelta; }
    void SetAllocDelta(int64_t pValue);
    bool WaitForNewEntries() const noexcept { return fWaitForNewEntries; }
    void SetWaitForNewEntries(bool pValue);
    int64_t Timeout() const noexcept { return fTimeOut; }
    void SetTimeout(int64_t pValue);
    int64_t BytesToWaitFor() const noexcept { return fBytesToWaitFor; }
    void SetBytesToWaitFor(int64_t pValue);
    int64_t EventStartUSN() const noexcept { return fEventStartUSN; }
    void SetEventStartUSN(int64_t pValue);
    const std::wstring& TablePrefix() const noexcept { return fTablePreFix; }
    void SetTablePrefix(std::wstring pValue) { fTablePreFix = std::move(pValue); }
    bool FollowReprasePoints() const noexcept { return fFollowReprasePoints; }
    void SetFollowReprasePoints(bool pValue) { fFollowReprasePoints = pValue; }
    int EventPriorety() const noexcept { return fThreadPriorety; }
    void SetEventPriorety(int pValue);
    bool ReportToEventLog() const noexcept { return fReportToEventLog; }
    void SetReportToEventLog(bool pValue) { fReportToEventLog = pValue; }
    const TUSN_Event& OnNewRecordEvent() const noexcept { return fOnNewRecordEvent; }
    void SetOnNewRecordEvent(TUSN_Event pValue);

private:
    friend class TChangeJournalThread;
    void Initialize();
    void Close();
    bool OpenDevice();
    bool LoadData();
    void StartListener();
    void StopListener();
    void Activate(int64_t pMaxSize, int64_t pAllocDelta);
    int64_t FetchNewRecord(TJournalReader& pReader, int64_t pNewUSN, TUsnRecord& pNewRecord);
    /// Delivers a record the listener fetched, on the listener's thread.
    void Deliver(const TUsnRecord& pRecord, int64_t pNextUsn);
    [[noreturn]] void RaiseInvalidDrive() const;
    [[noreturn]] void RaiseError(DWORD pError) const;

    std::unique_ptr<IVolumeDevice> fDevice;
    TUsnJournalData fJournalData;
    TReadUsnJournalData fReadData;
    std::vector<uint8_t> fDataBuffer;
    int64_t fNextUSN = 0;
    DWORD fDataBytes = 0;
    DWORD fDataRetBytes = 0;
    std::unique_ptr<TChangeJournalThread> fListenerThread;
    /// The listener's reading state for GetNewUSNRecord called without a listener.
    TJournalReader fNewRec;
    bool fOpened = false;
    bool fReturnOnlyClosedRecords = false;
    bool fWaitForNewEntries = false;
    bool fFollowReprasePoints = false;
    std::atomic<bool> fIgnoreOldRecords = false;
    bool fReportToEventLog = false;
    std::atomic<uint64_t> fIgnoreOldRecordsDate = 0;
    std::wstring fDrive;
    std::wstring fTablePreFix;
    uint32_t fFilter = 0xFFFFFFFF;
    int16_t fIsValid = -1;
    int64_t fMaxSize = 0;
    int64_t fAllocDelta = 0;
    int64_t fTimeOut = 0;
    int64_t fBytesToWaitFor = 1;
    int64_t fEventStartUSN = 0;
    int fThreadPriorety = 0;
    TUSN_Event fOnNewRecordEvent;
    DWORD fLastError = 0;
    uint64_t fRootFRN = ~uint64_t{0};
};

} // namespace zub
