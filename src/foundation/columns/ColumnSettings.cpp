#include "foundation/columns/ColumnSettings.h"

namespace zub {

namespace {

TViewTypes& AsyncViewTypes() noexcept
{
    static TViewTypes cValue;
    return cValue;
}

TDateFormat& DateFormat() noexcept
{
    static TDateFormat cValue = TDateFormat::dfDate;
    return cValue;
}

} // namespace

TViewTypes AsynchronCalculatedViewTypes() noexcept
{
    return AsyncViewTypes();
}

void SetAsynchronCalculatedViewTypes(TViewTypes pValue) noexcept
{
    AsyncViewTypes() = pValue;
}

TDateFormat ColumnDateFormat() noexcept
{
    return DateFormat();
}

void SetColumnDateFormat(TDateFormat pValue) noexcept
{
    DateFormat() = pValue;
}

} // namespace zub
