// The value of every information column for one file-system path, as a value and as display text: cheap columns
// read at once, the shell's columns through the shell, office properties through the document itself where the
// shell cannot be asked.
#pragma once

#include "enumerators/ColumnValue.h"
#include "foundation/columns/ViewType.h"

#include <string>
#include <string_view>

#include <shobjidl.h>

namespace zub {

/// The shell's key of a view type; EInvalidArgumentValue for the view types that have none.
SHCOLUMNID ViewTypeToColumnID(TViewType pViewType);

/// Any thread with COM initialised. Null where the value cannot be read; EInvalidArgumentValue for a view type that
/// neither the table nor the shell know. Dates come as local time.
TColumnValue GetColumnValue(std::wstring_view pPath, TViewType pViewType);
/// The display text of GetColumnValue; the attribute letters for vt_Attributes.
std::wstring GetColumnText(std::wstring_view pPath, TViewType pViewType);

} // namespace zub
