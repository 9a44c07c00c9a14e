// One published (or public) property of a persistent class and the static table of a class's properties. Fields
// stay plain C++; the table describes them with member pointers or getter and setter pairs:
//
//     const TPropertyTable& TMediaSettings::Properties()
//     {
//         static const TPropertyTable table{
//             Property<&TMediaSettings::fIncludeHeader>(L"IncludeHeader"),
//             Property<&TMediaSettings::fUseHyperLinks>(L"UseHyperLinks").Default(hetClickableAndColorized),
//             Property<&TMediaSettings::ListSeparator, &TMediaSettings::SetListSeparator>(L"ListSeparator")
//                 .PublicOnly(),
//         };
//         return table;
//     }
//
// A reader is a field, a const getter or a function taking the object; a writer is a field, a setter or a function
// taking the object and the value. The type is deduced from them (TypeInfo.h). Objects are reached through fields
// held by value, raw pointers, unique_ptr or shared_ptr (also of interfaces whose object is persistent).
#pragma once

#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/Value.h"

#include <initializer_list>
#include <span>
#include <vector>

namespace zub {

/// The marks that change how a property is stored. A path marks a text whose stored form uses special-folder
/// markers; a read-only path is expanded on reading only; an encrypted text is stored scrambled under the key; a
/// deprecated property is read but no longer written; a public-only property is reached by name but never stored.
enum class TPropertyFlag : uint8_t { pfPath, pfPathReadOnly, pfEncrypted, pfDeprecated, pfPublicOnly };
ZUB_ENUM_INFO(TPropertyFlag, pfPath, pfPathReadOnly, pfEncrypted, pfDeprecated, pfPublicOnly)
using TPropertyFlags = TEnumSet<TPropertyFlag>;

class TPropertyInfo {
public:
    using TGetter = TValue (*)(const TPersistent&);
    /// Receives a value already converted to the property's type.
    using TSetter = void (*)(TPersistent&, const TValue&);
    using TObjectGetter = TPersistent* (*)(TPersistent&);
    using TObjectSetter = void (*)(TPersistent&, std::unique_ptr<TPersistent>);
    using TStringsGetter = TStringList* (*)(TPersistent&);
    using TIntegersGetter = TIntegerList* (*)(TPersistent&);

    struct TAccess {
        TGetter fGet = nullptr;
        TSetter fSet = nullptr;
        TObjectGetter fGetObject = nullptr;
        TObjectSetter fSetObject = nullptr;
        TStringsGetter fGetStrings = nullptr;
        TIntegersGetter fGetIntegers = nullptr;
    };

    /// pName must outlive the entry: tables give literals.
    TPropertyInfo(std::wstring_view pName, const TTypeInfo& pType, TAccess pAccess);

    std::wstring_view Name() const noexcept { return fName; }
    const TTypeInfo& Type() const noexcept { return *fType; }
    TTypeKind Kind() const noexcept { return fType->Kind(); }

    bool IsReadable() const noexcept
    {
        return fAccess.fGet || fAccess.fGetObject || fAccess.fGetStrings || fAccess.fGetIntegers;
    }
    /// Whether GetObject can reach a persistent object (class, collection, interface and persistent string lists).
    bool HoldsObject() const noexcept { return fAccess.fGetObject != nullptr; }
    bool IsWritable() const noexcept { return fAccess.fSet || fAccess.fSetObject; }
    /// Whether the property takes part in storing and copying (everything not marked public-only).
    bool IsPublished() const noexcept { return !fFlags.Contains(TPropertyFlag::pfPublicOnly); }
    /// The stored specifier: False for a published property that is never written to a store.
    bool IsStored() const noexcept { return fStored; }
    /// The stored specifier evaluated for pObject: also False where the class's predicate (StoredIf) says so.
    bool IsStored(const TPersistent& pObject) const { return fStored && (!fStoredIf || fStoredIf(pObject)); }
    bool Has(TPropertyFlag pFlag) const noexcept { return fFlags.Contains(pFlag); }
    TPropertyFlags Flags() const noexcept { return fFlags; }
    /// The key of an encrypted property.
    uint32_t EncryptionKey() const noexcept { return fEncryptionKey; }
    /// The declared default, when the table gives one.
    const std::optional<TValue>& DefaultValue() const noexcept { return fDefault; }

    /// The value; object properties give their object (not owned). Raises EPropertyError when not readable.
    TValue GetValue(const TPersistent& pObject) const;
    /// Converts pValue to the property's type (EConvertError, ERangeError) and writes it. Object properties that
    /// own their object take only a null value here (SetObject hands over ownership). Raises EPropertyError when
    /// the property cannot be written.
    void SetValue(TPersistent& pObject, const TValue& pValue) const;
    /// The object an object property holds, or nullptr. For interfaces, the persistent object behind it.
    TPersistent* GetObject(TPersistent& pObject) const;
    /// Hands pValue (or null) to an object property that owns its object. Raises EPropertyError when the property
    /// holds no owned object, and EConvertError when pValue is not of the declared class.
    void SetObject(TPersistent& pObject, std::unique_ptr<TPersistent> pValue) const;
    /// The string list of a string-list property, or nullptr.
    TStringList* GetStrings(TPersistent& pObject) const;
    /// The list of an integer-list property, or nullptr.
    TIntegerList* GetIntegers(TPersistent& pObject) const;

    /// Table modifiers; each gives the entry back with the change.
    TPropertyInfo Default(const TValue& pValue) &&;
    TPropertyInfo Path() && { return std::move(*this).Mark(TPropertyFlag::pfPath); }
    TPropertyInfo PathReadOnly() && { return std::move(*this).Mark(TPropertyFlag::pfPathReadOnly); }
    TPropertyInfo Encrypted(uint32_t pKey) &&;
    TPropertyInfo Deprecated() && { return std::move(*this).Mark(TPropertyFlag::pfDeprecated); }
    TPropertyInfo PublicOnly() && { return std::move(*this).Mark(TPropertyFlag::pfPublicOnly); }
    TPropertyInfo NotStored() &&;
    /// Stored only while the const member predicate P of the object's class answers True.
    template <auto P>
    TPropertyInfo StoredIf() &&;
    /// Marks a double property as a date-time.
    TPropertyInfo AsDateTime() &&;

private:
    TPropertyInfo Mark(TPropertyFlag pFlag) &&;
    [[noreturn]] void Raise(std::wstring_view pWhat) const;

    std::wstring_view fName;
    const TTypeInfo* fType;
    TAccess fAccess;
    TPropertyFlags fFlags;
    bool fStored = true;
    bool (*fStoredIf)(const TPersistent&) = nullptr;
    uint32_t fEncryptionKey = 0;
    std::optional<TValue> fDefault;
};

/// The properties one class declares, in declaration order. Names are unique within a table (ignoring case).
class TPropertyTable {
public:
    TPropertyTable(std::initializer_list<TPropertyInfo> pEntries);
    std::span<const TPropertyInfo> Entries() const noexcept { return fEntries; }
    /// The entry of that name, compared ignoring ASCII case, or nullptr.
    const TPropertyInfo* Find(std::wstring_view pName) const noexcept;

private:
    std::vector<TPropertyInfo> fEntries;
};

namespace property_detail {

enum class TForm { fNone, fField, fGetter, fMutableGetter, fSetter, fFreeGetter, fFreeSetter };

/// The property type of a getter's result or a setter's parameter: a text may travel as a view.
template <class A>
using TParameterType =
    std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::wstring_view>, std::wstring, std::remove_cvref_t<A>>;

template <class P>
struct TMember;

template <>
struct TMember<std::nullptr_t> {
    using TClass = void;
    using TType = void;
    static constexpr TForm cForm = TForm::fNone;
};

template <class T, class V>
requires(!std::is_function_v<V>) struct TMember<V T::*> {
    using TClass = T;
    using TType = V;
    static constexpr TForm cForm = TForm::fField;
};
template <class T, class R>
struct TMember<R (T::*)() const> {
    using TClass = T;
    using TType = TParameterType<R>;
    static constexpr TForm cForm = TForm::fGetter;
};
template <class T, class R>
struct TMember<R (T::*)() const noexcept> : TMember<R (T::*)() const> {
};
template <class T, class R>
struct TMember<R (T::*)()> {
    using TClass = T;
    using TType = TParameterType<R>;
    static constexpr TForm cForm = TForm::fMutableGetter;
};
template <class T, class R>
struct TMember<R (T::*)() noexcept> : TMember<R (T::*)()> {
};
template <class T, class A>
struct TMember<void (T::*)(A)> {
    using TClass = T;
    using TType = TParameterType<A>;
    static constexpr TForm cForm = TForm::fSetter;
};
template <class T, class A>
struct TMember<void (T::*)(A) noexcept> : TMember<void (T::*)(A)> {
};
template <class T, class R>
struct TMember<R (*)(const T&)> {
    using TClass = T;
    using TType = TParameterType<R>;
    static constexpr TForm cForm = TForm::fFreeGetter;
};
template <class T, class R>
struct TMember<R (*)(const T&) noexcept> : TMember<R (*)(const T&)> {
};
template <class T, class A>
struct TMember<void (*)(T&, A)> {
    using TClass = T;
    using TType = TParameterType<A>;
    static constexpr TForm cForm = TForm::fFreeSetter;
};
template <class T, class A>
struct TMember<void (*)(T&, A) noexcept> : TMember<void (*)(T&, A)> {
};

template <auto M>
using TMemberOf = TMember<decltype(M)>;

template <auto M>
constexpr bool IsReader = TMemberOf<M>::cForm == TForm::fField || TMemberOf<M>::cForm == TForm::fGetter ||
                          TMemberOf<M>::cForm == TForm::fMutableGetter || TMemberOf<M>::cForm == TForm::fFreeGetter;

template <auto M>
constexpr bool IsWriter = TMemberOf<M>::cForm == TForm::fField || TMemberOf<M>::cForm == TForm::fSetter ||
                          TMemberOf<M>::cForm == TForm::fFreeSetter;

template <class T>
constexpr bool IsUniquePtr = false;
template <class T, class D>
constexpr bool IsUniquePtr<std::unique_ptr<T, D>> = true;
template <class T>
constexpr bool IsSharedPtr = false;
template <class T>
constexpr bool IsSharedPtr<std::shared_ptr<T>> = true;

/// What the reader yields, as a reference where the reader gives one.
template <auto M, class T>
decltype(auto) Read(T& pObject)
{
    constexpr TForm form = TMemberOf<M>::cForm;
    if constexpr (form == TForm::fField)
        return (pObject.*M);
    else if constexpr (form == TForm::fGetter || form == TForm::fMutableGetter)
        return (pObject.*M)();
    else
        return M(pObject);
}

template <auto M, class T, class V>
void Write(T& pObject, V&& pValue)
{
    constexpr TForm form = TMemberOf<M>::cForm;
    if constexpr (form == TForm::fField)
        pObject.*M = std::forward<V>(pValue);
    else if constexpr (form == TForm::fSetter)
        (pObject.*M)(std::forward<V>(pValue));
    else
        M(pObject, std::forward<V>(pValue));
}

template <class TObject>
TPersistent* AsPersistent(TObject* pObject)
{
    if constexpr (IsPersistentClass<std::remove_cv_t<TObject>>)
        return const_cast<std::remove_cv_t<TObject>*>(pObject);
    else
        return dynamic_cast<TPersistent*>(const_cast<std::remove_cv_t<TObject>*>(pObject));
}

/// The object a reader yields: the held object, the pointee, or the object itself.
template <auto M, class T>
auto* ObjectOf(T& pObject)
{
    auto&& held = Read<M>(pObject);
    using THeld = std::remove_cvref_t<decltype(held)>;
    if constexpr (std::is_pointer_v<THeld>)
        return held;
    else if constexpr (IsUniquePtr<THeld> || IsSharedPtr<THeld>)
        return held.get();
    else {
        static_assert(std::is_lvalue_reference_v<decltype(held)>, "an object property reads a reference");
        return &held;
    }
}

[[noreturn]] void RaiseForeignObject(const TPersistent& pObject, std::wstring_view pClassName);

/// The object as the class the member belongs to; EPropertyError for an object of another class.
template <class T, class TObject>
auto& Self(TObject& pObject)
{
    using TTarget = std::conditional_t<std::is_const_v<TObject>, const T, T>;
    auto* self = dynamic_cast<TTarget*>(&pObject);
    if (!self)
        RaiseForeignObject(pObject, T::cClassName);
    return *self;
}

template <class TDeclared>
TDeclared* Downcast(TPersistent* pValue)
{
    if (!pValue)
        return nullptr;
    auto* typed = dynamic_cast<TDeclared*>(pValue);
    if (!typed)
        throw EConvertError(L"Invalid class typecast: " + std::wstring(pValue->ClassName()) + L" is no " +
                            TypeInfoOf<TDeclared*>().Name());
    return typed;
}

template <auto R, auto W>
TPropertyInfo::TAccess MakeAccess()
{
    using TReaderInfo = std::conditional_t<IsReader<R>, TMemberOf<R>, TMemberOf<W>>;
    using T = typename TReaderInfo::TClass;
    using V = typename TReaderInfo::TType;
    using TObject = ObjectTypeOf<V>;
    constexpr bool isObject = IsObjectHolder<V>;
    constexpr bool heldByValue = std::is_same_v<TObject, V>;
    constexpr bool hasReader = IsReader<R>;
    // An object held by value is filled in place, never replaced.
    constexpr bool hasWriter = !std::is_same_v<decltype(W), std::nullptr_t> && !(isObject && heldByValue);
    if constexpr (hasWriter) {
        static_assert(IsWriter<W>, "the second member must be a field or a setter");
        static_assert(std::is_same_v<typename TMemberOf<W>::TType, V>, "reader and writer must agree on the type");
        static_assert(std::is_base_of_v<typename TMemberOf<W>::TClass, T> ||
                          std::is_base_of_v<T, typename TMemberOf<W>::TClass>,
                      "reader and writer must belong to one class");
    }
    using TWriterClass = std::conditional_t<hasWriter, typename TMemberOf<W>::TClass, T>;

    TPropertyInfo::TAccess access;
    if constexpr (isObject) {
        if constexpr (hasReader) {
            if constexpr (ReachesPersistentObject<TObject>)
                access.fGetObject = [](TPersistent& pObject) -> TPersistent* {
                    return AsPersistent(ObjectOf<R>(Self<T>(pObject)));
                };
            if constexpr (IsStringListClass<TObject>)
                access.fGetStrings = [](TPersistent& pObject) -> TStringList* { return ObjectOf<R>(Self<T>(pObject)); };
            if constexpr (IsIntegerListClass<TObject>)
                access.fGetIntegers = [](TPersistent& pObject) -> TIntegerList* {
                    return ObjectOf<R>(Self<T>(pObject));
                };
        }
        if constexpr (hasWriter && ReachesPersistentObject<TObject> && (IsUniquePtr<V> || IsSharedPtr<V>))
            access.fSetObject = [](TPersistent& pObject, std::unique_ptr<TPersistent> pValue) {
                TObject* typed = Downcast<TObject>(pValue.get()); // raises while the argument still owns it
                if constexpr (IsUniquePtr<V>) {
                    V owned(typed);
                    (void)pValue.release(); // owned holds it now
                    Write<W>(Self<TWriterClass>(pObject), std::move(owned));
                } else {
                    const std::shared_ptr<TPersistent> owner(std::move(pValue));
                    Write<W>(Self<TWriterClass>(pObject), V(owner, typed));
                }
            };
        if constexpr (!hasWriter || !ReachesPersistentObject<TObject>) {
            // A plain string list or integer list is filled in place through GetStrings or GetIntegers.
        } else if constexpr (std::is_pointer_v<V>)
            access.fSet = [](TPersistent& pObject, const TValue& pValue) {
                Write<W>(Self<TWriterClass>(pObject), Downcast<TObject>(pValue.AsObject()));
            };
        else
            access.fSet = [](TPersistent& pObject, const TValue& pValue) {
                if (pValue.AsObject())
                    throw EPropertyError(L"The property owns its object: hand a new one over with SetObject");
                Write<W>(Self<TWriterClass>(pObject), V());
            };
    } else {
        if constexpr (hasReader)
            access.fGet = [](const TPersistent& pObject) {
                return TValue::From<V>(V(Read<R>(const_cast<T&>(Self<T>(pObject)))));
            };
        if constexpr (hasWriter)
            access.fSet = [](TPersistent& pObject, const TValue& pValue) {
                Write<W>(Self<TWriterClass>(pObject), pValue.As<V>());
            };
    }
    return access;
}

} // namespace property_detail

template <auto P>
TPropertyInfo TPropertyInfo::StoredIf() &&
{
    using TPredicate = property_detail::TMemberOf<P>;
    static_assert(TPredicate::cForm == property_detail::TForm::fGetter &&
                      std::is_same_v<typename TPredicate::TType, bool>,
                  "a stored predicate is a const member function answering bool");
    fStoredIf = [](const TPersistent& pObject) {
        return (property_detail::Self<typename TPredicate::TClass>(pObject).*P)();
    };
    return std::move(*this);
}

/// A table entry: Property<&T::fField>, Property<&T::Getter, &T::Setter>, Property<&T::fField, &T::Setter>, or a
/// reader or writer alone.
template <auto R, auto W = nullptr>
TPropertyInfo Property(std::wstring_view pName)
{
    using namespace property_detail;
    constexpr bool readerFirst = IsReader<R>;
    using TFirst = TMemberOf<R>;
    if constexpr (readerFirst && std::is_same_v<decltype(W), std::nullptr_t> &&
                  TFirst::cForm == property_detail::TForm::fField) {
        // A field alone is read and written.
        using V = typename TFirst::TType;
        return TPropertyInfo(pName, TypeInfoOf<V>(), MakeAccess<R, R>());
    } else if constexpr (readerFirst) {
        return TPropertyInfo(pName, TypeInfoOf<typename TFirst::TType>(), MakeAccess<R, W>());
    } else {
        static_assert(std::is_same_v<decltype(W), std::nullptr_t>, "give the reader first");
        return TPropertyInfo(pName, TypeInfoOf<typename TFirst::TType>(), MakeAccess<nullptr, R>());
    }
}

/// A field that is only read (an owned object held by value, or a value with no writer).
template <auto R>
TPropertyInfo ReadOnlyProperty(std::wstring_view pName)
{
    using namespace property_detail;
    using TFirst = TMemberOf<R>;
    return TPropertyInfo(pName, TypeInfoOf<typename TFirst::TType>(), MakeAccess<R, nullptr>());
}

} // namespace zub
