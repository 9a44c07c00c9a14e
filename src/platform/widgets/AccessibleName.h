// Gives a window the name that screen readers announce, beyond its window text: the window answers the
// accessibility request for its client area with the system's own accessible object for it, wrapped so that only
// the name differs.
#pragma once

#include <string>

namespace zub {

/// The answer to WM_GETOBJECT (pWParam, pLParam as received) for pWindow named pName; 0 when the request is not
/// for the client area or pName is empty, so that the window's default handling answers.
LRESULT AnswerAccessibleName(HWND pWindow, WPARAM pWParam, LPARAM pLParam, const std::wstring& pName) noexcept;

} // namespace zub
