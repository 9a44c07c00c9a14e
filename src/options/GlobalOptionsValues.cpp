// Single values, registered objects, objects by section and in XML files or texts, values by property name,
// assignment and validation of the options.
#include "foundation/files/Files.h"
#include "options/GlobalOptions.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "options/XmlServices.h"
#include "options/XmlStoreFactory.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"

#include <algorithm>
#include <cwctype>

namespace zub {

namespace {

constexpr std::wstring_view cCannotConvert = L"Unable to convert \"%s\" to a valid value of for \"%s\".";
constexpr std::wstring_view cOutOfRange = L"The value \"%s\" is out of range.";

std::wstring FillIn(std::wstring_view pText, std::initializer_list<std::wstring_view> pValues)
{
    std::wstring result(pText);
    for (const std::wstring_view value : pValues) {
        const size_t at = result.find(L"%s");
        if (at == std::wstring::npos)
            break;
        result.replace(at, 2, value);
    }
    return result;
}

/// Sets the property and shows a value that does not convert or fit in the error dialog.
void SetPropertyShowingErrors(TPersistent& pObject, std::wstring_view pName, const TValue& pValue)
{
    const std::wstring valueText = pValue.AsString();
    const std::wstring conversion = FillIn(cCannotConvert, {valueText, pName});
    try {
        SetPropertyValue(pObject, pName, pValue);
    } catch (const ERangeError&) {
        ShowXmlError(FillIn(cOutOfRange, {valueText}) + L"\r\n" + conversion);
    } catch (const EConvertError&) {
        ShowXmlError(conversion);
    }
}

/// A text as the user typed it: a date, time or date-time in the user's locale, an integer of digits, else text.
TValue ValueFromText(std::wstring_view pText)
{
    const auto settings = TFormatSettings::Current();
    const auto dateSeparators = std::count(pText.begin(), pText.end(), settings->DateSeparator);
    const bool hasDate = dateSeparators >= 2 || (dateSeparators == 1 && pText.ends_with(settings->DateSeparator));
    const bool hasTime = pText.find(settings->TimeSeparator) != std::wstring_view::npos;
    if (hasDate || hasTime) {
        std::optional<TDateTime> moment;
        if (hasDate && hasTime)
            moment = TryStrToDateTime(pText, *settings);
        else if (hasDate)
            moment = TryStrToDate(pText, *settings);
        else
            moment = TryStrToTime(pText, *settings);
        if (moment)
            return TValue::FromDateTime(*moment);
    }
    if (!pText.empty() && pText.size() <= 9 &&
        std::all_of(pText.begin(), pText.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return TValue(static_cast<int32_t>(std::stol(std::wstring(pText))));
    return TValue(pText);
}

} // namespace

// Single values.

bool TZubGlobalOptions::ReadBool(std::wstring_view pIdentifier, bool pDefaultValue)
{
    return ReadBackEnd().ReadBool(pIdentifier, pDefaultValue);
}

int32_t TZubGlobalOptions::ReadInteger(std::wstring_view pIdentifier, int32_t pDefaultValue)
{
    return ReadBackEnd().ReadInteger(pIdentifier, pDefaultValue);
}

std::wstring TZubGlobalOptions::ReadString(std::wstring_view pIdentifier, std::wstring_view pDefaultValue)
{
    return ReadBackEnd().ReadString(pIdentifier, pDefaultValue);
}

void TZubGlobalOptions::WriteBool(std::wstring_view pIdentifier, bool pValue)
{
    WriteBackEnd().WriteBool(pIdentifier, pValue);
    fXMLIsDirty = true;
}

void TZubGlobalOptions::WriteInteger(std::wstring_view pIdentifier, int32_t pValue)
{
    WriteBackEnd().WriteInteger(pIdentifier, pValue);
    fXMLIsDirty = true;
}

void TZubGlobalOptions::WriteString(std::wstring_view pIdentifier, std::wstring_view pValue)
{
    WriteBackEnd().WriteString(pIdentifier, pValue);
    fXMLIsDirty = true;
}

POINT TZubGlobalOptions::ReadPoint(std::wstring_view pIdentifier, POINT pDefaultValue)
{
    IOptionsReaderWriter& reader = ReadBackEnd();
    const TSectionScope section(reader, pIdentifier, false);
    if (!section)
        return pDefaultValue;
    return {reader.ReadInteger(L"X", pDefaultValue.x), reader.ReadInteger(L"Y", pDefaultValue.y)};
}

RECT TZubGlobalOptions::ReadRect(std::wstring_view pIdentifier, RECT pDefaultValue)
{
    IOptionsReaderWriter& reader = ReadBackEnd();
    const TSectionScope section(reader, pIdentifier, false);
    if (!section)
        return pDefaultValue;
    return {reader.ReadInteger(L"Left", pDefaultValue.left), reader.ReadInteger(L"Top", pDefaultValue.top),
            reader.ReadInteger(L"Right", pDefaultValue.right), reader.ReadInteger(L"Bottom", pDefaultValue.bottom)};
}

void TZubGlobalOptions::WritePoint(std::wstring_view pIdentifier, POINT pValue)
{
    IOptionsReaderWriter& writer = WriteBackEnd();
    {
        const TSectionScope section(writer, pIdentifier, true);
        writer.WriteInteger(L"X", pValue.x);
        writer.WriteInteger(L"Y", pValue.y);
    }
    fXMLIsDirty = true;
}

void TZubGlobalOptions::WriteRect(std::wstring_view pIdentifier, RECT pValue)
{
    IOptionsReaderWriter& writer = WriteBackEnd();
    {
        const TSectionScope section(writer, pIdentifier, true);
        writer.WriteInteger(L"Left", pValue.left);
        writer.WriteInteger(L"Top", pValue.top);
        writer.WriteInteger(L"Right", pValue.right);
        writer.WriteInteger(L"Bottom", pValue.bottom);
    }
    fXMLIsDirty = true;
}

// Registered objects and properties.

void TZubGlobalOptions::RegisterObject(TPersistent* pObject, std::wstring_view pIdentifier)
{
    if (!pObject)
        return;
    fRegisteredObjects.Add(pIdentifier, pObject);
    ReadObject(*pObject, pIdentifier.empty() ? cRegisteredObjects : pIdentifier, {});
}

void TZubGlobalOptions::RegisterProperty(TPersistent* pObject, std::wstring_view pPropertyName,
                                         std::wstring_view pIdentifier)
{
    if (!pObject)
        return;
    const std::wstring identifier =
        pIdentifier.empty() ? ObjectNameOf(*pObject) + L"." + std::wstring(pPropertyName) : std::wstring(pIdentifier);
    fRegisteredProperties.Add(identifier, pObject, pPropertyName);
    ReadRegisteredProperty({identifier, pObject, std::wstring(pPropertyName), {}}, ReadBackEnd());
}

void TZubGlobalOptions::DiscardRegisteredObjects()
{
    fRegisteredObjects.Clear();
    fRegisteredProperties.Clear();
}

// Objects by section.

std::wstring TZubGlobalOptions::ObjectNameOf(const TPersistent& pObject)
{
    const TPropertyInfo* name = FindProperty(pObject.ClassType(), L"Name");
    if (name && name->Kind() == TTypeKind::tkString && name->IsReadable())
        if (std::wstring text = name->GetValue(pObject).AsString(); !text.empty())
            return text;
    return std::wstring(pObject.ClassName());
}

void TZubGlobalOptions::ReadObjectFrom(IOptionsReaderWriter& pStore, TPersistent& pObject, std::wstring_view pPrefix,
                                       std::wstring_view pObjectName)
{
    const std::wstring ownName = ObjectNameOf(pObject);
    const bool direct = pObjectName.empty() && SameText(pPrefix, ownName);
    const TSectionScope section(pStore, direct ? std::wstring_view() : pPrefix, false);
    if (!section)
        return;
    const std::wstring_view name = direct ? pPrefix : pObjectName;
    zub::ReadOptions(pObject, pStore, name.empty() ? std::wstring_view(ownName) : name);
}

void TZubGlobalOptions::WriteObjectTo(IOptionsReaderWriter& pStore, TPersistent& pObject, std::wstring_view pPrefix,
                                      std::wstring_view pObjectName)
{
    const std::wstring ownName = ObjectNameOf(pObject);
    const bool direct = pObjectName.empty() && SameText(pPrefix, ownName);
    const TSectionScope section(pStore, direct ? std::wstring_view() : pPrefix, true);
    const std::wstring_view name = direct ? pPrefix : pObjectName;
    zub::WriteOptions(pObject, pStore, name.empty() ? std::wstring_view(ownName) : name);
}

void TZubGlobalOptions::ReadObject(TPersistent& pObject, std::wstring_view pPrefix, std::wstring_view pObjectName)
{
    ReadObjectFrom(ReadBackEnd(), pObject, pPrefix, pObjectName);
}

void TZubGlobalOptions::WriteObject(TPersistent* pObject, std::wstring_view pPrefix, std::wstring_view pObjectName)
{
    if (!pObject)
        return;
    WriteObjectTo(WriteBackEnd(), *pObject, pPrefix, pObjectName);
    fXMLIsDirty = true;
}

void TZubGlobalOptions::WriteObjectToXML(TPersistent* pObject, std::wstring_view pFullPath)
{
    auto options =
        CreateGlobalOptions<TZubGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true, pFullPath, 0, false);
    options->fRaiseSaveErrors = true;
    options->WriteObject(pObject, {}, {});
    try {
        options->Save(options->WriteBackEnd());
    } catch (...) {
        // Reported once, by the caller: the store is not saved a second time on its way out.
        options->fXMLIsDirty = false;
        throw;
    }
}

std::wstring TZubGlobalOptions::WriteObjectToXMLString(TPersistent* pObject)
{
    if (!pObject)
        return {};
    try {
        IXmlStoreFactory& factory = XmlStoreFactory();
        const TOptionsReaderWriterPtr store = factory.CreateTextStore({}, cComponentName, false);
        WriteObjectTo(*store, *pObject, {}, {});
        return factory.StoreText(*store);
    } catch (const std::exception&) {
        return {};
    }
}

bool TZubGlobalOptions::ReadObjectFromXML(TPersistent& pObject, std::wstring_view pFullPath)
{
    if (!FileExistsLong(pFullPath))
        return false;
    TXmlStoreSettings settings;
    settings.fFileName = pFullPath;
    settings.fRootName = cComponentName;
    settings.fStrict = true;
    const TOptionsReaderWriterPtr store = XmlStoreFactory().CreateFileStore(settings);
    ReadObjectFrom(*store, pObject, {}, {});
    return true;
}

bool TZubGlobalOptions::ReadObjectFromXMLString(TPersistent& pObject, std::wstring_view pXMLString)
{
    if (pXMLString.empty())
        return true;
    const TOptionsReaderWriterPtr store = XmlStoreFactory().CreateTextStore(pXMLString, cComponentName, true);
    ReadObjectFrom(*store, pObject, {}, {});
    return true;
}

const TClassInfo* TZubGlobalOptions::FindPersitentClass(std::wstring_view pCallName) noexcept
{
    return TClassRegistry::Find(pCallName);
}

// Values by property name.

TValue TZubGlobalOptions::GetProperty(std::wstring_view pName) const
{
    // Enumerations and sets as their text (member names), as a caller that shows or stores the value wants them.
    TValue value = GetPropertyValue(*this, pName);
    if (value.Kind() == TTypeKind::tkSet || value.Kind() == TTypeKind::tkEnumeration)
        return TValue::FromString(value.ToString());
    return value;
}

void TZubGlobalOptions::SetProperty(std::wstring_view pName, const TValue& pValue)
{
    SetPropertyShowingErrors(*this, pName, pValue);
}

void TZubGlobalOptions::SetValue(std::wstring_view pPath, std::wstring_view pValue)
{
    if (pPath.empty())
        return;
    const TValue value = ValueFromText(pValue);
    const size_t slash = pPath.find(L'\\');
    if (slash == std::wstring_view::npos) {
        SetProperty(pPath, value);
        return;
    }
    const TPropertyInfo& holder = zub::GetProperty(ClassType(), pPath.substr(0, slash));
    if (TPersistent* object = holder.HoldsObject() ? holder.GetObject(*this) : nullptr)
        SetPropertyShowingErrors(*object, pPath.substr(slash + 1), value);
}

// Assignment and validation.

void TZubGlobalOptions::Assign(const TPersistent& pSource)
{
    if (&pSource == this)
        return;
    const auto* source = dynamic_cast<const TZubGlobalOptions*>(&pSource);
    if (!source) {
        TPersistent::Assign(pSource);
        return;
    }
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    AssignGeneric(*this, source, true);
    if (fDoNotAskAgainList && source->fDoNotAskAgainList)
        fDoNotAskAgainList->AddRange(*source->fDoNotAskAgainList);
    fRegisteredObjects.Assign(source->fRegisteredObjects);
    fRegisteredProperties.Assign(source->fRegisteredProperties);
}

bool TZubGlobalOptions::IsValid(std::wstring& pErrorMessage)
{
    pErrorMessage.clear();
    const auto ask = [&](TPersistent* pObject) {
        auto* validate = dynamic_cast<IValidate*>(pObject);
        return !validate || validate == this || validate->IsValid(pErrorMessage);
    };
    for (const TPropertyInfo* property : PropertiesOf(ClassType()))
        if (property->IsReadable() && property->HoldsObject() && !property->Has(TPropertyFlag::pfDeprecated))
            if (!ask(property->GetObject(*this)))
                return false;
    for (const TRegisteredObjectValue& entry : fRegisteredObjects)
        if (!ask(entry.ObjectRef))
            return false;
    for (const TRegisteredPropertyValue& entry : fRegisteredProperties) {
        if (!entry.ObjectRef)
            continue;
        const TPropertyInfo* property = FindProperty(entry.ObjectRef->ClassType(), entry.PropertyName);
        if (property && property->HoldsObject() && !ask(property->GetObject(*entry.ObjectRef)))
            return false;
    }
    // A validator that answered True may have said something all the same.
    pErrorMessage.clear();
    return true;
}

bool TZubGlobalOptions::SoftwareIsOutDated()
{
    if (!fCheckForUpdateOptions)
        return false;
    if (!fCurrentAppVersion)
        fCurrentAppVersion = TVersion::GetFileVersion(L"", false);
    return TVersion::FromDouble(fCheckForUpdateOptions->LatestOnlineVersion()).Greater(*fCurrentAppVersion);
}

} // namespace zub
