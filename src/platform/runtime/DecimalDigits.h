// The decimal digits of a double, exact to 41 significant digits, and their rounding; the engine behind every
// number text of NumberText.h and Format.h.
#pragma once

#include "platform/runtime/NumberText.h"

#include <cstdint>
#include <string>

namespace zub {

/// The value is 0.d1d2d3... x 10^fExponent with the digits of fDigits (no leading or trailing zeros); no digits is 0.
struct TDecimalDigits {
    static constexpr int cMaxDigits = 40;

    bool fNegative = false;
    std::string fDigits;
    int fExponent = 0;

    /// A finite double.
    static TDecimalDigits FromDouble(double pValue);
    /// An integer, exactly.
    static TDecimalDigits FromInteger(bool pNegative, uint64_t pMagnitude);

    bool IsZero() const noexcept { return fDigits.empty(); }
    /// Keeps pCount significant digits; a half goes away from zero.
    void RoundToSignificant(int pCount);
    /// Keeps pCount digits after the decimal point; a half goes away from zero.
    void RoundToDecimals(int pCount) { RoundToSignificant(fExponent + pCount); }

    /// The digits before the point, "0" when there are none.
    std::wstring IntegerDigits() const;
    /// Exactly pCount digits after the point.
    std::wstring DecimalDigits(int pCount) const;
    std::wstring DigitText() const { return std::wstring(fDigits.begin(), fDigits.end()); }
};

/// The text of FloatToStrF for these digits.
std::wstring DigitsToText(TDecimalDigits pDigits, TFloatFormat pFormat, int pPrecision, int pDigitCount,
                          const TFormatSettings& pSettings);

} // namespace zub
