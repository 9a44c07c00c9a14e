// The system's event-log calls (sources, entries, record counts) and the WMI query that reads entries back, behind
// one narrow interface so that tests can see every entry written and answer every query.
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zub {

/// One object of a Win32_NTLogEvent query, its properties as WMI gave them: numbers that were null or not
/// convertible are empty, texts are converted to text, Data is set only when it was an array of bytes.
struct TWmiEventRow {
    std::optional<int64_t> RecordNumber, EventType, Category, EventIdentifier;
    std::wstring SourceName, TimeGenerated, Message, ComputerName, User;
    std::optional<std::vector<BYTE>> Data;
};

/// Handles are the system's own: a source registered for writing, a log opened for reading.
class IEventLogApi {
public:
    virtual ~IEventLogApi() = default;
    /// RegisterEventSourceW on this computer; nullptr with the last error set on failure.
    virtual HANDLE RegisterSource(const std::wstring& pSource) = 0;
    virtual bool DeregisterSource(HANDLE pSource) = 0;
    /// ReportEventW with one insertion string.
    virtual bool Report(HANDLE pSource, WORD pType, WORD pCategory, DWORD pEventId, PSID pUser,
                        const std::wstring& pText, std::span<const BYTE> pData) = 0;
    /// OpenEventLogW on this computer; nullptr on failure.
    virtual HANDLE OpenLog(const std::wstring& pLogName) = 0;
    virtual void CloseLog(HANDLE pLog) = 0;
    virtual bool NumberOfRecords(HANDLE pLog, DWORD& pCount) = 0;
    virtual bool OldestRecord(HANDLE pLog, DWORD& pRecord) = 0;
    /// A WQL query of the local computer's default namespace at impersonation level 3; EComError when WMI fails.
    virtual std::vector<TWmiEventRow> Query(const std::wstring& pWql) = 0;
};

/// The installed interface; the system's own until SetEventLogApi installs another.
IEventLogApi& EventLogApi();
/// Returns the previous one; nullptr restores the system's own.
IEventLogApi* SetEventLogApi(IEventLogApi* pApi) noexcept;

} // namespace zub
