#include "platform/runtime/RegistryIniFile.h"

#include "platform/runtime/TypeText.h"

namespace zub {

namespace {

constexpr std::wstring_view cCreateKeyFailed = L"Failed to create key ";

} // namespace

TRegistryIniFile::TRegistryIniFile(std::wstring pPath, REGSAM pAccess, HKEY pRootKey)
    : fPath(std::move(pPath)), fRegistry(pRootKey, pAccess)
{
    const bool canWrite = (pAccess & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
    fRegistry.OpenKey(fPath, canWrite);
}

std::optional<TRegistry> TRegistryIniFile::Section(std::wstring_view pSection, bool pCreate) const
{
    if (!IsOpen()) {
        if (pCreate)
            throw ERegistryError(std::wstring(cCreateKeyFailed) + fPath);
        return std::nullopt;
    }
    TRegistry section(fRegistry.CurrentKey(), fRegistry.Access());
    if (!section.OpenKey(pSection, pCreate)) {
        if (pCreate)
            throw ERegistryError(std::wstring(cCreateKeyFailed) + fPath + L'\\' + std::wstring(pSection));
        return std::nullopt;
    }
    return section;
}

std::wstring TRegistryIniFile::ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                                          std::wstring_view pDefault) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    if (!section || !section->ValueExists(pIdent))
        return std::wstring(pDefault);
    return section->ReadString(pIdent);
}

void TRegistryIniFile::WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue)
{
    Section(pSection, true)->WriteString(pIdent, pValue);
}

int64_t TRegistryIniFile::ReadInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pDefault) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    TRegDataInfo info;
    if (!section || !section->GetDataInfo(pIdent, info))
        return pDefault;
    switch (info.RegData) {
    case TRegDataType::rdInteger:
        return section->ReadInteger(pIdent);
    case TRegDataType::rdInt64:
        return section->ReadInt64(pIdent);
    default:
        return type_text::ParseDecimal(section->ReadString(pIdent)).value_or(pDefault);
    }
}

void TRegistryIniFile::WriteInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pValue)
{
    WriteString(pSection, pIdent, std::to_wstring(pValue));
}

int32_t TRegistryIniFile::ReadInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pDefault) const
{
    const int64_t value = ReadInt64(pSection, pIdent, pDefault);
    if (value < INT32_MIN || value > INT32_MAX)
        return pDefault;
    return static_cast<int32_t>(value);
}

void TRegistryIniFile::WriteInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pValue)
{
    WriteString(pSection, pIdent, std::to_wstring(pValue));
}

bool TRegistryIniFile::ReadBool(std::wstring_view pSection, std::wstring_view pIdent, bool pDefault) const
{
    return ReadInteger(pSection, pIdent, pDefault ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteBool(std::wstring_view pSection, std::wstring_view pIdent, bool pValue)
{
    WriteString(pSection, pIdent, pValue ? L"1" : L"0");
}

double TRegistryIniFile::ReadFloat(std::wstring_view pSection, std::wstring_view pIdent, double pDefault) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    if (!section || !section->ValueExists(pIdent))
        return pDefault;
    return section->ReadFloat(pIdent);
}

void TRegistryIniFile::WriteFloat(std::wstring_view pSection, std::wstring_view pIdent, double pValue)
{
    Section(pSection, true)->WriteFloat(pIdent, pValue);
}

std::vector<std::byte> TRegistryIniFile::ReadBinaryData(std::wstring_view pSection, std::wstring_view pIdent) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    return section ? section->ReadBinaryData(pIdent) : std::vector<std::byte>{};
}

void TRegistryIniFile::WriteBinaryData(std::wstring_view pSection, std::wstring_view pIdent,
                                       std::span<const std::byte> pData)
{
    Section(pSection, true)->WriteBinaryData(pIdent, pData);
}

std::optional<std::vector<std::wstring>> TRegistryIniFile::ReadSection(std::wstring_view pSection) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    if (!section)
        return std::nullopt;
    return section->GetValueNames();
}

std::vector<std::wstring> TRegistryIniFile::ReadSections(std::wstring_view pSection) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    return section ? section->GetKeyNames() : std::vector<std::wstring>{};
}

std::vector<std::pair<std::wstring, std::wstring>> TRegistryIniFile::ReadSectionValues(std::wstring_view pSection) const
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    const std::optional<TRegistry> section = Section(pSection, false);
    if (!section)
        return values;
    for (std::wstring& name : section->GetValueNames()) {
        // Numbers show as their decimal text; other kinds of value have no text form here.
        TRegDataInfo info;
        section->GetDataInfo(name, info);
        std::wstring text;
        if (info.RegData == TRegDataType::rdString || info.RegData == TRegDataType::rdExpandString)
            text = section->ReadString(name);
        else if (info.RegData == TRegDataType::rdInteger)
            text = std::to_wstring(section->ReadInteger(name));
        else if (info.RegData == TRegDataType::rdInt64)
            text = std::to_wstring(section->ReadInt64(name));
        values.emplace_back(std::move(name), std::move(text));
    }
    return values;
}

bool TRegistryIniFile::SectionExists(std::wstring_view pSection) const
{
    return IsOpen() && fRegistry.KeyExists(pSection);
}

bool TRegistryIniFile::ValueExists(std::wstring_view pSection, std::wstring_view pIdent) const
{
    const std::optional<TRegistry> section = Section(pSection, false);
    return section && section->ValueExists(pIdent);
}

void TRegistryIniFile::EraseSection(std::wstring_view pSection)
{
    if (IsOpen())
        fRegistry.DeleteKey(pSection);
}

void TRegistryIniFile::DeleteKey(std::wstring_view pSection, std::wstring_view pIdent)
{
    if (std::optional<TRegistry> section = Section(pSection, false))
        section->DeleteValue(pIdent);
}

} // namespace zub
