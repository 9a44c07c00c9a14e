/*
 * Checks digests of memory and streams against well-known values, and the helpers that turn
 * digests into text, words and an order. One sentence in several framings is used throughout, so
 * its published MD5 shows whether exactly the right bytes were read. An invalid digest, all bits
 * set, stands for failure. Stream tests set the position before each run, because hashing moves
 * it.
 */
#include "foundation/drives/Hashes.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/Stream.h"

#include <gtest/gtest.h>

#include <string>

namespace zub {
namespace {

// A macro rather than a constant, because adjacent string literals can be joined at compile time
// to build the framed variants below.
#define ZUB_QUICK_FOX "The quick brown fox jumps over the lazy dog"
constexpr char cQuickFox[] = ZUB_QUICK_FOX;
constexpr char cFramedFox[] = "xx" ZUB_QUICK_FOX "tail";
constexpr char cFoxWithTail[] = ZUB_QUICK_FOX "tail";

TEST(HashesTest, DigestsOfBytesMatchThePublishedValues)
{
    EXPECT_EQ(TMD5::Calculate(""), L"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(TSHA256::Calculate(""), L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(TMD5::Calculate(cQuickFox), L"9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(TSHA256::Calculate(cQuickFox), L"d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
    EXPECT_EQ(THashUtils::GetEmptyHashString(THashType::ht_sha256), TSHA256::Calculate(""));

    TMD5Hash hash;
    // An unknown type makes Calculate return false, while the functions for the empty digest
    // throw.
    EXPECT_FALSE(THashUtils::Calculate(cQuickFox, THashType::ht_unknown, hash.HashByteArray));
    EXPECT_THROW(THashUtils::GetEmptyHashString(THashType::ht_unknown), EUnknownEnumException);
    // A SHA-256 digest needs 32 bytes, but this array holds the 16 of an MD5.
    EXPECT_THROW(THashUtils::GetEmptyHash(THashType::ht_sha256, hash.HashByteArray), EInvalidArgumentValue);
}

TEST(HashesTest, TextAndWordsOfADigest)
{
    TMD5Hash hash;
    THashUtils::InitializeHash(hash.HashByteArray);
    EXPECT_TRUE(hash.IsInvalid());
    EXPECT_EQ(THashUtils::ToString(hash.HashByteArray), L"");
    EXPECT_EQ(hash.ToString(), std::wstring(32, L'f')) << "the record's text does not test for the invalid digest";
    // A digest without bytes counts as invalid too.
    EXPECT_TRUE(THashUtils::InvalidHash(std::span<const uint8_t>()));

    THashUtils::StrToHash(L"9E107D9D372BB6826bd81d3542a419d6", hash.HashByteArray);
    EXPECT_EQ(THashUtils::ToString(hash.HashByteArray), L"9e107d9d372bb6826bd81d3542a419d6");
    // The word is the first eight bytes read in little-endian order: 9e 10 7d 9d 37 2b b6 82
    // becomes 0x82b62b379d7d109e.
    EXPECT_EQ(hash.HashValueHigh(), 0x82b62b379d7d109eULL);
    uint64_t low = 0, high = 0;
    TMD5::ToUInt64(hash, low, high);
    TMD5Hash back;
    TMD5::UInt64ToMD5Hash(low, high, back);
    EXPECT_TRUE(back.Equals(hash));

    // The first text is too short; the second has the right 32 characters but ends in one that
    // isn't a hex digit.
    for (const wchar_t* bad : {L"9e10", L"9e107d9d372bb6826bd81d3542a419dx"})
        EXPECT_THROW(THashUtils::StrToHash(bad, hash.HashByteArray), EConvertError) << bad;

    // The published 64-bit value for three single bytes, so each of these wide characters enters
    // the hash as one byte. The empty text gives the algorithm's start value.
    EXPECT_EQ(THashUtils::FNV1a(L"abc"), 0xe71fa2190541574bULL);
    EXPECT_EQ(THashUtils::FNV1a(L""), 0xcbf29ce484222325ULL);
}

TEST(HashesTest, TheTwoOrderingsOfDigests)
{
    // First byte 0x01 against 0x02, but the eighth byte decides the little-endian word.
    TMD5Hash left, right;
    left.HashByteArray[0] = 0x02;
    right.HashByteArray[0] = 0x01;
    right.HashByteArray[7] = 0x01;
    // As little-endian words, left is 0x02 and right is 0x0100000000000001, so left is smaller.
    // THashUtils::Compare goes byte by byte from the front, where 0x02 against 0x01 makes left the
    // greater.
    EXPECT_EQ(left.Compare(right), -1);
    EXPECT_EQ(TMD5::Compare(right, left), 1);
    EXPECT_EQ(THashUtils::Compare(left.HashByteArray, right.HashByteArray), 1);
    EXPECT_EQ(THashUtils::Compare(left.HashByteArray, left.HashByteArray), 0);
    TSHA256Hash longer;
    EXPECT_EQ(THashUtils::Compare(left.HashByteArray, longer.HashByteArray), -1) << "a shorter digest comes first";
}

std::vector<std::byte> BytesOf(std::string_view pText)
{
    const auto bytes = std::as_bytes(std::span(pText));
    return {bytes.begin(), bytes.end()};
}

/// Claims more bytes than it can give, as a file that shrank after its size was taken.
class TShrunkStream final : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // The sentence has 43 bytes but 143 are announced, so reading runs dry before the expected
    // end.
    int64_t Size() const override { return TMemoryStream::Size() + 100; }
};

TEST(HashesTest, StreamsFromTheirPositionWithinTheReadLength)
{
    TMemoryStream stream(BytesOf(cFramedFox));
    // Skips the two x characters in front of the sentence.
    stream.SetPosition(2);
    // 43 bytes in chunks of 5: many reads, and the limit cuts the last chunk short.
    TMD5Hash hash = TMD5::Calculate(&stream, 43);
    // Goes back to position 2 because the run before moved the stream. Length 0 reads to the end,
    // so the sentence and the four bytes of tail are hashed.
    const TSHA256Hash unlimited = [&] {
        stream.SetPosition(2);
        return TSHA256::Calculate(&stream, 0);
    }();
    stream.SetPosition(2);
    // The 43 bytes take eight full chunks and a last one of 3. Asking for 5 there would draw in
    // part of the tail and end past position 45.
    ASSERT_TRUE(THashUtils::Calculate(&stream, THashType::ht_md5, 43, hash.HashByteArray, 5));
    EXPECT_EQ(hash.ToString(), L"9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(stream.Position(), 45) << "nothing read past the length";
    EXPECT_EQ(unlimited.ToString(), TSHA256::Calculate(cFoxWithTail));

    TShrunkStream shrunk(BytesOf(cQuickFox));
    EXPECT_TRUE(TMD5::Calculate(&shrunk, 0).IsInvalid()) << "a short read ends, and is no digest";

    // Set before the run starts, so hashing has to give up and mark the digest as invalid.
    std::atomic<bool> terminated = true;
    stream.SetPosition(0);
    EXPECT_FALSE(THashUtils::Calculate(&stream, THashType::ht_md5, 0, hash.HashByteArray, 5, &terminated));
    EXPECT_TRUE(hash.IsInvalid());
    EXPECT_FALSE(THashUtils::Calculate(nullptr, THashType::ht_md5, 0, hash.HashByteArray, 5));
    EXPECT_FALSE(THashUtils::Calculate(&stream, THashType::ht_unknown, 0, hash.HashByteArray, 5));
}

} // namespace
} // namespace zub
