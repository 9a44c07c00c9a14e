#include "platform/runtime/PropertyAccess.h"

#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

namespace zub {

using namespace type_text;

namespace {

/// The classes from the root down to pClass.
std::vector<const TClassInfo*> Lineage(const TClassInfo& pClass)
{
    std::vector<const TClassInfo*> lineage;
    for (const TClassInfo* info = &pClass; info; info = info->Parent())
        lineage.push_back(info);
    std::reverse(lineage.begin(), lineage.end());
    return lineage;
}

void CopyValue(const TPropertyInfo& pTarget, TPersistent& pTargetObject, const TPropertyInfo& pSource,
               const TPersistent& pSourceObject)
{
    if (pTarget.Type().IsObject()) {
        if (!pTarget.HoldsObject() || !pSource.HoldsObject())
            return;
        TPersistent* targetObject = pTarget.GetObject(pTargetObject);
        TPersistent* sourceObject = pSource.GetObject(const_cast<TPersistent&>(pSourceObject));
        if (targetObject && sourceObject && targetObject != sourceObject)
            AssignProperties(*targetObject, *sourceObject);
        return;
    }
    if (!pTarget.IsWritable() || pSource.Type().IsObject())
        return;
    const TValue value = pSource.GetValue(pSourceObject);
    const TTypeKind targetKind = pTarget.Kind();
    if (targetKind == TTypeKind::tkEnumeration && value.TypeInfo() && value.TypeInfo()->IsOrdinal())
        pTarget.SetValue(pTargetObject, TValue::FromOrdinal(pTarget.Type(), value.AsOrdinal()));
    else if (targetKind == TTypeKind::tkSet && value.Kind() == TTypeKind::tkSet) {
        const uint64_t mask = value.AsSetMask();
        if ((mask & ~enum_set::FullMask(static_cast<size_t>(pTarget.Type().Enum()->Count()))) == 0)
            pTarget.SetValue(pTargetObject, TValue::FromSet(pTarget.Type(), mask));
    } else
        pTarget.SetValue(pTargetObject, value);
}

} // namespace

std::vector<const TPropertyInfo*> PropertiesOf(const TClassInfo& pClass, TPropertyScope pScope)
{
    std::vector<const TPropertyInfo*> properties;
    for (const TClassInfo* info : Lineage(pClass))
        for (const TPropertyInfo& entry : info->OwnProperties().Entries()) {
            const auto redeclared = std::find_if(properties.begin(), properties.end(), [&](const TPropertyInfo* p) {
                return SameText(p->Name(), entry.Name());
            });
            if (redeclared != properties.end())
                *redeclared = &entry;
            else
                properties.push_back(&entry);
        }
    if (pScope == TPropertyScope::psPublished)
        std::erase_if(properties, [](const TPropertyInfo* p) { return !p->IsPublished(); });
    return properties;
}

const TPropertyInfo* FindProperty(const TClassInfo& pClass, std::wstring_view pName) noexcept
{
    for (const TClassInfo* info = &pClass; info; info = info->Parent())
        if (const TPropertyInfo* entry = info->OwnProperties().Find(pName))
            return entry;
    return nullptr;
}

const TPropertyInfo& GetProperty(const TClassInfo& pClass, std::wstring_view pName)
{
    if (const TPropertyInfo* entry = FindProperty(pClass, pName))
        return *entry;
    throw EPropertyError(L"Property " + std::wstring(pName) + L" does not exist");
}

bool IsPublishedProperty(const TClassInfo& pClass, std::wstring_view pName) noexcept
{
    const TPropertyInfo* entry = FindProperty(pClass, pName);
    return entry && entry->IsPublished();
}

TValue GetPropertyValue(const TPersistent& pObject, std::wstring_view pName)
{
    return GetProperty(pObject.ClassType(), pName).GetValue(pObject);
}

void SetPropertyValue(TPersistent& pObject, std::wstring_view pName, const TValue& pValue)
{
    GetProperty(pObject.ClassType(), pName).SetValue(pObject, pValue);
}

int AssignProperties(TPersistent& pTarget, const TPersistent& pSource)
{
    int matched = 0;
    for (const TPropertyInfo* target : PropertiesOf(pTarget.ClassType())) {
        if (!target->IsReadable())
            continue;
        const TPropertyInfo* source = FindProperty(pSource.ClassType(), target->Name());
        if (!source)
            continue;
        ++matched;
        if (source->IsReadable())
            CopyValue(*target, pTarget, *source, pSource);
    }
    return matched;
}

} // namespace zub
