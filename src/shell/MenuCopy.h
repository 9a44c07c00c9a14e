// Copies of the program's menu items for a menu that the shell's entries are merged into, and the routing of a
// chosen command back to the program's item.
#pragma once

#include "platform/runtime/WinApi.h"

namespace zub {

class TMenuItem;

/// Adds a copy of each of pSource's children (recursively) to pTarget; a click on a copy clicks its original.
/// Returns the copy of pAnchor, or null when pAnchor is not among the sources.
TMenuItem* CopyMenuItems(TMenuItem& pSource, TMenuItem& pTarget, const TMenuItem* pAnchor);
/// Clicks the descendant of pItem whose command is pCommand and answers 0; pCommand when none has it.
UINT ClickMenuCommand(TMenuItem& pItem, UINT pCommand);
/// The high bit of VK_SHIFT in the keyboard state.
bool IsShiftDown() noexcept;
/// The menu handle that holds the entry with pCommand (searched through the submenus) and the entry's position.
bool FindMenuCommand(HMENU pMenu, UINT pCommand, HMENU& pOwner, int& pPosition) noexcept;

} // namespace zub
