// The texts of the widget layer that users see.
#pragma once

#include <string_view>

namespace zub::widgets_text {

inline constexpr std::wstring_view cNoDefaultPrinter = L"There is no default printer currently selected";
inline constexpr std::wstring_view cPrinterNotValid = L"Printer selected is not valid";
/// Followed by the error number and a closing bracket.
inline constexpr std::wstring_view cPageSetupFailed = L"The printer set-up failed (error ";

} // namespace zub::widgets_text
