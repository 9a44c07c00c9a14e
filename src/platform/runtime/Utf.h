// Conversions between UTF-16, UTF-8 and the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace zub {

std::string ToUtf8(std::wstring_view pText);
/// Invalid UTF-8 becomes U+FFFD.
std::wstring FromUtf8(std::string_view pText);
std::string ToAnsi(std::wstring_view pText, unsigned pCodePage = 0);
std::wstring FromAnsi(std::string_view pText, unsigned pCodePage = 0);

} // namespace zub
