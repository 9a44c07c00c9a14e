// The options store over one registry key: sections are sub-keys, values are registry values. The options base
// uses it without an XML file name and, read-only, to take over an older installation's settings.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "foundation/drives/Version.h"
#include "platform/runtime/RegistryIniFile.h"

#include <optional>

namespace zub {

/// "Software\ZUB Software\" + the application's title: where the options of the program family live in the
/// registry.
std::wstring DefaultOptionsRegPath();

/// Booleans, integers and 64-bit integers are stored as decimal text, floats as the eight bytes of a double, the
/// object type as the text value "ClassName", a string list as one empty text value per entry. A section name may
/// not hold "\". Reading errors give defaults; writing errors pass to the caller. One thread at a time.
class TRegistryOptionsReaderWriter final : public IOptionsReaderWriter {
public:
    static constexpr std::wstring_view cClassNameValue = L"ClassName";

    /// An empty pRegPath stands for the options' default path, "Software\ZUB Software\" + the application title.
    TRegistryOptionsReaderWriter(bool pReadOnly, HKEY pRegRootKey, std::wstring_view pRegPath,
                                 std::wstring_view pRemoteHost);

    /// The registry view, opened on first use: the base key, or its "Software\Wow6432Node\" twin when only that
    /// exists (RegPath then names it); a missing key is created unless the store is read-only.
    TRegistryIniFile& RegIniFile();
    HKEY RegRootKey() const noexcept { return fRegRootKey; }
    /// Closes the registry view; the next access opens it again.
    void SetRegRootKey(HKEY pValue);
    const std::wstring& RegPath() const noexcept { return fRegPath; }
    void SetRegPath(std::wstring_view pValue);
    const std::wstring& RemoteHost() const noexcept { return fRemoteHost; }
    /// Taken only when pValue is a bare server name ("\\server") and the connection succeeds; a store already open
    /// on the local registry does not switch.
    void SetRemoteHost(std::wstring_view pValue);
    bool RemoteConnected() const noexcept { return fRemoteConnected; }

    bool GetClearCollectionsOnReading() const override { return fClearCollectionsOnReading; }
    void SetClearCollectionsOnReading(bool pValue) override { fClearCollectionsOnReading = pValue; }
    bool IsRemote() const override { return fRemoteConnected; }
    double GetLastReadAppVersion() const override { return fLastReadAppVersion.AsDoubleDetailed(); }
    TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
    void SetOnConvertException(TConvertExceptionEvent pValue) override { fOnConvertException = std::move(pValue); }
    /// Every write is in the registry at once.
    void EnsureWriteSettings(bool) override {}

    /// Raises EInvalidArgumentValue for a name holding "\". No key is made until a value is written.
    bool MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists) override;
    void MoveToParentSection() override;
    void MoveToFirstLevelSection() override { fCurrentPrefix.clear(); }
    /// '' asks whether the current section's key exists. Values are not sections here.
    bool SectionExists(std::wstring_view pSectionName) const override;
    /// Deletes the section's key with everything below (the base key is emptied instead).
    void EraseCurrentSection() override;
    void DeleteOption(std::wstring_view pVarName) override;

    bool ReadBool(std::wstring_view pVarName, bool pDefaultValue) override;
    int32_t ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue) override;
    int64_t ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue) override;
    double ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData = false) override;
    std::wstring ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue) override;
    /// The value names of the section in the registry's order; values holding data (the recorded class name, the
    /// published properties of a list's descendant) are no entries. A missing section leaves the list.
    void ReadStrings(TStringList& pStrings) override;

    void WriteBool(std::wstring_view pVarName, bool pValue) override;
    void WriteInteger(std::wstring_view pVarName, int32_t pValue) override;
    void WriteInt64(std::wstring_view pVarName, int64_t pValue) override;
    void WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData = false) override;
    void WriteString(std::wstring_view pVarName, std::wstring_view pValue) override;
    void WriteStrings(const TStringList& pStrings) override;
    void WriteObjectType(std::wstring_view pType) override;
    std::wstring ReadObjectType() override;

private:
    void Close() noexcept;
    std::wstring Child(std::wstring_view pName) const;
    /// The stored text, or nullopt when it is missing or no text.
    std::optional<std::wstring> ReadText(std::wstring_view pVarName);
    void ReportConversion(std::wstring_view pVarName, const std::exception& pError);

    bool fReadOnly;
    HKEY fRegRootKey;
    std::wstring fRegPath;
    std::wstring fRemoteHost;
    bool fRemoteConnected = false;
    /// Holds the connection to a remote registry while the view uses its root.
    std::optional<TRegistry> fRemote;
    std::optional<TRegistryIniFile> fRegIniFile;
    std::wstring fCurrentPrefix;
    bool fClearCollectionsOnReading = false;
    TConvertExceptionEvent fOnConvertException;
    TVersion fLastReadAppVersion = TVersion::Invalid();
};

} // namespace zub
