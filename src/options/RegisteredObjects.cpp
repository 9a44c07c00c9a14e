#include "options/RegisteredObjects.h"

#include "foundation/core/Exceptions.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

namespace {

template <class TEntry>
void AddOrReplace(std::vector<TEntry>& pList, TEntry pValue)
{
    const auto same = std::find_if(pList.begin(), pList.end(), [&](const TEntry& pEntry) {
        return SameText(pEntry.Identifier, pValue.Identifier);
    });
    if (same != pList.end())
        *same = std::move(pValue);
    else
        pList.push_back(std::move(pValue));
}

} // namespace

void TRegisteredObjectList::Add(TRegisteredObjectValue pValue)
{
    AddOrReplace(fList, std::move(pValue));
}

void TRegisteredObjectList::Add(std::wstring_view pIdentifier, TPersistent* pObject)
{
    Add({std::wstring(pIdentifier), pObject, TZubGlobalOptions::WriteObjectToXMLString(pObject)});
}

void TRegisteredObjectList::Assign(const TRegisteredObjectList& pList)
{
    if (&pList == this)
        return;
    Clear();
    for (const TRegisteredObjectValue& entry : pList)
        Add(entry);
}

void TRegisteredObjectList::ResetToDefaultValues()
{
    for (const TRegisteredObjectValue& entry : fList)
        if (entry.ObjectRef && !entry.DefaultValue.empty())
            TZubGlobalOptions::ReadObjectFromXMLString(*entry.ObjectRef, entry.DefaultValue);
}

void TRegisteredPropertyList::Add(TRegisteredPropertyValue pValue)
{
    AddOrReplace(fList, std::move(pValue));
}

void TRegisteredPropertyList::Add(std::wstring_view pIdentifier, TPersistent* pObject, std::wstring_view pPropertyName)
{
    // Any property the class's table names, public ones too: the type information holds both.
    const TPropertyInfo* property = pObject ? FindProperty(pObject->ClassType(), pPropertyName) : nullptr;
    if (!property)
        throw EInvalidArgumentValue(L"Property " + std::wstring(pIdentifier) +
                                    L" not found. Please make sure that the property is published or inlcuded in RTTI "
                                    L"information.");
    Add({std::wstring(pIdentifier), pObject, std::wstring(pPropertyName), property->GetValue(*pObject)});
}

void TRegisteredPropertyList::Assign(const TRegisteredPropertyList& pList)
{
    if (&pList == this)
        return;
    Clear();
    for (const TRegisteredPropertyValue& entry : pList)
        Add(entry);
}

void TRegisteredPropertyList::ResetToDefaultValues()
{
    for (const TRegisteredPropertyValue& entry : fList)
        if (entry.ObjectRef)
            SetPropertyValue(*entry.ObjectRef, entry.PropertyName, entry.DefaultValue);
}

} // namespace zub
