// Switch tests and values on command lines as Explorer and the shell hand them over.
#include <gtest/gtest.h>

#include "options/CommandLineParser.h"
#include "options/OptionsFixtures.h"
#include "options/SwitchRegistry.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

/// Puts a command line in place of the process's own for one test.
class TCommandLine {
public:
    // The override is process-wide, and the destructor drops it instead of restoring an earlier
    // one, so two of these must not overlap.
    explicit TCommandLine(std::wstring pText) { TCommandLineParser::SetCommandLineText(std::move(pText)); }
    TCommandLine(const TCommandLine&) = delete;
    TCommandLine& operator=(const TCommandLine&) = delete;
    ~TCommandLine() { TCommandLineParser::SetCommandLineText(std::nullopt); }
};

} // namespace

// The first character is dropped whatever it is, so xTRAY matches TRAY, while the bare word TRAY
// is compared as RAY. A quoted part loses its quote instead of the slash and fails too. The rest
// must match in full, in any letter case.
TEST(CommandLineParserTest, FindSwitchComparesEachPartWithoutItsFirstCharacter)
{
    const struct {
        const wchar_t *commandLine, *name;
        bool found;
    } cases[] = {
        {L"prog.exe /tray", L"TRAY", true},
        {L"prog.exe -TRAY", L"tray", true},
        {L"prog.exe xTRAY", L"TRAY", true},
        {L"prog.exe TRAY", L"TRAY", false},
        {L"prog.exe \"/TRAY\"", L"TRAY", false},
        {L"prog.exe /TRAY /MINIMIZED", L"minimized", true},
        {L"\"C:\\Program Files\\prog.exe\"  /TRAY", L"TRAY", true},
        {L"prog.exe", L"TRAY", false},
        {L"prog.exe /TRAYS", L"TRAY", false},
    };
    for (const auto& [commandLine, name, found] : cases)
        EXPECT_EQ(TCommandLineParser::FindSwitch(name, commandLine), found) << commandLine << " " << name;
    const TCommandLine process(L"prog.exe /tray");
    EXPECT_TRUE(TCommandLineParser::FindSwitch(L"TRAY"));
    // A list given by the caller counts even when it is empty; the process command line, which
    // holds /tray here, is not consulted.
    EXPECT_FALSE(TCommandLineParser::FindSwitch(L"TRAY", TStringList{}));
}

// A backslash before a closing quote is an ordinary character here. Under the usual C runtime
// rules it would escape the quote, and the value would swallow /TRAY. A missing switch and a
// switch without a value both give an empty string.
TEST(CommandLineParserTest, ValuesAfterSwitchesSurviveQuotesBlanksAndExplorersDriveRoot)
{
    const struct {
        const wchar_t* commandLine;
        const wchar_t* value;
    } cases[] = {
        {L"prog.exe /LIMITTODIR \"C:\\\" /TRAY", L"C:\\"},
        {L"prog.exe /LIMITTODIR \"C:\\My Folder\" /TRAY", L"C:\\My Folder"},
        {L"prog.exe /LIMITTODIR  C:\\Temp", L"C:\\Temp"},
        {L"prog.exe    /limittodir   \"D:\\a b\"  ", L"D:\\a b"},
        {L"prog.exe /LIMITTODIR", L""},
        {L"prog.exe /TRAY", L""},
    };
    for (const auto& [commandLine, value] : cases)
        EXPECT_EQ(TCommandLineParser::FindPathAfterSwitch(L"LIMITTODIR", commandLine), value) << commandLine;
    EXPECT_TRUE(TCommandLineParser::FindSwitch(L"TRAY", L"prog.exe /LIMITTODIR \"C:\\\" /TRAY"));
    EXPECT_EQ(TCommandLineParser::SplitParts(L"prog.exe  /a   \"b c\"").size(), 3u) << "no empty parts";

    TStringList list{L"prog.exe", L"/LIMITTODIR", L"\"C:\\x y\""};
    EXPECT_EQ(TCommandLineParser::FindPathAfterSwitch(L"LIMITTODIR", list), L"C:\\x y");
}

TEST(CommandLineParserTest, BooleanValuesAreTrueOneFalseOrZero)
{
    const struct {
        const wchar_t* value;
        bool result, parsed;
    } cases[] = {
        {L"TRUE", true, true}, {L"1", true, true},    {L"false", true, false},
        {L"0", true, false},   {L"yes", false, true}, {L"", false, true},
    };
    for (const auto& [value, result, parsed] : cases) {
        // Starts as true to show that an unrecognized value such as yes leaves the caller's
        // variable alone, while false and 0 change it. The return value tells whether the text was
        // understood.
        bool flag = true;
        const std::wstring commandLine = std::wstring(L"prog.exe /AUTO ") + value;
        EXPECT_EQ(TCommandLineParser::FindBooleanValueAfterSwitch(L"AUTO", flag, commandLine), result) << value;
        EXPECT_EQ(flag, parsed) << value;
    }
}

TEST(CommandLineParserTest, ProcessPartsAndSwitchCharacters)
{
    // Gives parts 0 to 7. Quotes around a whole part are removed, those inside one stay, so part 5
    // keeps both of its quotes.
    const TCommandLine process(L"\"C:\\Program Files\\prog.exe\"  /TRAY  -tray +TRAY \"C:\\\" a\"\"b \"\" last");
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(0), L"C:\\Program Files\\prog.exe");
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(1), L"/TRAY") << "two blanks give no empty part";
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(4), L"C:\\");
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(5), L"a\"\"b");
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(6), L"") << "an empty argument in quotes counts";
    EXPECT_EQ(TCommandLineParser::ParamStrWithQuotes(7), L"last");
    EXPECT_THROW(TCommandLineParser::ParamStrWithQuotes(8), EListError);
    EXPECT_TRUE(TCommandLineParser::IsSwitch(1, L"tray"));
    EXPECT_TRUE(TCommandLineParser::IsSwitch(2, L"TRAY"));
    // Unlike FindSwitch, IsSwitch looks at the leading character and refuses a plus sign. An index
    // past the end gives false, where ParamStrWithQuotes throws.
    EXPECT_FALSE(TCommandLineParser::IsSwitch(3, L"TRAY"));
    EXPECT_FALSE(TCommandLineParser::IsSwitch(9, L"TRAY"));
}

// A firing walks the command line from the start, calls the handlers registered for that moment
// and steps over the values of other switches. At tmCreate the word after /LATER is therefore not
// reported as unknown, and the second path goes to /FLAG as its optional value. Handlers get the
// name in capitals, though one was registered in small letters.
TEST(SwitchRegistryTest, FiresPerMomentWithValuesAndStopsAtACriticalError)
{
    const TOptionsFolder folder;
    const TCommandLine process(L"prog.exe " + folder.Path() + L" /NAME \"a b\" /FLAG " + folder.Path() +
                               L" /LATER skipped /STOP /NAME x");
    TZubCommandLineParser parser;
    std::vector<std::wstring> fired, folders, unknown;
    parser.SetOnFolderFound([&](const std::wstring& pArgument, int) { folders.push_back(pArgument); });
    parser.SetOnParameterNotKnown([&](const std::wstring& pArgument, int) { unknown.push_back(pArgument); });
    const auto record = [&](const std::wstring& pName, const std::wstring& pValue) {
        fired.push_back(pName + L"=" + pValue);
    };
    parser.RegisterCmdLineSwitch(L"name", record, {TTimeMoment::tmCreate, TTimeMoment::tmShow}, TValueExpected::veYes);
    parser.RegisterCmdLineSwitch(L"FLAG", record, {TTimeMoment::tmCreate}, TValueExpected::veOptional);
    parser.RegisterCmdLineSwitch(L"LATER", record, {TTimeMoment::tmDestroy}, TValueExpected::veYes);
    parser.RegisterCmdLineSwitch(
        L"STOP",
        [](const std::wstring&, const std::wstring&) { throw ECommandLineParserCriticalException(L"stop", 3); },
        {TTimeMoment::tmShow}, TValueExpected::veNo);

    EXPECT_EQ(parser.FireMoment(TTimeMoment::tmCreate), 0);
    EXPECT_EQ(fired, (std::vector<std::wstring>{L"NAME=a b", L"FLAG=" + folder.Path(), L"NAME=x"}));
    EXPECT_EQ(folders, (std::vector<std::wstring>{folder.Path()})) << "the second folder was the flag's value";
    EXPECT_TRUE(unknown.empty()) << "a switch of another moment skips its value";

    fired.clear();
    // The number carried by the exception becomes the result, and the walk ends at /STOP, before
    // the second /NAME. The folder list was not cleared, so it holds one entry from each pass.
    EXPECT_EQ(parser.FireMoment(TTimeMoment::tmShow), 3);
    EXPECT_EQ(fired, (std::vector<std::wstring>{L"NAME=a b"})) << "nothing fires after the critical error";
    EXPECT_EQ(folders.size(), 2u);
}

// Registering for tmInitialize runs the handler inside RegisterCmdLineSwitch, so whatever it
// captures has to exist by then. Each name in the list becomes an item of its own.
TEST(SwitchRegistryTest, RegisteringForInitializationScansAtOnceAsFiringDoes)
{
    const TCommandLine process(L"prog.exe -Debug \"C:\\x\" NODEBUG");
    TZubCommandLineParser parser;
    std::vector<std::wstring> fired;
    parser.RegisterCmdLineSwitch(
        {L"DEBUG", L"OTHER"},
        [&](const std::wstring& pName, const std::wstring& pValue) { fired.push_back(pName + L"=" + pValue); },
        {TTimeMoment::tmInitialize}, TValueExpected::veYes);
    EXPECT_EQ(fired, (std::vector<std::wstring>{L"DEBUG=C:\\x"}));
    EXPECT_EQ(parser.Items().size(), 2u);
}

} // namespace zub
