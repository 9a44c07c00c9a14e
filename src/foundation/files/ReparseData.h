// Reads and decodes the reply of FSCTL_GET_REPARSE_POINT: the substitute name of a symbolic link or a mount point
// (junction). The decoder reads only inside the bytes returned.
#pragma once

#include "platform/runtime/Handle.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zub {

constexpr size_t cReparseReplyBufferSize = 16384;

/// The substitute name with every "\??\" removed; '' for any other tag, a zero length or a name outside pReply.
std::wstring DecodeReparseTarget(std::span<const std::byte> pReply);
/// pPath itself for ReadReparseTarget, the link not followed; invalid when it can't be opened.
TFileHandle OpenReparsePoint(std::wstring_view pPath);
/// The decoded target of pFile's reparse point; nullopt when the file system refuses the request.
std::optional<std::wstring> ReadReparseTarget(HANDLE pFile);

} // namespace zub
