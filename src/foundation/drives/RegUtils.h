// One-line access to single registry values and keys, each call opening and closing the registry itself.
#pragma once

#include "platform/runtime/RegistryIniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TRegKeyOperation {
    rkKeyExists,
    rkGetValue,
    rkGetString,
    rkSetValue,
    rkSetString,
    rkDeleteKey,
    rkDeleteHive,
    rkDeleteHiveIfEmpty
};

/// A path is a key path below the root key, with or without one leading "\"; unless a value name is given apart, its
/// last part names the value (or the sub-key, for the tests and deletions), and a path ending in "\" names the key's
/// default value. A remote host is "\\computer"; when it cannot be reached, reads give the default. Missing keys and
/// values and denied access raise nothing: reads give the default, writes and deletions do nothing. Any thread.
class TRegUtils {
public:
    /// The key (the whole path) opens with pRegAccess, without being created.
    static bool HasAccess(std::wstring_view pPath, REGSAM pRegAccess, HKEY pRootKey,
                          std::wstring_view pRemoteHost = {});
    /// The last part names a value or a sub-key.
    static bool GetKeyExists(std::wstring_view pPath, HKEY pRootKey);
    /// A number as it stands, a text as a number (0 when it is none), other data by its first four bytes.
    static int32_t GetKeyValue(std::wstring_view pPath, int32_t pDefaultValue, HKEY pRootKey);
    static bool GetKeyBool(std::wstring_view pPath, HKEY pRootKey) { return GetKeyValue(pPath, 0, pRootKey) == 1; }
    /// pDefaultValue only when the key is missing or cannot be opened; '' for a missing or empty value; the platform's
    /// registry error for a value of another type.
    static std::wstring GetKeyString(std::wstring_view pPath, std::wstring_view pIdent, std::wstring_view pDefaultValue,
                                     HKEY pRootKey, std::wstring_view pRemoteHost = {});
    static std::wstring GetKeyString(std::wstring_view pPath, HKEY pRootKey, std::wstring_view pRemoteHost = {});
    /// The writes create missing keys.
    static void SetKeyValue(std::wstring_view pPath, int32_t pValue, HKEY pRootKey);
    static void SetKeyBool(std::wstring_view pPath, bool pValue, HKEY pRootKey)
    {
        SetKeyValue(pPath, pValue ? 1 : 0, pRootKey);
    }
    static void SetKeyString(std::wstring_view pPath, std::wstring_view pIdent, std::wstring_view pValue,
                             HKEY pRootKey);
    static void SetKeyString(std::wstring_view pPath, std::wstring_view pValue, HKEY pRootKey);
    /// The value named by the last part; when there is none, the sub-key of that name with all below it.
    static void DeleteKey(std::wstring_view pPath, HKEY pRootKey);
    /// The sub-key named by the last part with all below it.
    static void DeleteHive(std::wstring_view pPath, HKEY pRootKey);
    /// The sub-key named by the last part (the key itself for a path ending in "\") when it has neither sub-keys nor
    /// values.
    static void DeleteHiveIfEmpty(std::wstring_view pPath, HKEY pRootKey);
};

/// The section-style registry file; floating-point values are 8-byte binary doubles.
class TZubRegIniFile : public TRegistryIniFile {
public:
    using TRegistryIniFile::ReadSection;
    using TRegistryIniFile::TRegistryIniFile;
    /// The value names of the section in the system's order; false, with pStrings untouched, when it does not open.
    bool ReadSection(std::wstring_view pSection, std::vector<std::wstring>& pStrings) const;
};

} // namespace zub
