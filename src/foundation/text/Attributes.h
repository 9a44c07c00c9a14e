// The 32-bit attribute word of an enumerated object and its one-letter text form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The Windows file attribute bits, and two of the system's own: an object with alternate data streams, and a word
/// that was never read (such an object is never treated as a link).
using TAttributes = uint32_t;

constexpr TAttributes cHasAlternateStreamsAttribute = 0x8000;
constexpr TAttributes cNeverReadAttributes = 0x80000000;

/// One letter per set bit, always in the order R H S D A C P T O L E Z; clear bits give nothing.
std::wstring AttributesToString(TAttributes pAttributes);

/// An attribute word carried as a typed value, so that its display text is the letters rather than the number.
struct TAttributeSet {
    static constexpr std::wstring_view cTypeName = L"TAttributes";
    TAttributes Value = 0;
};

} // namespace zub
