// Decodes the reply of FSCTL_GET_REPARSE_POINT: the substitute name of a symbolic link or a mount point (junction).
// It reads only inside the bytes returned.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace zub {

constexpr size_t cReparseReplyBufferSize = 16384;

/// The substitute name with every "\??\" removed; '' for any other tag, a zero length or a name outside pReply.
std::wstring DecodeReparseTarget(std::span<const std::byte> pReply);

} // namespace zub
