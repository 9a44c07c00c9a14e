#include "platform/runtime/TypeText.h"

#include <charconv>
#include <cmath>

namespace zub::type_text {

namespace {

wchar_t AsciiLower(wchar_t pChar) noexcept
{
    return pChar >= L'A' && pChar <= L'Z' ? static_cast<wchar_t>(pChar + (L'a' - L'A')) : pChar;
}

/// The text as ASCII bytes for the standard number parsers; nullopt when it holds anything else.
std::optional<std::string> AsciiNumberText(std::wstring_view pText)
{
    std::string narrow;
    narrow.reserve(pText.size());
    for (const wchar_t c : pText) {
        if (c <= 0x20 || c >= 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

} // namespace

std::wstring_view TrimBlanks(std::wstring_view pText) noexcept
{
    const size_t first = pText.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    return pText.substr(first, pText.find_last_not_of(L" \t\r\n") - first + 1);
}

bool SameIdentifier(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return pLeft.size() == pRight.size() &&
           std::equal(pLeft.begin(), pLeft.end(), pRight.begin(),
                      [](wchar_t a, wchar_t b) { return AsciiLower(a) == AsciiLower(b); });
}

std::optional<int64_t> ParseInteger(std::wstring_view pText) noexcept
{
    const auto narrow = AsciiNumberText(TrimBlanks(pText));
    if (!narrow || narrow->empty())
        return std::nullopt;
    std::string_view digits = *narrow;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+')
        digits.remove_prefix(1);
    int base = 10;
    if (digits.starts_with('$')) {
        digits.remove_prefix(1);
        base = 16;
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    constexpr uint64_t limit = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > limit + 1)
            return std::nullopt;
        return magnitude == limit + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > limit)
        return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<double> ParseFloat(std::wstring_view pText) noexcept
{
    const auto narrow = AsciiNumberText(TrimBlanks(pText));
    if (!narrow || narrow->empty())
        return std::nullopt;
    std::string_view digits = *narrow;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::wstring FloatText(double pValue)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, pValue, std::chars_format::general, 15);
    return std::wstring(buffer, result.ptr);
}

} // namespace zub::type_text
