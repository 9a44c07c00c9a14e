/*
 * Keeps two separate handles on one Windows event log: a source handle for writing, taken at
 * construction, and a reader handle opened when a count or record number is first asked for.
 * Writing goes through WriteEntry, which registers the source again if no handle is held. Reading
 * turns positions into record numbers, runs a WMI query and converts each row into an entry with
 * local time. Logs and sources themselves are registry keys under the event log service, so
 * creating, testing and deleting them are registry operations. Both handles are given back in the
 * destructor.
 */
#include "system/ZUBEventLog.h"

#include "foundation/core/CallStackTexts.h"
#include "foundation/core/System.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathForms.h"
#include "foundation/messages/CommonMessageManager.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/Utf.h"
#include "system/EventLogApi.h"
#include "system/Security.h"

namespace zub {

namespace {

constexpr wchar_t cSourceMissing[] = L"Zub.WindowsEventLog: TEventLog.CreateEventLog: Source has to be set";
constexpr wchar_t cDeleteLogNameMissing[] = L"Zub.WindowsEventLog: TEventLog.Delete: LogName must be set";
constexpr wchar_t cDeleteSourceMissing[] = L"Zub.WindowsEventLog: TEventLog.Delete: Source must be set";
constexpr wchar_t cPositionOutOfBounds[] = L"Zub.WindowsEventLog.TZUBEventLog.ReadLogEntries: Position out of bounds";
constexpr wchar_t cCountTooSmall[] = L"Count cannot be less than 1";
constexpr wchar_t cDeregisterFailed[] = L"DeRegistereventsource failure";
constexpr wchar_t cRegisterFailed[] = L"Could not register Event source for Windows Eventlog: ";
constexpr wchar_t cReportFailed[] = L"Could not Create Event";
constexpr wchar_t cMessageFileFailed[] = L"TEventLog.SetEventSourceMessageFile: %s";
constexpr wchar_t cSourceNameFailed[] = L"TEventLog.SetEventSourceName: %s";

constexpr wchar_t cMessageFileValue[] = L"EventMessageFile";
constexpr wchar_t cSourcesValue[] = L"Sources";
constexpr wchar_t cFrameworkMessageFile[] = L"EventLogMessages.dll";
constexpr wchar_t cSystemSourceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Eventlog\\System\\System";
constexpr wchar_t cQueryByDate[] =
    L"SELECT Category, Data, ComputerName, EventIdentifier, EventType, Message, RecordNumber,SourceName,TimeGenerated,"
    L"User FROM Win32_NTLogEvent WHERE LogFile=\"%s\" AND RecordNumber >=%s";
constexpr wchar_t cQueryByPosition[] =
    L"SELECT Category, Data, ComputerName, EventIdentifier, EventType, Message, RecordNumber,SourceName,TimeGenerated,"
    L"User FROM Win32_NTLogEvent WHERE LogFile=\"%s\" AND RecordNumber >=%s and RecordNumber <=%s";

std::wstring LogKey(std::wstring_view pLogName)
{
    return std::wstring(TZUBEventLog::cEventLogKey) + L"\\" + std::wstring(pLogName);
}

// Full access is requested because the callers create, write or delete keys. Plain checks open the
// registry with KEY_READ instead, so they do not ask for rights they have no use for.
TRegistry Machine()
{
    return TRegistry(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS);
}

// A column that is null in WMI becomes 0. The cast keeps the low 32 bits, so a large event
// identifier may turn negative here without losing the low 16 bits used later.
int32_t Narrow(const std::optional<int64_t>& pValue)
{
    return pValue ? static_cast<int32_t>(*pValue) : 0;
}

} // namespace

// The mask drops the severity and facility bits of the full identifier: 3221225572 (0xC0000064) is
// read back as event 100, the number that was passed when writing.
TEventLogEntry::TEventLogEntry(const TZUBEventRecord& pRec)
    : fRecordNumber(static_cast<uint32_t>(pRec.RecordNumber)), fDateTime(pRec.DateTime), fEventType(pRec.EventType),
      fCategory(static_cast<uint32_t>(pRec.Category)), fSource(pRec.EventSource), fComputer(pRec.Computer),
      fEventID(static_cast<uint32_t>(pRec.EventID) & 0xFFFF), fUserName(pRec.UserName), fMessageText(pRec.MessageText),
      fBinData(pRec.BinData)
{
}

TZUBEventLog::TZUBEventLog(std::wstring pLogName, std::wstring pSource)
    : fLogName(std::move(pLogName)),
      fEventSourceName(pSource.empty() ? TCallStackTexts::GetApplicationName() : std::move(pSource))
{
    // Checking first with read access means an existing log needs no write access here. If
    // CreateEventLog throws, no handle has been taken yet, so nothing has to be released.
    if (!Exists(fLogName))
        CreateEventLog(fLogName, fEventSourceName);
    // A failure here is reported but does not throw; the object is then complete without a source
    // handle, and WriteEntry tries to register again.
    RegisterSource();
}

TZUBEventLog::~TZUBEventLog()
{
    if (fEventLogReader)
        EventLogApi().CloseLog(fEventLogReader);
    DeregisterSource();
}

void TZUBEventLog::SetEventSourceName(std::wstring pName)
{
    try {
        // The old handle has to go first, because RegisterSource overwrites fEventSource without
        // releasing what it held. An empty new name is replaced by the application name in
        // RegisterSource.
        DeregisterSource();
        fEventSourceName = std::move(pName);
        RegisterSource();
    } catch (const std::exception& exception) {
        TCommonMessageManager::WriteDebug(Format(cSourceNameFailed, ExceptionMessage(exception)), exception);
    }
}

void TZUBEventLog::DeregisterSource()
{
    if (!fEventSource)
        return;
    if (!EventLogApi().DeregisterSource(fEventSource))
        TCommonMessageManager::WriteDebug(cDeregisterFailed);
    // Cleared even when deregistering failed, so the same handle is not released twice and a later
    // write registers anew.
    fEventSource = nullptr;
}

void TZUBEventLog::RegisterSource()
{
    if (fEventSourceName.empty())
        fEventSourceName = TCallStackTexts::GetApplicationName();
    // The registry key comes before the handle: Windows sends entries of a source it finds no key
    // for to the Application log, whatever log was intended.
    SetEventSourceMessageFile();
    fEventSource = EventLogApi().RegisterSource(fEventSourceName);
    if (!fEventSource)
        TCommonMessageManager::WriteDebug(cRegisterFailed + TSystem::GetLastErrorMessage());
}

// Picks the file from which Event Viewer takes the text for an event number. The candidates are
// tried in order: the framework's message file in the first subfolder that has it, then the file
// registered for the system's own source, and at last the running program, so the result does not
// depend on a framework being installed.
std::wstring TZUBEventLog::MessageFile()
{
    const std::wstring framework = TPathForms::GetDotNetRootPath();
    if (!framework.empty())
        for (const std::wstring& folder : GetSubFolders(framework, true)) {
            std::wstring candidate = folder + L"\\" + cFrameworkMessageFile;
            if (FileExistsLong(candidate))
                return candidate;
        }
    TRegistry registry(HKEY_LOCAL_MACHINE, KEY_READ);
    if (registry.OpenKeyReadOnly(cSystemSourceKey)) {
        std::wstring file = registry.ReadString(cMessageFileValue);
        if (!file.empty())
            return file;
    }
    return TSystem::GetExecutingFile();
}

void TZUBEventLog::SetEventSourceMessageFile()
{
    try {
        const std::wstring sourceKey = LogKey(fLogName) + L"\\" + fEventSourceName;
        TRegistry reader(HKEY_LOCAL_MACHINE, KEY_READ);
        // An existing entry is left untouched, which keeps a message file chosen earlier and
        // spares the write access on later starts.
        if (reader.OpenKeyReadOnly(sourceKey) &&
            (reader.ValueExists(cMessageFileValue) || reader.KeyExists(cMessageFileValue)))
            return;
        // Without administrator rights the keys cannot be created, and the registry stays as it was.
        TRegistry writer = Machine();
        // Passing true creates the source's key when it is missing; this is the step that makes
        // the source known to the log.
        if (!writer.OpenKey(sourceKey, true))
            return;
        writer.WriteString(cMessageFileValue, MessageFile());
    } catch (const std::exception& exception) {
        TCommonMessageManager::WriteDebug(Format(cMessageFileFailed, ExceptionMessage(exception)), exception);
    }
}

void TZUBEventLog::CreateEventLog(std::wstring_view pLogName, std::wstring_view pSource)
{
    if (pSource.empty())
        throw EException(cSourceMissing);
    TRegistry registry = Machine();
    // An existing log is left as it is; its list of sources is not extended by pSource.
    if (registry.KeyExists(LogKey(pLogName)))
        return;
    registry.CreateKey(LogKey(pLogName));
    // Opening without the create flag doubles as the test whether CreateKey worked. On failure the
    // exception carries the key's path and leaves through the constructor of the log object.
    if (!registry.OpenKey(LogKey(pLogName), false))
        throw EOSError(ERROR_ACCESS_DENIED, LogKey(pLogName));
    registry.WriteString(cSourcesValue, pSource);
}

bool TZUBEventLog::Exists(std::wstring_view pLogName)
{
    return TRegistry(HKEY_LOCAL_MACHINE, KEY_READ).KeyExists(LogKey(pLogName));
}

// Deletes a subkey by opening its parent and passing the bare name. With pDelLog the parent is the
// event log service key and pSource is ignored; otherwise it is the log's key. The missing names
// are refused before the registry is touched, since an empty name would make the path point at the
// parent key.
bool TZUBEventLog::Delete(std::wstring_view pLogName, std::wstring_view pSource, bool pDelLog)
{
    if (pLogName.empty())
        throw EZubEventLogException(cDeleteLogNameMissing);
    if (pSource.empty() && !pDelLog)
        throw EZubEventLogException(cDeleteSourceMissing);
    TRegistry registry = Machine();
    if (pDelLog) {
        // False covers a parent that cannot be opened as well as a missing key.
        if (!registry.KeyExists(LogKey(pLogName)) || !registry.OpenKey(cEventLogKey, false))
            return false;
        return registry.DeleteKey(std::wstring(pLogName));
    }
    const std::wstring sourceKey = LogKey(pLogName) + L"\\" + std::wstring(pSource);
    if (!registry.KeyExists(sourceKey) || !registry.OpenKey(LogKey(pLogName), false))
        return false;
    return registry.DeleteKey(std::wstring(pSource));
}

bool TZUBEventLog::WriteEntry(const std::wstring& pMessage, TEventType pEventType, std::string_view pRawData,
                              WORD pCategory, int pEventID)
{
    // The message goes in front of the raw bytes, so that the data can be read on its own: message
    // "Disk" with raw data "01" gives the six bytes "Disk01". Without raw data the entry carries
    // no data at all.
    std::string data;
    if (!pRawData.empty())
        data = ToUtf8(pMessage) + std::string(pRawData);
    // Second chance for a registration that failed at construction or after a change of name; if
    // it fails again, nothing is written.
    if (!fEventSource)
        RegisterSource();
    if (!fEventSource)
        return false;
    const TLocalSid user = GetProcessUserSidLocal();
    const auto* bytes = reinterpret_cast<const BYTE*>(data.data());
    // The mask keeps the event number within 16 bits, clear of the severity and facility bits:
    // 70000 is written as 4464, and -1 as 65535.
    const bool written = EventLogApi().Report(fEventSource, static_cast<WORD>(pEventType), pCategory,
                                              static_cast<DWORD>(pEventID) & 0xFFFF, SidOf(user), pMessage,
                                              std::span<const BYTE>(bytes, data.size()));
    if (!written)
        TCommonMessageManager::WriteDebug(cReportFailed);
    return written;
}

bool TZUBEventLog::WriteInformation(const std::wstring& pMessage, std::string_view pRawData, WORD pCategory,
                                    int pEventID)
{
    return WriteEntry(pMessage, TEventType::etInformation, pRawData, pCategory, pEventID);
}

bool TZUBEventLog::WriteError(const std::wstring& pMessage, std::string_view pRawData, WORD pCategory, int pEventID)
{
    return WriteEntry(pMessage, TEventType::etError, pRawData, pCategory, pEventID);
}

bool TZUBEventLog::WriteWarning(const std::wstring& pMessage, std::string_view pRawData, WORD pCategory, int pEventID)
{
    return WriteEntry(pMessage, TEventType::etWarning, pRawData, pCategory, pEventID);
}

bool TZUBEventLog::WriteFailureAudit(const std::wstring& pMessage, std::string_view pRawData, WORD pCategory,
                                     int pEventID)
{
    return WriteEntry(pMessage, TEventType::etFailureAudit, pRawData, pCategory, pEventID);
}

bool TZUBEventLog::WriteSuccessAudit(const std::wstring& pMessage, std::string_view pRawData, WORD pCategory,
                                     int pEventID)
{
    return WriteEntry(pMessage, TEventType::etSuccessAudit, pRawData, pCategory, pEventID);
}

// Opened on first use and kept until destruction. A failed open leaves the handle null, so the
// next call tries again.
HANDLE TZUBEventLog::Reader()
{
    if (!fEventLogReader)
        fEventLogReader = EventLogApi().OpenLog(fLogName);
    return fEventLogReader;
}

// A log that cannot be opened also counts as 0, so callers cannot tell it from an empty one:
// ReadAllLogEntries then returns an empty list, while reading by position raises.
uint32_t TZUBEventLog::Entries()
{
    DWORD count = 0;
    if (HANDLE reader = Reader())
        EventLogApi().NumberOfRecords(reader, count);
    return count;
}

uint32_t TZUBEventLog::OldestEntry()
{
    DWORD record = 0;
    if (HANDLE reader = Reader())
        EventLogApi().OldestRecord(reader, record);
    return record;
}

// Each row is converted completely before pKeep sees it, so a filter compares local times and
// masked event numbers, not the raw WMI values.
TEventLogEntries TZUBEventLog::Read(const std::wstring& pQuery, const std::function<bool(const TEventLogEntry&)>& pKeep)
{
    TEventLogEntries entries;
    for (const TWmiEventRow& row : EventLogApi().Query(pQuery)) {
        TZUBEventRecord record{
            .RecordNumber = Narrow(row.RecordNumber),
            .DateTime = WmiTimeToLocal(row.TimeGenerated),
            .EventType = Narrow(row.EventType),
            .Category = Narrow(row.Category),
            .EventSource = row.SourceName,
            .Computer = row.ComputerName,
            .EventID = Narrow(row.EventIdentifier),
            .MessageText = row.Message,
            .UserName = row.User,
        };
        // Reverses the encoding of WriteEntry for the message part. A row without data leaves
        // BinData empty.
        if (row.Data)
            record.BinData =
                FromUtf8(std::string_view(reinterpret_cast<const char*>(row.Data->data()), row.Data->size()));
        auto entry = std::make_unique<TEventLogEntry>(record);
        if (pKeep(*entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

TEventLogEntries TZUBEventLog::ReadLogEntries(uint32_t pPosition, uint32_t pCount)
{
    // Tested before the count is cut to the log's size; in an empty log the cut would turn a valid
    // count into 0 and raise the wrong error.
    if (pCount == 0)
        throw EInvalidArgumentValue(L"pCount", std::to_wstring(pCount), cCountTooSmall);
    const uint32_t entries = Entries();
    pCount = std::min(pCount, entries);
    // With an empty log every position fails here, so the record arithmetic below runs with at
    // least one record reported.
    if (pPosition == 0 || pPosition > entries)
        throw EZubEventLogException(cPositionOutOfBounds);
    // Record numbers need not start at 1, as old records are overwritten, so positions are shifted
    // by the oldest number. With oldest 501, position 3 and count 10 the query asks for records
    // 503 to 512. The 64-bit type keeps the sums from wrapping near the top of the 32-bit range.
    // The range may reach past the newest record: position 15 of 20 with count 10 yields at most
    // the six that exist.
    const uint64_t oldest = OldestEntry();
    const std::wstring query = Format(cQueryByPosition, fLogName, std::to_wstring(pPosition + oldest - 1),
                                      std::to_wstring(pPosition + oldest + pCount - 2));
    return Read(query, [](const TEventLogEntry&) { return true; });
}

TEventLogEntries TZUBEventLog::ReadLogEntries(TDateTime pDate, bool pAfter)
{
    // The lower bound 0 lets every record through the query; the date is compared afterwards, in
    // local time. The cost therefore grows with the whole log, not with the number of matches.
    const std::wstring query = Format(cQueryByDate, fLogName, L"0");
    return Read(query, [pDate, pAfter](const TEventLogEntry& pEntry) {
        return pAfter ? pEntry.DateTime() > pDate : pEntry.DateTime() < pDate;
    });
}

TEventLogEntries TZUBEventLog::ReadAllLogEntries()
{
    const uint32_t entries = Entries();
    // Needed because ReadLogEntries raises for a count of 0.
    if (entries == 0)
        return {};
    return ReadLogEntries(1, entries);
}

// Reads just the first 14 digits, year to second, as UTC; fraction and offset are ignored. In a
// zone one hour ahead of UTC, "20240301120000.000000+000" becomes 13:00 on 1 March 2024.
TDateTime WmiTimeToLocal(std::wstring_view pText)
{
    if (pText.size() < 14)
        return 0;
    auto number = [&](size_t pStart, size_t pLength) {
        WORD value = 0;
        for (size_t index = pStart; index < pStart + pLength; ++index) {
            // 0xFFFF lies outside the range of every date field, so a single non-digit makes the
            // validation below fail and the result 0.
            if (pText[index] < L'0' || pText[index] > L'9')
                return static_cast<WORD>(0xFFFF);
            value = static_cast<WORD>(value * 10 + (pText[index] - L'0'));
        }
        return value;
    };
    SYSTEMTIME utc{};
    utc.wYear = number(0, 4);
    utc.wMonth = number(4, 2);
    utc.wDay = number(6, 2);
    utc.wHour = number(8, 2);
    utc.wMinute = number(10, 2);
    utc.wSecond = number(12, 2);
    FILETIME check{};
    // Serves as validation; the converted value is not used. It refuses impossible dates such as
    // month 13 or 30 February.
    if (!SystemTimeToFileTime(&utc, &check))
        return 0;
    TIME_ZONE_INFORMATION zone{};
    SYSTEMTIME local{};
    // Uses the daylight saving rule that applies on the stamp's own date, so a winter record read
    // in summer still gets the winter offset.
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID || !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local))
        return SystemTimeToDateTime(utc);
    return SystemTimeToDateTime(local);
}

} // namespace zub
