#include "foundation/core/Convert.h"

#include <cerrno>
#include <cwchar>

namespace zub {

namespace {

/// pConvert's result, or pDefault for Null and for the conversion errors of variants.
template <class T, class TConversion>
T OrDefault(const TOleVariant& pVariant, T pDefault, TConversion pConvert)
{
    if (pVariant.IsNull())
        return pDefault;
    try {
        return pConvert();
    } catch (const EVariantTypeCastError&) {
        return pDefault;
    } catch (const EVariantOverflowError&) {
        return pDefault;
    }
}

} // namespace

uint32_t TVariant::ToDword(const TOleVariant& pVariant, uint32_t pDefaultValue)
{
    // The 64-bit step lets values above 2147483647 through. The cut then makes 4294967295 of -1
    // and 0 of 4294967296.
    return OrDefault(pVariant, pDefaultValue, [&] { return static_cast<uint32_t>(pVariant.AsInt64()); });
}

int32_t TVariant::ToInt(const TOleVariant& pVariant, int32_t pDefaultValue)
{
    return OrDefault(pVariant, pDefaultValue, [&] { return pVariant.AsInteger(); });
}

int64_t TVariant::ToInt64(const TOleVariant& pVariant, int64_t pDefaultValue)
{
    return OrDefault(pVariant, pDefaultValue, [&] {
        const std::wstring text = pVariant.AsString();
        if (text.empty())
            return pDefaultValue;
        wchar_t* end = nullptr;
        // wcstoll sets errno only on failure, so an old value left there would make a good number
        // look bad.
        errno = 0;
        const long long value = std::wcstoll(text.c_str(), &end, 10);
        // errno reports a number beyond 64 bits, and end must reach the end of the text, so "12a"
        // and "12 " give the default. Leading blanks and a sign are accepted.
        if (errno != 0 || end != text.c_str() + text.size() || !(iswdigit(text.back())))
            return pDefaultValue;
        return static_cast<int64_t>(value);
    });
}

double TVariant::ToDouble(const TOleVariant& pVariant, double pDefaultValue)
{
    return OrDefault(pVariant, pDefaultValue, [&] { return pVariant.AsDouble(); });
}

double TVariant::ToDateTime(const TOleVariant& pVariant, double pDefaultValue)
{
    return ToDouble(pVariant, pDefaultValue);
}

} // namespace zub
