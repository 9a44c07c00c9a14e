// The plain text forms of the type machinery: identifiers compared ignoring ASCII case, and numbers written and
// read without regard to the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub::type_text {

/// Without leading and trailing blanks and tabs.
std::wstring_view TrimBlanks(std::wstring_view pText) noexcept;
/// Property, class and member names: equal when they differ at most in the case of ASCII letters.
bool SameIdentifier(std::wstring_view pLeft, std::wstring_view pRight) noexcept;

/// A decimal integer with optional sign, or hexadecimal after "$" or "0x"; nullopt for anything else or overflow.
std::optional<int64_t> ParseInteger(std::wstring_view pText) noexcept;
/// A floating-point number with "." as decimal separator and an optional exponent; nullopt for anything else.
std::optional<double> ParseFloat(std::wstring_view pText) noexcept;
/// Up to 15 significant digits with "." as decimal separator (1/3 gives "0.333333333333333").
std::wstring FloatText(double pValue);

} // namespace zub::type_text
