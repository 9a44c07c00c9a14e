// The process-wide choices the per-item column texts read: which view types are computed in the background, and
// the form of date texts. The options set them; main thread only.
#pragma once

#include "foundation/columns/ViewType.h"
#include "foundation/text/DateUtils.h"

namespace zub {

/// Empty means every column value is computed at once.
TViewTypes AsynchronCalculatedViewTypes() noexcept;
void SetAsynchronCalculatedViewTypes(TViewTypes pValue) noexcept;

TDateFormat ColumnDateFormat() noexcept;
void SetColumnDateFormat(TDateFormat pValue) noexcept;

} // namespace zub
