/*
 * Turns numbers into text and text into numbers, following the separators and currency patterns of
 * a TFormatSettings. Formatting first deals with NaN and infinity, then breaks the double into
 * decimal digits, rounds those and lays them out, either by a fixed format or by a picture with
 * sections. Parsing of floats rebuilds the text in the plain form that std::from_chars reads,
 * while integers are read digit by digit with an overflow test. The raising and defaulting parsers
 * are thin shells over the Try functions, and the overloads without settings take
 * TFormatSettings::Current(). Helpers at the end round doubles to 64-bit integers and compare
 * doubles with a tolerance.
 */
#include "platform/runtime/NumberText.h"

#include "platform/runtime/DecimalDigits.h"
#include "platform/runtime/Exception.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zub {

namespace {

constexpr std::wstring_view cInvalidFloat = L"'%s' is not a valid floating point value";
constexpr std::wstring_view cInvalidInteger = L"'%s' is not a valid integer value";

// pMessage must contain "%s": without it find returns npos and replace throws std::out_of_range
// instead. Being noreturn, it lets the callers end without a return value.
[[noreturn]] void RaiseInvalid(std::wstring_view pMessage, std::wstring_view pText)
{
    std::wstring message(pMessage);
    message.replace(message.find(L"%s"), 2, pText);
    throw EConvertError(std::move(message));
}

// Strips every character up to and including the space code, so tabs, line breaks and other
// control characters go as well. A no-break space stays.
std::wstring_view TrimBlanks(std::wstring_view pText)
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return pText;
}

// These values have no decimal digits, so the formatters ask here before calling FromDouble. The
// texts ignore the format settings, and a NaN loses its sign.
std::optional<std::wstring> NonFinite(double pValue)
{
    if (std::isnan(pValue))
        return L"NAN";
    if (std::isinf(pValue))
        return pValue < 0 ? L"-INF" : L"INF";
    return std::nullopt;
}

/// Text with pSeparator between groups of three digits, counted from the right.
std::wstring Grouped(std::wstring_view pDigits, wchar_t pSeparator)
{
    if (pSeparator == L'\0')
        return std::wstring(pDigits);
    std::wstring result;
    for (size_t i = 0; i < pDigits.size(); ++i) {
        // Counts the digits still to come: "1234567" gets a separator before index 1 (6 left) and
        // index 4 (3 left), giving 1,234,567. The text must carry no sign, since "-123" would
        // become "-,123".
        if (i > 0 && (pDigits.size() - i) % 3 == 0)
            result += pSeparator;
        result += pDigits[i];
    }
    return result;
}

// pNumber is the magnitude without a sign; the sign comes only from the chosen pattern. With "$"
// and "1.10", negative format 5 gives "-1.10$" and format 8 gives "-1.10 $". Values without a case
// of their own, 0 among them, take the default pattern.
std::wstring CurrencyText(const std::wstring& pNumber, bool pNegative, const TFormatSettings& pSettings)
{
    const std::wstring& c = pSettings.CurrencyString;
    const std::wstring& n = pNumber;
    if (!pNegative) {
        switch (pSettings.CurrencyFormat) {
        case 1:
            return n + c;
        case 2:
            return c + L' ' + n;
        case 3:
            return n + L' ' + c;
        default:
            return c + n;
        }
    }
    switch (pSettings.NegCurrFormat) {
    case 1:
        return L'-' + c + n;
    case 2:
        return c + L'-' + n;
    case 3:
        return c + n + L'-';
    case 4:
        return L'(' + n + c + L')';
    case 5:
        return L'-' + n + c;
    case 6:
        return n + L'-' + c;
    case 7:
        return n + c + L'-';
    case 8:
        return L'-' + n + L' ' + c;
    case 9:
        return L'-' + c + L' ' + n;
    case 10:
        return n + L' ' + c + L'-';
    case 11:
        return c + L' ' + n + L'-';
    case 12:
        return c + L' ' + L'-' + n;
    case 13:
        return n + L'-' + L' ' + c;
    case 14:
        return L"(" + c + L' ' + n + L')';
    case 15:
        return L'(' + n + L' ' + c + L')';
    default:
        return L'(' + c + n + L')';
    }
}

// ---- FormatFloat pictures ----

/// One section of a picture, analysed.
struct TPictureSection {
    // A view into the caller's picture, which must outlive the section.
    std::wstring_view fText;
    int fIntegerPlaces = 0;    ///< "0" and "#" before the decimal point
    // A "#" after the first "0" counts too: "#,##0" gives 1, "0##" gives 3.
    int fMinIntegerDigits = 0; ///< places from the first "0" before the point to the point
    // "0.0#0#" gives 3 here and 4 for fMaxDecimals, because a later "0" makes the places before it
    // compulsory as well.
    int fMinDecimals = 0;      ///< "0" after the point, up to the last of them
    int fMaxDecimals = 0;      ///< all places after the point
    bool fGrouped = false;
    bool fScientific = false;
};

/// Splits at ";" outside quotes.
std::vector<std::wstring_view> PictureSections(std::wstring_view pPicture)
{
    std::vector<std::wstring_view> sections;
    size_t start = 0;
    wchar_t quote = 0;
    for (size_t i = 0; i < pPicture.size(); ++i) {
        const wchar_t c = pPicture[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L';') {
            sections.push_back(pPicture.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so there is always at least one section, and ";;" gives
    // three empty ones. An unclosed quote hides every later ";" and keeps the remainder in one
    // section.
    sections.push_back(pPicture.substr(start));
    return sections;
}

// An "E" counts as an exponent only with a sign right after it; otherwise it is ordinary text.
// pIndex must lie inside pText.
bool IsExponentAt(std::wstring_view pText, size_t pIndex)
{
    return (pText[pIndex] == L'E' || pText[pIndex] == L'e') && pIndex + 1 < pText.size() &&
           (pText[pIndex + 1] == L'+' || pText[pIndex + 1] == L'-');
}

TPictureSection AnalysePicture(std::wstring_view pText)
{
    TPictureSection section;
    section.fText = pText;
    bool afterPoint = false;
    bool seenZero = false;
    wchar_t quote = 0;
    for (size_t i = 0; i < pText.size(); ++i) {
        const wchar_t c = pText[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (IsExponentAt(pText, i)) {
            section.fScientific = true;
            // Stopping here keeps the zeros of the exponent out of the decimal count: "0.00E+00"
            // has two decimals, not four.
            break;
        } else if (c == L'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == L',' && !afterPoint) {
            section.fGrouped = true;
        } else if (c == L'0' || c == L'#') {
            if (afterPoint) {
                ++section.fMaxDecimals;
                if (c == L'0')
                    section.fMinDecimals = section.fMaxDecimals;
            } else {
                ++section.fIntegerPlaces;
                if (c == L'0')
                    seenZero = true;
                if (seenZero)
                    ++section.fMinIntegerDigits;
            }
        }
    }
    return section;
}

// Works in two steps: it first prepares the integer and decimal digit strings, padded and trimmed
// to the section's limits, then walks the picture and puts them in its places. Without an
// exponent, pDigits must already be rounded to fMaxDecimals, as FormatFloat does; the scientific
// branch rounds its own copy.
std::wstring RenderPicture(const TPictureSection& pSection, const TDecimalDigits& pDigits, bool pWriteMinus,
                           const TFormatSettings& pSettings)
{
    // The integer digits, the decimals and, in scientific form, the exponent of the rounded value.
    std::wstring integer;
    std::wstring decimals;
    int exponent = 0;
    const int integerPlaces = std::max(pSection.fIntegerPlaces, pSection.fScientific ? 1 : 0);
    if (pSection.fScientific) {
        TDecimalDigits value = pDigits;
        if (!value.IsZero()) {
            // Moves the point so that integerPlaces digits stand before it: 12345 under "0.00E+00"
            // has fExponent 5, so the exponent becomes 4 and the text 1.23E+04.
            exponent = value.fExponent - integerPlaces;
            value.fExponent = integerPlaces;
        }
        value.RoundToDecimals(pSection.fMaxDecimals);
        if (value.fExponent > integerPlaces) {
            // Rounding carried into a further digit: 9.99E+00 becomes 1.00E+01.
            exponent += value.fExponent - integerPlaces;
            value.fExponent = integerPlaces;
        }
        integer = value.IntegerDigits();
        decimals = value.DecimalDigits(pSection.fMaxDecimals);
    } else {
        integer = pDigits.IntegerDigits();
        decimals = pDigits.DecimalDigits(pSection.fMaxDecimals);
    }
    // A lone zero is not a digit to show by itself; only "0" places bring it back. So 0.5 is ".5"
    // under "#.#" but "0.5" under "0.0".
    if (integer == L"0")
        integer.clear();
    if (static_cast<int>(integer.size()) < pSection.fMinIntegerDigits)
        integer.insert(0, pSection.fMinIntegerDigits - integer.size(), L'0');
    // Drops trailing zeros that only "#" places could hold: decimals "500" under "0.0##" shrink to
    // "5", and the one compulsory place stops the loop there.
    while (static_cast<int>(decimals.size()) > pSection.fMinDecimals && !decimals.empty() && decimals.back() == L'0')
        decimals.pop_back();

    std::wstring result;
    if (pWriteMinus)
        result += L'-';
    const std::wstring_view text = pSection.fText;
    const int length = static_cast<int>(integer.size());
    int integerPlace = 0;
    int decimalPlace = 0;
    bool afterPoint = false;
    const auto emitIntegerDigit = [&](int pIndex) {
        result += integer[static_cast<size_t>(pIndex)];
        // The separator follows a digit when a multiple of three digits remains to its right.
        // Padding zeros count as well, so 12 under "0,000" gives "0,012".
        const int right = length - 1 - pIndex;
        if (pSection.fGrouped && right > 0 && right % 3 == 0 && pSettings.ThousandSeparator != L'\0')
            result += pSettings.ThousandSeparator;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'"' || c == L'\'') {
            const size_t end = text.find(c, i + 1);
            result += text.substr(i + 1, (end == std::wstring_view::npos ? text.size() : end) - i - 1);
            // Left on the closing quote, so that the loop's own step moves past it. An unclosed
            // quote copies the rest of the picture and ends the loop.
            i = end == std::wstring_view::npos ? text.size() : end;
        } else if (pSection.fScientific && IsExponentAt(text, i)) {
            result += c;
            // "E-" shows a sign for negative exponents only, "E+" for both kinds.
            if (exponent < 0)
                result += L'-';
            else if (text[i + 1] == L'+')
                result += L'+';
            size_t places = 0;
            // Skips the "E" and its sign, then counts the zeros as the least width: exponent 4
            // under "E+00" is written "04". The step back afterwards makes up for the loop's
            // increment.
            for (i += 2; i < text.size() && text[i] == L'0'; ++i)
                ++places;
            std::wstring digits = std::to_wstring(std::abs(exponent));
            if (digits.size() < places)
                digits.insert(0, places - digits.size(), L'0');
            result += digits;
            --i;
        } else if (c == L'0' || c == L'#') {
            if (afterPoint) {
                if (decimalPlace < static_cast<int>(decimals.size()))
                    result += decimals[static_cast<size_t>(decimalPlace)];
                ++decimalPlace;
                continue;
            }
            // The first place takes every digit beyond the places; each place stands for one digit from the right.
            const int first = length - integerPlaces;
            // For 1234 under "#0", first is 2: the first place writes "12" and then "3", the
            // second "4". For 5 under "##0", first is -2, so the first two places have a negative
            // index and write nothing.
            if (integerPlace == 0)
                for (int k = 0; k < first; ++k)
                    emitIntegerDigit(k);
            const int index = first + integerPlace;
            if (index >= 0)
                emitIntegerDigit(index);
            ++integerPlace;
        } else if (c == L'.' && !afterPoint) {
            afterPoint = true;
            // No separator is left hanging when all decimals were trimmed: 2 under "0.##" is "2".
            if (!decimals.empty())
                result += pSettings.DecimalSeparator;
        } else if (c == L',' && !afterPoint) {
            // Grouping is a property of the section; the comma itself is not written.
        } else {
            result += c;
        }
    }
    // 12.5 under ".00" has rendered ".50" so far and becomes "12.50"; a minus already written
    // stays in front. For zero the integer string is empty, so a zero section made of plain text
    // shows that text alone.
    if (pSection.fIntegerPlaces == 0 && !pSection.fScientific && !integer.empty() && integer != L"0") {
        // A picture without integer places still shows the integer part before the rest.
        result.insert(pWriteMinus ? 1 : 0, integer);
    }
    return result;
}

// Accepts leading spaces, a sign, then decimal digits or hexadecimal ones after "$" or "0x";
// "-$10" is -16. Anything else gives nullopt, including trailing blanks. Hexadecimal text is a
// magnitude and not a bit pattern, so "$FFFFFFFF" does not fit an int32_t.
template <class TInteger>
std::optional<TInteger> ParseInteger(std::wstring_view pText)
{
    size_t i = 0;
    while (i < pText.size() && pText[i] == L' ')
        ++i;
    bool negative = false;
    if (i < pText.size() && (pText[i] == L'-' || pText[i] == L'+'))
        negative = pText[i++] == L'-';
    unsigned base = 10;
    if (i < pText.size() && pText[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < pText.size() && pText[i] == L'0' && (pText[i + 1] == L'x' || pText[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    // Refuses empty text, a lone sign and a prefix without digits.
    if (i == pText.size())
        return std::nullopt;
    using TUnsigned = std::make_unsigned_t<TInteger>;
    // The negative side reaches one further: for int32_t the limit is 2147483648 with a minus and
    // 2147483647 without, so the smallest value can be read.
    const TUnsigned limit = negative ? TUnsigned(std::numeric_limits<TInteger>::max()) + 1
                                     : TUnsigned(std::numeric_limits<TInteger>::max());
    TUnsigned value = 0;
    for (; i < pText.size(); ++i) {
        const wchar_t c = pText[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return std::nullopt;
        // Tested before multiplying, so value never wraps. With limit 2147483647 and value
        // 214748364, digit 7 passes (the quotient is 214748364) and digit 8 fails (214748363).
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    // Negated as unsigned, because the magnitude of the smallest value has no positive signed
    // counterpart.
    if (negative)
        return static_cast<TInteger>(TUnsigned(0) - value);
    return static_cast<TInteger>(value);
}

} // namespace

std::wstring FloatToStr(double pValue)
{
    return FloatToStr(pValue, *TFormatSettings::Current());
}

std::wstring FloatToStr(double pValue, const TFormatSettings& pSettings)
{
    // Fifteen significant digits hide the binary noise of a double: 0.1 + 0.2 reads 0.3. The 0
    // leaves exponents unpadded, as in 1E20.
    return FloatToStrF(pValue, TFloatFormat::General, 15, 0, pSettings);
}

std::wstring FloatToStrF(double pValue, TFloatFormat pFormat, int pPrecision, int pDigits)
{
    return FloatToStrF(pValue, pFormat, pPrecision, pDigits, *TFormatSettings::Current());
}

std::wstring FloatToStrF(double pValue, TFloatFormat pFormat, int pPrecision, int pDigits,
                         const TFormatSettings& pSettings)
{
    if (auto text = NonFinite(pValue))
        return *text;
    return DigitsToText(TDecimalDigits::FromDouble(pValue), pFormat, pPrecision, pDigits, pSettings);
}

// Takes the digits by value because each format rounds them in place. In General and Exponent,
// pPrecision counts significant digits and pDigits is the least exponent width, capped at 4. In
// the other formats pDigits is the number of decimals and pPrecision plays no part.
std::wstring DigitsToText(TDecimalDigits digits, TFloatFormat pFormat, int pPrecision, int pDigits,
                          const TFormatSettings& pSettings)
{
    pPrecision = std::clamp(pPrecision, 1, TDecimalDigits::cMaxDigits);
    pDigits = std::clamp(pDigits, 0, 99);
    switch (pFormat) {
    case TFloatFormat::General: {
        digits.RoundToSignificant(pPrecision);
        // Tested after rounding and before the sign is written, so zero never reads "-0".
        if (digits.IsZero())
            return L"0";
        std::wstring result = digits.fNegative ? L"-" : L"";
        const std::wstring all = digits.DigitText();
        // fExponent is the position of the point relative to the first digit. 0.0001 has -3 and
        // stays plain, while 0.00001 has -4 and becomes 1E-5. 123456 at precision 5 has 6 and
        // becomes 1.2346E5.
        if (digits.fExponent > pPrecision || digits.fExponent < -3) {
            result += all.substr(0, 1);
            if (all.size() > 1)
                result += pSettings.DecimalSeparator + all.substr(1);
            result += L'E';
            const int exponent = digits.fExponent - 1;
            if (exponent < 0)
                result += L'-';
            std::wstring number = std::to_wstring(std::abs(exponent));
            const size_t places = static_cast<size_t>(std::min(pDigits, 4));
            if (number.size() < places)
                number.insert(0, places - number.size(), L'0');
            return result + number;
        }
        result += digits.IntegerDigits();
        // The digits left after the point, including zeros right behind it: 123.45 has 5 digits
        // and fExponent 3, so 2 decimals; 0.05 has 1 digit and fExponent -1, also 2.
        const std::wstring decimals =
            digits.DecimalDigits(std::max(0, static_cast<int>(all.size()) - digits.fExponent));
        if (!decimals.empty())
            result += pSettings.DecimalSeparator + decimals;
        return result;
    }
    case TFloatFormat::Exponent: {
        digits.RoundToSignificant(pPrecision);
        std::wstring all = digits.DigitText();
        const int exponent = digits.IsZero() ? 0 : digits.fExponent - 1;
        if (all.empty())
            all = L"0";
        // Exponent form keeps its full precision, unlike General: 1.5 at precision 4 becomes
        // 1.500E+0.
        all.resize(static_cast<size_t>(pPrecision), L'0');
        std::wstring result = digits.fNegative && !digits.IsZero() ? L"-" : L"";
        result += all.substr(0, 1);
        if (all.size() > 1)
            result += pSettings.DecimalSeparator + all.substr(1);
        result += exponent < 0 ? L"E-" : L"E+";
        std::wstring number = std::to_wstring(std::abs(exponent));
        const size_t places = static_cast<size_t>(std::min(pDigits, 4));
        if (number.size() < places)
            number.insert(0, places - number.size(), L'0');
        return result + number;
    }
    case TFloatFormat::Fixed:
    case TFloatFormat::Number:
    case TFloatFormat::Currency: {
        digits.RoundToDecimals(pDigits);
        std::wstring integer = digits.IntegerDigits();
        if (pFormat != TFloatFormat::Fixed)
            integer = Grouped(integer, pSettings.ThousandSeparator);
        std::wstring number = integer;
        if (pDigits > 0)
            number += pSettings.DecimalSeparator + digits.DecimalDigits(pDigits);
        // Decided after rounding, so -0.001 with two decimals is "0.00" without a minus.
        const bool negative = digits.fNegative && !digits.IsZero();
        if (pFormat == TFloatFormat::Currency)
            return CurrencyText(number, negative, pSettings);
        return negative ? L'-' + number : number;
    }
    }
    return {};
}

std::wstring FormatFloat(std::wstring_view pPicture, double pValue)
{
    return FormatFloat(pPicture, pValue, *TFormatSettings::Current());
}

// Picks a section by the sign of the value, rounds to the places of that section and then checks
// whether zero came out. The order matters, because the section sets the rounding and the rounding
// may call for the third section.
std::wstring FormatFloat(std::wstring_view pPicture, double pValue, const TFormatSettings& pSettings)
{
    if (auto text = NonFinite(pValue))
        return *text;
    if (pPicture.empty())
        return FloatToStr(pValue, pSettings);
    const std::vector<std::wstring_view> sections = PictureSections(pPicture);
    const bool negative = pValue < 0;
    size_t chosen = 0;
    // An empty second section counts as absent, so negative values then use the first one with a
    // minus.
    if (negative && sections.size() > 1 && !sections[1].empty())
        chosen = 1;
    TPictureSection section = AnalysePicture(sections[chosen]);

    TDecimalDigits digits = TDecimalDigits::FromDouble(pValue);
    if (!section.fScientific)
        digits.RoundToDecimals(section.fMaxDecimals);
    else
        digits.RoundToSignificant(std::max(section.fIntegerPlaces, 1) + section.fMaxDecimals);
    // Applies to values that merely round to zero: 0.004 under "0.00;-0.00;zero" gives "zero". The
    // fresh digits also drop the sign of a small negative value.
    if (digits.IsZero() && sections.size() > 2 && !sections[2].empty()) {
        section = AnalysePicture(sections[2]);
        chosen = 2;
        digits = TDecimalDigits();
    }
    // A negative section must bring its own sign: -5 gives "(5)" under "0;(0)" but "-5" under "0".
    const bool writeMinus = negative && chosen == 0 && !digits.IsZero();
    return RenderPicture(section, digits, writeMinus, pSettings);
}

std::optional<double> TryStrToFloat(std::wstring_view pText)
{
    return TryStrToFloat(pText, *TFormatSettings::Current());
}

// Checks the text character by character while copying it into ascii with "." as the point, since
// std::from_chars knows no other separator. Thousand separators are not accepted.
std::optional<double> TryStrToFloat(std::wstring_view pText, const TFormatSettings& pSettings)
{
    const std::wstring_view text = TrimBlanks(pText);
    std::string ascii;
    size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        ascii += static_cast<char>(text[i++]);
    std::wstring_view rest = text.substr(i);
    // Setting bit 0x20 makes the comparison ignore the case of ASCII letters. Only the
    // three-letter form counts, with or without a sign.
    if (rest.size() == 3 && (rest[0] | 0x20) == L'i' && (rest[1] | 0x20) == L'n' && (rest[2] | 0x20) == L'f')
        return ascii == "-" ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // A signed NaN is refused: it falls through to the digit check and gives nullopt.
    if (ascii.empty() && rest.size() == 3 && (rest[0] | 0x20) == L'n' && (rest[1] | 0x20) == L'a' &&
        (rest[2] | 0x20) == L'n')
        return std::numeric_limits<double>::quiet_NaN();
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, anyDigit = true)
        ascii += static_cast<char>(text[i]);
    if (i < text.size() && text[i] == pSettings.DecimalSeparator) {
        ascii += '.';
        for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, anyDigit = true)
            ascii += static_cast<char>(text[i]);
    }
    // One digit on either side of the separator is enough, so "5." and ".5" pass while a lone
    // separator fails.
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == L'E' || text[i] == L'e')) {
        ascii += 'e';
        ++i;
        if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
            ascii += static_cast<char>(text[i++]);
        bool exponentDigit = false;
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, exponentDigit = true)
            ascii += static_cast<char>(text[i]);
        if (!exponentDigit)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    // std::from_chars rejects a leading plus, so it is stepped over; a minus stays. The digit
    // check above guarantees that ascii is not empty here.
    const char* begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size()) {
        // Underflow (only possible with a negative exponent) gives zero; overflow is no number.
        if (error == std::errc::result_out_of_range && ascii.find("e-") != std::string::npos)
            return 0.0;
        return std::nullopt;
    }
    return value;
}

double StrToFloat(std::wstring_view pText)
{
    return StrToFloat(pText, *TFormatSettings::Current());
}

double StrToFloat(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (auto value = TryStrToFloat(pText, pSettings))
        return *value;
    // The message quotes the text as given, with its blanks.
    RaiseInvalid(cInvalidFloat, pText);
}

// The default stands in only for text that is refused; a value too small for a double, such as
// "1e-400", still gives 0.
double StrToFloatDef(std::wstring_view pText, double pDefault)
{
    return TryStrToFloat(pText).value_or(pDefault);
}

double StrToFloatDef(std::wstring_view pText, double pDefault, const TFormatSettings& pSettings)
{
    return TryStrToFloat(pText, pSettings).value_or(pDefault);
}

std::optional<int32_t> TryStrToInt(std::wstring_view pText)
{
    return ParseInteger<int32_t>(pText);
}

std::optional<int64_t> TryStrToInt64(std::wstring_view pText)
{
    return ParseInteger<int64_t>(pText);
}

int32_t StrToInt(std::wstring_view pText)
{
    if (auto value = TryStrToInt(pText))
        return *value;
    RaiseInvalid(cInvalidInteger, pText);
}

int64_t StrToInt64(std::wstring_view pText)
{
    if (auto value = TryStrToInt64(pText))
        return *value;
    RaiseInvalid(cInvalidInteger, pText);
}

int32_t StrToIntDef(std::wstring_view pText, int32_t pDefault)
{
    return TryStrToInt(pText).value_or(pDefault);
}

int64_t StrToInt64Def(std::wstring_view pText, int64_t pDefault)
{
    return TryStrToInt64(pText).value_or(pDefault);
}

namespace {

// pRounded is what gets tested and converted; pValue only appears in the message. The test must
// come before the cast, because converting an out-of-range double to an integer is undefined.
int64_t CheckedInteger(double pRounded, double pValue)
{
    // 2^63 is exactly representable; everything from it on (and NaN) does not fit.
    if (!(pRounded >= -9223372036854775808.0 && pRounded < 9223372036854775808.0))
        throw EConvertError(L"Invalid floating point operation: " + FloatToStr(pValue, TFormatSettings::Invariant()) +
                            L" does not fit into a 64-bit integer");
    return static_cast<int64_t>(pRounded);
}

} // namespace

int64_t RoundHalfEven(double pValue)
{
    const double floor = std::floor(pValue);
    const double difference = pValue - floor;
    double rounded = floor;
    // A tie goes to the even neighbour: 2.5 has floor 2 and stays 2, 3.5 has floor 3 and becomes
    // 4. For -2.5 the floor is -3, which is odd, so the result is -2.
    if (difference > 0.5 || (difference == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1;
    return CheckedInteger(rounded, pValue);
}

int64_t RoundHalfAway(double pValue)
{
    // std::round takes ties away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return CheckedInteger(std::round(pValue), pValue);
}

// Returns -1, 0 or 1, with values within pEpsilon counted as equal. Such equality is not
// transitive, so the result is unfit as a sort order. A NaN on either side gives 1.
int CompareValue(double pLeft, double pRight, double pEpsilon) noexcept
{
    // An epsilon of 0 asks for a tolerance scaled to the smaller magnitude, never below 1e-12:
    // around 1000000 it is 0.000001.
    if (pEpsilon == 0)
        pEpsilon = std::max(std::min(std::fabs(pLeft), std::fabs(pRight)) * 1e-12, 1e-12);
    if (std::fabs(pLeft - pRight) <= pEpsilon)
        return 0;
    return pLeft < pRight ? -1 : 1;
}

bool SameValue(double pLeft, double pRight, double pEpsilon) noexcept
{
    return CompareValue(pLeft, pRight, pEpsilon) == 0;
}

} // namespace zub
