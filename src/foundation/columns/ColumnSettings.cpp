/*
 * Keeps one process-wide set of view types, which the getter returns as a copy and the setter
 * replaces whole.
 */
#include "foundation/columns/ColumnSettings.h"

namespace zub {

namespace {

TViewTypes& AsyncViewTypes() noexcept
{
    static TViewTypes cValue;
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

} // namespace zub
