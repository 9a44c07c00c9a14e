#include "foundation/core/StringComparer.h"

#include <string>

namespace zub {

namespace {

constexpr uint32_t Rotate(uint32_t pValue, int pBits) noexcept
{
    return (pValue << pBits) | (pValue >> (32 - pBits));
}

constexpr void Mix(uint32_t& a, uint32_t& b, uint32_t& c) noexcept
{
    a -= c, a ^= Rotate(c, 4), c += b;
    b -= a, b ^= Rotate(a, 6), a += c;
    c -= b, c ^= Rotate(b, 8), b += a;
    a -= c, a ^= Rotate(c, 16), c += b;
    b -= a, b ^= Rotate(a, 19), a += c;
    c -= b, c ^= Rotate(b, 4), b += a;
}

constexpr void Final(uint32_t& a, uint32_t& b, uint32_t& c) noexcept
{
    c ^= b, c -= Rotate(b, 14);
    a ^= c, a -= Rotate(c, 11);
    b ^= a, b -= Rotate(a, 25);
    c ^= b, c -= Rotate(b, 16);
    a ^= c, a -= Rotate(c, 4);
    b ^= a, b -= Rotate(a, 14);
    c ^= b, c -= Rotate(b, 24);
}

constexpr wchar_t FoldAscii(wchar_t pChar) noexcept
{
    return pChar >= L'A' && pChar <= L'Z' ? static_cast<wchar_t>(pChar + (L'a' - L'A')) : pChar;
}

} // namespace

uint32_t BobJenkinsHash(const void* pData, size_t pLength, uint32_t pSeed) noexcept
{
    const auto* k = static_cast<const uint8_t*>(pData);
    uint32_t a, b, c;
    a = b = c = 0xdeadbeef + static_cast<uint32_t>(pLength) + pSeed;
    auto word = [](const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    while (pLength > 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        Mix(a, b, c);
        pLength -= 12;
        k += 12;
    }
    switch (pLength) {
    case 12:
        c += uint32_t(k[11]) << 24;
        [[fallthrough]];
    case 11:
        c += uint32_t(k[10]) << 16;
        [[fallthrough]];
    case 10:
        c += uint32_t(k[9]) << 8;
        [[fallthrough]];
    case 9:
        c += k[8];
        [[fallthrough]];
    case 8:
        b += uint32_t(k[7]) << 24;
        [[fallthrough]];
    case 7:
        b += uint32_t(k[6]) << 16;
        [[fallthrough]];
    case 6:
        b += uint32_t(k[5]) << 8;
        [[fallthrough]];
    case 5:
        b += k[4];
        [[fallthrough]];
    case 4:
        a += uint32_t(k[3]) << 24;
        [[fallthrough]];
    case 3:
        a += uint32_t(k[2]) << 16;
        [[fallthrough]];
    case 2:
        a += uint32_t(k[1]) << 8;
        [[fallthrough]];
    case 1:
        a += k[0];
        break;
    case 0:
        return c;
    }
    Final(a, b, c);
    return c;
}

const TCaseInSensitiveStringComparer& TCaseInSensitiveStringComparer::GetInstance() noexcept
{
    static const TCaseInSensitiveStringComparer instance;
    return instance;
}

int TCaseInSensitiveStringComparer::Compare(std::wstring_view pLeft, std::wstring_view pRight) const noexcept
{
    const size_t length = std::min(pLeft.size(), pRight.size());
    for (size_t index = 0; index < length; ++index) {
        const int difference = int(FoldAscii(pLeft[index])) - int(FoldAscii(pRight[index]));
        if (difference != 0)
            return difference;
    }
    return int(pLeft.size()) - int(pRight.size());
}

bool TCaseInSensitiveStringComparer::Equals(std::wstring_view pLeft, std::wstring_view pRight) const noexcept
{
    return pLeft == pRight || (!pLeft.empty() && !pRight.empty() && Compare(pLeft, pRight) == 0);
}

uint32_t TCaseInSensitiveStringComparer::GetHashCode(std::wstring_view pValue) const
{
    std::wstring lower(pValue);
    for (wchar_t& c : lower)
        c = FoldAscii(c);
    // Two bytes per UTF-16 code unit, as the text lies in memory.
    return BobJenkinsHash(lower.data(), lower.size() * sizeof(wchar_t), 0);
}

} // namespace zub
