// Recognises the number in a cell text of the result list, such as "1.234 KB", "12 %" or "12,-", under a locale's
// separators.
#pragma once

#include "platform/runtime/FormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zub {

struct TNumericText {
    double Value = 0;
    /// What follows the number: after the last blank, or from a trailing "%", "€" or "$"; empty for a plain number.
    std::wstring Unit;
};

/// How strictly the groups between thousands separators are read.
enum class TGroupRule : uint8_t {
    /// Groups between the first and the last hold 3 characters; the last only when it holds the decimal separator.
    grInnerGroups,
    /// Also the last group holds 3 digits before any decimal separator, so that "6.1" is no grouped number.
    grAllGroups,
};

/// The number of pText, trimmed, or nothing. pSettings' thousands separator L'\0' means no grouping. A value that
/// is not finite is no number.
std::optional<TNumericText> ParseNumericText(std::wstring_view pText, const TFormatSettings& pSettings,
                                             TGroupRule pRule);

/// The settings of a delimited-text export: no grouping when the separator is the thousands separator or that
/// equals the decimal separator, since neither could then be told apart.
TFormatSettings DelimitedNumberSettings(const TFormatSettings& pSettings, std::wstring_view pSeparator);

} // namespace zub
