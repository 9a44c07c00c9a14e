// Deleting one path completely, also a drive or share root (after the user's consent, entry by entry).
#pragma once

#include <string_view>

namespace zub {

/// True on success. A root is never removed itself: its entries are, once the user answers Yes. Any other path goes
/// through a silent file operation, to the recycle bin with pToRecycleBin; with pDeletePermanentlyIfLeft whatever is
/// left afterwards is deleted permanently.
bool DeleteFileOrFolder(std::wstring_view pPath, bool pToRecycleBin, bool pDeletePermanentlyIfLeft);

} // namespace zub
