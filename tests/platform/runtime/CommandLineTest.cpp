/*
 * These tests pin down how a command line is split and searched for switches, how the drive part
 * of a path is cut off, and how a string resource is loaded by id. The splitting and drive tests
 * run a table of inputs through one function and print the failing input. The switch test also
 * queries the running test program's own arguments, so it depends on the executable's name.
 */
#include <gtest/gtest.h>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/DrivePart.h"
#include "platform/runtime/ResourceString.h"

namespace zub {

using TTexts = std::vector<std::wstring>;

TEST(CommandLineTest, SplitsWithoutBackslashEscapes)
{
    const struct {
        const wchar_t* line;
        TTexts arguments;
    } cases[] = {
        {L"\"C:\\Program Files\\B.exe\" \"C:\\\" /x", {L"C:\\Program Files\\B.exe", L"C:\\", L"/x"}},
        {L"b.exe /LIMITTODIR \"D:\\My Files\\\"", {L"b.exe", L"/LIMITTODIR", L"D:\\My Files\\"}},
        {L"  a\tb\r\nc  ", {L"a", L"b", L"c"}},
        {L"a\"b c\"d e", {L"ab cd", L"e"}},
        {L"a \"\" \"\"b", {L"a", L"b"}},
        {L"\"unclosed arg", {L"unclosed arg"}},
        {L"a\\\\\"b\"", {L"a\\\\b"}},
        {L"", {}},
    };
    for (const auto& [line, arguments] : cases)
        EXPECT_EQ(SplitCommandLine(line), arguments) << line;
}

TEST(CommandLineTest, SwitchesNeedASlashOrDash)
{
    const TTexts arguments{L"-DEBUGLOG", L"/NoGui", L"-debugmode", L"TRAY", L"\"/quoted\""};
    EXPECT_TRUE(FindCmdLineSwitch(arguments, L"nogui"));
    EXPECT_TRUE(FindCmdLineSwitch(arguments, L"DEBUGMODE"));
    // Passing false makes the comparison case-sensitive, so -debugmode no longer matches; by
    // default case is ignored.
    EXPECT_FALSE(FindCmdLineSwitch(arguments, L"DEBUGMODE", false));
    EXPECT_FALSE(FindCmdLineSwitch(arguments, L"DEBUGLOG")); // entry 0 is the program
    EXPECT_FALSE(FindCmdLineSwitch(arguments, L"TRAY"));
    EXPECT_FALSE(FindCmdLineSwitch(arguments, L"quoted"));

    // The test program's own arguments: its path first, then what GoogleTest was given.
    EXPECT_GE(ParamCount(), 0);
    EXPECT_NE(ParamStr(0).find(L"tests_platform_runtime"), std::wstring::npos);
    // ParamCount leaves out the program itself, so it is also the last valid index, and indexes
    // outside 0 to ParamCount give an empty text.
    EXPECT_EQ(ParamStr(ParamCount() + 1), L"");
    EXPECT_EQ(ParamStr(-1), L"");
}

TEST(DrivePartTest, TakesLetterOrServerAndShare)
{
    // Both kinds of slash are accepted and returned as given. In \\?\C:\x the question mark takes
    // the server's place and C: the share's, hence \\?\C: as the result.
    const struct {
        const wchar_t *path, *drive;
    } cases[] = {
        {L"C:\\dir\\file.txt", L"C:"},
        {L"c:", L"c:"},
        {L"\\\\server\\share\\dir", L"\\\\server\\share"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
        {L"//server/share/x", L"//server/share"},
        {L"\\\\server", L"\\\\server"},
        {L"\\dir\\file", L""},
        {L"file.txt", L""},
        {L"", L""},
        {L"\\\\?\\C:\\x", L"\\\\?\\C:"},
    };
    for (const auto& [path, drive] : cases)
        EXPECT_EQ(ExtractFileDrive(path), drive) << path;
}

TEST(ResourceStringTest, LoadsByIdOrFallsBack)
{
    EXPECT_EQ(LoadResString(64000, L"fallback"), L"Loaded from the string table");
    EXPECT_EQ(LoadResString(64001, L"fallback"), L"fallback");
    EXPECT_EQ(LoadResString(64001), L"");
}

} // namespace zub
