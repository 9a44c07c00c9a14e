#include "platform/runtime/TypeText.h"

#include "platform/runtime/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace zub::type_text {

namespace {

const TFormatSettings& Invariant()
{
    static const TFormatSettings settings = TFormatSettings::Invariant();
    return settings;
}

} // namespace

std::wstring_view TrimBlanks(std::wstring_view pText) noexcept
{
    const size_t first = pText.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    return pText.substr(first, pText.find_last_not_of(L" \t\r\n") - first + 1);
}

std::wstring_view TrimWhiteSpace(std::wstring_view pText) noexcept
{
    while (!pText.empty() && std::iswspace(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && std::iswspace(pText.back()))
        pText.remove_suffix(1);
    return pText;
}

std::optional<int64_t> ParseInteger(std::wstring_view pText)
{
    return TryStrToInt64(TrimBlanks(pText));
}

std::optional<int64_t> ParseDecimal(std::wstring_view pText)
{
    const std::wstring text(pText);
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(std::wstring_view pText)
{
    const auto value = TryStrToFloat(TrimBlanks(pText), Invariant());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::wstring FloatText(double pValue)
{
    return FloatToStr(pValue, Invariant());
}

} // namespace zub::type_text
