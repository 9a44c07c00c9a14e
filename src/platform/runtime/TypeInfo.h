// The description of the type of a property or value: its kind, its name as stored and shown, and what the kind
// needs (the range of an integer, the members of an enumeration or set, the class of an object). Deduced from the
// C++ type with TypeInfoOf<V>().
#pragma once

#include "platform/runtime/EnumSet.h"
#include "platform/runtime/Persistent.h"

#include <limits>
#include <memory>
#include <string>

namespace zub {

class TStringList;
class TCollection;

enum class TTypeKind : uint8_t {
    tkUnknown,
    tkInteger,     ///< signed and unsigned integers of up to 32 bits
    tkInt64,       ///< 64-bit integers
    tkChar,        ///< one UTF-16 code unit
    tkEnumeration, ///< a described enumeration (ZUB_ENUM_INFO)
    tkBoolean,
    tkFloat,
    tkDateTime, ///< days since 1899-12-30 as a double, marked as such by its property
    tkString,
    tkSet,         ///< TEnumSet of a described enumeration
    tkClass,       ///< a persistent object, held by value or by pointer
    tkCollection,  ///< a persistent object that is a TCollection
    tkStringList,  ///< a TStringList or a class derived from it
    tkIntegerList, ///< a std::vector<int32_t> (a list of plain numbers, such as colours) or a class derived from it
    tkInterface,   ///< an object reached through an interface pointer; the object behind may be persistent
    tkRecord,      ///< a plain value type that names itself (cTypeName) but has no properties
};
ZUB_ENUM_INFO(TTypeKind, tkUnknown, tkInteger, tkInt64, tkChar, tkEnumeration, tkBoolean, tkFloat, tkDateTime, tkString,
              tkSet, tkClass, tkCollection, tkStringList, tkIntegerList, tkInterface, tkRecord)

class TTypeInfo {
public:
    using TEnumFunction = const TEnumInfo& (*)();
    using TClassFunction = const TClassInfo& (*)();

    TTypeInfo(TTypeKind pKind, std::wstring pName, int64_t pMinValue = 0, int64_t pMaxValue = 0,
              TEnumFunction pEnum = nullptr, TClassFunction pClass = nullptr)
        : fKind(pKind), fName(std::move(pName)), fMinValue(pMinValue), fMaxValue(pMaxValue), fEnum(pEnum),
          fClass(pClass)
    {
    }
    TTypeInfo(const TTypeInfo&) = delete;
    TTypeInfo& operator=(const TTypeInfo&) = delete;

    TTypeKind Kind() const noexcept { return fKind; }
    /// "Integer", "Cardinal", "Int64", "Double", "TDateTime", "Boolean", "Char", "string", the enumeration's or
    /// class's name, "set of " + the element type's name.
    const std::wstring& Name() const noexcept { return fName; }
    /// The range of integer, character and enumeration types.
    int64_t MinValue() const noexcept { return fMinValue; }
    int64_t MaxValue() const noexcept { return fMaxValue; }
    /// The enumeration of an enumeration type, the element enumeration of a set; nullptr otherwise.
    const TEnumInfo* Enum() const { return fEnum ? &fEnum() : nullptr; }
    /// The declared class of object properties (class, collection, and string lists and interfaces whose type is
    /// persistent); nullptr otherwise.
    const TClassInfo* Class() const { return fClass ? &fClass() : nullptr; }

    bool IsOrdinal() const noexcept
    {
        return fKind == TTypeKind::tkInteger || fKind == TTypeKind::tkInt64 || fKind == TTypeKind::tkChar ||
               fKind == TTypeKind::tkEnumeration || fKind == TTypeKind::tkBoolean;
    }
    /// Whether values of the type are objects reached by reference.
    bool IsObject() const noexcept
    {
        return fKind == TTypeKind::tkClass || fKind == TTypeKind::tkCollection || fKind == TTypeKind::tkStringList ||
               fKind == TTypeKind::tkIntegerList || fKind == TTypeKind::tkInterface;
    }

private:
    TTypeKind fKind;
    std::wstring fName;
    int64_t fMinValue;
    int64_t fMaxValue;
    TEnumFunction fEnum;
    TClassFunction fClass;
};

/// The date-time type: days since 1899-12-30 as a double (a property marks it, see PropertyInfo.h).
const TTypeInfo& DateTimeTypeInfo();

namespace type_detail {

template <class V>
struct TObjectHolder {
    using TObject = V;
};
template <class V>
struct TObjectHolder<V*> {
    using TObject = V;
};
template <class V, class D>
struct TObjectHolder<std::unique_ptr<V, D>> {
    using TObject = V;
};
template <class V>
struct TObjectHolder<std::shared_ptr<V>> {
    using TObject = V;
};

template <class V>
concept NamedRecord = std::is_class_v<V> && requires
{
    {
        V::cTypeName
        } -> std::convertible_to<std::wstring_view>;
};

template <class V>
concept NamedInterface = requires
{
    {
        V::cInterfaceName
        } -> std::convertible_to<std::wstring_view>;
};

template <class V>
std::wstring IntegerTypeName()
{
    constexpr bool isSigned = std::is_signed_v<V>;
    switch (sizeof(V)) {
    case 1:
        return isSigned ? L"ShortInt" : L"Byte";
    case 2:
        return isSigned ? L"SmallInt" : L"Word";
    case 4:
        return isSigned ? L"Integer" : L"Cardinal";
    default:
        return isSigned ? L"Int64" : L"UInt64";
    }
}

template <class V>
const TEnumInfo& EnumOf()
{
    return EnumInfo<V>();
}

template <class V>
const TClassInfo& ClassOf()
{
    return ClassInfoOf<V>();
}

} // namespace type_detail

/// The object type behind a holder: T for T, T*, unique_ptr<T> and shared_ptr<T>.
template <class V>
using ObjectTypeOf = typename type_detail::TObjectHolder<std::remove_cv_t<V>>::TObject;

/// Whether V is a persistent class. The plain TStringList is not, and may be known only by its declaration.
template <class V>
inline constexpr bool IsPersistentClass =
    std::conjunction_v<std::negation<std::is_same<TStringList, V>>, std::is_base_of<TPersistent, V>>;
/// Whether V is TStringList or derived from it.
template <class V>
inline constexpr bool IsStringListClass =
    std::disjunction_v<std::is_same<TStringList, V>, std::is_base_of<TStringList, V>>;
/// The list type of integer-list properties.
using TIntegerList = std::vector<int32_t>;
/// Whether V is an integer list or derived from one.
template <class V>
inline constexpr bool IsIntegerListClass =
    std::conjunction_v<std::negation<std::is_same<TStringList, V>>,
                       std::disjunction<std::is_same<TIntegerList, V>, std::is_base_of<TIntegerList, V>>>;

/// Whether an object of class V can be seen as a TPersistent: a persistent class, or an interface whose object
/// may be persistent. A plain string list or integer list cannot.
template <class V>
inline constexpr bool ReachesPersistentObject = std::disjunction_v<
    std::bool_constant<IsPersistentClass<V>>,
    std::conjunction<std::negation<std::bool_constant<IsStringListClass<V>>>,
                     std::negation<std::bool_constant<IsIntegerListClass<V>>>, std::is_polymorphic<V>>>;
/// Whether a holder of V reaches an object: a persistent class, a string or integer list, or an interface by
/// pointer.
template <class V>
inline constexpr bool IsObjectHolder = std::disjunction_v<
    std::bool_constant<IsStringListClass<ObjectTypeOf<V>>>, std::bool_constant<IsIntegerListClass<ObjectTypeOf<V>>>,
    std::bool_constant<IsPersistentClass<ObjectTypeOf<V>>>,
    std::conjunction<std::negation<std::is_same<ObjectTypeOf<V>, V>>, std::is_polymorphic<ObjectTypeOf<V>>>>;

/// Whether values of V (or the objects it holds) can be described.
template <class V>
concept DescribableType = std::is_same_v<V, bool> || std::is_same_v<V, wchar_t> || std::is_integral_v<V> ||
    std::is_floating_point_v<V> || std::is_same_v<V, std::wstring> || DescribedEnum<V> || IsEnumSet<V> ||
    IsObjectHolder<V> || type_detail::NamedRecord<V>;

/// The description of V, made on first use. Holders (pointers, unique_ptr, shared_ptr) describe the object type.
template <DescribableType V>
const TTypeInfo& TypeInfoOf()
{
    using namespace type_detail;
    using TObject = ObjectTypeOf<V>;
    static const TTypeInfo cInfo = [] {
        if constexpr (std::is_same_v<V, bool>)
            return TTypeInfo(TTypeKind::tkBoolean, L"Boolean", 0, 1);
        else if constexpr (std::is_same_v<V, wchar_t>)
            return TTypeInfo(TTypeKind::tkChar, L"Char", 0, 0xFFFF);
        else if constexpr (std::is_integral_v<V>) {
            constexpr bool wide = sizeof(V) > 4;
            const auto max = static_cast<int64_t>(
                std::min<uint64_t>(std::numeric_limits<V>::max(), std::numeric_limits<int64_t>::max()));
            return TTypeInfo(wide ? TTypeKind::tkInt64 : TTypeKind::tkInteger, IntegerTypeName<V>(),
                             static_cast<int64_t>(std::numeric_limits<V>::min()), max);
        } else if constexpr (std::is_floating_point_v<V>)
            return TTypeInfo(TTypeKind::tkFloat, sizeof(V) == 4 ? L"Single" : L"Double");
        else if constexpr (std::is_same_v<V, std::wstring>)
            return TTypeInfo(TTypeKind::tkString, L"string");
        else if constexpr (DescribedEnum<V>)
            return TTypeInfo(TTypeKind::tkEnumeration, std::wstring(EnumTypeName<V>()), 0,
                             static_cast<int64_t>(EnumCount<V>()) - 1, &EnumOf<V>);
        else if constexpr (IsEnumSet<V>)
            return TTypeInfo(TTypeKind::tkSet, L"set of " + std::wstring(EnumTypeName<typename V::TElement>()), 0, 0,
                             &EnumOf<typename V::TElement>);
        else if constexpr (std::is_same_v<TStringList, TObject>)
            return TTypeInfo(TTypeKind::tkStringList, L"TStringList");
        else if constexpr (IsStringListClass<TObject>) {
            if constexpr (IsPersistentClass<TObject>)
                return TTypeInfo(TTypeKind::tkStringList, std::wstring(TObject::cClassName), 0, 0, nullptr,
                                 &ClassOf<TObject>);
            else
                return TTypeInfo(TTypeKind::tkStringList, L"TStringList");
        } else if constexpr (IsIntegerListClass<TObject>) {
            if constexpr (IsPersistentClass<TObject>)
                return TTypeInfo(TTypeKind::tkIntegerList, std::wstring(TObject::cClassName), 0, 0, nullptr,
                                 &ClassOf<TObject>);
            else
                return TTypeInfo(TTypeKind::tkIntegerList, L"TList");
        } else if constexpr (IsPersistentClass<TObject>)
            return TTypeInfo(std::is_base_of_v<TCollection, TObject> ? TTypeKind::tkCollection : TTypeKind::tkClass,
                             std::wstring(TObject::cClassName), 0, 0, nullptr, &ClassOf<TObject>);
        else if constexpr (!std::is_same_v<TObject, V> && std::is_polymorphic_v<TObject>) {
            if constexpr (NamedInterface<TObject>)
                return TTypeInfo(TTypeKind::tkInterface, std::wstring(TObject::cInterfaceName));
            else
                return TTypeInfo(TTypeKind::tkInterface, L"IInterface");
        } else
            return TTypeInfo(TTypeKind::tkRecord, std::wstring(V::cTypeName));
    }();
    return cInfo;
}

} // namespace zub
