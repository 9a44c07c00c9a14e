// Whole files as bytes: read at once, and replaced only once the new content is completely on disk.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace zub {

/// Reads the whole file, sharing it with writers; paths may be of any length. Raises EFileStreamError.
std::vector<std::byte> ReadFileBytes(const std::wstring& pPath);

/// How the new file takes the old one's place.
enum class TReplaceMode {
    /// Keeps the old file's attributes, security and identity (ReplaceFileW).
    rmKeepIdentity,
    /// One rename over the old file: a process that dies at any moment leaves the old or the new file. ReplaceFileW
    /// may move the old file aside before the new one arrives (Wine does), which a crash in between turns into no
    /// file at all. The new file gets its folder's default security.
    rmAtomicRename,
};

/// Writes pBytes to a new file beside pPath and then puts it in pPath's place; on any failure the old file is left
/// as it was. Paths may be of any length. Raises EFCreateError "Cannot create file "%s". <reason>".
void ReplaceFileBytes(const std::wstring& pPath, std::span<const std::byte> pBytes,
                      TReplaceMode pMode = TReplaceMode::rmKeepIdentity);

} // namespace zub
