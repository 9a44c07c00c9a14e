#include "platform/widgets/WidgetTypes.h"

namespace zub {

COLORREF ColorToRgb(TColor pColor, COLORREF pFallback)
{
    if (pColor == cColorNone || pColor == cColorDefault)
        return pFallback;
    if (pColor & cSystemColorFlag)
        return GetSysColor(static_cast<int>(pColor & 0xFF));
    return pColor & 0xFFFFFF;
}

TShiftState KeyboardShiftState()
{
    TShiftState state = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        state = state | TShift::Shift;
    if (GetKeyState(VK_CONTROL) < 0)
        state = state | TShift::Ctrl;
    if (GetKeyState(VK_MENU) < 0)
        state = state | TShift::Alt;
    return state;
}

TShiftState MouseShiftState(WPARAM pKeys)
{
    TShiftState state = 0;
    if (pKeys & MK_SHIFT)
        state = state | TShift::Shift;
    if (pKeys & MK_CONTROL)
        state = state | TShift::Ctrl;
    if (GetKeyState(VK_MENU) < 0)
        state = state | TShift::Alt;
    if (pKeys & MK_LBUTTON)
        state = state | TShift::Left;
    if (pKeys & MK_RBUTTON)
        state = state | TShift::Right;
    if (pKeys & MK_MBUTTON)
        state = state | TShift::Middle;
    return state;
}

} // namespace zub
