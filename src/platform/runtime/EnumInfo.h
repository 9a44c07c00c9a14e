// The names of an enumeration type and of its members, for stored values and messages. An enumeration describes
// itself once, beside its declaration:
//
//     enum class TSizeUnit : uint8_t { suByte, suKilo, suMega };
//     ZUB_ENUM_INFO(TSizeUnit, suByte, suKilo, suMega)
//
// The members must be listed in declaration order and run from 0 without gaps; a compile-time check enforces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zub {

/// The type name, member names and range of one enumeration type. Built once, on first use.
class TEnumInfo {
public:
    /// pMemberList is the comma-separated list of member names as the macro writes it.
    TEnumInfo(std::wstring_view pName, std::wstring_view pMemberList, size_t pCount);
    TEnumInfo(const TEnumInfo&) = delete;
    TEnumInfo& operator=(const TEnumInfo&) = delete;

    std::wstring_view Name() const noexcept { return fName; }
    int Count() const noexcept { return static_cast<int>(fMembers.size()); }
    int MinValue() const noexcept { return 0; }
    int MaxValue() const noexcept { return Count() - 1; }
    bool IsValid(int64_t pOrdinal) const noexcept { return pOrdinal >= 0 && pOrdinal < Count(); }

    /// Raises EInvalidEnumArgumentException ("Invalid enum argument: value") for an ordinal without a member.
    std::wstring_view MemberName(int64_t pOrdinal) const;
    /// The ordinal of the member of that name, compared ignoring ASCII case.
    std::optional<int> FindMember(std::wstring_view pName) const noexcept;

private:
    std::wstring_view fName;
    std::vector<std::wstring_view> fMembers;
};

/// An enumeration type described with ZUB_ENUM_INFO.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E* pTag)
{
    {
        EnumInfoOf(pTag)
        } -> std::same_as<const TEnumInfo&>;
    {
        EnumCountOf(pTag)
        } -> std::same_as<size_t>;
};

template <DescribedEnum E>
const TEnumInfo& EnumInfo()
{
    return EnumInfoOf(static_cast<E*>(nullptr));
}

template <DescribedEnum E>
constexpr size_t EnumCount()
{
    return EnumCountOf(static_cast<E*>(nullptr));
}

template <DescribedEnum E>
std::wstring_view EnumTypeName()
{
    return EnumInfo<E>().Name();
}

/// The member's name; raises EInvalidEnumArgumentException for a value outside the enumeration.
template <DescribedEnum E>
std::wstring_view EnumName(E pValue)
{
    return EnumInfo<E>().MemberName(static_cast<int64_t>(pValue));
}

template <DescribedEnum E>
std::optional<E> EnumFromName(std::wstring_view pName)
{
    if (const auto ordinal = EnumInfo<E>().FindMember(pName))
        return static_cast<E>(*ordinal);
    return std::nullopt;
}

namespace enum_detail {

template <class E, size_t N>
constexpr bool IsContiguous(const E (&pMembers)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (static_cast<std::underlying_type_t<E>>(pMembers[i]) != static_cast<std::underlying_type_t<E>>(i))
            return false;
    return true;
}

} // namespace enum_detail

} // namespace zub

/// Describes an enumeration declared in the same namespace; see the top of this file.
#define ZUB_ENUM_INFO(Type, ...)                                                                                       \
    constexpr size_t EnumCountOf(Type*)                                                                                \
    {                                                                                                                  \
        using enum Type;                                                                                               \
        constexpr Type cMembers[] = {__VA_ARGS__};                                                                     \
        static_assert(::zub::enum_detail::IsContiguous(cMembers), "list the members in order, starting at 0");         \
        return sizeof(cMembers) / sizeof(cMembers[0]);                                                                 \
    }                                                                                                                  \
    inline const ::zub::TEnumInfo& EnumInfoOf(Type* pTag)                                                              \
    {                                                                                                                  \
        static const ::zub::TEnumInfo cInfo(L## #Type, L## #__VA_ARGS__, EnumCountOf(pTag));                           \
        return cInfo;                                                                                                  \
    }
