#include "platform/runtime/DateTime.h"

#include "platform/runtime/DateTimeCalendar.h"
#include "platform/runtime/TextCase.h"

#include <cmath>

namespace zub {

using namespace calendar;

namespace {

// ---- parsing ----

class TDateScanner {
public:
    TDateScanner(std::wstring_view pText, const TFormatSettings& pSettings) : fText(pText), fSettings(pSettings) {}

    size_t Position() const noexcept { return fPosition; }
    void SetPosition(size_t pPosition) noexcept { fPosition = pPosition; }
    bool AtEnd() const noexcept { return fPosition >= fText.size(); }

    void SkipBlanks() noexcept
    {
        while (!AtEnd() && fText[fPosition] <= L' ')
            ++fPosition;
    }

    bool Char(wchar_t pChar) noexcept
    {
        SkipBlanks();
        if (AtEnd() || fText[fPosition] != pChar || pChar == L'\0')
            return false;
        ++fPosition;
        return true;
    }

    bool Number(int& pValue, int& pDigits) noexcept
    {
        SkipBlanks();
        pValue = 0;
        pDigits = 0;
        while (!AtEnd() && fText[fPosition] >= L'0' && fText[fPosition] <= L'9') {
            if (pDigits == 9)
                return false;
            pValue = pValue * 10 + (fText[fPosition++] - L'0');
            ++pDigits;
        }
        return pDigits > 0;
    }

    /// The locale's or the English mark; 0 none, 1 AM, 2 PM.
    int AmPm() noexcept
    {
        SkipBlanks();
        const std::wstring_view rest = fText.substr(fPosition);
        const struct {
            std::wstring_view mark;
            int kind;
        } marks[] = {
            {fSettings.TimeAMString, 1}, {fSettings.TimePMString, 2}, {L"AM", 1}, {L"PM", 2}, {L"A", 1}, {L"P", 2}};
        for (const auto& [mark, kind] : marks) {
            if (!mark.empty() && rest.size() >= mark.size() &&
                LocaleCompareText(rest.substr(0, mark.size()), mark) == 0) {
                fPosition += mark.size();
                return kind;
            }
        }
        return 0;
    }

    std::optional<TDateTime> Date()
    {
        enum class TOrder { DMY, MDY, YMD };
        TOrder order = TOrder::MDY;
        for (const wchar_t c : fSettings.ShortDateFormat) {
            const wchar_t upper = AsciiUpper(c);
            if (upper == L'D' || upper == L'M' || upper == L'Y') {
                order = upper == L'D' ? TOrder::DMY : upper == L'M' ? TOrder::MDY : TOrder::YMD;
                break;
            }
        }
        int n1, n2, n3 = 0, d1, d2, d3 = 0;
        if (!Number(n1, d1) || !Char(fSettings.DateSeparator) || !Number(n2, d2))
            return std::nullopt;
        const size_t beforeThird = fPosition;
        const bool three = Char(fSettings.DateSeparator) && Number(n3, d3);
        if (!three)
            fPosition = beforeThird;
        int year, month, day, yearDigits;
        SYSTEMTIME now;
        GetLocalTime(&now);
        if (!three) {
            year = now.wYear;
            yearDigits = 4;
            if (order == TOrder::DMY) {
                day = n1;
                month = n2;
            } else {
                month = n1;
                day = n2;
            }
        } else {
            switch (order) {
            case TOrder::DMY:
                day = n1, month = n2, year = n3, yearDigits = d3;
                break;
            case TOrder::MDY:
                month = n1, day = n2, year = n3, yearDigits = d3;
                break;
            default:
                year = n1, month = n2, day = n3, yearDigits = d1;
                break;
            }
        }
        if (yearDigits <= 2 && year <= 99) {
            const int window = fSettings.TwoDigitYearCenturyWindow;
            const int century = now.wYear - window;
            year += century / 100 * 100;
            if (window > 0 && year < century)
                year += 100;
        }
        return TryEncodeDate(year, month, day);
    }

    std::optional<TDateTime> Time()
    {
        int mark = AmPm();
        int hour, minute = 0, second = 0, millisecond = 0, digits;
        if (!Number(hour, digits))
            return std::nullopt;
        if (Char(fSettings.TimeSeparator)) {
            if (!Number(minute, digits))
                return std::nullopt;
            if (Char(fSettings.TimeSeparator)) {
                if (!Number(second, digits))
                    return std::nullopt;
                if (Char(fSettings.DecimalSeparator)) {
                    // A fraction of a second: ".5" is 500 ms.
                    int fraction;
                    if (!Number(fraction, digits))
                        return std::nullopt;
                    double ms = fraction * std::pow(10.0, 3 - digits);
                    millisecond = static_cast<int>(std::min(999.0, std::floor(ms + 0.5)));
                }
            }
        } else if (mark == 0) {
            // A lone hour is a time only with an AM or PM mark.
            mark = AmPm();
            if (mark == 0)
                return std::nullopt;
        }
        if (mark == 0)
            mark = AmPm();
        if (mark) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (mark == 2 ? 12 : 0);
        }
        return TryEncodeTime(hour, minute, second, millisecond);
    }

private:
    std::wstring_view fText;
    const TFormatSettings& fSettings;
    size_t fPosition = 0;
};

[[noreturn]] void RaiseInvalidDate(std::wstring_view pMessage, std::wstring_view pText)
{
    std::wstring message(pMessage);
    message.replace(message.find(L"%s"), 2, pText);
    throw EConvertError(std::move(message));
}

// ---- ISO 8601 ----

bool Digits(std::wstring_view pText, size_t& pIndex, size_t pCount, int& pValue)
{
    if (pText.size() - pIndex < pCount)
        return false;
    pValue = 0;
    for (size_t k = 0; k < pCount; ++k) {
        const wchar_t c = pText[pIndex + k];
        if (c < L'0' || c > L'9')
            return false;
        pValue = pValue * 10 + (c - L'0');
    }
    pIndex += pCount;
    return true;
}

} // namespace

std::optional<TDateTime> TryStrToDate(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    const auto date = scanner.Date();
    scanner.SkipBlanks();
    return date && scanner.AtEnd() ? date : std::nullopt;
}

std::optional<TDateTime> TryStrToTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    const auto time = scanner.Time();
    scanner.SkipBlanks();
    return time && scanner.AtEnd() ? time : std::nullopt;
}

std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    if (const auto date = scanner.Date()) {
        scanner.SkipBlanks();
        if (scanner.AtEnd())
            return date;
        const auto time = scanner.Time();
        scanner.SkipBlanks();
        if (!time || !scanner.AtEnd())
            return std::nullopt;
        return Join(static_cast<int64_t>(*date), std::llround(*time * cMsPerDay));
    }
    return TryStrToTime(pText, pSettings);
}

std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText)
{
    return TryStrToDateTime(pText, *TFormatSettings::Current());
}

TDateTime StrToDate(std::wstring_view pText)
{
    return StrToDate(pText, *TFormatSettings::Current());
}

TDateTime StrToDate(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToDate(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid date", pText);
}

TDateTime StrToTime(std::wstring_view pText)
{
    return StrToTime(pText, *TFormatSettings::Current());
}

TDateTime StrToTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToTime(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid time", pText);
}

TDateTime StrToDateTime(std::wstring_view pText)
{
    return StrToDateTime(pText, *TFormatSettings::Current());
}

TDateTime StrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToDateTime(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid date and time", pText);
}

int LocalUtcOffsetMinutes(TDateTime pLocal)
{
    SYSTEMTIME local{};
    SYSTEMTIME utc{};
    try {
        local = DateTimeToSystemTime(pLocal);
    } catch (const EInvalidOp&) {
        local = {};
    }
    if (local.wYear >= 1601 && TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) {
        const double minutes = (SystemTimeToDateTime(local) - SystemTimeToDateTime(utc)) * 1440;
        return static_cast<int>(std::lround(minutes));
    }
    // Outside what the system converts: the zone's standard offset.
    TIME_ZONE_INFORMATION zone{};
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        return 0;
    return -static_cast<int>(zone.Bias);
}

std::wstring DateTimeToIso8601(TDateTime pValue, int pOffsetMinutes, bool pUseZ)
{
    const TDateTimeParts p = DecodeDateTime(pValue);
    std::wstring text = Padded(p.Year, 4) + L'-' + Padded(p.Month, 2) + L'-' + Padded(p.Day, 2) + L'T' +
                        Padded(p.Hour, 2) + L':' + Padded(p.Minute, 2) + L':' + Padded(p.Second, 2) + L'.' +
                        Padded(p.Millisecond, 3);
    if (pOffsetMinutes == 0 && pUseZ)
        return text + L'Z';
    const int offset = std::abs(pOffsetMinutes);
    return text + (pOffsetMinutes < 0 ? L'-' : L'+') + Padded(offset / 60, 2) + L':' + Padded(offset % 60, 2);
}

std::wstring LocalDateTimeToIso8601(TDateTime pLocal)
{
    return DateTimeToIso8601(pLocal, LocalUtcOffsetMinutes(pLocal));
}

std::optional<TIso8601DateTime> TryIso8601ToDateTime(std::wstring_view pText)
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    size_t i = 0;
    TDateTimeParts parts;
    if (!Digits(pText, i, 4, parts.Year) || i >= pText.size() || pText[i++] != L'-' ||
        !Digits(pText, i, 2, parts.Month) || i >= pText.size() || pText[i++] != L'-' || !Digits(pText, i, 2, parts.Day))
        return std::nullopt;
    TIso8601DateTime result;
    if (i < pText.size() && (pText[i] == L'T' || pText[i] == L't' || pText[i] == L' ')) {
        ++i;
        if (!Digits(pText, i, 2, parts.Hour) || i >= pText.size() || pText[i++] != L':' ||
            !Digits(pText, i, 2, parts.Minute))
            return std::nullopt;
        if (i < pText.size() && pText[i] == L':') {
            ++i;
            if (!Digits(pText, i, 2, parts.Second))
                return std::nullopt;
            if (i < pText.size() && (pText[i] == L'.' || pText[i] == L',')) {
                ++i;
                double scale = 100;
                double ms = 0;
                const size_t start = i;
                for (; i < pText.size() && pText[i] >= L'0' && pText[i] <= L'9'; ++i, scale /= 10)
                    ms += (pText[i] - L'0') * scale;
                if (i == start)
                    return std::nullopt;
                parts.Millisecond = static_cast<int>(std::min(999.0, std::floor(ms + 0.5)));
            }
        }
        if (i < pText.size()) {
            const wchar_t zone = pText[i++];
            if (zone == L'Z' || zone == L'z') {
                result.fOffsetMinutes = 0;
            } else if (zone == L'+' || zone == L'-') {
                int hours = 0;
                int minutes = 0;
                if (!Digits(pText, i, 2, hours))
                    return std::nullopt;
                if (i < pText.size() && pText[i] == L':')
                    ++i;
                if (i < pText.size() && !Digits(pText, i, 2, minutes))
                    return std::nullopt;
                if (hours > 18 || minutes > 59)
                    return std::nullopt;
                result.fOffsetMinutes = (zone == L'-' ? -1 : 1) * (hours * 60 + minutes);
            } else {
                return std::nullopt;
            }
        }
    }
    if (i != pText.size())
        return std::nullopt;
    const auto value = TryEncodeDateTime(parts);
    if (!value)
        return std::nullopt;
    result.fValue = *value;
    return result;
}

} // namespace zub
