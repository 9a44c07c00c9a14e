// Whole files as bytes: read at once, and replaced only once the new content is completely on disk.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace zub {

/// Reads the whole file, sharing it with writers; paths may be of any length. Raises EFileStreamError.
std::vector<std::byte> ReadFileBytes(const std::wstring& pPath);

/// Writes pBytes to a new file beside pPath and then puts it in pPath's place, keeping the old file's attributes
/// and security; on any failure the old file is left as it was. Paths may be of any length. Raises EFCreateError
/// "Cannot create file "%s". <reason>".
void ReplaceFileBytes(const std::wstring& pPath, std::span<const std::byte> pBytes);

} // namespace zub
