#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/messages/Debug.h"
#include "foundation/messages/FileMessageHandler.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

#include <thread>

namespace zub {
namespace {

/// Records what it accepts.
class TRecordingHandler : public TAbstractStringMessageHandler {
public:
    std::vector<std::wstring> Lines;

protected:
    void WriteMessage(const std::wstring& pMessage, const std::wstring& pExceptionText, TMessageLevel pLevel,
                      const std::wstring& pCategory) override
    {
        Lines.push_back(FormatMessageLine(pMessage, pExceptionText, pLevel, pCategory));
    }
};

/// A fresh folder under the temporary folder, removed afterwards.
class TScratchFolder {
public:
    TScratchFolder()
        : fPath(TProgramFolders::GetTempPath() + L"zub-messages-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()))
    {
        ForceDirectoriesLong(fPath);
    }
    ~TScratchFolder() { DeleteDirectoryTree(fPath, true); }
    std::wstring File(std::wstring_view pName) const { return fPath + L"\\" + std::wstring(pName); }

private:
    std::wstring fPath;
};

std::string ReadBytes(const std::wstring& pPath)
{
    TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (file && ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

const std::wstring cNone;

TEST(MessageHandlerTest, FiltersByLevelAndCategory)
{
    using enum TMessageLevel;
    const struct {
        TMessageLevel handler;
        TCategories categories;
        TMessageLevel message;
        std::wstring category;
        bool kept;
    } cases[] = {
        {mlWarning, {}, mlError, L"", true},
        {mlWarning, {}, mlWarning, L"x", true},
        {mlWarning, {}, mlInformation, L"", false},
        {mlWarning, {}, mlDebug, L"", false},
        {mlSilent, {}, mlError, L"", false},
        {mlSilent, {}, mlSilent, L"", false},
        {mlError, {}, mlSilent, L"", true},
        {mlDebug, {L"Search"}, mlError, L"Options", false},
        {mlDebug, {L"Search"}, mlError, L"search", true},
    };
    for (const auto& [level, categories, messageLevel, category, kept] : cases) {
        TRecordingHandler handler;
        handler.SetMessageLevel(level);
        handler.SetCategories(categories);
        const std::wstring message = L"a message", none;
        handler.Write(message, none, messageLevel, category);
        EXPECT_EQ(handler.Lines.size(), kept ? 1u : 0u) << int(level) << " " << int(messageLevel);
    }
}

TEST(MessageHandlerTest, FormatsLinesAndLeavesPlaceholdersInTheMessage)
{
    TRecordingHandler handler;
    const std::wstring line = handler.FormatMessageLine(L"at %DATE%", L"EX: boom", TMessageLevel::mlWarning, L"Cat");
    // yyyy-mm-ddThh:mm:ss -- WARN [Cat] at %DATE% EX: boom
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[4], L'-');
    EXPECT_EQ(line[10], L'T');
    EXPECT_EQ(line.substr(19), L" -- WARN [Cat] at %DATE% EX: boom");
    EXPECT_EQ(handler.FormatMessageLine(L"", L"only this", TMessageLevel::mlError, L"x"), L"only this");
    handler.SetMessageFormat(L"%MESSAGELEVEL%|%MESSAGE%");
    const std::wstring message = L"a message", none;
    EXPECT_EQ(handler.FormatMessageLine(message, none, TMessageLevel::mlDetail, none), L"DTAL|a message");
}

TEST(MessageManagerTest, WorkerLinesReachTheFileInOrderAfterThePump)
{
    TScratchFolder folder;
    auto handler = std::make_shared<TFileMessageHandler>();
    handler->SetFilePath(folder.File(L"worker.log"));
    handler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(handler);
    std::thread worker([] {
        for (int index = 0; index < 50; ++index)
            TCommonMessageManager::WriteInformation(L"line " + std::to_wstring(index), L"Test");
    });
    worker.join();
    EXPECT_FALSE(FileExistsLong(folder.File(L"worker.log")));
    TMainThread::RunPending();
    TMessageManager::Deregister(handler);
    const std::string bytes = ReadBytes(folder.File(L"worker.log"));
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << bytes.substr(0, 40);
    const std::wstring text = FromUtf8(bytes.substr(3));
    EXPECT_TRUE(text.starts_with(TAbstractStringMessageHandler::cDefaultMessageFormat));
    size_t position = 0;
    for (int index = 0; index < 50; ++index) {
        position = text.find(L" -- INFO [Test] line " + std::to_wstring(index) + L"\r\n", position);
        ASSERT_NE(position, std::wstring::npos) << index;
    }
}

TEST(FileMessageHandlerTest, RollsOverIntoTwoBackups)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"roll.log");
    TFileMessageHandler handler;
    handler.SetFilePath(path);
    handler.SetMessageLevel(TMessageLevel::mlDebug);
    handler.SetPrintHeader(false);
    handler.SetMaxFileSize(0);
    EXPECT_EQ(handler.GetMaxFileSize(), 1);
    handler.SetMaxBakFileCount(-3);
    EXPECT_EQ(handler.GetMaxBakFileCount(), 0);
    handler.SetMaxBakFileCount(2);
    // 100 lines of 11 000 bytes pass 1 MiB: each file holds 96 lines.
    const std::wstring padding(11000, L'x');
    int lastInFile[3] = {-1, -1, -1};
    for (int index = 0; index < 96 * 3; ++index)
        handler.Write(std::to_wstring(index) + L" " + padding, cNone, TMessageLevel::mlDebug, cNone);
    for (int index = 0; index < 3; ++index)
        lastInFile[index] = 96 * (index + 1) - 1;
    EXPECT_FALSE(FileExistsLong(path));
    const std::string newest = ReadBytes(BackupFileName(path, 0)), older = ReadBytes(BackupFileName(path, 1));
    EXPECT_NE(newest.find("] " + std::to_string(lastInFile[2]) + " x"), std::string::npos);
    EXPECT_NE(newest.find("] " + std::to_string(96 * 2) + " x"), std::string::npos);
    EXPECT_NE(older.find("] " + std::to_string(lastInFile[1]) + " x"), std::string::npos);
    EXPECT_EQ(older.find("] " + std::to_string(lastInFile[0]) + " x"), std::string::npos);
    EXPECT_FALSE(FileExistsLong(BackupFileName(path, 2)));
    const std::wstring next = L"next";
    handler.Write(next, cNone, TMessageLevel::mlDebug, cNone);
    EXPECT_TRUE(FileExistsLong(path));
}

TEST(DebugLogTest, WritesTheStartUpLinesWithThePasswordMasked)
{
    const std::wstring logPath = TDebug::GetLogFilePath();
    DeleteFileLong(logPath, true);
    TDebug::Initialize(L"\"C:\\x\\prog.exe\" -DEBUGMODE /PASSWORD secret");
    ASSERT_TRUE(TDebug::Active());
    TDebug::Write(L"five", 5);
    for (int step = 0; step < 4; ++step)
        TDebug::Write(L"more", 5);
    EXPECT_EQ(TDebug::Indentation(), 20);
    TDebug::Write(L"back", -100);
    EXPECT_EQ(TDebug::Indentation(), 0);
    TDebug::Finalize();
    const std::wstring text = FromUtf8(ReadBytes(logPath));
    DeleteFileLong(logPath, true);
    EXPECT_NE(text.find(L"ZUB.Debug.TDebug.Create: ACTIVE via CmdLineSwitch"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Command line: \"C:\\x\\prog.exe\" -DEBUGMODE /PASSWORD *****"), std::wstring::npos);
    EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
    EXPECT_NE(text.find(L" 64 Bit Edition on Windows"), std::wstring::npos);
    EXPECT_NE(text.find(std::wstring(20, L' ') + L"back"), std::wstring::npos);
    EXPECT_NE(text.find(L" -- DBUG [] "), std::wstring::npos);

    TDebug::Initialize(L"prog.exe /debug");
    EXPECT_FALSE(TDebug::Active());
    TDebug::Write(L"nothing");
    TDebug::Finalize();
    EXPECT_FALSE(FileExistsLong(logPath));
}

TEST(CommonMessageManagerTest, ExceptionTextCarriesTheStacks)
{
    auto handler = std::make_shared<TRecordingHandler>();
    handler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(handler);
    try {
        throw EOSError(ERROR_ACCESS_DENIED);
    } catch (const std::exception& error) {
        TCommonMessageManager::WriteError(L"", error, L"Files");
    }
    TMessageManager::Deregister(handler);
    ASSERT_EQ(handler->Lines.size(), 1u);
    const std::wstring& line = handler->Lines[0];
    EXPECT_NE(line.find(L"ERRR [Files] System Error."), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"EOSError: System Error."), std::wstring::npos);
    EXPECT_GE(std::count(line.begin(), line.end(), L'+'), 2) << line;
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST(CommonMessageManagerTest, FormatsParametersAtEachLevel)
{
    auto handler = std::make_shared<TRecordingHandler>();
    handler->SetMessageLevel(TMessageLevel::mlDebug);
    handler->SetMessageFormat(L"%MESSAGELEVEL% %MESSAGE%");
    TMessageManager::Enregister(handler);
    const std::wstring category = L"Search";
    TCommonMessageManager::WriteWarning(L"%d items on %s", {12, L"N:"}, category);
    TCommonMessageManager::WriteDetail(L"%s", {L"detail"}, category);
    TCommonMessageManager::WriteDebug(L"%x", {255}, category);
    // The base's formatted form stays reachable beside this class's own Write forms.
    TCommonMessageManager::Write(L"%d left", {3}, TMessageLevel::mlInformation, category);
    TCommonMessageManager::Write(L"%s failed", {L"copy"}, EOSError(ERROR_ACCESS_DENIED), category);
    TMessageManager::Deregister(handler);
    ASSERT_EQ(handler->Lines.size(), 5u);
    EXPECT_EQ(std::vector(handler->Lines.begin(), handler->Lines.end() - 1),
              (std::vector<std::wstring>{L"WARN 12 items on N:", L"DTAL detail", L"DBUG FF", L"INFO 3 left"}));
    EXPECT_TRUE(handler->Lines[4].starts_with(L"DBUG copy failed")) << handler->Lines[4];
}

} // namespace
} // namespace zub

namespace zub {
namespace {

TEST(FileMessageHandlerTest, HeaderOnlyForNewOrOverwrittenFilesAndAppendKeepsTheEncoding)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"header.log");
    const std::wstring line = L"a line", format = L"%MESSAGE%";
    auto writeOnce = [&](TFileMessageHandlerModes pMode) {
        TFileMessageHandler handler;
        handler.SetFilePath(path);
        handler.SetAppend(pMode);
        handler.SetMessageFormat(format);
        handler.SetMessageLevel(TMessageLevel::mlDebug);
        handler.Write(line, cNone, TMessageLevel::mlInformation, cNone);
    };
    using enum TFileMessageHandlerModes;
    writeOnce(fmhmAppend);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF%MESSAGE%\r\na line\r\n");
    writeOnce(fmhmAppend);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF%MESSAGE%\r\na line\r\na line\r\n");
    writeOnce(fmhmOverwrite);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF%MESSAGE%\r\na line\r\n");

    // An existing UTF-16 log stays UTF-16.
    ASSERT_EQ(WriteTextFile(path, L"old\r\n", false, TTextFileEncoding::Utf16LE), 0u);
    writeOnce(fmhmAppend);
    std::string utf16 = "\xFF\xFE";
    for (const wchar_t c : std::wstring_view(L"old\r\na line\r\n"))
        utf16 += static_cast<char>(c), utf16 += '\0';
    EXPECT_EQ(ReadBytes(path), utf16);

    // A relative path that names the same file changes nothing.
    TFileMessageHandler handler;
    handler.SetFilePath(path);
    wchar_t current[MAX_PATH]{};
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(TPath::ExtractDirectory(path).c_str());
    handler.SetFilePath(L"header.log");
    SetCurrentDirectoryW(current);
    EXPECT_EQ(handler.GetFilePath(), path);
}

} // namespace
} // namespace zub
