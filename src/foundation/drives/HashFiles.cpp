/*
 * Calculates the digest of a file through a memory mapping that is moved over it window by window.
 * Each window is copied in chunks to a buffer and fed to one THashObject, and the digest is read
 * after the last window. The path overload opens the mapping itself and treats an empty file
 * apart; the mapping overload goes on from the window the caller has set. Both fill the output
 * with the invalid pattern first and again after a failure, so a false result leaves no partial
 * digest behind.
 */
#include "foundation/drives/HashObject.h"
#include "foundation/drives/Hashes.h"

#include "foundation/files/Files.h"
#include "foundation/files/MemoryMappedFile.h"
#include "platform/runtime/FaultGuard.h"

#include <vector>

namespace zub {

namespace {

/// Window bytes go through a checked copy: a mapped view of a file on a pulled medium faults on reading.
constexpr size_t cCopyChunk = 1048576;

// False means a read fault, a missing view or a failed hash call; the digest is then useless,
// since part of the window may already have been fed.
bool FeedWindow(THashObject& pHash, const IReadOnlyMemoryMappedFile& pFile, std::vector<std::byte>& pBuffer)
{
    const std::byte* window = pFile.GetWindowPointer();
    const size_t size = pFile.GetActualWindowSize();
    if (size == 0)
        return true;
    if (!window)
        return false;
    // The buffer is the caller's, so that its memory is reused from window to window.
    pBuffer.resize(std::min(size, cCopyChunk));
    for (size_t done = 0; done < size;) {
        const size_t part = std::min(size - done, pBuffer.size());
        if (!GuardedCopy(pBuffer.data(), window + done, part) || !pHash.Feed(pBuffer.data(), part))
            return false;
        done += part;
    }
    return true;
}

/// Hashes window after window from the current one; pReadLength 0 means to the end. Counts whole windows.
bool HashWindows(IReadOnlyMemoryMappedFile& pFile, THashType pHashType, int64_t pReadLength, std::span<uint8_t> pHash)
{
    THashObject hash(pHashType);
    if (!hash.Valid())
        return false;
    std::vector<std::byte> buffer;
    int64_t counted = 0;
    try {
        // The length is checked only between windows. With windows of 65536 bytes and a
        // pReadLength of 100000, a second window is begun at 65536, and up to 131072 bytes are
        // hashed.
        while (!pFile.GetEOF() && (pReadLength == 0 || counted < pReadLength)) {
            if (!FeedWindow(hash, pFile, buffer))
                return false;
            counted += pFile.GetWindowSize();
            pFile.SetWindowPosition(pFile.GetWindowPosition() + pFile.GetWindowSize());
        }
    } catch (const EOSError&) { // the next window could not be mapped
        return false;
    }
    if (hash.Finish(pHash))
        return true;
    THashUtils::InitializeHash(pHash);
    return false;
}

} // namespace

// The mapping is left at the window where hashing stopped; a caller that needs the old position
// must set it again.
bool THashUtils::Calculate(IReadOnlyMemoryMappedFile* pMMFile, THashType pHashType, int64_t pReadLength,
                           std::span<uint8_t> pHash)
{
    InitializeHash(pHash);
    if (!pMMFile)
        return false;
    if (HashWindows(*pMMFile, pHashType, pReadLength, pHash))
        return true;
    InitializeHash(pHash);
    return false;
}

bool THashUtils::Calculate(std::wstring_view pFilePath, THashType pHashType, bool pKeepLastAccessTime,
                           std::span<uint8_t> pHash)
{
    InitializeHash(pHash);
    if (pFilePath.empty())
        return false;
    std::shared_ptr<IReadOnlyMemoryMappedFile> file;
    try {
        file = TReadOnlyMemoryMappedFile::CreateNewInstance(pFilePath, pKeepLastAccessTime, cFileWindowSize, false);
    } catch (const EFileStreamError&) {
        return false;
    } catch (const EOSError&) {
        // An empty file cannot be mapped; only a size that was really read as 0 makes it one.
        try {
            // Another size means that the mapping failed for a different reason, which must not
            // pass for the digest of an empty file.
            if (GetFileSizeLong(pFilePath, true) != 0)
                return false;
        } catch (const EException&) {
            return false;
        }
        GetEmptyHash(pHashType, pHash);
        return true;
    }
    // A mapping that starts at its end has no window to hash.
    if (file->GetEOF()) {
        GetEmptyHash(pHashType, pHash);
        return true;
    }
    if (HashWindows(*file, pHashType, 0, pHash))
        return true;
    InitializeHash(pHash);
    return false;
}

// The empty string stands for every failure, and for ht_unknown.
std::wstring THashUtils::Calculate(std::wstring_view pFilePath, THashType pHashType, bool pKeepLastAccessTime)
{
    switch (pHashType) {
    case THashType::ht_md5: {
        TMD5Hash hash;
        return Calculate(pFilePath, pHashType, pKeepLastAccessTime, hash.HashByteArray) ? ToString(hash.HashByteArray)
                                                                                        : std::wstring();
    }
    case THashType::ht_sha256: {
        TSHA256Hash hash;
        return Calculate(pFilePath, pHashType, pKeepLastAccessTime, hash.HashByteArray) ? ToString(hash.HashByteArray)
                                                                                        : std::wstring();
    }
    case THashType::ht_unknown:
        break;
    }
    return {};
}

} // namespace zub
