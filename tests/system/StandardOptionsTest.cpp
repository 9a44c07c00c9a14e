// The standard switches on real process command lines.
#include <gtest/gtest.h>

#include "foundation/text/DateUtils.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "system/StandardOptions.h"

#include <vector>

namespace zub {

TEST(StandardOptionsTest, DateFormatAndLogonTakeTheirValuesAndNoSwitchIsSwallowed)
{
    const TFormatSettings saved = *TFormatSettings::Current();
    TDateUtils::GetShortDateFormat();
    std::vector<std::pair<std::wstring, std::wstring>> logons;
    SetStandardOptionsLogon([&](std::wstring_view pUser, std::wstring_view pPassword) {
        logons.emplace_back(pUser, pPassword);
        return 0u;
    });
    const TScopeGuard restore([&] {
        TCommandLineParser::SetCommandLineText(std::nullopt);
        SetStandardOptionsLogon(nullptr);
        TFormatSettings::SetCurrent(saved);
        TDateUtils::ClearShortDateFormat();
    });
    const struct {
        const wchar_t* commandLine;
        const wchar_t* format;
        wchar_t separator;
        std::vector<std::pair<std::wstring, std::wstring>> logons;
    } cases[] = {
        {L"p.exe /SHORTDATEFORMAT dd.MM.yyyy", L"dd.MM.yyyy", L'.', {}},
        {L"p.exe /shortdateformat yyyyMMdd", L"yyyyMMdd", saved.DateSeparator, {}},
        {L"p.exe /SHORTDATEFORMAT", saved.ShortDateFormat.c_str(), saved.DateSeparator, {}},
        {L"p.exe /USERNAME DOM\\bob /PASSWORD s3cr3t",
         saved.ShortDateFormat.c_str(),
         saved.DateSeparator,
         {{L"DOM\\bob", L"s3cr3t"}}},
        {L"p.exe /USERNAME bob /SHORTDATEFORMAT yyyy-MM-dd", L"yyyy-MM-dd", L'-', {}},
        {L"p.exe /USERNAME bob /PASSWORD", saved.ShortDateFormat.c_str(), saved.DateSeparator, {}},
    };
    for (const auto& [commandLine, format, separator, expected] : cases) {
        TFormatSettings::SetCurrent(saved);
        TDateUtils::ClearShortDateFormat();
        logons.clear();
        TCommandLineParser::SetCommandLineText(commandLine);
        HandleStandardOptions();
        EXPECT_EQ(TFormatSettings::Current()->ShortDateFormat, format) << commandLine;
        EXPECT_EQ(TFormatSettings::Current()->DateSeparator, separator) << commandLine;
        EXPECT_EQ(TDateUtils::GetShortDateFormat(), format) << "the format read before is forgotten";
        EXPECT_EQ(logons, expected) << commandLine;
    }
}

} // namespace zub

namespace zub {

TEST(StandardOptionsTest, TheAdminFlagSwitchEndsTheProgramWithoutItsMainWindow)
{
    const TScopeGuard restore([] {
        TCommandLineParser::SetCommandLineText(std::nullopt);
        Application().SetShowMainForm(true);
    });
    Application().SetShowMainForm(true);
    TCommandLineParser::SetCommandLineText(L"p.exe /SETADMINFLAG \"C:\\no such folder\\x.lnk\"");
    HandleStandardOptions();
    EXPECT_FALSE(Application().ShowMainForm());
    EXPECT_TRUE(Application().Terminated()) << "a missing shortcut only skips the flag";
}

} // namespace zub
