// An INI-file view of one registry key: its sub-keys are the sections, their values the entries.
#pragma once

#include "platform/runtime/Registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub {

/// Sections are paths below the base key ("A\B" is nested, "" the base key itself). Integers and Booleans are
/// written as decimal text ("0" and "1" for Booleans), as INI files hold them; reading takes text and 32-bit numbers
/// alike. Floats are the eight bytes of a double in a binary value. Reads of a missing entry give the default;
/// an entry of another kind raises ERegistryError. One thread at a time.
class TRegistryIniFile {
public:
    /// Opens pPath below pRootKey. With rights to write (KEY_SET_VALUE or KEY_CREATE_SUB_KEY in pAccess) a missing
    /// key is created; without, it stays missing, reads give defaults and writes raise ERegistryError.
    explicit TRegistryIniFile(std::wstring pPath, REGSAM pAccess = KEY_ALL_ACCESS, HKEY pRootKey = HKEY_CURRENT_USER);

    const std::wstring& FileName() const noexcept { return fPath; }
    /// Whether the base key is open.
    bool IsOpen() const noexcept { return fRegistry.CurrentKey() != nullptr; }
    /// The registry object standing on the base key, for what this view does not offer.
    TRegistry& Registry() noexcept { return fRegistry; }

    std::wstring ReadString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pDefault) const;
    void WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue);
    /// A decimal text or a 32-bit number; a text that is no number gives the default.
    int32_t ReadInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pDefault) const;
    void WriteInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pValue);
    int64_t ReadInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pDefault) const;
    void WriteInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pValue);
    bool ReadBool(std::wstring_view pSection, std::wstring_view pIdent, bool pDefault) const;
    void WriteBool(std::wstring_view pSection, std::wstring_view pIdent, bool pValue);
    double ReadFloat(std::wstring_view pSection, std::wstring_view pIdent, double pDefault) const;
    void WriteFloat(std::wstring_view pSection, std::wstring_view pIdent, double pValue);
    std::vector<std::byte> ReadBinaryData(std::wstring_view pSection, std::wstring_view pIdent) const;
    void WriteBinaryData(std::wstring_view pSection, std::wstring_view pIdent, std::span<const std::byte> pData);

    /// The entry names of a section in the system's order; nullopt when the section does not exist.
    std::optional<std::vector<std::wstring>> ReadSection(std::wstring_view pSection) const;
    /// The names of the sections directly below pSection (the base key by default).
    std::vector<std::wstring> ReadSections(std::wstring_view pSection = {}) const;
    /// Name and text of every entry of a section.
    std::vector<std::pair<std::wstring, std::wstring>> ReadSectionValues(std::wstring_view pSection) const;
    bool SectionExists(std::wstring_view pSection) const;
    bool ValueExists(std::wstring_view pSection, std::wstring_view pIdent) const;
    /// Deletes the section with everything below it.
    void EraseSection(std::wstring_view pSection);
    /// Deletes one entry.
    void DeleteKey(std::wstring_view pSection, std::wstring_view pIdent);

private:
    std::wstring fPath;
    TRegistry fRegistry;

    /// A registry object on the section's key; nullopt when it does not exist (and pCreate is false).
    std::optional<TRegistry> Section(std::wstring_view pSection, bool pCreate) const;
};

} // namespace zub
