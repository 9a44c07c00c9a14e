/*
 * Holds the digest values, their conversions to words and hexadecimal text, and the calculation
 * over strings and streams. Calculations run through a THashObject, except that an empty string is
 * answered from the constant digests. A digest filled with 0xFF is the shared mark for "no valid
 * hash": InitializeHash sets it, InvalidHash recognises it and THashUtils::ToString turns it into
 * an empty string. Digests can be ordered in two ways, by words or by bytes, and the two orders
 * differ.
 */
#include "foundation/drives/Hashes.h"

#include "foundation/core/Exceptions.h"
#include "foundation/drives/HashObject.h"
#include "foundation/files/FileStreams.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Stream.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace zub {

namespace {

constexpr std::array<uint8_t, 16> cEmptyMD5 = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                               0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
constexpr std::array<uint8_t, 32> cEmptySHA256 = {0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4,
                                                  0xc8, 0x99, 0x6f, 0xb9, 0x24, 0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b,
                                                  0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};

// The first byte is the lowest: 02 01 followed by six zeros gives 0x0102, whatever the machine's
// byte order. Eight bytes must exist from pOffset on.
uint64_t WordAt(std::span<const uint8_t> pBytes, size_t pOffset) noexcept
{
    uint64_t word = 0;
    for (size_t i = 0; i < 8; ++i)
        word |= uint64_t(pBytes[pOffset + i]) << (8 * i);
    return word;
}

void SetWordAt(std::span<uint8_t> pBytes, size_t pOffset, uint64_t pWord) noexcept
{
    for (size_t i = 0; i < 8; ++i)
        pBytes[pOffset + i] = static_cast<uint8_t>(pWord >> (8 * i));
}

// Both spans must have the same length, a multiple of 8. Since the first byte of a word weighs
// least, 01 00 sorts before 00 01 (1 against 256), the reverse of THashUtils::Compare; a list
// sorted by one must not be searched by the other.
int CompareWords(std::span<const uint8_t> pLeft, std::span<const uint8_t> pRight) noexcept
{
    for (size_t offset = 0; offset < pLeft.size(); offset += 8) {
        const uint64_t left = WordAt(pLeft, offset), right = WordAt(pRight, offset);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

std::wstring HexOf(std::span<const uint8_t> pBytes)
{
    static constexpr wchar_t cDigits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(pBytes.size() * 2);
    for (const uint8_t byte : pBytes) {
        text += cDigits[byte >> 4];
        text += cDigits[byte & 15];
    }
    return text;
}

std::span<const uint8_t> EmptyDigest(THashType pHashType)
{
    switch (pHashType) {
    case THashType::ht_md5:
        return cEmptyMD5;
    case THashType::ht_sha256:
        return cEmptySHA256;
    case THashType::ht_unknown:
        break;
    }
    throw EUnknownEnumException::CreateForValue(L"THashType", L"ht_unknown");
}

} // namespace

// High means the first eight bytes of the digest, low the last eight; UInt64ToMD5Hash relies on
// the same layout.
uint64_t TMD5Hash::HashValueHigh() const noexcept
{
    return WordAt(HashByteArray, 0);
}
uint64_t TMD5Hash::HashValueLow() const noexcept
{
    return WordAt(HashByteArray, 8);
}
int TMD5Hash::Compare(const TMD5Hash& pHash) const noexcept
{
    return CompareWords(HashByteArray, pHash.HashByteArray);
}
bool TMD5Hash::IsInvalid() const noexcept
{
    return THashUtils::InvalidHash(HashByteArray);
}
// Unlike THashUtils::ToString, this also writes out an invalid hash, as 32 times "f".
std::wstring TMD5Hash::ToString() const
{
    return HexOf(HashByteArray);
}

uint64_t TSHA256Hash::HashValueHigh1() const noexcept
{
    return WordAt(HashByteArray, 0);
}
uint64_t TSHA256Hash::HashValueLow1() const noexcept
{
    return WordAt(HashByteArray, 8);
}
uint64_t TSHA256Hash::HashValueHigh2() const noexcept
{
    return WordAt(HashByteArray, 16);
}
uint64_t TSHA256Hash::HashValueLow2() const noexcept
{
    return WordAt(HashByteArray, 24);
}
int TSHA256Hash::Compare(const TSHA256Hash& pHash) const noexcept
{
    return CompareWords(HashByteArray, pHash.HashByteArray);
}
bool TSHA256Hash::IsInvalid() const noexcept
{
    return THashUtils::InvalidHash(HashByteArray);
}
std::wstring TSHA256Hash::ToString() const
{
    return HexOf(HashByteArray);
}

void TMD5::ToUInt64(const TMD5Hash& pHash, uint64_t& pLow, uint64_t& pHigh) noexcept
{
    pLow = pHash.HashValueLow();
    pHigh = pHash.HashValueHigh();
}

void TMD5::ToInt64(const TMD5Hash& pHash, int64_t& pLow, int64_t& pHigh) noexcept
{
    pLow = pHash.HashValueLowInt64();
    pHigh = pHash.HashValueHighInt64();
}

// Inverse of ToUInt64: the high word fills bytes 0 to 7 and the low word bytes 8 to 15.
void TMD5::UInt64ToMD5Hash(uint64_t pLow, uint64_t pHigh, TMD5Hash& pHash) noexcept
{
    SetWordAt(pHash.HashByteArray, 0, pHigh);
    SetWordAt(pHash.HashByteArray, 8, pLow);
}

void TMD5::Int64ToMD5Hash(int64_t pLow, int64_t pHigh, TMD5Hash& pHash) noexcept
{
    UInt64ToMD5Hash(static_cast<uint64_t>(pLow), static_cast<uint64_t>(pHigh), pHash);
}

bool THashUtils::Calculate(std::string_view pValue, THashType pHashType, std::span<uint8_t> pHash)
{
    // Needs no provider, but raises for ht_unknown or a span that is not of the digest's length.
    if (pValue.empty()) {
        GetEmptyHash(pHashType, pHash);
        return true;
    }
    THashObject hash(pHashType);
    return hash.Valid() && hash.Feed(pValue.data(), pValue.size()) && hash.Finish(pHash);
}

// Hashes from the stream's current position, which moves on with the reading and is not set back.
// A pReadLength of 0 or less, or beyond the end, means to the end. A stop request answers false,
// with the hash left invalid.
bool THashUtils::Calculate(TStream* pStream, THashType pHashType, int64_t pReadLength, std::span<uint8_t> pHash,
                           size_t pMaxBufferSize, const std::atomic<bool>* pOperationsTerminated)
{
    InitializeHash(pHash);
    if (!pStream || pMaxBufferSize == 0)
        return false;
    THashObject hash(pHashType);
    if (!hash.Valid())
        return false;
    int64_t remaining = std::max<int64_t>(pStream->Size() - pStream->Position(), 0);
    if (pReadLength > 0)
        remaining = std::min(remaining, pReadLength);
    // No larger than the data: 300 bytes left with a limit of 65536 allocate 300. With nothing
    // left the loop is skipped, and Finish gives the digest of empty input.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(remaining, int64_t(pMaxBufferSize))));
    // The program's file stream carries its own stop flag.
    const auto* fileStream = dynamic_cast<const TZubFileStream*>(pStream);
    while (remaining > 0) {
        if ((pOperationsTerminated && pOperationsTerminated->load()) ||
            (fileStream && fileStream->OperationsTerminated()))
            return false;
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(remaining, int64_t(buffer.size())));
        const size_t read = pStream->Read(buffer.data(), wanted);
        if (read == 0) // the file shrank under us
            return false;
        if (!hash.Feed(buffer.data(), read))
            return false;
        // Counts what was really read, so a short read only costs another round.
        remaining -= static_cast<int64_t>(read);
    }
    if (hash.Finish(pHash))
        return true;
    // Finish can fail after writing part of the digest.
    InitializeHash(pHash);
    return false;
}

// The shorter hash sorts first; at equal length the first differing byte decides, as an unsigned
// value.
int THashUtils::Compare(std::span<const uint8_t> pHash1, std::span<const uint8_t> pHash2) noexcept
{
    if (pHash1.size() != pHash2.size())
        return pHash1.size() < pHash2.size() ? -1 : 1;
    const auto [left, right] = std::mismatch(pHash1.begin(), pHash1.end(), pHash2.begin());
    if (left == pHash1.end())
        return 0;
    return *left < *right ? -1 : 1;
}

// 0 tells THashObject that there is no algorithm, which makes it invalid.
uint32_t THashUtils::HashTypeToAlgorithmID(THashType pHashType) noexcept
{
    switch (pHashType) {
    case THashType::ht_md5:
        return CALG_MD5;
    case THashType::ht_sha256:
        return CALG_SHA_256;
    case THashType::ht_unknown:
        break;
    }
    return 0;
}

// Mixes in whole UTF-16 units, one multiplication each, so the result differs from FNV-1a over the
// same text's bytes. The product wraps at 64 bits by design of the algorithm, and an empty string
// gives the start value.
uint64_t THashUtils::FNV1a(std::wstring_view pString) noexcept
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const wchar_t unit : pString)
        hash = (hash ^ static_cast<uint16_t>(unit)) * 0x100000001b3ULL;
    return hash;
}

void THashUtils::InitializeHash(std::span<uint8_t> pHash) noexcept
{
    std::ranges::fill(pHash, uint8_t(0xFF));
}

// An empty span counts as invalid too, since no byte contradicts the pattern.
bool THashUtils::InvalidHash(std::span<const uint8_t> pHash) noexcept
{
    return std::ranges::all_of(pHash, [](uint8_t pByte) { return pByte == 0xFF; });
}

// Two digits make a byte: "d4" gives 13 * 16 + 4 = 212. Text that is too short or has another
// character raises, and the bytes before that place are already overwritten.
void THashUtils::StrToHash(std::wstring_view pString, std::span<uint8_t> pHash)
{
    for (size_t i = 0; i < pHash.size(); ++i) {
        // The test on the second digit's index covers both digits, so neither access passes the
        // end of the string.
        const int high = 2 * i + 1 < pString.size() ? HexDigitValue(pString[2 * i]) : -1;
        const int low = high >= 0 ? HexDigitValue(pString[2 * i + 1]) : -1;
        if (low < 0)
            throw EConvertError(L"'" + std::wstring(pString) + L"' is not a valid hash value");
        pHash[i] = static_cast<uint8_t>(high * 16 + low);
    }
}

std::wstring THashUtils::ToString(std::span<const uint8_t> pHash)
{
    if (InvalidHash(pHash))
        return {};
    return HexOf(pHash);
}

void THashUtils::GetEmptyHash(THashType pHashType, std::span<uint8_t> pHash)
{
    const std::span<const uint8_t> digest = EmptyDigest(pHashType);
    // Checked before copying, so a wrong length raises with pHash unchanged.
    if (digest.size() != pHash.size())
        throw EInvalidArgumentValue(L"pHash", std::to_wstring(pHash.size()), L"is not the digest's length");
    std::ranges::copy(digest, pHash.begin());
}

// Gives 32 characters for MD5 and 64 for SHA-256, and raises for ht_unknown.
std::wstring THashUtils::GetEmptyHashString(THashType pHashType)
{
    return HexOf(EmptyDigest(pHashType));
}

} // namespace zub
