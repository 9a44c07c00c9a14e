#include "platform/runtime/PropertyInfo.h"

#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

namespace zub {

using namespace type_text;

void property_detail::RaiseForeignObject(const TPersistent& pObject, std::wstring_view pClassName)
{
    throw EPropertyError(L"A property of " + std::wstring(pClassName) + L" was asked of an object of " +
                         std::wstring(pObject.ClassName()));
}

TPropertyInfo::TPropertyInfo(std::wstring_view pName, const TTypeInfo& pType, TAccess pAccess)
    : fName(pName), fType(&pType), fAccess(pAccess)
{
}

void TPropertyInfo::Raise(std::wstring_view pWhat) const
{
    throw EPropertyError(L"Property " + std::wstring(fName) + L" " + std::wstring(pWhat));
}

TValue TPropertyInfo::GetValue(const TPersistent& pObject) const
{
    if (fAccess.fGet)
        return fAccess.fGet(pObject);
    if (fType->IsObject() && fAccess.fGetObject)
        return TValue::FromObject(*fType, fAccess.fGetObject(const_cast<TPersistent&>(pObject)));
    if (fAccess.fGetStrings)
        Raise(L"is a string list; reach it through GetStrings");
    if (fAccess.fGetIntegers)
        Raise(L"is an integer list; reach it through GetIntegers");
    Raise(L"cannot be read");
}

void TPropertyInfo::SetValue(TPersistent& pObject, const TValue& pValue) const
{
    if (!fAccess.fSet)
        Raise(fAccess.fSetObject ? L"owns its object; hand a new one over with SetObject" : L"cannot be written");
    fAccess.fSet(pObject, pValue.ConvertTo(*fType));
}

TPersistent* TPropertyInfo::GetObject(TPersistent& pObject) const
{
    if (!fAccess.fGetObject)
        Raise(L"holds no persistent object");
    return fAccess.fGetObject(pObject);
}

void TPropertyInfo::SetObject(TPersistent& pObject, std::unique_ptr<TPersistent> pValue) const
{
    if (!fAccess.fSetObject)
        Raise(L"does not own an object that could be replaced");
    fAccess.fSetObject(pObject, std::move(pValue));
}

TStringList* TPropertyInfo::GetStrings(TPersistent& pObject) const
{
    return fAccess.fGetStrings ? fAccess.fGetStrings(pObject) : nullptr;
}

TIntegerList* TPropertyInfo::GetIntegers(TPersistent& pObject) const
{
    return fAccess.fGetIntegers ? fAccess.fGetIntegers(pObject) : nullptr;
}

TPropertyInfo TPropertyInfo::Default(const TValue& pValue) &&
{
    fDefault = pValue.ConvertTo(*fType);
    return std::move(*this);
}

TPropertyInfo TPropertyInfo::Encrypted(uint32_t pKey) &&
{
    fEncryptionKey = pKey;
    return std::move(*this).Mark(TPropertyFlag::pfEncrypted);
}

TPropertyInfo TPropertyInfo::NotStored() &&
{
    fStored = false;
    return std::move(*this);
}

TPropertyInfo TPropertyInfo::AsDateTime() &&
{
    if (fType->Kind() != TTypeKind::tkFloat)
        Raise(L"is no floating point value and cannot be a date-time");
    fType = &DateTimeTypeInfo();
    return std::move(*this);
}

TPropertyInfo TPropertyInfo::Mark(TPropertyFlag pFlag) &&
{
    const bool textOnly =
        pFlag == TPropertyFlag::pfPath || pFlag == TPropertyFlag::pfPathReadOnly || pFlag == TPropertyFlag::pfEncrypted;
    if (textOnly && fType->Kind() != TTypeKind::tkString)
        Raise(L"is no text and cannot be marked " + std::wstring(EnumName(pFlag)));
    fFlags.Include(pFlag);
    return std::move(*this);
}

TPropertyTable::TPropertyTable(std::initializer_list<TPropertyInfo> pEntries) : fEntries(pEntries)
{
    for (auto entry = fEntries.begin(); entry != fEntries.end(); ++entry)
        for (auto earlier = fEntries.begin(); earlier != entry; ++earlier)
            if (SameText(earlier->Name(), entry->Name()))
                throw EPropertyError(L"Property " + std::wstring(entry->Name()) + L" is declared twice");
}

const TPropertyInfo* TPropertyTable::Find(std::wstring_view pName) const noexcept
{
    for (const TPropertyInfo& entry : fEntries)
        if (SameText(entry.Name(), pName))
            return &entry;
    return nullptr;
}

} // namespace zub
