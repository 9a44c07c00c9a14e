#include "options/Serializer.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/ShellFolders.h"
#include "foundation/text/StringUtils.h"
#include "options/SectionScope.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/Utf.h"

#include <algorithm>
#include <limits>

namespace zub {

namespace {

constexpr std::wstring_view cNoMatchError = L"Passed source did not match any properties of this object.";
constexpr std::wstring_view cEnumNotSupported = L"List<tkEnumeration> not yet supported";
constexpr std::wstring_view cSetNotSupported = L"List<tkSet> not yet supported";
// Read as the default of an encrypted text: it is no hexadecimal text, so a missing value is told apart.
constexpr std::wstring_view cMissingScrambled = L"?";

void ReportConversion(IOptionsReaderWriter& pStore, std::wstring_view pName, const std::exception& pError)
{
    if (const auto handler = pStore.GetOnConvertException())
        handler(pStore, pName, pError);
}

/// Unsigned 32-bit values travel through the store's 32-bit integers unchanged in their bits.
bool IsUnsigned32(const TTypeInfo& pType) noexcept
{
    return pType.Kind() == TTypeKind::tkInteger && pType.MaxValue() > std::numeric_limits<int32_t>::max();
}

int32_t StoredInteger(const TTypeInfo& pType, int64_t pValue) noexcept
{
    return IsUnsigned32(pType) ? static_cast<int32_t>(static_cast<uint32_t>(pValue)) : static_cast<int32_t>(pValue);
}

int64_t IntegerFromStore(const TTypeInfo& pType, int32_t pValue) noexcept
{
    return IsUnsigned32(pType) ? static_cast<int64_t>(static_cast<uint32_t>(pValue)) : pValue;
}

std::wstring StoredText(const TPropertyInfo& pProperty, const std::wstring& pText)
{
    if (pProperty.Has(TPropertyFlag::pfPath))
        return NormalizeSpecialFolder(pText);
    if (pProperty.Has(TPropertyFlag::pfEncrypted))
        return ScrambleToHex(pText, static_cast<uint16_t>(pProperty.EncryptionKey() & 0xFFFF));
    return pText;
}

/// The text to assign, or nullopt to leave the property alone.
std::optional<std::wstring> TextFromStore(IOptionsReaderWriter& pReader, const TPropertyInfo& pProperty,
                                          std::wstring_view pName, const std::wstring& pCurrent)
{
    if (pProperty.Has(TPropertyFlag::pfPath) || pProperty.Has(TPropertyFlag::pfPathReadOnly))
        return ExpandSpecialFolder(pReader.ReadString(pName, pCurrent));
    if (pProperty.Has(TPropertyFlag::pfEncrypted))
        return UnscrambleFromHex(pReader.ReadString(pName, cMissingScrambled),
                                 static_cast<uint16_t>(pProperty.EncryptionKey() & 0xFFFF));
    return pReader.ReadString(pName, pCurrent);
}

/// The value stored under pName as a value of pType, with pCurrent as default; nullopt leaves the target alone.
/// Raises EConvertError or ERangeError for a stored value outside the type.
std::optional<TValue> ScalarFromStore(IOptionsReaderWriter& pReader, const TTypeInfo& pType, std::wstring_view pName,
                                      const TValue& pCurrent)
{
    switch (pType.Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration: {
        const int32_t current = pCurrent.IsEmpty() ? 0 : StoredInteger(pType, pCurrent.AsOrdinal());
        return TValue::FromOrdinal(pType, IntegerFromStore(pType, pReader.ReadInteger(pName, current)));
    }
    case TTypeKind::tkBoolean:
        return TValue::FromOrdinal(pType, pReader.ReadBool(pName, !pCurrent.IsEmpty() && pCurrent.AsBoolean()));
    case TTypeKind::tkSet: {
        const auto current = pCurrent.IsEmpty() ? 0 : static_cast<int32_t>(pCurrent.AsSetMask());
        return TValue::FromSet(pType, static_cast<uint32_t>(pReader.ReadInteger(pName, current)));
    }
    case TTypeKind::tkFloat:
    case TTypeKind::tkDateTime:
        return TValue::FromFloat(pType, pReader.ReadFloat(pName, pCurrent.IsEmpty() ? 0 : pCurrent.AsFloat()));
    case TTypeKind::tkInt64:
        return TValue::FromOrdinal(pType, pReader.ReadInt64(pName, pCurrent.IsEmpty() ? 0 : pCurrent.AsInt64()));
    case TTypeKind::tkString:
        return TValue(pReader.ReadString(pName, pCurrent.IsEmpty() ? std::wstring() : pCurrent.AsString()));
    default:
        return std::nullopt;
    }
}

void WriteScalar(IOptionsReaderWriter& pWriter, const TTypeInfo& pType, std::wstring_view pName, const TValue& pValue)
{
    switch (pType.Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
        pWriter.WriteInteger(pName, StoredInteger(pType, pValue.AsOrdinal()));
        break;
    case TTypeKind::tkBoolean:
        pWriter.WriteBool(pName, pValue.AsBoolean());
        break;
    case TTypeKind::tkSet:
        pWriter.WriteInteger(pName, static_cast<int32_t>(static_cast<uint32_t>(pValue.AsSetMask())));
        break;
    case TTypeKind::tkFloat:
    case TTypeKind::tkDateTime:
        pWriter.WriteFloat(pName, pValue.AsFloat(), false);
        break;
    case TTypeKind::tkInt64:
        pWriter.WriteString(pName, std::to_wstring(pValue.AsInt64()));
        break;
    case TTypeKind::tkString:
        pWriter.WriteString(pName, pValue.AsString());
        break;
    default:
        break;
    }
}

/// A property that holds nil: a stored section whose class is registered and fits the declared class becomes a
/// new object. Every failure leaves the property nil and is not reported.
void ReadIntoEmptyProperty(TPersistent& pObject, IOptionsReaderWriter& pReader, const TPropertyInfo& pProperty,
                           std::wstring_view pName)
{
    if (!pProperty.IsWritable())
        return;
    const TSectionScope section(pReader, pName, false);
    if (!section)
        return;
    try {
        const std::wstring type = pReader.ReadObjectType();
        if (SameText(type, IOptionsReaderWriter::cNoClassName))
            return;
        const TClassInfo* declared = pProperty.Type().Class();
        const TClassInfo* found = declared ? TClassRegistry::FindDerived(type, *declared) : TClassRegistry::Find(type);
        if (!found)
            return;
        std::unique_ptr<TPersistent> made = found->Create();
        ReadOptions(*made, pReader, {});
        pProperty.SetObject(pObject, std::move(made));
    } catch (const std::exception&) {
        // The property stays nil, as for an unknown class.
    }
}

void ReadObjectProperty(TPersistent& pObject, IOptionsReaderWriter& pReader, const TPropertyInfo& pProperty,
                        std::wstring_view pName)
{
    if (!pProperty.HoldsObject()) {
        if (TStringList* strings = pProperty.GetStrings(pObject))
            ReadOptions(*strings, pReader, pName);
        else if (TIntegerList* integers = pProperty.GetIntegers(pObject))
            ReadOptions(*integers, pReader, pName);
        return;
    }
    TPersistent* current = pProperty.GetObject(pObject);
    if (!current) {
        ReadIntoEmptyProperty(pObject, pReader, pProperty, pName);
        return;
    }
    const TSectionScope section(pReader, pName, false);
    if (section)
        ReadOptions(*current, pReader, {});
}

void WriteObjectProperty(TPersistent& pObject, IOptionsReaderWriter& pWriter, const TPropertyInfo& pProperty,
                         std::wstring_view pName)
{
    if (!pProperty.HoldsObject()) {
        if (TStringList* strings = pProperty.GetStrings(pObject))
            WriteOptions(*strings, pWriter, pName);
        else if (TIntegerList* integers = pProperty.GetIntegers(pObject))
            WriteOptions(*integers, pWriter, pName);
        return;
    }
    TPersistent* current = pProperty.GetObject(pObject);
    if (!current)
        return;
    const TSectionScope section(pWriter, pName, true);
    WriteOptions(*current, pWriter, {});
}

bool IsHexPairs(std::wstring_view pText) noexcept
{
    return pText.size() % 2 == 0 &&
           std::all_of(pText.begin(), pText.end(), [](wchar_t c) { return HexDigitValue(c) >= 0; });
}

} // namespace

void TZubSerializableObject::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    WritePublishedProperties(*this, pWriter, pPrefix);
}

void TZubSerializableObject::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    ReadPublishedProperties(*this, pReader, pPrefix);
}

void WritePublishedProperties(TPersistent& pObject, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    pWriter.WriteObjectType(pObject.ClassName());
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        if (!property->IsStored(pObject))
            continue;
        if (property->Has(TPropertyFlag::pfDeprecated))
            pWriter.DeleteOption(property->Name());
        else if (property->IsReadable())
            WritePropertyValue(pObject, pWriter, *property, property->Name());
    }
}

void ReadPublishedProperties(TPersistent& pObject, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType()))
        if (property->IsReadable())
            ReadPropertyValue(pObject, pReader, *property, property->Name());
}

void ReadPropertyValue(TPersistent& pObject, IOptionsReaderWriter& pReader, const TPropertyInfo& pProperty,
                       std::wstring_view pName)
{
    if (pProperty.Type().IsObject()) {
        ReadObjectProperty(pObject, pReader, pProperty, pName);
        return;
    }
    if (!pProperty.IsWritable())
        return;
    const TValue current = pProperty.IsReadable() ? pProperty.GetValue(pObject) : TValue();
    try {
        std::optional<TValue> value;
        if (pProperty.Kind() == TTypeKind::tkString) {
            std::wstring currentText;
            if (!current.IsEmpty())
                currentText = current.AsString();
            if (auto text = TextFromStore(pReader, pProperty, pName, currentText))
                value = TValue(*text);
        } else
            value = ScalarFromStore(pReader, pProperty.Type(), pName, current);
        if (value)
            pProperty.SetValue(pObject, *value);
    } catch (const EConvertError& error) {
        ReportConversion(pReader, pName, error);
    } catch (const ERangeError& error) {
        ReportConversion(pReader, pName, error);
    } catch (const EInvalidEnumArgumentException& error) {
        ReportConversion(pReader, pName, error);
    }
}

void WritePropertyValue(TPersistent& pObject, IOptionsReaderWriter& pWriter, const TPropertyInfo& pProperty,
                        std::wstring_view pName)
{
    if (pProperty.Type().IsObject()) {
        WriteObjectProperty(pObject, pWriter, pProperty, pName);
        return;
    }
    const TValue value = pProperty.GetValue(pObject);
    if (pProperty.Kind() == TTypeKind::tkString)
        pWriter.WriteString(pName, StoredText(pProperty, value.AsString()));
    else
        WriteScalar(pWriter, pProperty.Type(), pName, value);
}

void ReadPlainValue(IOptionsReaderWriter& pReader, std::wstring_view pName, TValue& pValue)
{
    const TTypeInfo* type = pValue.TypeInfo();
    if (!type)
        return;
    if (type->Kind() == TTypeKind::tkEnumeration)
        throw ENotImplemented(std::wstring(cEnumNotSupported));
    if (type->Kind() == TTypeKind::tkSet)
        throw ENotImplemented(std::wstring(cSetNotSupported));
    try {
        if (auto value = ScalarFromStore(pReader, *type, pName, TValue()))
            pValue = std::move(*value);
    } catch (const EConvertError& error) {
        ReportConversion(pReader, pName, error);
    } catch (const ERangeError& error) {
        ReportConversion(pReader, pName, error);
    }
}

void WritePlainValue(IOptionsReaderWriter& pWriter, std::wstring_view pName, const TValue& pValue)
{
    const TTypeInfo* type = pValue.TypeInfo();
    if (!type)
        return;
    if (type->Kind() == TTypeKind::tkEnumeration)
        throw ENotImplemented(std::wstring(cEnumNotSupported));
    if (type->Kind() == TTypeKind::tkSet)
        throw ENotImplemented(std::wstring(cSetNotSupported));
    WriteScalar(pWriter, *type, pName, pValue);
}

void AssignGeneric(TPersistent& pTarget, const TPersistent* pSource, bool pRaise)
{
    if (!pSource)
        return;
    if (AssignProperties(pTarget, *pSource) == 0 && pRaise)
        throw EInvalidArgumentValue(L"pSource", pSource->ToString(), cNoMatchError);
}

std::wstring ScrambleToHex(std::wstring_view pText, uint16_t pKey)
{
    const std::string hex = EncryptToHex(ToUtf8(pText), pKey);
    return std::wstring(hex.begin(), hex.end());
}

std::optional<std::wstring> UnscrambleFromHex(std::wstring_view pHexText, uint16_t pKey)
{
    if (!IsHexPairs(pHexText))
        return std::nullopt;
    const std::string hex(pHexText.begin(), pHexText.end());
    return FromUtf8(DecryptFromHex(hex, pKey));
}

} // namespace zub
