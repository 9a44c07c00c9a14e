#include "system/StandardOptions.h"

#include "foundation/files/Files.h"
#include "foundation/text/DateUtils.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "system/MapiMessage.h"
#include "system/User.h"

#include <map>
#include <string>

namespace zub {

namespace {

TLogonUser& InstalledLogon()
{
    static TLogonUser cLogon;
    return cLogon;
}

TMailSwitches& InstalledMail()
{
    static TMailSwitches cMail;
    return cMail;
}

/// The first character that is no ASCII letter, digit or underscore (a regular expression's "\W").
std::optional<wchar_t> FirstSeparator(std::wstring_view pFormat)
{
    for (const wchar_t c : pFormat) {
        const bool word = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
        if (!word)
            return c;
    }
    return std::nullopt;
}

void SetShortDateFormat(const std::wstring& pFormat)
{
    TFormatSettings settings = *TFormatSettings::Current();
    settings.ShortDateFormat = pFormat;
    if (const std::optional<wchar_t> separator = FirstSeparator(pFormat))
        settings.DateSeparator = *separator;
    TFormatSettings::SetCurrent(std::move(settings));
    TDateUtils::ClearShortDateFormat();
}

} // namespace

void SetStandardOptionsLogon(TLogonUser pLogon)
{
    InstalledLogon() = std::move(pLogon);
}

void SetStandardOptionsMail(TMailSwitches pMail)
{
    InstalledMail() = std::move(pMail);
}

void HandleStandardOptions()
{
    const std::vector<std::wstring> arguments = TCommandLineParser::ProcessArguments();
    const int paramCount = static_cast<int>(arguments.size()) - 1;
    const auto at = [&](int pIndex) -> const std::wstring& { return arguments[static_cast<size_t>(pIndex)]; };
    // Each standard switch needs a value after it, so the last argument is never taken as one.
    int i = 1;
    while (i < paramCount) {
        if (SameText(at(i), L"/SETADMINFLAG")) {
            ++i;
            if (FileExistsLong(at(i)))
                SetShortcutRunAsAdmin(at(i));
            Application().SetShowMainForm(false);
            Application().Terminate();
        }
        if (i < paramCount && SameText(at(i), L"/SHORTDATEFORMAT")) {
            ++i;
            SetShortDateFormat(at(i));
        }
        if (i < paramCount && SameText(at(i), L"/USERNAME")) {
            const std::wstring& user = at(i + 1);
            i += 2;
            // Without "/PASSWORD" and a password after it, nobody is logged on and the argument here is looked at
            // as a switch of its own.
            if (i < paramCount && SameText(at(i), L"/PASSWORD")) {
                ++i;
                if (InstalledLogon())
                    InstalledLogon()(user, at(i));
                else
                    TUser::SupplyUser(user, at(i));
            } else
                continue;
        }
        ++i;
    }
    if (InstalledMail())
        InstalledMail()();
    else
        TMapiMessage::ProcessCommandLineOptions();
}

} // namespace zub
