// The root of the classes whose published properties are stored, copied and reached by name, with the description
// of each such class: its stated name, its base, its property table and, when it can be made from nothing, a
// factory. A stored class declares itself with ZUB_PERSISTENT and lists its properties in a static table:
//
//     class TMediaSettings : public TPersistent {
//         ZUB_PERSISTENT(TMediaSettings, TPersistent)
//     public:
//         static const TPropertyTable& Properties();   // defined beside the class, see PropertyInfo.h
//     private:
//         bool fIncludeHeader = true;
//     };
//
// Classes that are made by name (when a stored section names its class) are registered explicitly at start-up
// with TClassRegistry::Register.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace zub {

class TPersistent;
class TPropertyTable;

/// The description of one persistent class. There is one per class, made on first use; compare them by address.
class TClassInfo {
public:
    using TPropertiesFunction = const TPropertyTable& (*)();
    using TFactory = std::unique_ptr<TPersistent> (*)();

    TClassInfo(std::wstring_view pName, const TClassInfo* pParent, TPropertiesFunction pOwnProperties,
               TFactory pFactory) noexcept;
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    /// The class name as it is stored and shown, e.g. "TMediaSettings".
    std::wstring_view Name() const noexcept { return fName; }
    const TClassInfo* Parent() const noexcept { return fParent; }
    /// This class or one derived from it ("descends from"); exact identity is address equality.
    bool InheritsFrom(const TClassInfo& pAncestor) const noexcept;
    /// The properties the class itself declares; those of its bases are in the parents' tables.
    const TPropertyTable& OwnProperties() const { return fOwnProperties(); }

    /// Whether Create can make an instance (the class is concrete and default-constructible).
    bool IsCreatable() const noexcept { return fFactory != nullptr; }
    /// A new default instance; raises EClassError for a class that is not creatable.
    std::unique_ptr<TPersistent> Create() const;

private:
    std::wstring_view fName;
    const TClassInfo* fParent;
    TPropertiesFunction fOwnProperties;
    TFactory fFactory;
};

template <class T>
const TClassInfo& ClassInfoOf();

/// The base of stored classes. Copies nothing by itself; Assign is for descendants that know their sources.
class TPersistent {
public:
    using TSelf = TPersistent;
    static constexpr std::wstring_view cClassName = L"TPersistent";

    TPersistent() = default;
    virtual ~TPersistent() = default;

    /// The description of the object's own (most derived) class.
    virtual const TClassInfo& ClassType() const;
    std::wstring_view ClassName() const { return ClassType().Name(); }
    bool InheritsFrom(const TClassInfo& pClass) const { return ClassType().InheritsFrom(pClass); }
    template <class T>
    bool InheritsFrom() const
    {
        return InheritsFrom(ClassInfoOf<T>());
    }
    /// The object's text for messages; the class name unless a class says more.
    virtual std::wstring ToString() const;

    /// Copies pSource into this object. The base asks the source to copy itself (AssignTo), which fails with
    /// EConvertError "Cannot assign a <source class> to a <target class>." unless a descendant knows the pair.
    virtual void Assign(const TPersistent& pSource);

    /// No published properties of its own.
    static const TPropertyTable& Properties();

protected:
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
    virtual void AssignTo(TPersistent& pTarget) const;
};

namespace persistent_detail {

template <class T>
std::unique_ptr<TPersistent> Make()
{
    return std::make_unique<T>();
}

template <class T>
const TClassInfo* ParentOf()
{
    if constexpr (std::is_same_v<T, TPersistent>)
        return nullptr;
    else
        return &ClassInfoOf<typename T::TInherited>();
}

template <class T>
const TPropertyTable& OwnPropertiesOf()
{
    return T::Properties();
}

const TPropertyTable& EmptyTable();

template <class T>
constexpr TClassInfo::TFactory FactoryOf()
{
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return &Make<T>;
    else
        return nullptr;
}

template <class T>
const TPropertyTable& NoOwnProperties()
{
    return EmptyTable();
}

} // namespace persistent_detail

/// The description of T, made on the first call. T must derive TPersistent and declare itself with ZUB_PERSISTENT.
template <class T>
const TClassInfo& ClassInfoOf()
{
    static_assert(std::is_base_of_v<TPersistent, T>, "a persistent class derives TPersistent");
    static_assert(std::is_same_v<typename T::TSelf, T>, "a persistent class declares itself with ZUB_PERSISTENT");
    constexpr bool ownTable = [] {
        if constexpr (std::is_same_v<T, TPersistent>)
            return true;
        else
            return &T::Properties != &T::TInherited::Properties;
    }();
    static const TClassInfo cInfo(T::cClassName, persistent_detail::ParentOf<T>(),
                                  ownTable ? &persistent_detail::OwnPropertiesOf<T>
                                           : &persistent_detail::NoOwnProperties<T>,
                                  persistent_detail::FactoryOf<T>());
    return cInfo;
}

/// The process-wide registry of classes that can be made by name. Registration happens at start-up, in the order
/// the start-up list gives; look-ups are safe from any thread.
class TClassRegistry {
public:
    /// Registers a creatable class under its name; registering the same class twice is harmless, another class
    /// under a name already taken raises EClassError, and so does a class that is not creatable.
    static void Register(const TClassInfo& pClass);
    template <class T>
    static void Register()
    {
        Register(ClassInfoOf<T>());
    }
    static void Unregister(const TClassInfo& pClass);
    /// The class of that name (compared ignoring ASCII case), or nullptr.
    static const TClassInfo* Find(std::wstring_view pName) noexcept;
    /// As Find, raising EClassNotFound ("Class %s not found") when there is none.
    static const TClassInfo& Get(std::wstring_view pName);
    /// The class of that name when it is pDeclared or descends from it; nullptr otherwise.
    static const TClassInfo* FindDerived(std::wstring_view pName, const TClassInfo& pDeclared) noexcept;
};

} // namespace zub

/// Declares a persistent class: its stated name, its persistent base and its description. Put it first in the body.
#define ZUB_PERSISTENT(Name, Base)                                                                                     \
public:                                                                                                                \
    using TSelf = Name;                                                                                                \
    using TInherited = Base;                                                                                           \
    static constexpr std::wstring_view cClassName = L## #Name;                                                         \
    const ::zub::TClassInfo& ClassType() const override                                                                \
    {                                                                                                                  \
        static_assert(std::is_base_of_v<Base, Name> && std::is_same_v<typename Base::TSelf, Base>,                     \
                      "the base named is the nearest persistent class");                                               \
        return ::zub::ClassInfoOf<Name>();                                                                             \
    }                                                                                                                  \
                                                                                                                       \
private:
