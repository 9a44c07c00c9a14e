/*
 * Checks the system queries, the lookup of error numbers in texts, the window helpers, the variant
 * and integer conversions, and console output redirected to a file. Many expected values come
 * straight from the Windows API or from GetSystemErrorText, so they follow the machine's language
 * and name. Others describe the machine itself and fail on a different kind of system.
 */
#include "foundation/core/System.h"
#include "foundation/core/Console.h"
#include "foundation/core/Convert.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(SystemTest, AnswersTheBasicQuestions)
{
    // The result is true while the period is still running: a start of now with 1000 ms gives
    // true, and a start 1001 ms ago gives false.
    EXPECT_TRUE(TSystem::IsTimeElapsed(TSystem::TickCount(), 1000));
    EXPECT_FALSE(TSystem::IsTimeElapsed(TSystem::TickCount() - 1001, 1000));
    // Besides plain access denied (5), the network errors 53, 64 and 65 count as denied, but a
    // missing file (2) doesn't.
    for (const auto& [code, denied] :
         {std::pair{5u, true}, {2u, false}, {53u, true}, {64u, true}, {65u, true}, {72u, false}})
        EXPECT_EQ(TSystem::IsAccessDeniedError(code), denied) << code;

    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // Going in, this is the buffer's size with room for the terminating null; the call replaces it
    // with the length of the name.
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &length));
    EXPECT_EQ(TSystem::GetComputerName(), name);
    EXPECT_EQ(TSystem::GetComputerName(), name);
    // This and the next two lines describe the host: they need 64-bit Windows, started normally,
    // and not a server edition.
    EXPECT_TRUE(TSystem::Is64BitSystem());
    EXPECT_FALSE(TSystem::InSaveMode());
    EXPECT_FALSE(TSystem::IsWindowsServer());
    EXPECT_GT(TSystem::GetFreeAvailableMemory(), 0u);
    EXPECT_GT(TSystem::GetWorkingSetSize(), 0);
    // Views of a mapped file have to start at multiples of this value.
    EXPECT_EQ(TSystem::GetMemoryAllocationGranularity(), 65536u);
    EXPECT_TRUE(TSystem::GetExecutingFile().ends_with(L"\\tests_foundation_core.exe"));
    EXPECT_EQ(TSystem::GetExecutableDir() + L"\\tests_foundation_core.exe", TSystem::GetExecutingFile());
    EXPECT_TRUE(TSystem::GetWindowsProductName().starts_with(L"Windows"));

    // The message is taken from the thread's last error, so it must be set directly before the
    // call. Code 0 gives an empty text.
    SetLastError(0);
    EXPECT_EQ(TSystem::GetLastErrorMessage(), L"");
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(TSystem::GetLastErrorMessage(), GetSystemErrorText(ERROR_FILE_NOT_FOUND));

    // The umlaut shows that the value passes through the wide-character API unharmed. The variable
    // stays set for the rest of the process.
    EXPECT_TRUE(TSystem::SetEnvironmentVariable(L"ZUB_SYSTEM_TEST", L"v\u00E4lue"));
    wchar_t value[16] = {};
    GetEnvironmentVariableW(L"ZUB_SYSTEM_TEST", value, 16);
    EXPECT_STREQ(value, L"v\u00E4lue");
    TSystem::DisablePowerSave();
}

TEST(SystemTest, ResolvesTheErrorNumberInAText)
{
    // The number used is the first one after the word error, in any case. In the second text that
    // is 2, not 5. With no number after the word, as in "5 errors", the text comes back unchanged.
    EXPECT_EQ(TSystem::ResolveErrorMessage(L"Copy failed with Error 5"),
              L"Copy failed with Error 5\r\n--> " + GetSystemErrorText(5));
    EXPECT_EQ(TSystem::ResolveErrorMessage(L"ERROR: code was 2 then 5"),
              L"ERROR: code was 2 then 5\r\n--> " + GetSystemErrorText(2));
    EXPECT_EQ(TSystem::ResolveErrorMessage(L"no number here, error"), L"no number here, error");
    EXPECT_EQ(TSystem::ResolveErrorMessage(L"5 errors"), L"5 errors");
}

TEST(SystemTest, ForegroundNeedsAWindowToName)
{
    // Turns the outcome into a text, so that a call which throws nothing fails the comparison with
    // "no error" instead of passing unnoticed.
    const auto message = [](auto pCall) {
        try {
            pCall();
        } catch (const EInvalidArgumentValue& error) {
            return error.Message();
        }
        return std::wstring(L"no error");
    };
    EXPECT_EQ(message([] { TSystem::SetForegroundApplication(L"", L""); }),
              L"At least one argument (class name, window title) has to be defined.");
    // A class name alone is enough to search, but no window is found and the missing handle is
    // then rejected.
    EXPECT_EQ(message([] { TSystem::SetForegroundApplication(L"ZubNoSuchClass", L""); }), L"Invalid window handle.");
    EXPECT_FALSE(TSystem::CloseAppByClassName(L"ZubNoSuchClass"));
    EXPECT_FALSE(TSystem::CloseAppByCaption(L"Zub no such caption"));
    // The cast selects the overload that takes a handle. That one answers a null handle with false
    // instead of throwing.
    EXPECT_FALSE(TSystem::SetForegroundApplication(static_cast<HANDLE>(nullptr)));
    EXPECT_EQ(TSystem::GetWindowFromProcessID(0xFFFFFFF0), nullptr);
}

TEST(ConvertTest, VariantsWithDefaultsAndSplitIntegers)
{
    EXPECT_EQ(TVariant::ToInt64(TOleVariant(L"12"), -1), 12);
    // A fraction isn't rounded or cut: 3.5 gives the default.
    EXPECT_EQ(TVariant::ToInt64(TOleVariant(3.5), -1), -1);
    EXPECT_EQ(TVariant::ToInt64(TOleVariant::Null(), -1), -1);
    EXPECT_EQ(TVariant::ToInt64(TOleVariant(), -1), -1);
    EXPECT_EQ(TVariant::ToInt64(TOleVariant(L"x1"), -1), -1);
    EXPECT_EQ(TVariant::ToInt64(TOleVariant(int64_t{1} << 40), -1), int64_t{1} << 40);
    // An empty variant counts as 0 here, while ToInt64 above returns its default for one. Null
    // gives the default in both.
    EXPECT_EQ(TVariant::ToInt(TOleVariant(), 7), 0);
    EXPECT_EQ(TVariant::ToInt(TOleVariant::Null(), 7), 7);
    EXPECT_EQ(TVariant::ToInt(TOleVariant(L"abc"), 7), 7);
    // 2^40 doesn't fit into 32 bits, so ToInt falls back to the default. ToDword instead keeps the
    // low 32 bits: 2^32 + 3 becomes 3, and -1 becomes 0xFFFFFFFF.
    EXPECT_EQ(TVariant::ToInt(TOleVariant(int64_t{1} << 40), 7), 7);
    EXPECT_EQ(TVariant::ToDword(TOleVariant((int64_t{1} << 32) + 3), 7), 3u);
    EXPECT_EQ(TVariant::ToDword(TOleVariant(int32_t{-1}), 7), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(TVariant::ToDouble(TOleVariant(int32_t{4}), 0), 4);
    EXPECT_DOUBLE_EQ(TVariant::ToDouble(TOleVariant::Null(), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(TVariant::ToDateTime(TOleVariant::FromDate(42006.5), 0), 42006.5);

    // The low half comes first, so (0, 1) means 1 * 2^32.
    EXPECT_EQ(TConvert::DoubleDWORDToInt64(0, 1), 4294967296);
    EXPECT_EQ(TConvert::DoubleDWORDToUInt64(0xFFFFFFFF, 0xFFFFFFFF), ~uint64_t{0});
    uint32_t low = 0, high = 0;
    TConvert::Int64ToDoubleDWord(-1, low, high);
    EXPECT_EQ(low, 4294967295u);
    EXPECT_EQ(high, 4294967295u);
    TConvert::UInt64ToDoubleDWord((uint64_t{7} << 32) | 9, low, high);
    EXPECT_EQ(low, 9u);
    EXPECT_EQ(high, 7u);
    EXPECT_DOUBLE_EQ(TConvert::IntToFloat(-3), -3.0);
}

/// Output captured into a file, as a caller of a run without user interface captures it, arrives as UTF-8.
TEST(ConsoleTest, WritesUtf8WhereTheHandleIsAFile)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::wstring path = std::wstring(folder) + L"zub_console_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    {
        TFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
        // A failure here leaves the test before the standard handles have been changed.
        ASSERT_TRUE(file);
        const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE), savedError = GetStdHandle(STD_ERROR_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, file.Get());
        SetStdHandle(STD_ERROR_HANDLE, file.Get());
        TConsole::Write(L"gr\u00FC\u00DF ");
        TConsole::WriteError(L"line");
        TConsole::WriteError(ERROR_FILE_NOT_FOUND, L"C:\\x");
        // The old handles must be back before file goes out of scope, or the process would keep
        // standard handles that are already closed.
        SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
        SetStdHandle(STD_ERROR_HANDLE, savedError);
    }
    // The block above has closed the file by now, so the content is complete and can be read and
    // deleted.
    const std::vector<std::byte> content = ReadFileBytes(path);
    const std::string bytes(reinterpret_cast<const char*>(content.data()), content.size());
    DeleteFileW(path.c_str());
    // There is no byte order mark in front. Write adds no line end, so "line" follows on the same
    // line, while both WriteError forms end theirs with a line break.
    const std::string expected = "gr\xC3\xBC\xC3\x9F line\r\n" + ToUtf8(GetSystemErrorText(ERROR_FILE_NOT_FOUND)) +
                                 ". Path: \"C:\\x\"  (Error Code 2)\r\n";
    EXPECT_EQ(bytes, expected);
}

} // namespace
} // namespace zub
