// Small pieces that every control built on Windows' list view shares: the column format of an alignment, a
// scope that turns a window's redraw off, and the change of one row's state.
#pragma once

#include "platform/widgets/VirtualTreeColumns.h"

namespace zub {

constexpr int ListFormat(TColumnAlignment pAlignment) noexcept
{
    switch (pAlignment) {
    case TColumnAlignment::taRightJustify:
        return LVCFMT_RIGHT;
    case TColumnAlignment::taCenter:
        return LVCFMT_CENTER;
    default:
        return LVCFMT_LEFT;
    }
}

/// Turns a window's redraw off and back on, repainting it at the end; pActive false makes it do nothing.
class TRedrawOff {
public:
    TRedrawOff(HWND pWindow, bool pActive) : fWindow(pActive ? pWindow : nullptr)
    {
        if (fWindow)
            SendMessageW(fWindow, WM_SETREDRAW, FALSE, 0);
    }
    ~TRedrawOff()
    {
        if (fWindow) {
            SendMessageW(fWindow, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(fWindow, nullptr, TRUE);
        }
    }
    TRedrawOff(const TRedrawOff&) = delete;
    TRedrawOff& operator=(const TRedrawOff&) = delete;

private:
    HWND fWindow;
};

/// Sets the pMask bits of row pRow (-1: of every row) to pState.
inline void SetRowState(HWND pList, int pRow, UINT pState, UINT pMask)
{
    LVITEMW item{};
    item.stateMask = pMask;
    item.state = pState;
    SendMessageW(pList, LVM_SETITEMSTATE, static_cast<WPARAM>(pRow), reinterpret_cast<LPARAM>(&item));
}

} // namespace zub
