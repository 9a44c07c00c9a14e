// A tool tip that a control shows on its own terms: its text and the rectangle it belongs to are given per
// request (a row of a list, a cell), and it goes when the pointer leaves that rectangle.
#pragma once

#include "platform/widgets/Widget.h"

namespace zub {

class THintWindow {
public:
    /// pOwner: the control whose rows the hints describe.
    explicit THintWindow(TWidget& pOwner);
    THintWindow(const THintWindow&) = delete;
    THintWindow& operator=(const THintWindow&) = delete;
    ~THintWindow();

    /// Shows pText beside the pointer for the client rectangle pRect of the owner; the same text and rectangle
    /// again leave the hint as it is.
    void ActivateHint(const RECT& pRect, std::wstring_view pText);
    void ReleaseHint();
    bool Showing() const noexcept { return fShowing; }
    const std::wstring& Text() const noexcept { return fText; }
    const RECT& HintRect() const noexcept { return fRect; }
    /// Hides the hint when the owner reports a pointer position outside the hint's rectangle.
    void PointerMoved(POINT pClientPoint);

private:
    HWND Handle();

    TWidget& fOwner;
    TWindowHandle fWindow;
    std::wstring fText;
    RECT fRect{};
    bool fShowing = false;
};

} // namespace zub
