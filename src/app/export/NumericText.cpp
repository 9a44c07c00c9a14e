#include "app/export/NumericText.h"

#include "platform/runtime/NumberText.h"
#include "platform/runtime/TypeText.h"

#include <cmath>
#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cUnitCharacters = L"%\u20AC$";
constexpr size_t cMaxSignUnitLength = 8;

/// Splits at pSeparator outside double-quoted sections.
std::vector<std::wstring_view> SplitGroups(std::wstring_view pNumber, wchar_t pSeparator)
{
    std::vector<std::wstring_view> groups;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < pNumber.size(); ++i) {
        if (pNumber[i] == L'"')
            quoted = !quoted;
        else if (!quoted && pNumber[i] == pSeparator) {
            groups.push_back(pNumber.substr(start, i - start));
            start = i + 1;
        }
    }
    groups.push_back(pNumber.substr(start));
    return groups;
}

bool GroupsFit(const std::vector<std::wstring_view>& pGroups, wchar_t pDecimal, TGroupRule pRule)
{
    if (pGroups.size() < 2)
        return true;
    for (size_t i = 1; i + 1 < pGroups.size(); ++i)
        if (pGroups[i].size() != 3)
            return false;
    const std::wstring_view last = pGroups.back();
    const size_t decimal = last.find(pDecimal);
    if (decimal != std::wstring_view::npos)
        return decimal == 3;
    return pRule == TGroupRule::grInnerGroups || last.size() == 3;
}

} // namespace

std::optional<TNumericText> ParseNumericText(std::wstring_view pText, const TFormatSettings& pSettings,
                                             TGroupRule pRule)
{
    const std::wstring_view text = type_text::TrimBlanks(pText);
    std::wstring_view number = text;
    TNumericText result;
    if (const size_t blank = text.rfind(L' '); blank != std::wstring_view::npos) {
        result.Unit = text.substr(blank + 1);
        number = type_text::TrimBlanks(text.substr(0, blank));
    } else if (const size_t sign = text.find_last_of(cUnitCharacters); sign != std::wstring_view::npos) {
        const std::wstring_view candidate = text.substr(sign);
        if (candidate.find(L'.') == std::wstring_view::npos && candidate.size() < cMaxSignUnitLength) {
            result.Unit = candidate;
            number = text.substr(0, sign);
        }
    }
    std::wstring digits;
    const wchar_t thousands = pSettings.ThousandSeparator;
    if (thousands != L'\0') {
        const auto groups = SplitGroups(number, thousands);
        if (!GroupsFit(groups, pSettings.DecimalSeparator, pRule))
            return std::nullopt;
        for (const std::wstring_view group : groups)
            digits += group;
    } else {
        digits = number;
    }
    // "12,-" is how a German price without cents is written.
    if (digits.size() >= 2 && digits[digits.size() - 2] == pSettings.DecimalSeparator && digits.back() == L'-')
        digits.resize(digits.size() - 2);
    const std::optional<double> value = TryStrToFloat(digits, pSettings);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    result.Value = *value;
    return result;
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
