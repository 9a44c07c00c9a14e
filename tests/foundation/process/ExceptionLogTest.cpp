#include "foundation/process/ExceptionLog.h"

#include "foundation/core/Maker.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/MessageManager.h"
#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

#include <new>

namespace zub {
namespace {

/// Records the boxes it is asked to show and the event-log entries, and answers with a chosen button.
struct TRecordingHooks {
    std::vector<std::wstring> Boxes, EventLog;
    int Answer = IDOK;

    TCrashReporterHooks Hooks()
    {
        TCrashReporterHooks hooks;
        hooks.MessageBox = [this](const std::wstring&, const std::wstring& pText, UINT) {
            Boxes.push_back(pText);
            return Answer;
        };
        hooks.WriteEventLogError = [this](const std::wstring&, const std::wstring& pText) {
            EventLog.push_back(pText);
        };
        return hooks;
    }
};

/// A report file of this test process's own: the default error log is shared by every test process of the prefix,
/// so a test that must find nothing written looks at a path that no other process writes.
std::wstring UnwrittenReportFile()
{
    return TProgramFolders::GetTempPath() + L"zub-unwritten-" + std::to_wstring(GetCurrentProcessId()) + L".zcr";
}

TEST(ExceptionLogTest, OutOfMemoryAsksOnceIgnoredAndAddsNoFields)
{
    TRecordingHooks recorded;
    recorded.Answer = IDIGNORE;
    TExceptionLogUtils::SetHooks(recorded.Hooks());
    TExceptionLogUtils::Initialize();
    TExceptionLogUtils::Settings().NoDupExcepts = false;
    TExceptionLogUtils::Settings().BugReportFile = UnwrittenReportFile();
    EXPECT_NE(TExceptionLogUtils::OutOfMemoryMessage().find(L"The application ran out of memory. Please restart "),
              std::wstring::npos);
    const TExceptionInfo first = TExceptionLogUtils::Report(std::make_exception_ptr(std::bad_alloc()));
    EXPECT_TRUE(first.OutOfMemory);
    EXPECT_EQ(first.Report.AdditionalField(L"zub_subject"), L"");
    EXPECT_EQ(recorded.Boxes.size(), 1u);
    TExceptionLogUtils::Report(std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(recorded.Boxes.size(), 1u);
    EXPECT_EQ(recorded.EventLog.size(), 2u);
    EXPECT_TRUE(recorded.EventLog[0].starts_with(L"Exception Class : EOutOfMemory\r\nException Message : "));
    EXPECT_FALSE(FileExistsLong(UnwrittenReportFile()));
    TExceptionLogUtils::Settings().BugReportFile = TCrashReporterSettings().BugReportFile;
    TExceptionLogUtils::Finalize();
}

TEST(ExceptionLogTest, SystemErrorsOfExhaustedMemoryOrResourcesCountAsOutOfMemory)
{
    TRecordingHooks recorded;
    recorded.Answer = IDRETRY;
    TExceptionLogUtils::SetHooks(recorded.Hooks());
    TExceptionLogUtils::Initialize();
    TExceptionLogUtils::Settings().NoDupExcepts = false;
    TExceptionLogUtils::SetOutOfMemoryMessage(L"out of memory");
    for (const DWORD code : {DWORD(ERROR_NOT_ENOUGH_MEMORY), DWORD(ERROR_NO_SYSTEM_RESOURCES)}) {
        const TExceptionInfo info = TExceptionLogUtils::Report(std::make_exception_ptr(EOSError(code)));
        EXPECT_TRUE(info.OutOfMemory) << code;
        EXPECT_EQ(info.ClassName, L"EOSError");
    }
    EXPECT_EQ(recorded.Boxes, (std::vector<std::wstring>{L"out of memory", L"out of memory"}));
    TExceptionLogUtils::Settings().BugReportFile = TProgramFolders::GetTempPath() + L"zub-resources-report.zcr";
    EXPECT_FALSE(TExceptionLogUtils::Report(std::make_exception_ptr(EOSError(ERROR_ACCESS_DENIED))).OutOfMemory);
    EXPECT_EQ(recorded.Boxes.size(), 2u);
    DeleteFileLong(TExceptionLogUtils::Settings().BugReportFile, true);
    TExceptionLogUtils::Settings().BugReportFile = TCrashReporterSettings().BugReportFile;
    TExceptionLogUtils::Finalize();
}

TEST(ExceptionLogTest, ARelativeReportFileBecomesTheErrorLogAndAnAbsoluteOneStays)
{
    TRecordingHooks recorded;
    TExceptionLogUtils::SetHooks(recorded.Hooks());
    TExceptionLogUtils::Initialize();
    const std::wstring errorLog = TExceptionLogUtils::GetErrorLogPath();
    EXPECT_TRUE(errorLog.ends_with(L"\\" + std::wstring(cMakerName) + L"\\tests_foundation_process\\bugreport.zcr"))
        << errorLog;
    DeleteFileLong(errorLog, true);
    TExceptionLogUtils::Report(std::make_exception_ptr(EOSError(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(TExceptionLogUtils::Settings().BugReportFile, errorLog);
    EXPECT_TRUE(FileExistsLong(errorLog));
    DeleteFileLong(errorLog, true);

    const std::wstring absolute = TProgramFolders::GetTempPath() + L"zub-own-report.zcr";
    TExceptionLogUtils::Settings().BugReportFile = absolute;
    TExceptionLogUtils::Report(std::make_exception_ptr(EOSError(ERROR_PATH_NOT_FOUND)));
    EXPECT_EQ(TExceptionLogUtils::Settings().BugReportFile, absolute);
    EXPECT_TRUE(FileExistsLong(absolute));
    DeleteFileLong(absolute, true);
    EXPECT_FALSE(FileExistsLong(errorLog));
    TExceptionLogUtils::Finalize();
}

TEST(ExceptionLogTest, TurnedOffOnlyLogsTwoLines)
{
    struct TLines : IMessageHandler {
        TCategories fNone;
        std::vector<std::wstring> Lines;
        const TCategories& GetCategories() const override { return fNone; }
        TMessageLevel GetMessageLevel() const override { return TMessageLevel::mlDebug; }
        void SetCategories(const TCategories&) override {}
        void SetMessageLevel(TMessageLevel) override {}
        void Write(const std::wstring& pMessage, const std::wstring&, TMessageLevel, const std::wstring&) override
        {
            Lines.push_back(pMessage);
        }
    };
    auto lines = std::make_shared<TLines>();
    TMessageManager::Enregister(lines);
    TRecordingHooks recorded;
    TExceptionLogUtils::SetHooks(recorded.Hooks());
    TExceptionLogUtils::Initialize();
    TExceptionLogUtils::Settings().BugReportFile = UnwrittenReportFile();
    TExceptionLogUtils::TurnOffExceptionLog();
    TExceptionLogUtils::Report(std::make_exception_ptr(EOSError(ERROR_ACCESS_DENIED)));
    TMessageManager::Deregister(lines);
    ASSERT_EQ(lines->Lines.size(), 2u);
    EXPECT_TRUE(lines->Lines[0].starts_with(L"TExceptionLogUtils.ExceptionHandler: System Error."));
    EXPECT_EQ(lines->Lines[1], L"TExceptionLogUtils.ExceptionHandler: Exceptionlog has been turned off.");
    EXPECT_TRUE(recorded.EventLog.empty());
    EXPECT_FALSE(FileExistsLong(UnwrittenReportFile()));
    TExceptionLogUtils::Settings().BugReportFile = TCrashReporterSettings().BugReportFile;
    TExceptionLogUtils::Finalize();
}

} // namespace
} // namespace zub
