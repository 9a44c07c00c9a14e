/*
 * Reads a Windows locale's separators, pictures, names and currency rules into one value and keeps
 * the copy that the whole process shares. FromLocale queries the system through a small reader
 * that puts a default in place of a missing text, and rewrites the date and time pictures into
 * this program's own codes. Current hands out a shared pointer to a constant value, so a holder
 * keeps its snapshot while SetCurrent or ResetCurrent swaps in another. One lock guards that
 * pointer, and locale reading happens outside it.
 */
#include "platform/runtime/FormatSettings.h"

namespace zub {

namespace {

class TLocaleReader {
public:
    explicit TLocaleReader(std::wstring_view pName) : fName(pName) {}

    // Gives pDefault when the query fails, when the text does not fit the 128 characters, and when
    // the locale's text is empty.
    std::wstring Text(LCTYPE pType, std::wstring_view pDefault) const
    {
        wchar_t buffer[128];
        const int length = GetLocaleInfoEx(Name(), pType, buffer, static_cast<int>(std::size(buffer)));
        // The returned length counts the terminating zero: 0 is a failure and 1 an empty text,
        // while "AM" gives 3 and is cut to 2 below.
        if (length <= 1)
            return std::wstring(pDefault);
        return std::wstring(buffer, static_cast<size_t>(length - 1));
    }

    // Keeps only the first character of a longer separator.
    wchar_t Char(LCTYPE pType, wchar_t pDefault) const
    {
        const std::wstring text = Text(pType, {});
        // A locale without a thousands separator has an empty one; 0 means "none" to the formatters.
        return text.empty() ? (pType == LOCALE_STHOUSAND ? L'\0' : pDefault) : text.front();
    }

    int Number(LCTYPE pType, int pDefault) const
    {
        DWORD value = 0;
        // With LOCALE_RETURN_NUMBER the system stores a binary DWORD in the text buffer, whose
        // size is still given in characters: 4 / 2 = 2.
        if (GetLocaleInfoEx(Name(), pType | LOCALE_RETURN_NUMBER, reinterpret_cast<wchar_t*>(&value),
                            sizeof(value) / sizeof(wchar_t)) == 0)
            return pDefault;
        return static_cast<int>(value);
    }

private:
    const wchar_t* Name() const { return fName.empty() ? LOCALE_NAME_USER_DEFAULT : fName.c_str(); }
    // An owned copy, because the system needs a zero-terminated name and a view need not end in
    // one.
    std::wstring fName;
};

/// Windows' date and time pictures ("dd.MM.yyyy", "h:mm:ss tt") in our codes: months "m", minutes "n", "ampm",
/// literals in double quotes, and the locale's separators as "/" and ":" so that changing a separator later
/// changes the texts. pDateSeparator is 0 for pictures whose punctuation is their own (the long date's "d. MMMM").
std::wstring TranslatePicture(std::wstring_view pPicture, wchar_t pDateSeparator, wchar_t pTimeSeparator)
{
    // Works on runs of equal characters, since the run length selects the form: "dd.MM.yyyy" with
    // "." as date separator becomes "dd/mm/yyyy", and "h:mm:ss tt" becomes "h:nn:ss ampm".
    std::wstring result;
    for (size_t i = 0; i < pPicture.size();) {
        const wchar_t c = pPicture[i];
        size_t run = 1;
        while (i + run < pPicture.size() && pPicture[i + run] == c)
            ++run;
        switch (c) {
        case L'\'': {
            // 'text' is literal; '' inside is one quote.
            std::wstring literal;
            // Without a closing quote the literal extends to the end of the picture; i then passes
            // the size and the outer loop stops.
            size_t j = i + 1;
            for (; j < pPicture.size(); ++j) {
                if (pPicture[j] == L'\'') {
                    if (j + 1 < pPicture.size() && pPicture[j + 1] == L'\'') {
                        literal += L'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                literal += pPicture[j];
            }
            // Two quotes outside a literal stand for one quote character, which is emitted as a
            // quoted literal.
            if (literal.empty() && j == i + 1)
                result += L"\"'\"";
            else if (!literal.empty())
                result += L'"' + literal + L'"';
            i = j + 1;
            continue;
        }
        case L'M':
            result.append(std::min<size_t>(run, 4), L'm');
            break;
        case L'm':
            result.append(std::min<size_t>(run, 2), L'n');
            break;
        case L'H':
        case L'h':
            // Both hour letters become "h", so "HH:mm" gives "hh:nn"; only "ampm" still marks a
            // 12-hour picture.
            result.append(std::min<size_t>(run, 2), L'h');
            break;
        case L't':
            result += L"ampm";
            break;
        case L'y':
            // A single "y" also becomes the two-digit form.
            result += run <= 2 ? L"yy" : L"yyyy";
            break;
        case L'd':
            result.append(std::min<size_t>(run, 4), L'd');
            break;
        case L's':
            result.append(std::min<size_t>(run, 2), L's');
            break;
        case L'g':
            result.append(std::min<size_t>(run, 2), L'g');
            break;
        default:
            for (size_t k = 0; k < run; ++k) {
                // The separators are tested first, as "/" and ":" would otherwise be quoted as
                // literals. Quoting keeps other letters from being read as codes.
                if (c == pDateSeparator && pDateSeparator != 0)
                    result += L'/';
                else if (c == pTimeSeparator)
                    result += L':';
                else if (iswalpha(c) || c == L'"' || c == L'/' || c == L':')
                    result += std::wstring(L"\"") + c + L'"';
                else
                    result += c;
            }
            break;
        }
        i += run;
    }
    return result;
}

// fLock guards the pointer alone; the settings behind it are constant and can be read without the
// lock.
struct TCurrentState {
    SRWLOCK fLock = SRWLOCK_INIT;
    std::shared_ptr<const TFormatSettings> fSettings;
};

TCurrentState& CurrentState()
{
    // Built on the first call, so it is also ready for static initialisers in other source files.
    static TCurrentState state;
    return state;
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(std::wstring_view pLocaleName)
{
    const TLocaleReader locale(pLocaleName);
    TFormatSettings result;
    result.DecimalSeparator = locale.Char(LOCALE_SDECIMAL, L'.');
    result.ThousandSeparator = locale.Char(LOCALE_STHOUSAND, L',');
    result.DateSeparator = locale.Char(LOCALE_SDATE, L'/');
    result.TimeSeparator = locale.Char(LOCALE_STIME, L':');
    result.ListSeparator = locale.Char(LOCALE_SLIST, L',');

    // Reads result's separators by reference, so they must be filled before the first call. The
    // defaults are Windows pictures because they are translated too: "h:mm tt" becomes "h:nn
    // ampm".
    const auto picture = [&](LCTYPE pType, std::wstring_view pDefault) {
        return TranslatePicture(locale.Text(pType, pDefault), pType == LOCALE_SSHORTDATE ? result.DateSeparator : 0,
                                result.TimeSeparator);
    };
    result.ShortDateFormat = picture(LOCALE_SSHORTDATE, L"M/d/yyyy");
    result.LongDateFormat = picture(LOCALE_SLONGDATE, L"dddd, MMMM d, yyyy");
    result.LongTimeFormat = picture(LOCALE_STIMEFORMAT, L"h:mm:ss tt");
    result.ShortTimeFormat = picture(LOCALE_SSHORTTIME, L"h:mm tt");
    result.TimeAMString = locale.Text(LOCALE_S1159, L"AM");
    result.TimePMString = locale.Text(LOCALE_S2359, L"PM");

    for (int month = 0; month < 12; ++month) {
        // The temporary TFormatSettings lives until the end of the full expression, long enough
        // for Text to copy its name.
        result.LongMonthNames[month] = locale.Text(LOCALE_SMONTHNAME1 + month, TFormatSettings().LongMonthNames[month]);
        result.ShortMonthNames[month] =
            locale.Text(LOCALE_SABBREVMONTHNAME1 + month, TFormatSettings().ShortMonthNames[month]);
    }
    // Windows counts the days from Monday (LOCALE_SDAYNAME1), we from Sunday.
    for (int day = 0; day < 7; ++day) {
        // Sunday, day 0, gives (0 + 6) % 7 = 6, the seventh Windows name; Monday, day 1, gives 0.
        const int windowsDay = (day + 6) % 7;
        result.LongDayNames[day] = locale.Text(LOCALE_SDAYNAME1 + windowsDay, TFormatSettings().LongDayNames[day]);
        result.ShortDayNames[day] =
            locale.Text(LOCALE_SABBREVDAYNAME1 + windowsDay, TFormatSettings().ShortDayNames[day]);
    }

    result.CurrencyString = locale.Text(LOCALE_SCURRENCY, L"\u00A4");
    result.CurrencyFormat = locale.Number(LOCALE_ICURRENCY, 0);
    result.NegCurrFormat = locale.Number(LOCALE_INEGCURR, 0);
    result.CurrencyDecimals = locale.Number(LOCALE_ICURRDIGITS, 2);
    return result;
}

std::shared_ptr<const TFormatSettings> TFormatSettings::Current()
{
    TCurrentState& state = CurrentState();
    {
        AcquireSRWLockShared(&state.fLock);
        // The pointer is copied under the lock, because SetCurrent may swap it at the same time.
        std::shared_ptr<const TFormatSettings> settings = state.fSettings;
        ReleaseSRWLockShared(&state.fLock);
        if (settings)
            return settings;
    }
    auto filled = std::make_shared<const TFormatSettings>(FromLocale());
    AcquireSRWLockExclusive(&state.fLock);
    // Checked again, since another thread may have filled or set the value while this one read the
    // locale; the value stored first stays and this one is dropped.
    if (!state.fSettings)
        state.fSettings = std::move(filled);
    std::shared_ptr<const TFormatSettings> settings = state.fSettings;
    ReleaseSRWLockExclusive(&state.fLock);
    return settings;
}

void TFormatSettings::SetCurrent(TFormatSettings pSettings)
{
    // Allocated before locking, so that an exception cannot leave the lock held.
    auto settings = std::make_shared<const TFormatSettings>(std::move(pSettings));
    TCurrentState& state = CurrentState();
    AcquireSRWLockExclusive(&state.fLock);
    state.fSettings.swap(settings);
    ReleaseSRWLockExclusive(&state.fLock);
    // The old value is released here, outside the lock.
}

void TFormatSettings::ResetCurrent()
{
    // Also discards settings put in place earlier with SetCurrent.
    SetCurrent(FromLocale());
}

} // namespace zub
