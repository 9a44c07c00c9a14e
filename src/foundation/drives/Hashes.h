// MD5 and SHA-256 digests of bytes, streams, mapped files and files through the system's cryptographic provider,
// their hexadecimal text, and a 64-bit FNV-1a text hash.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zub {

class TStream;
class IReadOnlyMemoryMappedFile;

enum class THashType { ht_unknown, ht_md5, ht_sha256 };

/// A 16-byte MD5 digest. Its words are the bytes read as little-endian numbers: High is bytes 0-7, Low bytes 8-15.
struct TMD5Hash {
    std::array<uint8_t, 16> HashByteArray{};

    uint64_t HashValueHigh() const noexcept;
    uint64_t HashValueLow() const noexcept;
    int64_t HashValueHighInt64() const noexcept { return static_cast<int64_t>(HashValueHigh()); }
    int64_t HashValueLowInt64() const noexcept { return static_cast<int64_t>(HashValueLow()); }
    bool Equals(const TMD5Hash& pHash) const noexcept { return HashByteArray == pHash.HashByteArray; }
    /// By High, then Low, as unsigned numbers: -1, 0 or 1.
    int Compare(const TMD5Hash& pHash) const noexcept;
    bool IsInvalid() const noexcept;
    /// Two lowercase hex digits per byte, also for the invalid digest.
    std::wstring ToString() const;
    void AssignTo(TMD5Hash& pHash) const noexcept { pHash = *this; }
};

/// A 32-byte SHA-256 digest; its words High1, Low1, High2, Low2 are bytes 0-7, 8-15, 16-23, 24-31, little-endian.
struct TSHA256Hash {
    std::array<uint8_t, 32> HashByteArray{};

    uint64_t HashValueHigh1() const noexcept;
    uint64_t HashValueLow1() const noexcept;
    uint64_t HashValueHigh2() const noexcept;
    uint64_t HashValueLow2() const noexcept;
    bool Equals(const TSHA256Hash& pHash) const noexcept { return HashByteArray == pHash.HashByteArray; }
    /// Word by word in the order above, as unsigned numbers: -1, 0 or 1.
    int Compare(const TSHA256Hash& pHash) const noexcept;
    bool IsInvalid() const noexcept;
    std::wstring ToString() const;
    void AssignTo(TSHA256Hash& pHash) const noexcept { pHash = *this; }
};

/// The general routines, on a digest given as bytes whose count is the digest's length. A calculation that produced
/// nothing leaves the invalid digest, every byte 0xFF. All may run on any thread.
class THashUtils {
public:
    static constexpr size_t cStreamChunkSize = 4194304;
    static constexpr uint32_t cFileWindowSize = 33554432;

    static bool Calculate(std::string_view pValue, THashType pHashType, std::span<uint8_t> pHash);
    /// From the stream's position to its end, or pReadLength bytes when that is not 0, in reads of at most
    /// pMaxBufferSize bytes. False with the invalid digest when the stream ends early or pOperationsTerminated (for
    /// the program's file stream also its own TerminateOperations) is set.
    static bool Calculate(TStream* pStream, THashType pHashType, int64_t pReadLength, std::span<uint8_t> pHash,
                          size_t pMaxBufferSize, const std::atomic<bool>* pOperationsTerminated = nullptr);
    /// From the file's window position in whole windows: every window that begins before pReadLength bytes (all,
    /// when it is 0) is hashed in full. A window whose bytes cannot be read gives False.
    static bool Calculate(IReadOnlyMemoryMappedFile* pMMFile, THashType pHashType, int64_t pReadLength,
                          std::span<uint8_t> pHash);
    /// The whole file through a 32 MiB window; False when it cannot be opened or read.
    static bool Calculate(std::wstring_view pFilePath, THashType pHashType, bool pKeepLastAccessTime,
                          std::span<uint8_t> pHash);
    /// Lowercase hex digest of a file; '' on failure and for ht_unknown.
    static std::wstring Calculate(std::wstring_view pFilePath, THashType pHashType, bool pKeepLastAccessTime);

    /// By length, then byte by byte from the first: -1, 0 or 1.
    static int Compare(std::span<const uint8_t> pHash1, std::span<const uint8_t> pHash2) noexcept;
    static bool Equal(std::span<const uint8_t> pHash1, std::span<const uint8_t> pHash2) noexcept
    {
        return Compare(pHash1, pHash2) == 0;
    }
    static uint32_t HashTypeToAlgorithmID(THashType pHashType) noexcept;
    /// Over the UTF-16 code units of the text.
    static uint64_t FNV1a(std::wstring_view pString) noexcept;
    static void InitializeHash(std::span<uint8_t> pHash) noexcept;
    /// Every byte is 0xFF; an empty digest counts as invalid.
    static bool InvalidHash(std::span<const uint8_t> pHash) noexcept;
    /// Two hex digits of either case per byte; EConvertError for text that runs out or is not hex.
    static void StrToHash(std::wstring_view pString, std::span<uint8_t> pHash);
    /// '' for the invalid digest.
    static std::wstring ToString(std::span<const uint8_t> pHash);
    /// The digest of empty input; EUnknownEnumException for ht_unknown, EInvalidArgumentValue for a wrong length.
    static void GetEmptyHash(THashType pHashType, std::span<uint8_t> pHash);
    static std::wstring GetEmptyHashString(THashType pHashType);
};

/// The routines for one algorithm with its fixed-size digest.
template <THashType cType, class THash>
class TTypedHash {
public:
    /// Lowercase hex; '' when it fails.
    static std::wstring Calculate(std::string_view pValue)
    {
        THash hash;
        if (!THashUtils::Calculate(pValue, cType, hash.HashByteArray))
            return {};
        return THashUtils::ToString(hash.HashByteArray);
    }
    /// In 4 MiB reads; the invalid digest when it fails.
    static THash Calculate(TStream* pStream, int64_t pReadLength,
                           const std::atomic<bool>* pOperationsTerminated = nullptr)
    {
        THash hash;
        if (!THashUtils::Calculate(pStream, cType, pReadLength, hash.HashByteArray, THashUtils::cStreamChunkSize,
                                   pOperationsTerminated))
            THashUtils::InitializeHash(hash.HashByteArray);
        return hash;
    }
    static THash Calculate(IReadOnlyMemoryMappedFile* pMMFile, int64_t pReadLength)
    {
        THash hash;
        if (!THashUtils::Calculate(pMMFile, cType, pReadLength, hash.HashByteArray))
            THashUtils::InitializeHash(hash.HashByteArray);
        return hash;
    }
    static bool Calculate(std::wstring_view pFilePath, bool pKeepLastAccessTime, THash& pHash)
    {
        return THashUtils::Calculate(pFilePath, cType, pKeepLastAccessTime, pHash.HashByteArray);
    }
    static std::wstring Calculate(std::wstring_view pFilePath, bool pKeepLastAccessTime)
    {
        return THashUtils::Calculate(pFilePath, cType, pKeepLastAccessTime);
    }
    static int Compare(const THash& pHash1, const THash& pHash2) noexcept { return pHash1.Compare(pHash2); }
    static bool Equal(const THash& pHash1, const THash& pHash2) noexcept { return pHash1.Equals(pHash2); }
    static std::wstring ToString(const THash& pHash) { return pHash.ToString(); }
};

class TMD5 : public TTypedHash<THashType::ht_md5, TMD5Hash> {
public:
    /// pLow is bytes 8-15, pHigh bytes 0-7.
    static void ToUInt64(const TMD5Hash& pHash, uint64_t& pLow, uint64_t& pHigh) noexcept;
    static void ToInt64(const TMD5Hash& pHash, int64_t& pLow, int64_t& pHigh) noexcept;
    static void UInt64ToMD5Hash(uint64_t pLow, uint64_t pHigh, TMD5Hash& pHash) noexcept;
    static void Int64ToMD5Hash(int64_t pLow, int64_t pHigh, TMD5Hash& pHash) noexcept;
};

class TSHA256 : public TTypedHash<THashType::ht_sha256, TSHA256Hash> {};

} // namespace zub
