/*
 * Clones a menu tree so that a click on a clone ends in the source item's action or Click, and
 * looks up a command number depth first, either in an item tree to click it or in native menus to
 * locate it. Clones point back at their sources without owning them.
 */
#include "shell/MenuCopy.h"

#include "platform/widgets/PopupMenu.h"

namespace zub {

TMenuItem* CopyMenuItems(TMenuItem& pSource, TMenuItem& pTarget, const TMenuItem* pAnchor)
{
    TMenuItem* anchorCopy = nullptr;
    for (size_t i = 0; i < pSource.Count(); ++i) {
        TMenuItem& source = pSource.Item(i);
        TMenuItem& copy = pTarget.Add(source.Caption());
        copy.SetName(source.Name());
        copy.SetTag(source.Tag());
        copy.SetHint(source.Hint());
        copy.SetChecked(source.Checked());
        copy.SetRadioItem(source.RadioItem());
        copy.SetGroupIndex(source.GroupIndex());
        copy.SetDefault(source.Default());
        copy.SetEnabled(source.Enabled());
        copy.SetVisible(source.Visible());
        copy.SetImageIndex(source.ImageIndex());
        copy.SetHelpContext(source.HelpContext());
        if (TAction* action = source.Action()) {
            copy.SetAction(action);
        } else if (source.Count() == 0) {
            // The handler holds a bare pointer, so the source item has to outlive its copy.
            TMenuItem* original = &source;
            copy.SetOnClick([original](TMenuItem&) { original->Click(); });
        }
        if (source.Count() > 0)
            if (TMenuItem* found = CopyMenuItems(source, copy, pAnchor))
                anchorCopy = found;
        // Compared by address. An anchor found deeper comes back through the recursion, whose null
        // result leaves an earlier find in place.
        if (&source == pAnchor)
            anchorCopy = &copy;
    }
    return anchorCopy;
}

UINT ClickMenuCommand(TMenuItem& pItem, UINT pCommand)
{
    for (size_t i = 0; i < pItem.Count(); ++i) {
        TMenuItem& child = pItem.Item(i);
        if (child.Count() > 0) {
            // For a non-zero pCommand, 0 means that an item in the submenu was clicked, which ends
            // the search here too.
            if (ClickMenuCommand(child, pCommand) == 0)
                return 0;
        } else if (child.Command() == pCommand && pCommand != 0) {
            child.Click();
            return 0;
        }
    }
    return pCommand;
}

bool IsShiftDown() noexcept
{
    BYTE state[256] = {};
    return GetKeyboardState(state) && (state[VK_SHIFT] & 0x80) != 0;
}

bool FindMenuCommand(HMENU pMenu, UINT pCommand, HMENU& pOwner, int& pPosition) noexcept
{
    const int count = GetMenuItemCount(pMenu);
    for (int i = 0; i < count; ++i) {
        // An entry that opens a submenu is searched, never matched itself. On false, pOwner and
        // pPosition stay untouched.
        if (HMENU sub = GetSubMenu(pMenu, i)) {
            if (FindMenuCommand(sub, pCommand, pOwner, pPosition))
                return true;
        } else if (GetMenuItemID(pMenu, i) == pCommand) {
            pOwner = pMenu;
            pPosition = i;
            return true;
        }
    }
    return false;
}

} // namespace zub
