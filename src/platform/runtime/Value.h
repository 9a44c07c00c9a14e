// A typed value: a type description and a payload, as properties are read and written generically. Conversions
// between kinds follow one table (Value.cpp); a value that does not convert raises EConvertError, a number out of
// the target's range ERangeError.
#pragma once

#include "platform/runtime/TypeInfo.h"

#include <any>
#include <variant>

namespace zub {

class TValue {
public:
    /// The empty value; it converts to 0, False, an empty text, an empty set and a null object.
    TValue() noexcept = default;
    template <DescribableType V>
    TValue(const V& pValue) : TValue(From(pValue))
    {
    }
    TValue(const wchar_t* pText) : TValue(std::wstring(pText)) {}
    TValue(std::wstring_view pText) : TValue(std::wstring(pText)) {}

    template <DescribableType V>
    static TValue From(const V& pValue);
    /// An integer, character, Boolean or enumeration value of that type; the ordinal is range-checked.
    static TValue FromOrdinal(const TTypeInfo& pType, int64_t pOrdinal);
    /// A float or date-time value of that type.
    static TValue FromFloat(const TTypeInfo& pType, double pValue);
    static TValue FromDateTime(double pValue) { return FromFloat(DateTimeTypeInfo(), pValue); }
    static TValue FromString(std::wstring pText);
    /// A set of that type; bits without a member raise ERangeError.
    static TValue FromSet(const TTypeInfo& pType, uint64_t pMask);
    /// An object reference (not owned), possibly null, of a class, collection, string-list or interface type.
    static TValue FromObject(const TTypeInfo& pType, TPersistent* pObject);
    template <type_detail::NamedRecord R>
    static TValue FromRecord(R pRecord)
    {
        TValue value;
        value.fType = &TypeInfoOf<R>();
        value.fData = std::any(std::move(pRecord));
        return value;
    }

    bool IsEmpty() const noexcept { return fType == nullptr; }
    TTypeKind Kind() const noexcept { return fType ? fType->Kind() : TTypeKind::tkUnknown; }
    /// nullptr for the empty value.
    const TTypeInfo* TypeInfo() const noexcept { return fType; }

    /// This value as a value of pType, by the conversion table.
    TValue ConvertTo(const TTypeInfo& pType) const;
    /// The payload as V, converted as ConvertTo does.
    template <DescribableType V>
    V As() const;

    int32_t AsInteger() const { return As<int32_t>(); }
    int64_t AsInt64() const { return As<int64_t>(); }
    double AsFloat() const { return As<double>(); }
    bool AsBoolean() const { return As<bool>(); }
    std::wstring AsString() const { return ToString(); }
    /// The ordinal of an integer, character, Boolean or enumeration value; EConvertError for other kinds.
    int64_t AsOrdinal() const;
    /// The bit mask of a set value; EConvertError for other kinds.
    uint64_t AsSetMask() const;
    /// The object of an object value (also null); EConvertError for other kinds.
    TPersistent* AsObject() const;
    template <type_detail::NamedRecord R>
    const R& AsRecord() const
    {
        if (fType != &TypeInfoOf<R>())
            RaiseCannotConvert(TypeInfoOf<R>());
        return *std::any_cast<R>(&std::get<std::any>(fData));
    }

    /// The value's own text: decimal numbers, up to 15 significant digits with ".", "True"/"False", member names,
    /// "[a,b]" for sets, "yyyy-mm-dd hh:nn:ss" for date-times, an object's ToString ("nil" when null), a record's
    /// type name, and '' for the empty value.
    std::wstring ToString() const;

    /// Same type and same payload (objects by identity).
    bool operator==(const TValue& pOther) const;

private:
    [[noreturn]] void RaiseCannotConvert(const TTypeInfo& pType) const;
    int64_t OrdinalFor(const TTypeInfo& pType) const;
    double FloatFor(const TTypeInfo& pType) const;
    uint64_t MaskFor(const TTypeInfo& pType) const;

    const TTypeInfo* fType = nullptr;
    std::variant<std::monostate, int64_t, double, std::wstring, TPersistent*, std::any> fData;
};

template <DescribableType V>
TValue TValue::From(const V& pValue)
{
    const TTypeInfo& type = TypeInfoOf<V>();
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, wchar_t> || std::is_integral_v<V> || DescribedEnum<V>)
        return FromOrdinal(type, static_cast<int64_t>(pValue));
    else if constexpr (std::is_floating_point_v<V>)
        return FromFloat(type, static_cast<double>(pValue));
    else if constexpr (std::is_same_v<V, std::wstring>)
        return FromString(pValue);
    else if constexpr (IsEnumSet<V>)
        return FromSet(type, pValue.Mask());
    else if constexpr (type_detail::NamedRecord<V> && !IsPersistentClass<V>)
        return FromRecord(pValue);
    else if constexpr (!ReachesPersistentObject<ObjectTypeOf<V>>)
        static_assert(sizeof(V) == 0, "a plain list is reached through TPropertyInfo::GetStrings or GetIntegers");
    else if constexpr (std::is_pointer_v<V>) {
        if constexpr (IsPersistentClass<ObjectTypeOf<V>>)
            return FromObject(type, const_cast<TPersistent*>(static_cast<const TPersistent*>(pValue)));
        else
            return FromObject(type, dynamic_cast<TPersistent*>(pValue));
    } else if constexpr (IsPersistentClass<V>)
        return FromObject(type, const_cast<V*>(&pValue));
    else
        return FromObject(type, dynamic_cast<TPersistent*>(pValue.get()));
}

template <DescribableType V>
V TValue::As() const
{
    const TTypeInfo& type = TypeInfoOf<V>();
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, wchar_t> || std::is_integral_v<V> || DescribedEnum<V>)
        return static_cast<V>(OrdinalFor(type));
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(FloatFor(type));
    else if constexpr (std::is_same_v<V, std::wstring>)
        return ToString();
    else if constexpr (IsEnumSet<V>)
        return V::FromMask(MaskFor(type));
    else if constexpr (std::is_pointer_v<V> && IsPersistentClass<ObjectTypeOf<V>>)
        return dynamic_cast<V>(ConvertTo(type).AsObject());
    else if constexpr (type_detail::NamedRecord<V> && !IsPersistentClass<V>)
        return AsRecord<V>();
    else
        static_assert(sizeof(V) == 0, "values of this type are read as pointers");
}

} // namespace zub
