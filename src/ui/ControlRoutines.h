// Small control routines: one balloon tip for edit controls at a time, safe focusing, scaling pixel values to the
// screen's resolution, and the text of a shift state.
#pragma once

#include "platform/widgets/Widget.h"

#include <string>
#include <string_view>

namespace zub {

/// The tooltip icon codes of a balloon tip's title.
enum class TBalloonIcon : int { None = 0, Information = 1, Warning = 2, Error = 3 };

/// Main thread only, like every routine here. The process keeps one tip created by these routines and the edit that
/// owns it; a tip window is closed by its close message and goes with its edit otherwise.

/// Shows pEdit's balloon tip, closing another edit's tip first; nothing when the edit cannot take the focus or its
/// form is not the active one, and nothing new when pEdit already owns the tip.
void ShowSingleEditBalloonTip(TWidget& pEdit, std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon,
                              int pMaxWidth);
/// Closes the current tip, forgets it and repaints pEdit.
void HideEditBalloonTip(TWidget& pEdit);
/// Creates one balloon tip window for pEdit and moves the mouse pointer to its anchor when the edit has the focus;
/// the tip's window, or INVALID_HANDLE_VALUE as a window handle when it cannot be created.
HWND ShowEditBalloonTip(TWidget& pEdit, std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon,
                        int pMaxWidth);
/// The current tip window (INVALID_HANDLE_VALUE when there is none) and its edit.
HWND CurrentBalloonTip() noexcept;
TWidget* CurrentBalloonTipOwner() noexcept;

/// Focuses pControl when it can take the focus and its form is the active one.
void TrySetFocus(TWidget& pControl);
/// pValue x the screen's pixels per inch / 96, rounded (halves to even); the control is not consulted.
int ScaleForDpi(const TWidget* pControl, int pValue);
/// The same at pPixelsPerInch.
int ScaleForPixelsPerInch(int pValue, int pPixelsPerInch);
/// "Alt;", "Shift;" and "Ctrl;" for the keys held, in this order.
std::wstring ShiftStateToText(TShiftState pShift);

} // namespace zub
