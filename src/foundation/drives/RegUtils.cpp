/*
 * Packs each registry call but HasAccess into a request that one worker, Work, carries out on a
 * TRegistry of its own, so calls share no open key. Work picks the access rights, connects to the
 * remote host if one is named, separates key from value name, opens the key and only then runs the
 * operation. Its answer is a variant, which the public method turns into its own return type.
 * HasAccess needs the caller's access mask and the whole path as a key, so it opens the registry
 * itself.
 */
#include "foundation/drives/RegUtils.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/NumberText.h"

#include <variant>

namespace zub {

namespace {

constexpr REGSAM cReadAccess = KEY_READ;       // 0x20019
constexpr REGSAM cFullAccess = KEY_ALL_ACCESS; // 0xF003F
// Work takes only the count of this list, as the upper bound for an operation. A new enumerator
// needs an entry here, or Work throws EUnknownEnumException for it.
constexpr std::wstring_view cOperationNames[] = {L"rkKeyExists",  L"rkGetValue",         L"rkGetString",
                                                 L"rkSetValue",   L"rkSetString",        L"rkDeleteKey",
                                                 L"rkDeleteHive", L"rkDeleteHiveIfEmpty"};

using TRegResult = std::variant<std::monostate, bool, int32_t, std::wstring>;

// Path, Ident and RemoteHost are views, so a request must not outlive the call whose arguments it
// was built from.
struct TRegRequest {
    TRegKeyOperation Operation;
    std::wstring_view Path;
    HKEY RootKey;
    // Its alternative must match the operation: int32_t for rkSetValue, std::wstring for
    // rkSetString. std::get in Work throws on any other.
    TRegResult Value; ///< What a write stores, or the default of a read.
    // Once this is set, even to an empty text, the whole Path is the key and is not split.
    std::optional<std::wstring_view> Ident;
    std::wstring_view RemoteHost;
};

std::wstring_view WithoutLeadingDelimiter(std::wstring_view pPath)
{
    if (pPath.starts_with(L'\\'))
        pPath.remove_prefix(1);
    return pPath;
}

/// The key part keeps its last delimiter; the value part is what follows it.
std::pair<std::wstring, std::wstring> SplitPath(std::wstring_view pPath)
{
    // "\Software\App\Name" gives key "Software\App" and name "Name"; "Software\App\" gives the
    // same key and an empty name. A text without a delimiter is all name, with an empty key. After
    // a colon the key keeps the colon: "A:B" gives "A:" and "B".
    const std::wstring_view path = WithoutLeadingDelimiter(pPath);
    const size_t last = path.find_last_of(L"\\:");
    if (last == std::wstring_view::npos)
        return {std::wstring(), std::wstring(path)};
    // The system takes the key without its closing delimiter.
    const size_t keyLength = path[last] == L'\\' ? last : last + 1;
    return {std::wstring(path.substr(0, keyLength)), std::wstring(path.substr(last + 1))};
}

bool IsReading(TRegKeyOperation pOperation)
{
    return pOperation == TRegKeyOperation::rkKeyExists || pOperation == TRegKeyOperation::rkGetValue ||
           pOperation == TRegKeyOperation::rkGetString;
}

bool IsWriting(TRegKeyOperation pOperation)
{
    return pOperation == TRegKeyOperation::rkSetValue || pOperation == TRegKeyOperation::rkSetString;
}

/// A DWORD as it stands; a non-empty text as it stands; any other data by its first four bytes, little-endian.
TRegResult ReadAnyValue(const TRegistry& pRegistry, const std::wstring& pName, const TRegResult& pDefault)
{
    // A missing or empty value ends here with the default, so the attempts below deal only with
    // values that hold data.
    const int64_t size = pRegistry.GetDataSize(pName);
    if (size <= 0)
        return pDefault;
    // The type is found by trying: a registry error from one reader means another type and leads
    // on to the next attempt.
    try {
        return pRegistry.ReadInteger(pName);
    } catch (const ERegistryError&) {
    }
    try {
        std::wstring text = pRegistry.ReadString(pName);
        return text.empty() ? pDefault : TRegResult(std::move(text));
    } catch (const ERegistryError&) {
    }
    // The bytes 10 27 (hex) give 0x10 + 0x27 * 256 = 10000. Data shorter than four bytes leaves
    // the upper bytes zero, and bytes after the fourth are ignored.
    const TRegRawValue raw = pRegistry.ReadRawData(pName);
    uint32_t number = 0;
    for (size_t i = 0; i < 4 && i < raw.Data.size(); ++i)
        number |= uint32_t(std::to_integer<uint8_t>(raw.Data[i])) << (8 * i);
    return static_cast<int32_t>(number);
}

// A key that does not open counts as not empty, so the caller does not try to delete it. The key
// is closed again before the answer is returned, because the caller may delete it next.
bool IsEmptyKey(TRegistry& pRegistry, const std::wstring& pKey)
{
    if (!pRegistry.OpenKey(pKey, false))
        return false;
    const bool empty = !pRegistry.HasSubKeys() && pRegistry.GetValueNames().empty();
    pRegistry.CloseKey();
    return empty;
}

TRegResult Work(const TRegRequest& pRequest)
{
    // The check runs before the registry is touched. A negative enumerator becomes a huge size_t
    // and fails it too.
    const auto operation = static_cast<size_t>(pRequest.Operation);
    if (operation >= std::size(cOperationNames))
        throw EUnknownEnumException(L"TRegKeyOperation", static_cast<uint32_t>(operation));
    // Reads ask for no more than read access, so they also work on keys the user may not change.
    // Deletions count as neither reading nor writing here and get full access.
    REGSAM access = IsReading(pRequest.Operation) ? cReadAccess : cFullAccess;
    if (pRequest.RootKey == HKEY_CLASSES_ROOT)
        access |= KEY_WOW64_64KEY;
    TRegistry registry(pRequest.RootKey, access);
    TRegResult result;
    // For reads this is the default that every early return below hands back. Writes leave it
    // empty, as their Value is the data to store, not an answer.
    if (!IsWriting(pRequest.Operation))
        result = pRequest.Value;
    // An unreachable computer must not answer with this one's registry.
    if (!pRequest.RemoteHost.empty() && !registry.RegistryConnect(pRequest.RemoteHost))
        return pRequest.Operation == TRegKeyOperation::rkKeyExists ? TRegResult(false) : result;

    // With Ident the path is used whole, less one leading delimiter; without it the last part is
    // cut off as the name.
    auto [key, name] =
        pRequest.Ident ? std::pair{std::wstring(WithoutLeadingDelimiter(pRequest.Path)), std::wstring(*pRequest.Ident)}
                       : SplitPath(pRequest.Path);
    // Writes skip this test because OpenKey creates the key for them. An empty key part skips both
    // this test and the opening.
    if (!IsWriting(pRequest.Operation) && !key.empty() && !registry.KeyExists(key))
        return pRequest.Operation == TRegKeyOperation::rkKeyExists ? TRegResult(false) : result;
    if (!key.empty() && !registry.OpenKey(key, IsWriting(pRequest.Operation)))
        return result;

    switch (pRequest.Operation) {
    case TRegKeyOperation::rkKeyExists:
        // For a path ending in "\" the name is empty, and only the key's default value is tested,
        // not the key itself.
        return registry.ValueExists(name) || (!name.empty() && registry.KeyExists(name));
    case TRegKeyOperation::rkGetValue:
        return ReadAnyValue(registry, name, result);
    case TRegKeyOperation::rkGetString:
        // The key is open by now, so a missing value gives an empty text and not the caller's
        // default.
        return registry.GetDataSize(name) <= 0 ? std::wstring() : registry.ReadString(name);
    case TRegKeyOperation::rkSetValue:
        registry.WriteInteger(name, std::get<int32_t>(pRequest.Value));
        return result;
    case TRegKeyOperation::rkSetString:
        registry.WriteString(name, std::get<std::wstring>(pRequest.Value));
        return result;
    case TRegKeyOperation::rkDeleteKey:
        // A value wins over a sub-key of the same name. The test for an empty name keeps DeleteKey
        // from being called without a sub-key to delete.
        if (registry.ValueExists(name))
            registry.DeleteValue(name);
        else if (!name.empty())
            registry.DeleteKey(name);
        return result;
    case TRegKeyOperation::rkDeleteHive:
        if (!name.empty())
            registry.DeleteKey(name);
        return result;
    case TRegKeyOperation::rkDeleteHiveIfEmpty:
        // The key that is tested is the key that goes: the named sub-key, or the key part itself.
        if (const std::wstring target = name.empty() ? key : key.empty() ? name : key + L"\\" + name; !target.empty()) {
            // target is a path from the root key, not from the key opened above, so that key is
            // closed first. Key "A" with name "B" and key "A\B" with an empty name both give the
            // target "A\B".
            registry.CloseKey();
            if (IsEmptyKey(registry, L"\\" + target))
                registry.DeleteKey(L"\\" + target);
        }
        return result;
    }
    return result;
}

} // namespace

// pRegAccess is passed on as it stands, so a caller can choose the registry view with the
// KEY_WOW64 flags. Unlike Work, this adds no flag for HKEY_CLASSES_ROOT.
bool TRegUtils::HasAccess(std::wstring_view pPath, REGSAM pRegAccess, HKEY pRootKey, std::wstring_view pRemoteHost)
{
    TRegistry registry(pRootKey, pRegAccess);
    if (!pRemoteHost.empty() && !registry.RegistryConnect(pRemoteHost))
        return false;
    return registry.OpenKey(WithoutLeadingDelimiter(pPath), false);
}

bool TRegUtils::GetKeyExists(std::wstring_view pPath, HKEY pRootKey)
{
    const TRegResult result = Work({TRegKeyOperation::rkKeyExists, pPath, pRootKey, false, std::nullopt, {}});
    return std::holds_alternative<bool>(result) && std::get<bool>(result);
}

int32_t TRegUtils::GetKeyValue(std::wstring_view pPath, int32_t pDefaultValue, HKEY pRootKey)
{
    const TRegResult result = Work({TRegKeyOperation::rkGetValue, pPath, pRootKey, pDefaultValue, std::nullopt, {}});
    if (const auto* number = std::get_if<int32_t>(&result))
        return *number;
    // The text "42" gives 42, while "abc" gives 0 and not pDefaultValue. An empty text has already
    // been replaced by the default in ReadAnyValue.
    if (const auto* text = std::get_if<std::wstring>(&result))
        return TryStrToInt(*text).value_or(0);
    return 0;
}

std::wstring TRegUtils::GetKeyString(std::wstring_view pPath, std::wstring_view pIdent, std::wstring_view pDefaultValue,
                                     HKEY pRootKey, std::wstring_view pRemoteHost)
{
    // pIdent makes the request's Ident set even when it is empty, which then addresses the default
    // value of the key pPath.
    TRegResult result =
        Work({TRegKeyOperation::rkGetString, pPath, pRootKey, std::wstring(pDefaultValue), pIdent, pRemoteHost});
    return std::holds_alternative<std::wstring>(result) ? std::get<std::wstring>(std::move(result)) : std::wstring();
}

std::wstring TRegUtils::GetKeyString(std::wstring_view pPath, HKEY pRootKey, std::wstring_view pRemoteHost)
{
    TRegResult result =
        Work({TRegKeyOperation::rkGetString, pPath, pRootKey, std::wstring(), std::nullopt, pRemoteHost});
    return std::holds_alternative<std::wstring>(result) ? std::get<std::wstring>(std::move(result)) : std::wstring();
}

void TRegUtils::SetKeyValue(std::wstring_view pPath, int32_t pValue, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkSetValue, pPath, pRootKey, pValue, std::nullopt, {}});
}

void TRegUtils::SetKeyString(std::wstring_view pPath, std::wstring_view pIdent, std::wstring_view pValue, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkSetString, pPath, pRootKey, std::wstring(pValue), pIdent, {}});
}

void TRegUtils::SetKeyString(std::wstring_view pPath, std::wstring_view pValue, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkSetString, pPath, pRootKey, std::wstring(pValue), std::nullopt, {}});
}

void TRegUtils::DeleteKey(std::wstring_view pPath, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkDeleteKey, pPath, pRootKey, {}, std::nullopt, {}});
}

void TRegUtils::DeleteHive(std::wstring_view pPath, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkDeleteHive, pPath, pRootKey, {}, std::nullopt, {}});
}

void TRegUtils::DeleteHiveIfEmpty(std::wstring_view pPath, HKEY pRootKey)
{
    Work({TRegKeyOperation::rkDeleteHiveIfEmpty, pPath, pRootKey, {}, std::nullopt, {}});
}

bool TZubRegIniFile::ReadSection(std::wstring_view pSection, std::vector<std::wstring>& pStrings) const
{
    // The qualified name calls the base class's one-argument version, whose empty optional stands
    // for a section that did not open.
    std::optional<std::vector<std::wstring>> names = TRegistryIniFile::ReadSection(pSection);
    if (!names)
        return false;
    // The names replace what pStrings held; they are not appended.
    pStrings = std::move(*names);
    return true;
}

} // namespace zub
