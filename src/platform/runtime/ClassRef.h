// A class named at run time, as a filter: "exactly this class" or "this class or one derived from it".
#pragma once

#include <typeinfo>

namespace zub {

/// Names a class derived from TBase (or TBase itself); empty names none and matches everything. Used where callers
/// pick objects by class, such as work items to cancel.
template <class TBase>
class TClassRef {
public:
    constexpr TClassRef() noexcept = default;

    template <class T>
    static TClassRef Of() noexcept
    {
        static_assert(std::is_base_of_v<TBase, T> && std::is_polymorphic_v<TBase>);
        return TClassRef(&typeid(T), [](const TBase& pObject) { return dynamic_cast<const T*>(&pObject) != nullptr; });
    }

    bool Empty() const noexcept { return fType == nullptr; }
    explicit operator bool() const noexcept { return !Empty(); }

    /// Whether pObject is of the named class or derived from it; always true when empty.
    bool Matches(const TBase& pObject) const { return Empty() || fDescends(pObject); }
    /// Whether pObject's own class is the named class, not one derived from it; always true when empty.
    bool MatchesExactly(const TBase& pObject) const noexcept { return Empty() || typeid(pObject) == *fType; }

    friend bool operator==(const TClassRef& pLeft, const TClassRef& pRight) noexcept
    {
        return pLeft.fType == pRight.fType || (pLeft.fType && pRight.fType && *pLeft.fType == *pRight.fType);
    }

private:
    using TDescends = bool (*)(const TBase&);
    constexpr TClassRef(const std::type_info* pType, TDescends pDescends) noexcept : fType(pType), fDescends(pDescends)
    {
    }

    const std::type_info* fType = nullptr;
    TDescends fDescends = nullptr;
};

} // namespace zub
