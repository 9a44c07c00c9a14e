// Generic access to the properties of persistent objects: the properties of a class with its bases', look-up,
// reading and writing by name, and copying between objects of any two classes by property name.
#pragma once

#include "platform/runtime/PropertyInfo.h"

namespace zub {

enum class TPropertyScope : uint8_t { psPublished, psAll };
ZUB_ENUM_INFO(TPropertyScope, psPublished, psAll)

/// The properties of pClass, those of its bases first, each in declaration order. A property that a derived class
/// declares again appears once, with the derived declaration, where its base declared it.
std::vector<const TPropertyInfo*> PropertiesOf(const TClassInfo& pClass,
                                               TPropertyScope pScope = TPropertyScope::psPublished);
/// The property of that name (ignoring ASCII case), public-only ones included, the most derived declaration first.
const TPropertyInfo* FindProperty(const TClassInfo& pClass, std::wstring_view pName) noexcept;
/// As FindProperty; raises EPropertyError "Property %s does not exist" when there is none.
const TPropertyInfo& GetProperty(const TClassInfo& pClass, std::wstring_view pName);
bool IsPublishedProperty(const TClassInfo& pClass, std::wstring_view pName) noexcept;

TValue GetPropertyValue(const TPersistent& pObject, std::wstring_view pName);
/// Converts and writes the value (EConvertError, ERangeError); EPropertyError for an unknown or read-only property.
void SetPropertyValue(TPersistent& pObject, std::wstring_view pName, const TValue& pValue);

/// Copies from pSource every published, readable property of pTarget for which pSource's class has a property
/// of the same name (of any visibility): values are converted and written when the target's property is
/// writable; objects, collections and interfaces are copied into the target's object the same way, recursively,
/// when both hold one. Enumerations and sets travel as ordinal and bit mask. A set that does not fit the target's
/// set type is skipped. Returns the number of names that matched, so that a caller can refuse a source without any.
int AssignProperties(TPersistent& pTarget, const TPersistent& pSource);

} // namespace zub
