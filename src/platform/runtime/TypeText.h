// The culture-neutral text forms of the type machinery: numbers as they are stored and parsed from stored texts,
// whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub::type_text {

/// Without leading and trailing blanks, tabs and line breaks.
std::wstring_view TrimBlanks(std::wstring_view pText) noexcept;
/// Without leading and trailing white space of any kind that iswspace knows (also form feeds and wide spaces).
std::wstring_view TrimWhiteSpace(std::wstring_view pText) noexcept;
/// A decimal integer with optional sign, or hexadecimal after "$" or "0x", blanks around it allowed; nullopt for
/// anything else or overflow.
std::optional<int64_t> ParseInteger(std::wstring_view pText);
/// A decimal integer as the C library reads one (leading white space, an optional sign, digits) with nothing after
/// it; nullopt for anything else or overflow.
std::optional<int64_t> ParseDecimal(std::wstring_view pText);
/// A floating-point number with "." as decimal separator and an optional exponent; nullopt for anything else.
std::optional<double> ParseFloat(std::wstring_view pText);
/// Up to 15 significant digits with "." as decimal separator (1/3 gives "0.333333333333333").
std::wstring FloatText(double pValue);

} // namespace zub::type_text
