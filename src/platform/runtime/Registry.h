// The Windows registry seen through one open key at a time: open and create keys by path, read and write typed
// values, list and delete values and keys.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary, rdMultiString, rdInt64 };

struct TRegDataInfo {
    TRegDataType RegData = TRegDataType::rdUnknown;
    DWORD DataSize = 0;
    DWORD Type = REG_NONE; ///< the system's own type code
};

/// A value exactly as the registry holds it.
struct TRegRawValue {
    DWORD Type = REG_NONE;
    std::vector<std::byte> Data;
};

/// One registry object: a root key, the access rights it opens keys with (KEY_WOW64_64KEY and KEY_WOW64_32KEY choose
/// the view) and the current key. Key paths that begin with "\" start at the root, others at the current key.
/// A missing text or binary value reads as empty; a missing number, a value of the wrong kind and a write that fails
/// raise ERegistryError; look-ups that may fail return a flag. One thread at a time.
class TRegistry {
public:
    explicit TRegistry(REGSAM pAccess = KEY_ALL_ACCESS);
    TRegistry(HKEY pRootKey, REGSAM pAccess);
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    TRegistry(TRegistry&&) noexcept = default;
    TRegistry& operator=(TRegistry&&) noexcept = default;
    ~TRegistry();

    HKEY RootKey() const noexcept { return fRootKey; }
    /// Closes the current key. A root key of a remote connection is closed too.
    void SetRootKey(HKEY pRootKey);
    REGSAM Access() const noexcept { return fAccess; }
    void SetAccess(REGSAM pAccess) noexcept { fAccess = pAccess; }
    /// The open key, or nullptr.
    HKEY CurrentKey() const noexcept { return fCurrentKey.Get(); }
    /// The path of the open key below the root, without a leading "\".
    const std::wstring& CurrentPath() const noexcept { return fCurrentPath; }

    /// Connects to the registry of the computer pUncName ("\\server") and makes its counterpart of the root key
    /// the root. False when that fails; the local root stays.
    bool RegistryConnect(std::wstring_view pUncName);

    /// Makes pKey the current key, creating it and its missing parents when pCanCreate.
    bool OpenKey(std::wstring_view pKey, bool pCanCreate);
    /// Opens pKey for reading alone (the view flags of Access are kept); Access becomes that.
    bool OpenKeyReadOnly(std::wstring_view pKey);
    void CloseKey() noexcept;
    /// Creates pKey without making it current; ERegistryError when that fails.
    void CreateKey(std::wstring_view pKey);
    /// Deletes pKey with all its sub-keys and values; false when it could not be deleted.
    bool DeleteKey(std::wstring_view pKey);
    bool KeyExists(std::wstring_view pKey) const;
    bool HasSubKeys() const;
    std::vector<std::wstring> GetKeyNames() const;

    bool ValueExists(std::wstring_view pName) const;
    bool DeleteValue(std::wstring_view pName);
    bool RenameValue(std::wstring_view pOldName, std::wstring_view pNewName);
    /// The names of the current key's values in the system's order.
    std::vector<std::wstring> GetValueNames() const;
    bool GetDataInfo(std::wstring_view pName, TRegDataInfo& pInfo) const;
    TRegDataType GetDataType(std::wstring_view pName) const;
    /// The size of the value's data in bytes; -1 when there is no such value.
    int64_t GetDataSize(std::wstring_view pName) const;

    /// A string or expandable string, unexpanded; empty for a missing or empty value; ERegistryError for a value of
    /// another type.
    std::wstring ReadString(std::wstring_view pName) const;
    /// An expandable string with its environment variables expanded (a plain string comes back as it is).
    std::wstring ReadExpandedString(std::wstring_view pName) const;
    std::vector<std::wstring> ReadMultiString(std::wstring_view pName) const;
    /// A 32-bit number; ERegistryError for a missing value or one of another type.
    int32_t ReadInteger(std::wstring_view pName) const;
    int64_t ReadInt64(std::wstring_view pName) const;
    bool ReadBool(std::wstring_view pName) const { return ReadInteger(pName) != 0; }
    /// A binary value of exactly the eight bytes of a double.
    double ReadFloat(std::wstring_view pName) const;
    /// A binary value (or one of no declared type); empty for a missing value.
    std::vector<std::byte> ReadBinaryData(std::wstring_view pName) const;
    /// Any value as it is stored; ERegistryError for a missing value.
    TRegRawValue ReadRawData(std::wstring_view pName) const;

    void WriteString(std::wstring_view pName, std::wstring_view pValue);
    void WriteExpandString(std::wstring_view pName, std::wstring_view pValue);
    void WriteMultiString(std::wstring_view pName, std::span<const std::wstring> pValues);
    void WriteInteger(std::wstring_view pName, int32_t pValue);
    void WriteInt64(std::wstring_view pName, int64_t pValue);
    void WriteBool(std::wstring_view pName, bool pValue) { WriteInteger(pName, pValue ? 1 : 0); }
    void WriteFloat(std::wstring_view pName, double pValue);
    void WriteBinaryData(std::wstring_view pName, std::span<const std::byte> pData);
    void WriteRawData(std::wstring_view pName, DWORD pType, std::span<const std::byte> pData);

private:
    HKEY fRootKey;
    TRegKeyHandle fRemoteRoot;
    REGSAM fAccess;
    TRegKeyHandle fCurrentKey;
    std::wstring fCurrentPath;

    /// The key a path starts from and the path without its leading "\".
    std::pair<HKEY, std::wstring_view> Base(std::wstring_view pKey) const noexcept;
    std::wstring JoinPath(std::wstring_view pKey) const;
    HKEY Key() const noexcept { return fCurrentKey ? fCurrentKey.Get() : fRootKey; }
    std::optional<TRegRawValue> Query(std::wstring_view pName) const;
    /// A value of exactly sizeof(T) bytes stored with type pType; anything else raises.
    template <class T>
    T ReadFixed(std::wstring_view pName, DWORD pType) const;
    void Put(std::wstring_view pName, DWORD pType, const void* pData, size_t pSize);
};

} // namespace zub
