// Access to one Windows event log under one event source: registers the source, writes typed entries, reads entries
// back through WMI, and tests for and deletes logs and sources.
#pragma once

#include "foundation/core/Exceptions.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class EZubEventLogException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EZubEventLogException)
    using EException::EException;
};

/// The Windows event types.
enum class TEventType : WORD {
    etError = EVENTLOG_ERROR_TYPE,
    etWarning = EVENTLOG_WARNING_TYPE,
    etInformation = EVENTLOG_INFORMATION_TYPE,
    etSuccessAudit = EVENTLOG_AUDIT_SUCCESS,
    etFailureAudit = EVENTLOG_AUDIT_FAILURE,
};

/// The working record while reading.
struct TZUBEventRecord {
    int32_t RecordNumber = 0;
    TDateTime DateTime = 0;
    int32_t EventType = 0;
    int32_t Category = 0;
    std::wstring EventSource;
    std::wstring Computer;
    int32_t EventID = 0;
    std::wstring MessageText;
    std::wstring UserName;
    std::wstring BinData;
};

/// One record read back; DateTime is local time, EventID the low 16 bits of the event identifier.
class TEventLogEntry {
public:
    explicit TEventLogEntry(const TZUBEventRecord& pRec);

    uint32_t RecordNumber() const noexcept { return fRecordNumber; }
    TDateTime DateTime() const noexcept { return fDateTime; }
    uint32_t EventID() const noexcept { return fEventID; }
    int EventType() const noexcept { return fEventType; }
    uint32_t Category() const noexcept { return fCategory; }
    const std::wstring& EventSource() const noexcept { return fSource; }
    const std::wstring& Computer() const noexcept { return fComputer; }
    const std::wstring& UserName() const noexcept { return fUserName; }
    const std::wstring& MessageText() const noexcept { return fMessageText; }
    /// The entry's data as UTF-8 text: the message followed by the raw data, when raw data was written.
    const std::wstring& BinData() const noexcept { return fBinData; }

private:
    uint32_t fRecordNumber;
    TDateTime fDateTime;
    int fEventType;
    uint32_t fCategory;
    std::wstring fSource;
    std::wstring fComputer;
    uint32_t fEventID;
    std::wstring fUserName;
    std::wstring fMessageText;
    std::wstring fBinData;
};

using TEventLogEntries = std::vector<std::unique_ptr<TEventLogEntry>>;

/// Belongs to its creator's thread. Writing never raises: False, with a debug message, when nothing was written.
class TZUBEventLog {
public:
    static constexpr wchar_t cEventLogKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Eventlog";

    /// pSource empty: the application name. Creates the log key when it is missing (registry errors pass) and
    /// registers the source.
    TZUBEventLog(std::wstring pLogName, std::wstring pSource);
    TZUBEventLog(const TZUBEventLog&) = delete;
    TZUBEventLog& operator=(const TZUBEventLog&) = delete;
    ~TZUBEventLog();

    const std::wstring& LogName() const noexcept { return fLogName; }
    const std::wstring& EventSourceName() const noexcept { return fEventSourceName; }
    /// Deregisters the source held and registers the new one; failures are reported, never raised.
    void SetEventSourceName(std::wstring pName);

    /// The number of records, the record number of the oldest and of the newest as the log reports them.
    uint32_t Entries();
    uint32_t OldestEntry();
    uint32_t NewestEntry() { return OldestEntry() + Entries() - 1; }

    /// Creates the log key with its "Sources" value when it is missing; an empty source raises.
    static void CreateEventLog(std::wstring_view pLogName, std::wstring_view pSource);
    static bool Exists(std::wstring_view pLogName);
    /// The whole log key (pDelLog) or only the source's key; False when the key does not exist.
    static bool Delete(std::wstring_view pLogName, std::wstring_view pSource, bool pDelLog);

    /// pEventID: the low 16 bits are written.
    bool WriteEntry(const std::wstring& pMessage, TEventType pEventType, std::string_view pRawData = {},
                    WORD pCategory = 0, int pEventID = 0);
    bool WriteInformation(const std::wstring& pMessage, std::string_view pRawData = {}, WORD pCategory = 0,
                          int pEventID = 0);
    bool WriteError(const std::wstring& pMessage, std::string_view pRawData = {}, WORD pCategory = 0, int pEventID = 0);
    bool WriteWarning(const std::wstring& pMessage, std::string_view pRawData = {}, WORD pCategory = 0,
                      int pEventID = 0);
    bool WriteFailureAudit(const std::wstring& pMessage, std::string_view pRawData = {}, WORD pCategory = 0,
                           int pEventID = 0);
    bool WriteSuccessAudit(const std::wstring& pMessage, std::string_view pRawData = {}, WORD pCategory = 0,
                           int pEventID = 0);

    /// pCount records from position pPosition (1 is the oldest); pCount 0 raises EInvalidArgumentValue, a larger
    /// one is cut to Entries; a position of 0 or above Entries raises EZubEventLogException. WMI failures raise.
    TEventLogEntries ReadLogEntries(uint32_t pPosition, uint32_t pCount);
    /// The records later (pAfter) or earlier than pDate; records exactly at pDate never.
    TEventLogEntries ReadLogEntries(TDateTime pDate, bool pAfter);
    /// Every record; an empty log gives an empty list.
    TEventLogEntries ReadAllLogEntries();

private:
    void RegisterSource();
    void DeregisterSource();
    HANDLE Reader();
    static std::wstring MessageFile();
    void SetEventSourceMessageFile();
    TEventLogEntries Read(const std::wstring& pQuery, const std::function<bool(const TEventLogEntry&)>& pKeep);

    HANDLE fEventSource = nullptr;
    HANDLE fEventLogReader = nullptr;
    std::wstring fLogName;
    std::wstring fEventSourceName;
};

/// The UTC time stamp of WMI ("20240301120000.000000+000") in local time; the UTC value when no time zone can be
/// applied; 0 when the text holds no date.
TDateTime WmiTimeToLocal(std::wstring_view pText);

} // namespace zub
