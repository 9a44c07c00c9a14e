#include "platform/runtime/Format.h"

#include "platform/runtime/DecimalDigits.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"

#include <cmath>

namespace zub {

namespace {

constexpr std::wstring_view cInvalidFormat = L"Format '%s' invalid or incompatible with argument";
constexpr std::wstring_view cArgumentMissing = L"No argument for format '%s'";

std::wstring UnsignedText(uint64_t pValue, unsigned pBase)
{
    wchar_t buffer[24];
    wchar_t* end = buffer + std::size(buffer);
    wchar_t* p = end;
    do {
        const unsigned digit = static_cast<unsigned>(pValue % pBase);
        *--p = static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'A' + digit - 10);
        pValue /= pBase;
    } while (pValue);
    return std::wstring(p, end);
}

class TFormatter {
public:
    TFormatter(const TFormatSettings& pSettings, std::wstring_view pFormat, std::span<const TFormatArg> pArgs)
        : fSettings(pSettings), fFormat(pFormat), fArgs(pArgs)
    {
    }

    std::wstring Run()
    {
        std::wstring result;
        result.reserve(fFormat.size() + 16 * fArgs.size());
        size_t i = 0;
        while (i < fFormat.size()) {
            const size_t percent = fFormat.find(L'%', i);
            if (percent == std::wstring_view::npos) {
                result.append(fFormat.substr(i));
                break;
            }
            result.append(fFormat.substr(i, percent - i));
            i = percent + 1;
            if (i < fFormat.size() && fFormat[i] == L'%') {
                result += L'%';
                ++i;
                continue;
            }
            result += Specifier(i);
        }
        return result;
    }

private:
    [[noreturn]] void Fail(std::wstring_view pMessage) const
    {
        std::wstring message(pMessage);
        message.replace(message.find(L"%s"), 2, fFormat);
        throw EConvertError(std::move(message));
    }

    const TFormatArg& NextArg()
    {
        if (fNext >= fArgs.size())
            Fail(cArgumentMissing);
        return fArgs[fNext++];
    }

    bool AtEnd(size_t pIndex) const { return pIndex >= fFormat.size(); }

    /// Digits or "*" at pIndex; none gives nullopt.
    std::optional<int> Number(size_t& pIndex)
    {
        if (AtEnd(pIndex))
            Fail(cInvalidFormat);
        if (fFormat[pIndex] == L'*') {
            ++pIndex;
            const TFormatArg& arg = NextArg();
            if (arg.Kind() != TFormatArg::TKind::Integer && arg.Kind() != TFormatArg::TKind::Unsigned)
                Fail(cInvalidFormat);
            return static_cast<int>(std::clamp<int64_t>(arg.Integer(), -100000, 100000));
        }
        if (fFormat[pIndex] < L'0' || fFormat[pIndex] > L'9')
            return std::nullopt;
        int value = 0;
        for (; !AtEnd(pIndex) && fFormat[pIndex] >= L'0' && fFormat[pIndex] <= L'9'; ++pIndex)
            value = std::min(value * 10 + (fFormat[pIndex] - L'0'), 100000);
        return value;
    }

    std::wstring Specifier(size_t& pIndex)
    {
        // An index is the number (or "*") directly followed by ":"; without a number it is 0.
        size_t look = pIndex;
        while (!AtEnd(look) && fFormat[look] >= L'0' && fFormat[look] <= L'9')
            ++look;
        if (look == pIndex && !AtEnd(look) && fFormat[look] == L'*')
            ++look;
        if (!AtEnd(look) && fFormat[look] == L':') {
            const std::optional<int> index = look == pIndex ? std::optional<int>(0) : Number(pIndex);
            if (*index < 0)
                Fail(cInvalidFormat);
            fNext = static_cast<size_t>(*index);
            pIndex = look + 1;
        }
        bool left = false;
        if (!AtEnd(pIndex) && fFormat[pIndex] == L'-') {
            left = true;
            ++pIndex;
        }
        int width = Number(pIndex).value_or(0);
        if (width < 0) {
            left = true;
            width = -width;
        }
        std::optional<int> precision;
        if (!AtEnd(pIndex) && fFormat[pIndex] == L'.') {
            ++pIndex;
            precision = Number(pIndex).value_or(0);
            if (*precision < 0)
                precision.reset();
        }
        if (AtEnd(pIndex))
            Fail(cInvalidFormat);
        const wchar_t type = static_cast<wchar_t>(towlower(fFormat[pIndex++]));
        std::wstring text = Convert(type, NextArg(), precision);
        if (static_cast<int>(text.size()) < width)
            text.insert(left ? text.size() : 0, static_cast<size_t>(width) - text.size(), L' ');
        return text;
    }

    std::wstring Convert(wchar_t pType, const TFormatArg& pArg, std::optional<int> pPrecision)
    {
        using TKind = TFormatArg::TKind;
        const bool isInteger = pArg.Kind() == TKind::Integer || pArg.Kind() == TKind::Unsigned;
        switch (pType) {
        case L'd':
        case L'u':
        case L'x': {
            if (!isInteger)
                Fail(cInvalidFormat);
            bool negative = false;
            uint64_t magnitude;
            if (pType == L'x' || (pType == L'u' && pArg.Kind() == TKind::Integer)) {
                magnitude = pArg.Bits();
            } else if (pArg.Kind() == TKind::Unsigned) {
                magnitude = pArg.Unsigned();
            } else {
                negative = pArg.Integer() < 0;
                magnitude = negative ? 0 - static_cast<uint64_t>(pArg.Integer()) : pArg.Integer();
            }
            std::wstring digits = UnsignedText(magnitude, pType == L'x' ? 16 : 10);
            if (pPrecision && static_cast<int>(digits.size()) < *pPrecision)
                digits.insert(0, static_cast<size_t>(*pPrecision) - digits.size(), L'0');
            return negative ? L'-' + digits : digits;
        }
        case L'e':
        case L'f':
        case L'g':
        case L'n':
        case L'm':
            return FloatText(pType, pArg, pPrecision);
        case L'p': {
            if (pArg.Kind() != TKind::Pointer)
                Fail(cInvalidFormat);
            const std::wstring digits = UnsignedText(reinterpret_cast<uintptr_t>(pArg.Pointer()), 16);
            return std::wstring(sizeof(void*) * 2 - digits.size(), L'0') + digits;
        }
        case L's': {
            if (pArg.Kind() != TKind::Text)
                Fail(cInvalidFormat);
            std::wstring_view text = pArg.Text();
            if (pPrecision && static_cast<size_t>(*pPrecision) < text.size())
                text = text.substr(0, static_cast<size_t>(*pPrecision));
            return std::wstring(text);
        }
        default:
            Fail(cInvalidFormat);
        }
    }

    std::wstring FloatText(wchar_t pType, const TFormatArg& pArg, std::optional<int> pPrecision)
    {
        using TKind = TFormatArg::TKind;
        TDecimalDigits digits;
        // Integers are welcome too, with all their digits: "%.0n" of a 64-bit size.
        if (pArg.Kind() == TKind::Integer)
            digits = TDecimalDigits::FromInteger(pArg.Integer() < 0, pArg.Integer() < 0
                                                                         ? 0 - static_cast<uint64_t>(pArg.Integer())
                                                                         : static_cast<uint64_t>(pArg.Integer()));
        else if (pArg.Kind() == TKind::Unsigned)
            digits = TDecimalDigits::FromInteger(false, pArg.Unsigned());
        else if (pArg.Kind() != TKind::Float)
            Fail(cInvalidFormat);
        else if (!std::isfinite(pArg.Float()))
            return FloatToStr(pArg.Float(), fSettings);
        else
            digits = TDecimalDigits::FromDouble(pArg.Float());
        switch (pType) {
        case L'e':
            return DigitsToText(std::move(digits), TFloatFormat::Exponent, pPrecision.value_or(15), 3, fSettings);
        case L'f':
            return DigitsToText(std::move(digits), TFloatFormat::Fixed, 18, pPrecision.value_or(2), fSettings);
        case L'g':
            return DigitsToText(std::move(digits), TFloatFormat::General, pPrecision.value_or(15), 0, fSettings);
        case L'n':
            return DigitsToText(std::move(digits), TFloatFormat::Number, 18, pPrecision.value_or(2), fSettings);
        default:
            return DigitsToText(std::move(digits), TFloatFormat::Currency, 18,
                                pPrecision.value_or(fSettings.CurrencyDecimals), fSettings);
        }
    }

    const TFormatSettings& fSettings;
    std::wstring_view fFormat;
    std::span<const TFormatArg> fArgs;
    size_t fNext = 0;
};

} // namespace

uint64_t TFormatArg::Bits() const noexcept
{
    const uint64_t bits = fKind == TKind::Unsigned ? fUnsigned : static_cast<uint64_t>(fInteger);
    return fBits >= 64 ? bits : bits & ((uint64_t(1) << fBits) - 1);
}

std::wstring FormatArgs(std::wstring_view pFormat, std::span<const TFormatArg> pArgs)
{
    return FormatArgs(*TFormatSettings::Current(), pFormat, pArgs);
}

std::wstring FormatArgs(const TFormatSettings& pSettings, std::wstring_view pFormat, std::span<const TFormatArg> pArgs)
{
    return TFormatter(pSettings, pFormat, pArgs).Run();
}

} // namespace zub
