/*
 * Converts between local date-times and UTC file times and makes display texts of them; a value
 * that cannot be converted comes back as 0 or '' instead of an exception.
 */
#include "foundation/text/FileTime.h"

namespace zub {

TZubFileTime TZubFileTime::FromLocalDateTime(TDateTime pDateTime) noexcept
{
    // The function is noexcept, so an exception from the date conversion must end here, or it
    // would end the program.
    try {
        const SYSTEMTIME system = DateTimeToSystemTime(pDateTime);
        FILETIME local{}, utc{};
        if (!SystemTimeToFileTime(&system, &local) || !LocalFileTimeToFileTime(&local, &utc))
            return {};
        return utc;
    } catch (...) {
        return {};
    }
}

TDateTime TZubFileTime::ToLocalDateTime() const noexcept
{
    const FILETIME utc = *this;
    FILETIME local{};
    SYSTEMTIME system{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &system))
        return 0;
    try {
        return SystemTimeToDateTime(system);
    } catch (...) {
        return 0;
    }
}

std::wstring TZubFileTime::ToString(bool pWithTime) const
{
    // A high word of 0 covers the first 2^32 units, about 429 seconds from the start of 1601.
    if (HighDateTime() == 0)
        return {};
    try {
        return TDateUtils::DateTimeToString(ToLocalDateTime(), pWithTime, false);
    } catch (...) {
        return {};
    }
}

std::wstring TZubFileTime::ToString(TDateFormat pDateFormat) const
{
    if (HighDateTime() == 0)
        return {};
    try {
        return TDateUtils::DateTimeToString(ToLocalDateTime(), pDateFormat, false);
    } catch (...) {
        return {};
    }
}

} // namespace zub
