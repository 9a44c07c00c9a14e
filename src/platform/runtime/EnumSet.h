// A set of members of one described enumeration, held as a bit mask (bit n for the member of ordinal n), with the
// text form "[suByte,suMega]".
#pragma once

#include "platform/runtime/EnumInfo.h"

#include <bit>
#include <initializer_list>
#include <string>

namespace zub {

/// The type-independent half of TEnumSet: mask checks and the text form.
namespace enum_set {

/// The mask of all members of an enumeration with pCount members.
constexpr uint64_t FullMask(size_t pCount) noexcept
{
    return pCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << pCount) - 1;
}
/// Raises ERangeError when the mask holds a bit without a member.
void CheckMask(const TEnumInfo& pEnum, uint64_t pMask);
/// "[a,b]" with brackets, else "a,b".
std::wstring ToText(const TEnumInfo& pEnum, uint64_t pMask, bool pBrackets);
/// Member names separated by commas, with or without brackets and blanks, or a number for the mask. Raises
/// EConvertError for a name that is no member and ERangeError for a number with bits outside the enumeration.
uint64_t Parse(const TEnumInfo& pEnum, std::wstring_view pText);

} // namespace enum_set

template <DescribedEnum E>
class TEnumSet {
public:
    static_assert(EnumCount<E>() <= 64, "a set holds at most 64 members");
    using TElement = E;
    static constexpr uint64_t cFullMask = enum_set::FullMask(EnumCount<E>());

    constexpr TEnumSet() noexcept = default;
    constexpr TEnumSet(std::initializer_list<E> pMembers) noexcept
    {
        for (const E member : pMembers)
            Include(member);
    }
    /// Raises ERangeError for bits without a member.
    static TEnumSet FromMask(uint64_t pMask)
    {
        enum_set::CheckMask(EnumInfo<E>(), pMask);
        TEnumSet set;
        set.fMask = pMask;
        return set;
    }
    static constexpr TEnumSet All() noexcept
    {
        TEnumSet set;
        set.fMask = cFullMask;
        return set;
    }
    static TEnumSet Parse(std::wstring_view pText) { return FromMask(enum_set::Parse(EnumInfo<E>(), pText)); }

    constexpr uint64_t Mask() const noexcept { return fMask; }
    constexpr bool Contains(E pMember) const noexcept { return (fMask & Bit(pMember)) != 0; }
    constexpr bool IsEmpty() const noexcept { return fMask == 0; }
    constexpr int Count() const noexcept { return std::popcount(fMask); }
    constexpr TEnumSet& Include(E pMember) noexcept
    {
        fMask |= Bit(pMember);
        return *this;
    }
    constexpr TEnumSet& Exclude(E pMember) noexcept
    {
        fMask &= ~Bit(pMember);
        return *this;
    }

    constexpr TEnumSet operator+(TEnumSet pOther) const noexcept { return WithMask(fMask | pOther.fMask); }
    constexpr TEnumSet operator-(TEnumSet pOther) const noexcept { return WithMask(fMask & ~pOther.fMask); }
    constexpr TEnumSet operator*(TEnumSet pOther) const noexcept { return WithMask(fMask & pOther.fMask); }
    constexpr bool operator==(const TEnumSet&) const noexcept = default;

    /// The members in ordinal order.
    std::vector<E> Members() const
    {
        std::vector<E> members;
        for (size_t i = 0; i < EnumCount<E>(); ++i)
            if (fMask & (uint64_t{1} << i))
                members.push_back(static_cast<E>(i));
        return members;
    }
    std::wstring ToString(bool pBrackets = true) const { return enum_set::ToText(EnumInfo<E>(), fMask, pBrackets); }

private:
    static constexpr uint64_t Bit(E pMember) noexcept
    {
        const auto ordinal = static_cast<uint64_t>(pMember);
        return ordinal < 64 ? (uint64_t{1} << ordinal) & cFullMask : 0;
    }
    static constexpr TEnumSet WithMask(uint64_t pMask) noexcept
    {
        TEnumSet set;
        set.fMask = pMask;
        return set;
    }

    uint64_t fMask = 0;
};

template <class T>
inline constexpr bool IsEnumSet = false;
template <class E>
inline constexpr bool IsEnumSet<TEnumSet<E>> = true;

} // namespace zub
