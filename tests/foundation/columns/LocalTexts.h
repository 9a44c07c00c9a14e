// Expected number texts written in English form and read in the user's locale, so that one table serves the English
// and the German run.
#pragma once

#include "platform/runtime/FormatSettings.h"

#include <string>
#include <string_view>

namespace zub {

/// pEnglish with "," as the user's thousands separator and "." as the decimal separator.
inline std::wstring InUserLocale(std::wstring_view pEnglish)
{
    const auto settings = TFormatSettings::Current();
    std::wstring text(pEnglish);
    for (wchar_t& c : text)
        c = c == L',' ? settings->ThousandSeparator : c == L'.' ? settings->DecimalSeparator : c;
    return text;
}

/// True in the run with a German user locale, which must then really be German.
inline bool IsGermanRun()
{
    wchar_t asked[32] = {};
    return GetEnvironmentVariableW(L"ZUB_TEST_LOCALE", asked, 32) && std::wstring_view(asked).starts_with(L"de");
}

} // namespace zub
