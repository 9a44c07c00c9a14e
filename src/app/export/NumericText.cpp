#include "app/export/NumericText.h"

#include "platform/runtime/NumberText.h"
#include "platform/runtime/TypeText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zub {

namespace {

constexpr std::wstring_view cUnitCharacters = L"%\u20AC$";
constexpr size_t cMaxSignUnitLength = 8;

/// The characters of a number without its group separators; a number has fewer than 64.
struct TDigits {
    std::array<wchar_t, 64> Buffer;
    size_t Length = 0;
    bool Overflow = false;
    void Append(std::wstring_view pText) noexcept
    {
        if (Length + pText.size() > Buffer.size()) {
            Overflow = true;
            return;
        }
        std::copy(pText.begin(), pText.end(), Buffer.begin() + static_cast<ptrdiff_t>(Length));
        Length += pText.size();
    }
    std::wstring_view View() const noexcept { return {Buffer.data(), Length}; }
};

/// The groups between pSeparator outside double-quoted sections have 3 characters, except the first and the
/// last; the last holds the decimal separator as its 4th character when it holds one, and with grAllGroups it
/// has 3 digits before it. pDigits receives the number without the separators.
bool GroupsFit(std::wstring_view pNumber, wchar_t pSeparator, wchar_t pDecimal, TGroupRule pRule, TDigits& pDigits)
{
    bool quoted = false;
    size_t groups = 1, start = 0;
    for (size_t i = 0; i <= pNumber.size(); ++i) {
        const bool end = i == pNumber.size();
        if (!end && pNumber[i] == L'"')
            quoted = !quoted;
        if (!end && (quoted || pNumber[i] != pSeparator))
            continue;
        const std::wstring_view group = pNumber.substr(start, i - start);
        pDigits.Append(group);
        if (end && groups > 1) {
            const size_t decimal = group.find(pDecimal);
            if (decimal != std::wstring_view::npos)
                return decimal == 3;
            return pRule == TGroupRule::grInnerGroups || group.size() == 3;
        }
        if (!end && groups > 1 && group.size() != 3)
            return false;
        ++groups;
        start = i + 1;
    }
    return true;
}

/// A number starts with a digit, a sign or the decimal separator: anything else is answered at once.
bool MayBeNumber(std::wstring_view pNumber, wchar_t pDecimal) noexcept
{
    if (pNumber.empty())
        return false;
    const wchar_t first = pNumber[0];
    return (first >= L'0' && first <= L'9') || first == L'+' || first == L'-' || first == pDecimal;
}

} // namespace

std::optional<TNumericText> ParseNumericText(std::wstring_view pText, const TFormatSettings& pSettings,
                                             TGroupRule pRule)
{
    const std::wstring_view text = type_text::TrimBlanks(pText);
    std::wstring_view number = text;
    std::wstring_view unit;
    if (const size_t blank = text.rfind(L' '); blank != std::wstring_view::npos) {
        unit = text.substr(blank + 1);
        number = type_text::TrimBlanks(text.substr(0, blank));
    } else if (const size_t sign = text.find_last_of(cUnitCharacters); sign != std::wstring_view::npos) {
        const std::wstring_view candidate = text.substr(sign);
        if (candidate.find(L'.') == std::wstring_view::npos && candidate.size() < cMaxSignUnitLength) {
            unit = candidate;
            number = text.substr(0, sign);
        }
    }
    if (!MayBeNumber(number, pSettings.DecimalSeparator))
        return std::nullopt;
    TDigits digits;
    const wchar_t thousands = pSettings.ThousandSeparator;
    if (thousands != L'\0') {
        if (!GroupsFit(number, thousands, pSettings.DecimalSeparator, pRule, digits))
            return std::nullopt;
    } else {
        digits.Append(number);
    }
    if (digits.Overflow)
        return std::nullopt;
    std::wstring_view plain = digits.View();
    // "12,-" is how a German price without cents is written.
    if (plain.size() >= 2 && plain[plain.size() - 2] == pSettings.DecimalSeparator && plain.back() == L'-')
        plain.remove_suffix(2);
    const std::optional<double> value = TryStrToFloat(plain, pSettings);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return TNumericText{*value, std::wstring(unit)};
}

TFormatSettings DelimitedNumberSettings(const TFormatSettings& pSettings, std::wstring_view pSeparator)
{
    TFormatSettings settings = pSettings;
    if (pSeparator == std::wstring_view(&settings.ThousandSeparator, 1) ||
        settings.ThousandSeparator == settings.DecimalSeparator)
        settings.ThousandSeparator = L'\0';
    return settings;
}

} // namespace zub
