// The process-wide choice of the per-item column texts: which view types are computed in the background. The
// options set it; main thread only.
#pragma once

#include "foundation/columns/ViewType.h"

namespace zub {

/// Empty means every column value is computed at once.
TViewTypes AsynchronCalculatedViewTypes() noexcept;
void SetAsynchronCalculatedViewTypes(TViewTypes pValue) noexcept;

} // namespace zub
