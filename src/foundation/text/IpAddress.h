// Recognises the text forms of an IPv6 address, as a host name in a UNC path may hold one.
#pragma once

#include <string_view>

namespace zub {

/// Full, compressed ("::") and IPv4-mapped or -compatible forms (an IPv4 part without leading zeros), with an
/// optional "%zone" suffix; white space around it is allowed.
bool IsValidIPv6Address(std::wstring_view pText) noexcept;

} // namespace zub
