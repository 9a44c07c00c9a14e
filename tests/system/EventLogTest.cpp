/*
 * Checks writing to the Windows event log and reading it back, mostly against a fake that collects
 * entries, open sources and queries and supplies the rows to read. TWindowsEventLog keeps one
 * shared log object behind static calls, while a TZUBEventLog is bound to a log and a source of
 * its own. Even with the fake, sources are registered in the real registry, so tests delete what
 * they register. The fixture also finalizes the shared object, so that no test inherits the source
 * of the one before. The tests outside the fixture do without the fake.
 */
#include "foundation/core/CallStackTexts.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/Utf.h"
#include "support/FakeEventLog.h"
#include "system/WindowsEventLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace zub {
namespace {

// The test programs run side by side and share the prefix's registry: each process registers sources of its own.
const std::wstring cTestSource = L"ZubEventLogTest" + std::to_wstring(GetCurrentProcessId());
const std::wstring cTestLog = L"ZubTestLog" + std::to_wstring(GetCurrentProcessId());

// Serves to show that source names are compared without regard to case.
std::wstring InLowerCase(std::wstring pText)
{
    for (auto& c : pText)
        c = static_cast<wchar_t>(towlower(c));
    return pText;
}

std::wstring SourceKey(const std::wstring& pSource)
{
    return std::wstring(TZUBEventLog::cEventLogKey) + L"\\Application\\" + pSource;
}

/// Each test writes through its own fake and leaves no shared log object behind.
class EventLogTest : public ::testing::Test {
protected:
    // This body runs before fLog is destroyed, so the shared object closes its source while the
    // fake still exists. Deleting a source that a test never registered just returns false.
    ~EventLogTest() override
    {
        TWindowsEventLog::Finalize();
        TZUBEventLog::Delete(L"Application", cTestSource, false);
    }

    TFakeEventLog fLog;
};

TEST_F(EventLogTest, EntriesFromManyThreadsKeepTheirSource)
{
    // Four threads write 25 entries each and keep switching the one shared object between their
    // sources. Choosing the source and writing must happen as one step; otherwise an entry would
    // carry the source of another thread, and its text would no longer match.
    std::vector<std::thread> threads;
    for (int worker = 0; worker < 4; ++worker)
        threads.emplace_back([worker] {
            const std::wstring source = L"ZubSource" + std::to_wstring(worker);
            for (int entry = 0; entry < 25; ++entry)
                TWindowsEventLog::LogError(source + L" entry", TEventType::etWarning, 0, source);
        });
    for (std::thread& thread : threads)
        thread.join();
    const auto written = fLog.Written();
    ASSERT_EQ(written.size(), 100u);
    for (const auto& entry : written) {
        EXPECT_EQ(entry.Text, entry.Source + L" entry");
        EXPECT_EQ(entry.Type, EVENTLOG_WARNING_TYPE);
        EXPECT_TRUE(entry.WithUser);
    }
    TWindowsEventLog::Finalize();
    // Zero also shows that each switch closed the source before it.
    EXPECT_EQ(fLog.OpenSources(), 0);
    // The fixture deletes just cTestSource, so these need their own cleanup.
    for (int worker = 0; worker < 4; ++worker)
        TZUBEventLog::Delete(L"Application", L"ZubSource" + std::to_wstring(worker), false);
}

TEST_F(EventLogTest, OneSourceIsSharedUntilAnotherComes)
{
    EXPECT_TRUE(TWindowsEventLog::LogError(L"one", TEventType::etError, 0, cTestSource));
    EXPECT_TRUE(TWindowsEventLog::LogError(L"two", TEventType::etError, 0, InLowerCase(cTestSource)));
    // The lower-case name counts as the same source: no second registration, and the entry keeps
    // the first spelling.
    EXPECT_EQ(fLog.Registered().size(), 1u);
    // Without a source the application's name is used. The switch closes the former source, so one
    // stays open.
    EXPECT_TRUE(TWindowsEventLog::LogError(L"three"));
    EXPECT_EQ(TWindowsEventLog::CurrentEventSourceName(), TCallStackTexts::GetApplicationName());
    EXPECT_EQ(fLog.OpenSources(), 1);
    const auto written = fLog.Written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1].Source, cTestSource);
    EXPECT_EQ(written[2].Source, TCallStackTexts::GetApplicationName());
    // Without a call stack the entry is exactly the text; with one, the stack follows it.
    EXPECT_EQ(written[0].Text, L"one");
    EXPECT_TRUE(written[0].Data.empty());
    TWindowsEventLog::LogError(L"four", TEventType::etError, 0, {}, true);
    EXPECT_TRUE(fLog.Written().back().Text.starts_with(L"four\r\n\r\nCall Stack: "));
    TZUBEventLog::Delete(L"Application", TCallStackTexts::GetApplicationName(), false);
}

TEST_F(EventLogTest, RegistersTheSourceWithAMessageFile)
{
    // Removes any leftover first, so that the key found below must come from the constructor.
    TZUBEventLog::Delete(L"Application", cTestSource, false);
    {
        TZUBEventLog log(L"Application", cTestSource);
        TRegistry registry(HKEY_LOCAL_MACHINE, KEY_READ);
        ASSERT_TRUE(registry.OpenKeyReadOnly(SourceKey(cTestSource)));
        EXPECT_FALSE(registry.ReadString(L"EventMessageFile").empty());
        EXPECT_TRUE(TZUBEventLog::Exists(L"Application"));
    }
    // The end of the block closes the source but leaves its registry key, which is why the first
    // Delete succeeds and the second finds nothing.
    EXPECT_EQ(fLog.OpenSources(), 0);
    EXPECT_TRUE(TZUBEventLog::Delete(L"Application", cTestSource, false));
    EXPECT_FALSE(TZUBEventLog::Delete(L"Application", cTestSource, false));
    EXPECT_THROW(TZUBEventLog::Delete(L"", cTestSource, false), EZubEventLogException);
    EXPECT_THROW(TZUBEventLog::Delete(L"Application", L"", false), EZubEventLogException);
    EXPECT_THROW(TZUBEventLog::CreateEventLog(L"ZubNoSuchLog", L""), EException);

    // A log of its own is created with its sources value, and deleted whole.
    TZUBEventLog::CreateEventLog(cTestLog, cTestSource);
    TRegistry registry(HKEY_LOCAL_MACHINE, KEY_READ);
    ASSERT_TRUE(registry.OpenKeyReadOnly(std::wstring(TZUBEventLog::cEventLogKey) + L"\\" + cTestLog));
    EXPECT_EQ(registry.ReadString(L"Sources"), cTestSource);
    // With true as the last argument the empty source is allowed, and the whole log goes; with
    // false it raises, as above.
    EXPECT_TRUE(TZUBEventLog::Delete(cTestLog, L"", true));
    EXPECT_FALSE(TZUBEventLog::Exists(cTestLog));
}

TEST_F(EventLogTest, TypedWritesCarryTheirFields)
{
    TZUBEventLog log(L"Application", cTestSource);
    EXPECT_TRUE(log.WriteSuccessAudit(L"audit", {}, 7, 0x12345));
    EXPECT_TRUE(log.WriteInformation(L"Grüße", "\x01raw"));
    const auto written = fLog.Written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].Type, EVENTLOG_AUDIT_SUCCESS);
    EXPECT_EQ(written[0].Category, 7);
    // The entry keeps the low 16 bits of the id: 0x12345 becomes 0x2345.
    EXPECT_EQ(written[0].EventId, 0x2345u);
    // The raw bytes follow the message, which is put in front of them as UTF-8.
    const std::string expected = ToUtf8(L"Grüße") + "\x01raw";
    EXPECT_EQ(std::string(written[1].Data.begin(), written[1].Data.end()), expected);

    fLog.RefuseSources = true;
    // A new name forces a new source to be opened, which the fake now refuses; the write reports
    // false and leaves no entry.
    log.SetEventSourceName(L"ZubRefused");
    EXPECT_FALSE(log.WriteError(L"lost"));
    EXPECT_EQ(fLog.Written().size(), 2u);
    TZUBEventLog::Delete(L"Application", L"ZubRefused", false);
}

TEST_F(EventLogTest, ReadsRecordsBackByPositionAndDate)
{
    // The last digit of the record number becomes the hour, 10:00 for record 100 up to 19:00 for
    // 109, so more than ten rows would spoil the time format.
    for (int record = 100; record < 110; ++record)
        fLog.Rows.push_back({.RecordNumber = record,
                             .EventType = 1,
                             .Category = std::nullopt,
                             .EventIdentifier = 0x10005,
                             .SourceName = cTestSource,
                             .TimeGenerated = L"202403011" + std::to_wstring(record - 100) + L"0000.000000+000",
                             .Message = L"entry " + std::to_wstring(record),
                             .Data = std::vector<BYTE>{'a', 'b'}});
    fLog.Oldest = 100;
    TZUBEventLog log(L"Application", cTestSource);
    EXPECT_EQ(log.Entries(), 10u);
    EXPECT_EQ(log.NewestEntry(), 109u);

    // Positions count from 1 and are moved by the oldest record: position 1 is record 100, and
    // five entries end at 100 + 5 - 1 = 104.
    const TEventLogEntries entries = log.ReadLogEntries(1u, 5u);
    EXPECT_NE(fLog.Queries().back().find(L"RecordNumber >=100 and RecordNumber <=104"), std::wstring::npos)
        << fLog.Queries().back();
    // The fake returns its rows without applying the query, so all ten arrive and the range is
    // checked in the query text instead.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0]->RecordNumber(), 100u);
    // Again the low 16 bits: 0x10005 gives 5.
    EXPECT_EQ(entries[0]->EventID(), 5u);
    EXPECT_EQ(entries[0]->Category(), 0u);
    EXPECT_EQ(entries[0]->BinData(), L"ab");
    // Position 3 is record 102. The count of 50 is cut to the 10 entries of the log, so the range
    // ends at 102 + 10 - 1 = 111.
    log.ReadLogEntries(3u, 50u);
    EXPECT_NE(fLog.Queries().back().find(L">=102 and RecordNumber <=111"), std::wstring::npos);
    EXPECT_THROW(log.ReadLogEntries(0u, 1u), EZubEventLogException);
    EXPECT_THROW(log.ReadLogEntries(11u, 1u), EZubEventLogException);
    EXPECT_THROW(log.ReadLogEntries(1u, 0u), EInvalidArgumentValue);

    // Records exactly at the date count on neither side.
    const TDateTime middle = entries[5]->DateTime();
    // The date is that of record 105: true gives the four later records, 106 to 109, and false the
    // five earlier ones, 100 to 104.
    EXPECT_EQ(log.ReadLogEntries(middle, true).size(), 4u);
    EXPECT_EQ(log.ReadLogEntries(middle, false).size(), 5u);
    EXPECT_EQ(log.ReadAllLogEntries().size(), 10u);
    fLog.Rows.clear();
    EXPECT_TRUE(log.ReadAllLogEntries().empty());
}

TEST(WindowsEventLogTest, WritesThroughTheSystem)
{
    // Wine's event log accepts the entry and prints it on its error stream.
    EXPECT_TRUE(
        TWindowsEventLog::LogError(L"Brisklocate event log test entry", TEventType::etInformation, 0, cTestSource));
    TRegistry registry(HKEY_LOCAL_MACHINE, KEY_READ);
    EXPECT_TRUE(registry.KeyExists(SourceKey(cTestSource)));
    // There is no fixture here to do this cleanup.
    TWindowsEventLog::Finalize();
    TZUBEventLog::Delete(L"Application", cTestSource, false);
}

TEST(WindowsEventLogTest, ReadsBackThroughWmi)
{
    TZUBEventLog log(L"Application", cTestSource);
    // Wine's WMI answers the query with no records; Windows with those of the log.
    const TEventLogEntries entries = log.ReadLogEntries(TDateTime(0), true);
    EXPECT_LE(entries.size(), static_cast<size_t>(log.Entries()) + 1);
    for (const auto& entry : entries)
        EXPECT_GT(entry->DateTime(), 0.0);
    EXPECT_EQ(log.ReadAllLogEntries().size(), static_cast<size_t>(log.Entries()));
}

TEST(WindowsEventLogTest, WmiTimesBecomeLocalTime)
{
    // Text that is too short, or has a letter among its digits, gives 0.0 and no exception.
    EXPECT_EQ(WmiTimeToLocal(L"2024"), 0.0);
    EXPECT_EQ(WmiTimeToLocal(L"2024x301120000.000000+000"), 0.0);
    SYSTEMTIME utc{.wYear = 2024, .wMonth = 3, .wDay = 1, .wHour = 12};
    SYSTEMTIME local{};
    // The system converts the same moment for the expected value, so the test holds in any time
    // zone.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    EXPECT_DOUBLE_EQ(WmiTimeToLocal(L"20240301120000.000000+000"), SystemTimeToDateTime(local));
}

} // namespace
} // namespace zub
