// Numbers as text and back, by the separators of a TFormatSettings: floats with 15 significant digits, fixed,
// grouped, scientific and currency forms, "#,##0.00" patterns, integer parsing, and the two roundings.
#pragma once

#include "platform/runtime/FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// The forms of FloatToStrF. Precision counts significant digits, Digits counts decimals (Fixed, Number,
/// Currency) or the least number of exponent digits (General, Exponent).
enum class TFloatFormat { General, Exponent, Fixed, Number, Currency };

/// The shortest text of pValue with at most 15 significant digits: "0.1", "1234.5", "1E20", "1E-5"
/// (below 0.0001 the scientific form is used).
/// Infinities and not-a-number give "INF", "-INF" and "NAN".
std::wstring FloatToStr(double pValue);
std::wstring FloatToStr(double pValue, const TFormatSettings& pSettings);

/// pValue rounded to Precision significant digits in the form asked for; halves go away from zero.
/// Number groups the integer digits by ThousandSeparator; Currency follows CurrencyFormat and NegCurrFormat.
std::wstring FloatToStrF(double pValue, TFloatFormat pFormat, int pPrecision, int pDigits);
std::wstring FloatToStrF(double pValue, TFloatFormat pFormat, int pPrecision, int pDigits,
                         const TFormatSettings& pSettings);

/// A number by a picture of up to three sections (positive;negative;zero) made of "0" (digit), "#" (digit if
/// significant), "." (decimal separator), "," (thousands grouping), "E+"/"E-"/"e+"/"e-" (exponent) and literals
/// in quotes: FormatFloat(L"#,##0.00", 1234.5) is "1,234.50". Halves go away from zero.
std::wstring FormatFloat(std::wstring_view pPicture, double pValue);
std::wstring FormatFloat(std::wstring_view pPicture, double pValue, const TFormatSettings& pSettings);

/// Parses [blanks] [sign] digits [DecimalSeparator digits] [E [sign] digits] [blanks], without grouping.
/// -1, 0 or 1; values within pEpsilon count as equal. pEpsilon 0 takes a relative tolerance of 1e-12 of the smaller
/// magnitude, at least 1e-12.
int CompareValue(double pLeft, double pRight, double pEpsilon = 0) noexcept;
bool SameValue(double pLeft, double pRight, double pEpsilon = 0) noexcept;

std::optional<double> TryStrToFloat(std::wstring_view pText);
std::optional<double> TryStrToFloat(std::wstring_view pText, const TFormatSettings& pSettings);
/// As TryStrToFloat; raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::wstring_view pText);
double StrToFloat(std::wstring_view pText, const TFormatSettings& pSettings);
double StrToFloatDef(std::wstring_view pText, double pDefault);
double StrToFloatDef(std::wstring_view pText, double pDefault, const TFormatSettings& pSettings);

/// Parses [blanks] [sign] decimal digits, or hexadecimal digits after "$", "0x" or "0X"; nothing else may follow.
/// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int HexDigitValue(wchar_t pChar) noexcept
{
    if (pChar >= L'0' && pChar <= L'9')
        return pChar - L'0';
    if (pChar >= L'a' && pChar <= L'f')
        return pChar - L'a' + 10;
    if (pChar >= L'A' && pChar <= L'F')
        return pChar - L'A' + 10;
    return -1;
}

std::optional<int32_t> TryStrToInt(std::wstring_view pText);
std::optional<int64_t> TryStrToInt64(std::wstring_view pText);
/// As TryStrToInt; raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::wstring_view pText);
int64_t StrToInt64(std::wstring_view pText);
int32_t StrToIntDef(std::wstring_view pText, int32_t pDefault);
int64_t StrToInt64Def(std::wstring_view pText, int64_t pDefault);

/// The nearest integer; an exact half goes to the even neighbour (2.5 gives 2, 3.5 gives 4).
/// Values beyond the 64-bit range raise EConvertError.
int64_t RoundHalfEven(double pValue);
/// The nearest integer; an exact half goes away from zero (2.5 gives 3, -2.5 gives -3).
int64_t RoundHalfAway(double pValue);

} // namespace zub
