#include "platform/runtime/Persistent.h"

#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

namespace zub {

using namespace type_text;

namespace {

/// The registered classes; written at start-up, read from any thread.
struct TRegistry {
    SRWLOCK fLock = SRWLOCK_INIT;
    std::vector<const TClassInfo*> fClasses;
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

const TClassInfo* FindLocked(const TRegistry& pRegistry, std::wstring_view pName) noexcept
{
    for (const TClassInfo* info : pRegistry.fClasses)
        if (SameText(info->Name(), pName))
            return info;
    return nullptr;
}

} // namespace

TClassInfo::TClassInfo(std::wstring_view pName, const TClassInfo* pParent, TPropertiesFunction pOwnProperties,
                       TFactory pFactory) noexcept
    : fName(pName), fParent(pParent), fOwnProperties(pOwnProperties), fFactory(pFactory)
{
}

bool TClassInfo::InheritsFrom(const TClassInfo& pAncestor) const noexcept
{
    for (const TClassInfo* info = this; info; info = info->fParent)
        if (info == &pAncestor)
            return true;
    return false;
}

std::unique_ptr<TPersistent> TClassInfo::Create() const
{
    if (!fFactory)
        throw EClassError(L"Class " + std::wstring(fName) + L" cannot be created without arguments");
    return fFactory();
}

const TClassInfo& TPersistent::ClassType() const
{
    return ClassInfoOf<TPersistent>();
}

std::wstring TPersistent::ToString() const
{
    return std::wstring(ClassName());
}

void TPersistent::Assign(const TPersistent& pSource)
{
    pSource.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& pTarget) const
{
    throw EConvertError(L"Cannot assign a " + std::wstring(ClassName()) + L" to a " +
                        std::wstring(pTarget.ClassName()) + L".");
}

const TPropertyTable& TPersistent::Properties()
{
    return persistent_detail::EmptyTable();
}

const TPropertyTable& persistent_detail::EmptyTable()
{
    static const TPropertyTable table({});
    return table;
}

void TClassRegistry::Register(const TClassInfo& pClass)
{
    if (!pClass.IsCreatable())
        throw EClassError(L"Class " + std::wstring(pClass.Name()) + L" cannot be registered: it is not creatable");
    TRegistry& registry = Registry();
    AcquireSRWLockExclusive(&registry.fLock);
    const TScopeGuard unlock([&] { ReleaseSRWLockExclusive(&registry.fLock); });
    if (const TClassInfo* known = FindLocked(registry, pClass.Name())) {
        if (known == &pClass)
            return;
        throw EClassError(L"A class named " + std::wstring(pClass.Name()) + L" is already registered");
    }
    registry.fClasses.push_back(&pClass);
}

void TClassRegistry::Unregister(const TClassInfo& pClass)
{
    TRegistry& registry = Registry();
    AcquireSRWLockExclusive(&registry.fLock);
    const TScopeGuard unlock([&] { ReleaseSRWLockExclusive(&registry.fLock); });
    std::erase(registry.fClasses, &pClass);
}

const TClassInfo* TClassRegistry::Find(std::wstring_view pName) noexcept
{
    TRegistry& registry = Registry();
    AcquireSRWLockShared(&registry.fLock);
    const TScopeGuard unlock([&] { ReleaseSRWLockShared(&registry.fLock); });
    return FindLocked(registry, pName);
}

const TClassInfo& TClassRegistry::Get(std::wstring_view pName)
{
    if (const TClassInfo* info = Find(pName))
        return *info;
    throw EClassNotFound(pName);
}

const TClassInfo* TClassRegistry::FindDerived(std::wstring_view pName, const TClassInfo& pDeclared) noexcept
{
    const TClassInfo* info = Find(pName);
    return info && info->InheritsFrom(pDeclared) ? info : nullptr;
}

} // namespace zub
