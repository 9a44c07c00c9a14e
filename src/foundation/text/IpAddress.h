// Recognises the text forms of an IPv6 address, as a host name in a UNC path may hold one.
#pragma once

#include <string_view>

namespace zub {

/// Full, compressed ("::") and IPv4-mapped forms, with an optional "%zone" suffix; blanks around it are allowed.
bool IsValidIPv6Address(std::wstring_view pText) noexcept;

} // namespace zub
