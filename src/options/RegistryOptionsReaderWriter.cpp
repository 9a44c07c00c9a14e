#include "options/RegistryOptionsReaderWriter.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "options/XmlServices.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cReadError = L"Error while reading settings form registry.";
constexpr std::wstring_view cEmptyPath = L"TRegistryOptionsReaderWriter.RegPath may not be empty.";
constexpr std::wstring_view cBackslash = L"The vlaue may not include a back slash \"\\\".";
constexpr std::wstring_view cSoftware = L"Software\\";
constexpr std::wstring_view cWow64Software = L"Software\\Wow6432Node\\";

/// pPath with its first "Software\" (any case) replaced by "Software\Wow6432Node\"; '' when it has none.
std::wstring Wow64Twin(std::wstring_view pPath)
{
    const std::wstring upper = AsciiUpperCase(pPath);
    const size_t at = upper.find(AsciiUpperCase(cSoftware));
    if (at == std::wstring::npos)
        return {};
    return std::wstring(pPath.substr(0, at)) + std::wstring(cWow64Software) +
           std::wstring(pPath.substr(at + cSoftware.size()));
}

bool KeyOpens(HKEY pRoot, const std::wstring& pPath, bool pReadOnly)
{
    TRegistry probe(pRoot, pReadOnly ? KEY_READ : KEY_ALL_ACCESS);
    return pReadOnly ? probe.OpenKeyReadOnly(pPath) : probe.OpenKey(pPath, false);
}

/// A bare server name: "\\" and a name without further backslash.
bool IsServerName(std::wstring_view pValue) noexcept
{
    return pValue.size() > 2 && pValue.starts_with(L"\\\\") && pValue.find(L'\\', 2) == std::wstring_view::npos;
}

} // namespace

std::wstring DefaultOptionsRegPath()
{
    return L"Software\\ZUB Software\\" + ApplicationTitle();
}

TRegistryOptionsReaderWriter::TRegistryOptionsReaderWriter(bool pReadOnly, HKEY pRegRootKey, std::wstring_view pRegPath,
                                                           std::wstring_view pRemoteHost)
    : fReadOnly(pReadOnly), fRegRootKey(pRegRootKey), fRegPath(pRegPath.empty() ? DefaultOptionsRegPath() : pRegPath),
      fRemoteHost(pRemoteHost)
{
    fOnConvertException = [](IOptionsReaderWriter&, std::wstring_view pPropertyName, const std::exception& pError) {
        WriteXmlEventLog(TXmlEventType::etError, std::wstring(cReadError) + L"\r\n" + ExceptionMessage(pError) +
                                                     L"\r\nProperty name: " + std::wstring(pPropertyName));
    };
}

TRegistryIniFile& TRegistryOptionsReaderWriter::RegIniFile()
{
    if (fRegIniFile)
        return *fRegIniFile;
    const REGSAM access = fReadOnly ? KEY_READ : KEY_ALL_ACCESS;
    HKEY root = fRegRootKey;
    if (!fRemoteHost.empty()) {
        fRemote.emplace(fRegRootKey, access);
        fRemoteConnected = fRemote->RegistryConnect(fRemoteHost);
        if (fRemoteConnected)
            root = fRemote->RootKey();
        else
            fRemote.reset();
    }
    if (fRegPath.empty())
        throw EInvalidOperation(std::wstring(cEmptyPath));
    if (!KeyOpens(root, fRegPath, fReadOnly)) {
        const std::wstring twin = Wow64Twin(fRegPath);
        if (!twin.empty() && KeyOpens(root, twin, fReadOnly))
            fRegPath = twin;
    }
    // Without rights to write a missing key stays missing, and reads give defaults.
    fRegIniFile.emplace(fRegPath, access, root);
    return *fRegIniFile;
}

void TRegistryOptionsReaderWriter::Close() noexcept
{
    fRemoteConnected = false;
    fRegIniFile.reset();
    fRemote.reset();
}

void TRegistryOptionsReaderWriter::SetRegRootKey(HKEY pValue)
{
    fRegRootKey = pValue;
    Close();
}

void TRegistryOptionsReaderWriter::SetRegPath(std::wstring_view pValue)
{
    fRegPath = pValue;
    Close();
}

void TRegistryOptionsReaderWriter::SetRemoteHost(std::wstring_view pValue)
{
    if (!IsServerName(pValue))
        return;
    fRemoteHost = pValue;
    RegIniFile();
    if (!fRemoteConnected)
        fRemoteHost.clear();
}

std::wstring TRegistryOptionsReaderWriter::Child(std::wstring_view pName) const
{
    return fCurrentPrefix.empty() ? std::wstring(pName) : fCurrentPrefix + L'\\' + std::wstring(pName);
}

bool TRegistryOptionsReaderWriter::MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists)
{
    if (pSectionName.find(L'\\') != std::wstring_view::npos)
        throw EInvalidArgumentValue(L"pSectionName", pSectionName, cBackslash);
    if (!pCreateIfNotExists && !SectionExists(pSectionName))
        return false;
    fCurrentPrefix = Child(pSectionName);
    return true;
}

void TRegistryOptionsReaderWriter::MoveToParentSection()
{
    const size_t last = fCurrentPrefix.rfind(L'\\');
    fCurrentPrefix.erase(last == std::wstring::npos ? 0 : last);
}

bool TRegistryOptionsReaderWriter::SectionExists(std::wstring_view pSectionName) const
{
    auto& self = const_cast<TRegistryOptionsReaderWriter&>(*this);
    TRegistryIniFile& ini = self.RegIniFile();
    if (pSectionName.empty())
        return fCurrentPrefix.empty() ? ini.IsOpen() : ini.SectionExists(fCurrentPrefix);
    return ini.SectionExists(Child(pSectionName));
}

void TRegistryOptionsReaderWriter::EraseCurrentSection()
{
    TRegistryIniFile& ini = RegIniFile();
    if (!fCurrentPrefix.empty()) {
        ini.EraseSection(fCurrentPrefix);
        return;
    }
    // The base key stays open for the writes that follow: only its content goes.
    TRegistry& base = ini.Registry();
    if (!ini.IsOpen())
        return;
    for (const std::wstring& key : base.GetKeyNames())
        base.DeleteKey(key);
    for (const std::wstring& value : base.GetValueNames())
        base.DeleteValue(value);
}

void TRegistryOptionsReaderWriter::DeleteOption(std::wstring_view pVarName)
{
    RegIniFile().DeleteKey(fCurrentPrefix, pVarName);
}

void TRegistryOptionsReaderWriter::ReportConversion(std::wstring_view pVarName, const std::exception& pError)
{
    if (fOnConvertException)
        fOnConvertException(*this, pVarName, pError);
}

std::optional<std::wstring> TRegistryOptionsReaderWriter::ReadText(std::wstring_view pVarName)
{
    try {
        TRegistryIniFile& ini = RegIniFile();
        if (!ini.ValueExists(fCurrentPrefix, pVarName))
            return std::nullopt;
        return ini.ReadString(fCurrentPrefix, pVarName, {});
    } catch (const ERegistryError&) {
        return std::nullopt;
    }
}

bool TRegistryOptionsReaderWriter::ReadBool(std::wstring_view pVarName, bool pDefaultValue)
{
    try {
        return RegIniFile().ReadBool(fCurrentPrefix, pVarName, pDefaultValue);
    } catch (const ERegistryError&) {
        return pDefaultValue;
    }
}

int32_t TRegistryOptionsReaderWriter::ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue)
{
    const int64_t value = ReadInt64(pVarName, pDefaultValue);
    if (value < INT32_MIN || value > INT32_MAX) {
        ReportConversion(pVarName, EConvertError(L"'" + std::to_wstring(value) + L"' is not a valid integer value"));
        return pDefaultValue;
    }
    return static_cast<int32_t>(value);
}

int64_t TRegistryOptionsReaderWriter::ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue)
{
    std::optional<std::wstring> text = ReadText(pVarName);
    if (!text) {
        // Older versions may have kept a number as a number.
        try {
            return RegIniFile().ReadInt64(fCurrentPrefix, pVarName, pDefaultValue);
        } catch (const ERegistryError&) {
            return pDefaultValue;
        }
    }
    try {
        return StrToInt64(*text);
    } catch (const EConvertError& error) {
        ReportConversion(pVarName, error);
        return pDefaultValue;
    }
}

double TRegistryOptionsReaderWriter::ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool)
{
    double value = pDefaultValue;
    try {
        value = RegIniFile().ReadFloat(fCurrentPrefix, pVarName, pDefaultValue);
    } catch (const ERegistryError&) {
        value = pDefaultValue;
    }
    if (SameText(pVarName, cAppVersionName))
        fLastReadAppVersion = TVersion::FromDouble(value);
    return value;
}

std::wstring TRegistryOptionsReaderWriter::ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue)
{
    try {
        return RegIniFile().ReadString(fCurrentPrefix, pVarName, pDefaultValue);
    } catch (const ERegistryError&) {
        return std::wstring(pDefaultValue);
    }
}

void TRegistryOptionsReaderWriter::ReadStrings(TStringList& pStrings)
{
    TRegistryIniFile& ini = RegIniFile();
    const std::optional<std::vector<std::wstring>> names = ini.ReadSection(fCurrentPrefix);
    if (!names)
        return;
    pStrings.BeginUpdate();
    pStrings.Clear();
    TRegistry& base = ini.Registry();
    TRegistry sectionKey(base.CurrentKey(), KEY_READ);
    const bool opened = fCurrentPrefix.empty() || sectionKey.OpenKeyReadOnly(fCurrentPrefix);
    const TRegistry& values = fCurrentPrefix.empty() ? base : sectionKey;
    for (const std::wstring& name : *names) {
        // A descendant's class name and published properties are stored beside its entries; true entries are
        // empty texts.
        TRegDataInfo info;
        if (opened && values.GetDataInfo(name, info) && info.DataSize > sizeof(wchar_t))
            continue;
        pStrings.Add(name);
    }
    pStrings.EndUpdate();
}

void TRegistryOptionsReaderWriter::WriteBool(std::wstring_view pVarName, bool pValue)
{
    RegIniFile().WriteString(fCurrentPrefix, pVarName, pValue ? L"1" : L"0");
}

void TRegistryOptionsReaderWriter::WriteInteger(std::wstring_view pVarName, int32_t pValue)
{
    RegIniFile().WriteString(fCurrentPrefix, pVarName, std::to_wstring(pValue));
}

void TRegistryOptionsReaderWriter::WriteInt64(std::wstring_view pVarName, int64_t pValue)
{
    RegIniFile().WriteString(fCurrentPrefix, pVarName, std::to_wstring(pValue));
}

void TRegistryOptionsReaderWriter::WriteFloat(std::wstring_view pVarName, double pValue, bool)
{
    RegIniFile().WriteFloat(fCurrentPrefix, pVarName, pValue);
}

void TRegistryOptionsReaderWriter::WriteString(std::wstring_view pVarName, std::wstring_view pValue)
{
    RegIniFile().WriteString(fCurrentPrefix, pVarName, pValue);
}

void TRegistryOptionsReaderWriter::WriteStrings(const TStringList& pStrings)
{
    WriteObjectType(StringListClassName(pStrings));
    EraseCurrentSection();
    TRegistryIniFile& ini = RegIniFile();
    for (const std::wstring& entry : pStrings)
        ini.WriteString(fCurrentPrefix, entry, {});
}

void TRegistryOptionsReaderWriter::WriteObjectType(std::wstring_view pType)
{
    WriteString(cClassNameValue, pType);
}

std::wstring TRegistryOptionsReaderWriter::ReadObjectType()
{
    return ReadString(cClassNameValue, cNoClassName);
}

} // namespace zub
