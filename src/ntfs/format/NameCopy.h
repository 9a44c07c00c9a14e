// Copies of names, the fill's most frequent copy: a few dozen bytes at a two-byte boundary, millions of times. The C
// library's copy of the system here spends more on aligning the start of such a copy, one byte and one word at a time
// with string instructions, than on the copy itself; these copies take a few plain loads and stores instead.
#pragma once

#include "ntfs/format/MftItemData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zub {

/// Copies pBytes bytes, at least one TWord and at most two, as the first TWord and the last; the two may overlap.
template <typename TWord>
inline void CopyFromBothEnds(unsigned char* pTo, const unsigned char* pFrom, size_t pBytes) noexcept
{
    TWord first;
    TWord second;
    std::memcpy(&first, pFrom, sizeof(TWord));
    std::memcpy(&second, pFrom + pBytes - sizeof(TWord), sizeof(TWord));
    std::memcpy(pTo, &first, sizeof(TWord));
    std::memcpy(pTo + pBytes - sizeof(TWord), &second, sizeof(TWord));
}

/// Copies pBytes bytes from pFrom to pTo, at any alignment; the two must not overlap.
inline void CopyNameBytes(void* pTo, const void* pFrom, size_t pBytes) noexcept
{
    auto* to = static_cast<unsigned char*>(pTo);
    const auto* from = static_cast<const unsigned char*>(pFrom);
    const size_t bytes = pBytes;
    // Loads go to locals before the stores, so that the compiler does not turn the pieces into a library call. The
    // last piece may overlap the one before it.
    if (bytes >= 16) {
        const size_t last = bytes - 16;
        for (size_t at = 0;; at += 16) {
            const size_t piece = at < last ? at : last;
            uint64_t low;
            uint64_t high;
            std::memcpy(&low, from + piece, 8);
            std::memcpy(&high, from + piece + 8, 8);
            std::memcpy(to + piece, &low, 8);
            std::memcpy(to + piece + 8, &high, 8);
            if (piece == last)
                return;
        }
    }
    if (bytes >= 8)
        CopyFromBothEnds<uint64_t>(to, from, bytes);
    else if (bytes >= 4)
        CopyFromBothEnds<uint32_t>(to, from, bytes);
    else if (bytes >= 2)
        CopyFromBothEnds<uint16_t>(to, from, bytes);
    else if (bytes == 1)
        *to = *from;
}

/// Copies pCount characters from pFrom to pTo; the two must not overlap.
inline void CopyNameCharacters(char16_t* pTo, const char16_t* pFrom, size_t pCount) noexcept
{
    CopyNameBytes(pTo, pFrom, pCount * sizeof(char16_t));
}

/// pTarget becomes pName, in the room it has when that suffices.
inline void CopyNameInto(std::u16string& pTarget, std::u16string_view pName)
{
    // The size handed to the operation is not used: this library passes the capacity it made instead.
    pTarget.resize_and_overwrite(pName.size(), [pName](char16_t* pData, size_t) noexcept {
        CopyNameCharacters(pData, pName.data(), pName.size());
        return pName.size();
    });
}

} // namespace zub
