// Checks of the addresses a mail needs: IPv4 and IPv6 addresses, host names, ports and e-mail addresses, each by
// the regular expression that defines it. They never raise: anything that does not match is invalid.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zub {

/// Four decimal parts of 0 to 255, nothing else.
bool IsValidIPv4Address(std::wstring_view pText);
/// IPv4, else IPv6.
bool IsValidIPAddress(std::wstring_view pText);
/// A dotted name ("mail.example.com"), or a word of letters, digits, "-" and "."; with pAllowIPAddress an IP
/// address too.
bool IsValidHostName(std::wstring_view pText, bool pAllowIPAddress);
/// The parts of a ";"-separated list of addresses, each trimmed; a ";" inside double quotes separates nothing.
std::vector<std::wstring_view> SplitMailAddresses(std::wstring_view pText);
/// 0 to 65535.
bool IsValidPort(int32_t pPort) noexcept;
/// One address; with pAllowList also several separated by ";" (a ";" inside double quotes separates nothing),
/// each of which must pass (an empty one does not). pStrict allows the quoted and special local parts of the
/// standard. Any thread; one check at a time.
bool IsValidEmailAddress(std::wstring_view pText, bool pStrict, bool pAllowList);

} // namespace zub
