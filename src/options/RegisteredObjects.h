// The objects and single properties registered with the options for saving, each with the state it had when it
// was registered, so that a factory reset can put it back.
#pragma once

#include "platform/runtime/Value.h"

#include <string>
#include <vector>

namespace zub {

class TPropertyInfo;

struct TRegisteredObjectValue {
    std::wstring Identifier;
    /// Belongs to its owner.
    TPersistent* ObjectRef = nullptr;
    /// The object's XML text when it was registered; '' when it could not be made.
    std::wstring DefaultValue;
};

struct TRegisteredPropertyValue {
    std::wstring Identifier;
    TPersistent* ObjectRef = nullptr;
    std::wstring PropertyName;
    /// The property's value when it was registered.
    TValue DefaultValue;
};

/// Entries in registration order; an identifier (ignoring case) is there once. Main thread only.
class TRegisteredObjectList {
public:
    void Clear() noexcept { fList.clear(); }
    auto begin() const { return fList.begin(); }
    auto end() const { return fList.end(); }
    int Count() const noexcept { return static_cast<int>(fList.size()); }
    /// Replaces the entry of the same identifier, or appends.
    void Add(TRegisteredObjectValue pValue);
    /// Takes the object's current XML text as its default.
    void Add(std::wstring_view pIdentifier, TPersistent* pObject);
    /// Assigning a list to itself changes nothing.
    void Assign(const TRegisteredObjectList& pList);
    /// Every object read back from the text it had when registered.
    void ResetToDefaultValues();

private:
    std::vector<TRegisteredObjectValue> fList;
};

class TRegisteredPropertyList {
public:
    void Clear() noexcept { fList.clear(); }
    auto begin() const { return fList.begin(); }
    auto end() const { return fList.end(); }
    int Count() const noexcept { return static_cast<int>(fList.size()); }
    void Add(TRegisteredPropertyValue pValue);
    /// Raises EInvalidArgumentValue when the object's class has no such property.
    void Add(std::wstring_view pIdentifier, TPersistent* pObject, std::wstring_view pPropertyName);
    void Assign(const TRegisteredPropertyList& pList);
    /// Every property set back to its value when registered.
    void ResetToDefaultValues();

private:
    std::vector<TRegisteredPropertyValue> fList;
};

} // namespace zub
