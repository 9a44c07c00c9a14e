// Conversions of automation values with a default for what does not convert, and the splitting and joining of
// 64-bit integers into the two 32-bit halves that the system's structures use.
#pragma once

#include "platform/runtime/OleVariant.h"

#include <cstdint>

namespace zub {

/// Null gives the default; so do the variant type-cast and overflow errors. Other errors pass on. Empty converts
/// to 0, except in ToInt64, which goes through text and so gives the default.
class TVariant {
public:
    /// Through a 64-bit integer, cut to the low 32 bits.
    static uint32_t ToDword(const TOleVariant& pVariant, uint32_t pDefaultValue);
    static int32_t ToInt(const TOleVariant& pVariant, int32_t pDefaultValue);
    /// Through the variant's text, which must be a whole number: 3.5 gives the default.
    static int64_t ToInt64(const TOleVariant& pVariant, int64_t pDefaultValue);
    static double ToDouble(const TOleVariant& pVariant, double pDefaultValue);
    static double ToDateTime(const TOleVariant& pVariant, double pDefaultValue);
};

class TConvert {
public:
    static constexpr int64_t DoubleDWORDToInt64(uint32_t pLow, uint32_t pHigh) noexcept
    {
        return static_cast<int64_t>(DoubleDWORDToUInt64(pLow, pHigh));
    }
    static constexpr uint64_t DoubleDWORDToUInt64(uint32_t pLow, uint32_t pHigh) noexcept
    {
        return (static_cast<uint64_t>(pHigh) << 32) | pLow;
    }
    static constexpr void Int64ToDoubleDWord(int64_t pValue, uint32_t& pLowWord, uint32_t& pHighWord) noexcept
    {
        UInt64ToDoubleDWord(static_cast<uint64_t>(pValue), pLowWord, pHighWord);
    }
    static constexpr void UInt64ToDoubleDWord(uint64_t pValue, uint32_t& pLowWord, uint32_t& pHighWord) noexcept
    {
        pLowWord = static_cast<uint32_t>(pValue);
        pHighWord = static_cast<uint32_t>(pValue >> 32);
    }
    static constexpr double IntToFloat(int64_t pValue) noexcept { return static_cast<double>(pValue); }
};

} // namespace zub
