#include "platform/runtime/DecimalDigits.h"

#include <charconv>
#include <cmath>

namespace zub {

TDecimalDigits TDecimalDigits::FromDouble(double pValue)
{
    TDecimalDigits result;
    result.fNegative = std::signbit(pValue);
    const double magnitude = std::fabs(pValue);
    if (magnitude == 0 || !std::isfinite(magnitude))
        return result;
    // to_chars rounds correctly from the exact binary value, so the 41 digits are the true leading digits.
    char buffer[80];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), magnitude, std::chars_format::scientific, cMaxDigits);
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    result.fDigits.reserve(cMaxDigits + 1);
    for (const char c : text.substr(0, e))
        if (c != '.')
            result.fDigits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    result.fExponent = exponent + 1;
    while (!result.fDigits.empty() && result.fDigits.back() == '0')
        result.fDigits.pop_back();
    return result;
}

TDecimalDigits TDecimalDigits::FromInteger(bool pNegative, uint64_t pMagnitude)
{
    TDecimalDigits result;
    result.fNegative = pNegative;
    if (pMagnitude == 0)
        return result;
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), pMagnitude);
    result.fDigits.assign(buffer, end);
    result.fExponent = static_cast<int>(result.fDigits.size());
    while (result.fDigits.back() == '0')
        result.fDigits.pop_back();
    return result;
}

void TDecimalDigits::RoundToSignificant(int pCount)
{
    if (IsZero() || pCount >= static_cast<int>(fDigits.size()))
        return;
    if (pCount < 0) {
        fDigits.clear();
        return;
    }
    const bool up = fDigits[static_cast<size_t>(pCount)] >= '5';
    fDigits.resize(static_cast<size_t>(pCount));
    if (up) {
        int i = pCount - 1;
        for (; i >= 0 && fDigits[static_cast<size_t>(i)] == '9'; --i)
            fDigits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++fDigits[static_cast<size_t>(i)];
        } else {
            fDigits.insert(fDigits.begin(), '1');
            ++fExponent;
        }
    }
    while (!fDigits.empty() && fDigits.back() == '0')
        fDigits.pop_back();
}

std::wstring TDecimalDigits::IntegerDigits() const
{
    if (fExponent <= 0 || IsZero())
        return L"0";
    std::wstring result;
    result.reserve(static_cast<size_t>(fExponent));
    for (int i = 0; i < fExponent; ++i)
        result += i < static_cast<int>(fDigits.size()) ? static_cast<wchar_t>(fDigits[static_cast<size_t>(i)]) : L'0';
    return result;
}

std::wstring TDecimalDigits::DecimalDigits(int pCount) const
{
    std::wstring result;
    result.reserve(static_cast<size_t>(std::max(pCount, 0)));
    for (int i = 0; i < pCount; ++i) {
        const int index = fExponent + i;
        result += index >= 0 && index < static_cast<int>(fDigits.size())
                      ? static_cast<wchar_t>(fDigits[static_cast<size_t>(index)])
                      : L'0';
    }
    return result;
}

} // namespace zub
