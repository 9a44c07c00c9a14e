/*
 * Reads, writes and lists Windows registry keys and values relative to a root key and a current
 * key. OpenKey sets the current key and its path, CloseKey clears both, and a key name with a
 * leading backslash starts at the root instead. Typed reads pass through Query, which returns the
 * raw bytes and their type, and typed writes end in Put. Opening, deleting and existence tests
 * report failure as a bool, while CreateKey and the reading and writing of data raise
 * ERegistryError through Fail. The 32-bit or 64-bit view flags in the access mask are carried into
 * each call that opens, creates or deletes a key.
 */
#include "platform/runtime/Registry.h"

namespace zub {

namespace {

constexpr std::wstring_view cCreateKeyFailed = L"Failed to create key %s";
constexpr std::wstring_view cGetDataFailed = L"Failed to get data for '%s'";
constexpr std::wstring_view cSetDataFailed = L"Failed to set data for '%s'";
constexpr std::wstring_view cInvalidType = L"Invalid data type for '%s'";

// The two flags that choose a registry view; masking fAccess with them keeps the view while the
// other rights are replaced.
constexpr REGSAM cViewFlags = KEY_WOW64_64KEY | KEY_WOW64_32KEY;

// pPattern must contain %s. The name is put in as plain text, so percent signs in it do no harm.
// The default status means that no system error is known, and the message then ends after the
// pattern. As the function does not return, callers need no return after it.
[[noreturn]] void Fail(std::wstring_view pPattern, std::wstring_view pName, LSTATUS pStatus = ERROR_SUCCESS)
{
    std::wstring message(pPattern);
    message.replace(message.find(L"%s"), 2, pName);
    if (pStatus != ERROR_SUCCESS)
        message += L". " + SystemErrorMessage(static_cast<DWORD>(pStatus));
    throw ERegistryError(message);
}

TRegDataType DataType(DWORD pType) noexcept
{
    switch (pType) {
    case REG_SZ:
        return TRegDataType::rdString;
    case REG_EXPAND_SZ:
        return TRegDataType::rdExpandString;
    case REG_DWORD:
        return TRegDataType::rdInteger;
    case REG_BINARY:
        return TRegDataType::rdBinary;
    case REG_MULTI_SZ:
        return TRegDataType::rdMultiString;
    case REG_QWORD:
        return TRegDataType::rdInt64;
    // Types without a counterpart, such as REG_NONE, end up here; GetDataInfo also hands out the
    // raw type to tell them apart.
    default:
        return TRegDataType::rdUnknown;
    }
}

/// The text of string data, without the terminating zeros that writers may or may not have stored.
std::wstring Text(const std::vector<std::byte>& pData)
{
    // Stored data need not be whole characters: 7 bytes give 3 characters and the odd byte is
    // dropped. Copying the bytes avoids reading them through a wchar_t pointer.
    std::wstring text(pData.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), pData.data(), text.size() * sizeof(wchar_t));
    // Zeros at the end go, zeros inside the text stay.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

// Makes the terminating zero part of the size, since string data is to be stored with it: "ab"
// becomes 3 characters, 6 bytes.
std::wstring Terminated(std::wstring_view pText)
{
    std::wstring text(pText);
    text.push_back(L'\0');
    return text;
}

} // namespace

TRegistry::TRegistry(REGSAM pAccess) : TRegistry(HKEY_CURRENT_USER, pAccess) {}

TRegistry::TRegistry(HKEY pRootKey, REGSAM pAccess) : fRootKey(pRootKey), fAccess(pAccess) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY pRootKey)
{
    // The current key belongs to the old root, so it is closed before the root changes.
    CloseKey();
    fRemoteRoot.Reset();
    fRootKey = pRootKey;
}

bool TRegistry::RegistryConnect(std::wstring_view pUncName)
{
    CloseKey();
    const std::wstring name(pUncName);
    TRegKeyHandle remote;
    // The connection is made for the present fRootKey. On failure the root stays as it was, but
    // the current key has already been closed.
    if (RegConnectRegistryW(name.c_str(), fRootKey, remote.Put()) != ERROR_SUCCESS)
        return false;
    fRemoteRoot = std::move(remote);
    // fRootKey borrows the handle that fRemoteRoot owns, so the two must be replaced together, as
    // SetRootKey does.
    fRootKey = fRemoteRoot.Get();
    return true;
}

// Splits a key name into the handle to start from and the path below it: "\Software\Demo" gives
// the root key and "Software\Demo". The path is a view into pKey without a terminating zero, which
// is why callers copy it into a string before the API call.
std::pair<HKEY, std::wstring_view> TRegistry::Base(std::wstring_view pKey) const noexcept
{
    if (pKey.starts_with(L'\\'))
        return {fRootKey, pKey.substr(1)};
    return {Key(), pKey};
}

// The path a key will have once it is current: with "Software" open, "Demo" gives "Software\Demo"
// and "\Demo" gives "Demo". The result does not begin with a backslash that came from the root
// marker.
std::wstring TRegistry::JoinPath(std::wstring_view pKey) const
{
    if (pKey.starts_with(L'\\'))
        return std::wstring(pKey.substr(1));
    if (fCurrentPath.empty() || !fCurrentKey)
        return std::wstring(pKey);
    if (pKey.empty())
        return fCurrentPath;
    return fCurrentPath + L'\\' + std::wstring(pKey);
}

bool TRegistry::OpenKey(std::wstring_view pKey, bool pCanCreate)
{
    const auto [base, path] = Base(pKey);
    const std::wstring subKey(path);
    // The new key is held apart until the open succeeds, because base may be the current key and a
    // failure must leave the current key and path untouched.
    TRegKeyHandle key;
    LSTATUS status;
    // An existing key is simply opened by the create call. An empty path names the base key
    // itself, where there is nothing to create.
    if (pCanCreate && !subKey.empty())
        status = RegCreateKeyExW(base, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, fAccess, nullptr, key.Put(),
                                 nullptr);
    else
        status = RegOpenKeyExW(base, subKey.c_str(), 0, fAccess, key.Put());
    if (status != ERROR_SUCCESS)
        return false;
    fCurrentPath = JoinPath(pKey);
    fCurrentKey = std::move(key);
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::wstring_view pKey)
{
    const REGSAM view = fAccess & cViewFlags;
    // The read-only mask stays in fAccess after the call, even when the open fails, so later
    // OpenKey calls ask for read rights as well. The view is kept: KEY_ALL_ACCESS |
    // KEY_WOW64_32KEY becomes KEY_READ | KEY_WOW64_32KEY.
    fAccess = KEY_READ | view;
    return OpenKey(pKey, false);
}

void TRegistry::CloseKey() noexcept
{
    fCurrentKey.Reset();
    fCurrentPath.clear();
}

// Leaves the current key as it is; the handle is local. A key that exists already counts as
// success.
void TRegistry::CreateKey(std::wstring_view pKey)
{
    const auto [base, path] = Base(pKey);
    const std::wstring subKey(path);
    TRegKeyHandle key;
    const LSTATUS status = RegCreateKeyExW(base, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_CREATE_SUB_KEY | (fAccess & cViewFlags), nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS)
        Fail(cCreateKeyFailed, pKey, status);
}

bool TRegistry::DeleteKey(std::wstring_view pKey)
{
    const auto [base, path] = Base(pKey);
    const std::wstring subKey(path);
    // An empty path would mean the base key itself, which is not to be deleted this way.
    if (subKey.empty())
        return false;
    const REGSAM view = fAccess & cViewFlags;
    {
        // Emptied through its own handle so that the chosen view applies to every level below it.
        TRegKeyHandle key;
        if (RegOpenKeyExW(base, subKey.c_str(), 0,
                          DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view,
                          key.Put()) != ERROR_SUCCESS)
            return false;
        // With a null subkey this removes the values and subkeys but leaves the key, which the
        // last step deletes. A failure here may leave the tree partly emptied.
        if (RegDeleteTreeW(key.Get(), nullptr) != ERROR_SUCCESS)
            return false;
    }
    return RegDeleteKeyExW(base, subKey.c_str(), view, 0) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(std::wstring_view pKey) const
{
    const auto [base, path] = Base(pKey);
    const std::wstring subKey(path);
    TRegKeyHandle key;
    // Existence needs no rights beyond seeing the key.
    const LSTATUS status =
        RegOpenKeyExW(base, subKey.c_str(), 0, STANDARD_RIGHTS_READ | (fAccess & cViewFlags), key.Put());
    // Being refused access proves that the key is there.
    return status == ERROR_SUCCESS || status == ERROR_ACCESS_DENIED;
}

bool TRegistry::HasSubKeys() const
{
    DWORD subKeys = 0;
    // A failed query gives the same answer as a key without subkeys.
    return RegQueryInfoKeyW(Key(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys > 0;
}

namespace {

/// Names listed by pEnumerate (RegEnumKeyExW or RegEnumValueW) one index at a time, the buffer growing as needed.
template <class TEnumerate>
std::vector<std::wstring> EnumerateNames(DWORD pLongest, TEnumerate pEnumerate)
{
    std::vector<std::wstring> names;
    // The longest name is reported without its terminating zero, hence the extra character.
    std::wstring buffer(std::max<DWORD>(pLongest + 1, 256), L'\0');
    // The index moves on only after a name was stored, so a name that did not fit is asked for
    // again with the larger buffer.
    for (DWORD i = 0;;) {
        // Set anew in each round, since the call replaces the buffer size by the length of the
        // name it found.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = pEnumerate(i, buffer.data(), &length);
        if (status == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // The end of the list and real errors both stop here, and the names gathered so far are
        // returned.
        if (status != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer.data(), length);
        ++i;
    }
    return names;
}

} // namespace

std::vector<std::wstring> TRegistry::GetKeyNames() const
{
    DWORD longest = 0;
    // The length is just a starting size; a longer name added meanwhile makes EnumerateNames grow
    // its buffer.
    if (RegQueryInfoKeyW(Key(), nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return EnumerateNames(longest, [this](DWORD pIndex, wchar_t* pName, DWORD* pLength) {
        return RegEnumKeyExW(Key(), pIndex, pName, pLength, nullptr, nullptr, nullptr, nullptr);
    });
}

bool TRegistry::ValueExists(std::wstring_view pName) const
{
    TRegDataInfo info;
    return GetDataInfo(pName, info);
}

bool TRegistry::DeleteValue(std::wstring_view pName)
{
    const std::wstring name(pName);
    return RegDeleteValueW(Key(), name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::RenameValue(std::wstring_view pOldName, std::wstring_view pNewName)
{
    // The new name must be free, so nothing is overwritten. Value names ignore case, so a change
    // of case alone finds the new name taken and returns false.
    if (!ValueExists(pOldName) || ValueExists(pNewName))
        return false;
    const TRegRawValue value = ReadRawData(pOldName);
    // The copy is written, with its raw type, before the old value goes; if a step fails the data
    // still exists under at least one name. Reading and writing can raise ERegistryError, whereas
    // a failed delete returns false and leaves both values.
    WriteRawData(pNewName, value.Type, value.Data);
    return DeleteValue(pOldName);
}

std::vector<std::wstring> TRegistry::GetValueNames() const
{
    DWORD longest = 0;
    if (RegQueryInfoKeyW(Key(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return EnumerateNames(longest, [this](DWORD pIndex, wchar_t* pName, DWORD* pLength) {
        return RegEnumValueW(Key(), pIndex, pName, pLength, nullptr, nullptr, nullptr, nullptr);
    });
}

bool TRegistry::GetDataInfo(std::wstring_view pName, TRegDataInfo& pInfo) const
{
    const std::wstring name(pName);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Without a buffer the call reports the type and the size in bytes and copies no data.
    if (RegQueryValueExW(Key(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        // Clears what an earlier call may have left in pInfo, which GetDataType relies on when it
        // ignores the result.
        pInfo = {};
        return false;
    }
    pInfo = {DataType(type), size, type};
    return true;
}

TRegDataType TRegistry::GetDataType(std::wstring_view pName) const
{
    TRegDataInfo info;
    GetDataInfo(pName, info);
    return info.RegData;
}

int64_t TRegistry::GetDataSize(std::wstring_view pName) const
{
    TRegDataInfo info;
    // -1 means that the value could not be queried, 0 that it exists without data.
    return GetDataInfo(pName, info) ? static_cast<int64_t>(info.DataSize) : -1;
}

// The common reader: nothing when the value does not exist, an exception for other errors. Each
// caller decides whether a missing value is an error.
std::optional<TRegRawValue> TRegistry::Query(std::wstring_view pName) const
{
    const std::wstring name(pName);
    TRegRawValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(Key(), name.c_str(), nullptr, &value.Type, nullptr, &size);
    // The value may grow between asking for its size and reading it.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.Data.resize(size);
        // If the value grew from 10 to 14 bytes, this returns ERROR_MORE_DATA with size set to 14,
        // and the next round reads with that room.
        status = RegQueryValueExW(Key(), name.c_str(), nullptr, &value.Type, reinterpret_cast<BYTE*>(value.Data.data()),
                                  &size);
        if (status == ERROR_SUCCESS) {
            // The value may also have shrunk; the bytes beyond the new size are cut off.
            value.Data.resize(size);
            return value;
        }
    }
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    Fail(cGetDataFailed, pName, status);
}

TRegRawValue TRegistry::ReadRawData(std::wstring_view pName) const
{
    std::optional<TRegRawValue> value = Query(pName);
    if (!value)
        Fail(cGetDataFailed, pName);
    // A member of the optional is not moved on return by itself; the explicit move saves copying
    // the data.
    return std::move(*value);
}

std::wstring TRegistry::ReadString(std::wstring_view pName) const
{
    const std::optional<TRegRawValue> value = Query(pName);
    // Tested before the type, so a value without data reads as an empty text whatever its type is.
    if (!value || value->Data.empty())
        return {};
    if (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)
        Fail(cInvalidType, pName);
    return Text(value->Data);
}

std::wstring TRegistry::ReadExpandedString(std::wstring_view pName) const
{
    std::wstring text = ReadString(pName);
    // Plain strings are returned with their percent signs untouched; a missing value comes back as
    // the empty text.
    if (GetDataType(pName) != TRegDataType::rdExpandString)
        return text;
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (length == 0)
        return text;
    std::wstring expanded(length, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), length);
    // The count includes the terminating zero: an expansion of 6 characters reports 7, and the
    // text is cut to 6. A count above length means that the buffer was too small, and the result
    // is then empty.
    expanded.resize(written > 0 && written <= length ? written - 1 : 0);
    return expanded;
}

std::vector<std::wstring> TRegistry::ReadMultiString(std::wstring_view pName) const
{
    const std::optional<TRegRawValue> value = Query(pName);
    if (!value || value->Data.empty())
        return {};
    if (value->Type != REG_MULTI_SZ)
        Fail(cInvalidType, pName);
    std::wstring all(value->Data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(all.data(), value->Data.data(), all.size() * sizeof(wchar_t));
    std::vector<std::wstring> strings;
    // Strings end with a zero each; an empty string (two zeros) ends the list.
    size_t start = 0;
    // For a, 0, b, c, 0, 0 the first string is "a" from 0 to 1 and the second "bc" from 2 to 4; at
    // 5 end equals start and the list is done.
    while (start < all.size()) {
        size_t end = all.find(L'\0', start);
        // Data stored without the final zero still yields its last string.
        if (end == std::wstring::npos)
            end = all.size();
        if (end == start)
            break;
        strings.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

// Reads a value of fixed size by copying its bytes into T, which must therefore be a plain type.
// Unlike ReadString it treats a missing value as an error, since no number could stand for it.
template <class T>
T TRegistry::ReadFixed(std::wstring_view pName, DWORD pType) const
{
    const std::optional<TRegRawValue> value = Query(pName);
    if (!value)
        Fail(cGetDataFailed, pName);
    // The stored type does not guarantee the size, so both are tested before the copy; otherwise
    // memcpy could read past the data.
    if (value->Type != pType || value->Data.size() != sizeof(T))
        Fail(cInvalidType, pName);
    T result{};
    std::memcpy(&result, value->Data.data(), sizeof(result));
    return result;
}

int32_t TRegistry::ReadInteger(std::wstring_view pName) const
{
    return ReadFixed<int32_t>(pName, REG_DWORD);
}

int64_t TRegistry::ReadInt64(std::wstring_view pName) const
{
    return ReadFixed<int64_t>(pName, REG_QWORD);
}

double TRegistry::ReadFloat(std::wstring_view pName) const
{
    // The registry has no floating-point type; the eight bytes of the double are kept as binary
    // data, as WriteFloat stores them.
    return ReadFixed<double>(pName, REG_BINARY);
}

std::vector<std::byte> TRegistry::ReadBinaryData(std::wstring_view pName) const
{
    std::optional<TRegRawValue> value = Query(pName);
    if (!value)
        return {};
    // Types unknown to DataType, such as REG_NONE, pass as raw bytes; strings and numbers are
    // refused.
    if (value->Type != REG_BINARY && DataType(value->Type) != TRegDataType::rdUnknown)
        Fail(cInvalidType, pName);
    return std::move(value->Data);
}

// The single place where values are stored. pSize counts bytes, not characters, and for string
// types must include the terminating zeros.
void TRegistry::Put(std::wstring_view pName, DWORD pType, const void* pData, size_t pSize)
{
    const std::wstring name(pName);
    const LSTATUS status =
        RegSetValueExW(Key(), name.c_str(), 0, pType, static_cast<const BYTE*>(pData), static_cast<DWORD>(pSize));
    if (status != ERROR_SUCCESS)
        Fail(cSetDataFailed, pName, status);
}

void TRegistry::WriteString(std::wstring_view pName, std::wstring_view pValue)
{
    const std::wstring text = Terminated(pValue);
    Put(pName, REG_SZ, text.data(), text.size() * sizeof(wchar_t));
}

void TRegistry::WriteExpandString(std::wstring_view pName, std::wstring_view pValue)
{
    // Variables are stored as written; ReadExpandedString replaces them when reading.
    const std::wstring text = Terminated(pValue);
    Put(pName, REG_EXPAND_SZ, text.data(), text.size() * sizeof(wchar_t));
}

void TRegistry::WriteMultiString(std::wstring_view pName, std::span<const std::wstring> pValues)
{
    std::wstring all;
    for (const std::wstring& value : pValues) {
        // A string cannot hold a zero, and an empty one would end the list early.
        if (value.empty() || value.find(L'\0') != std::wstring::npos)
            Fail(cSetDataFailed, pName, ERROR_INVALID_PARAMETER);
        all += value;
        all.push_back(L'\0');
    }
    // Ends the list: "a" and "bc" take 6 characters, 12 bytes. An empty list is this one zero,
    // which ReadMultiString reads back as no strings.
    all.push_back(L'\0');
    Put(pName, REG_MULTI_SZ, all.data(), all.size() * sizeof(wchar_t));
}

void TRegistry::WriteInteger(std::wstring_view pName, int32_t pValue)
{
    Put(pName, REG_DWORD, &pValue, sizeof(pValue));
}

void TRegistry::WriteInt64(std::wstring_view pName, int64_t pValue)
{
    Put(pName, REG_QWORD, &pValue, sizeof(pValue));
}

void TRegistry::WriteFloat(std::wstring_view pName, double pValue)
{
    Put(pName, REG_BINARY, &pValue, sizeof(pValue));
}

void TRegistry::WriteBinaryData(std::wstring_view pName, std::span<const std::byte> pData)
{
    Put(pName, REG_BINARY, pData.data(), pData.size());
}

void TRegistry::WriteRawData(std::wstring_view pName, DWORD pType, std::span<const std::byte> pData)
{
    // The type is stored as given and not compared with the data, which lets RenameValue copy
    // types this class does not know.
    Put(pName, pType, pData.data(), pData.size());
}

} // namespace zub
