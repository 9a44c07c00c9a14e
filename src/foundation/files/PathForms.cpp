#include "foundation/files/PathForms.h"

#include "foundation/files/Directories.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/TextCase.h"

#include <map>
#include <mutex>

namespace zub {

namespace {

constexpr uint64_t cCacheMaxAge = 3600000;
constexpr std::wstring_view cShadowCopyPrefix = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy";

/// Local folders (with "\") to their UNC form (with "\"), or to themselves when they have none.
class TUncRootCache {
public:
    std::optional<std::wstring> Find(std::wstring_view pKey)
    {
        std::scoped_lock lock(fLock);
        FillIfStale();
        const auto entry = fEntries.find(AsciiUpperCase(pKey));
        return entry == fEntries.end() ? std::nullopt : std::optional(entry->second.second);
    }
    void Put(std::wstring_view pKey, std::wstring pValue)
    {
        std::scoped_lock lock(fLock);
        fEntries[AsciiUpperCase(pKey)] = {std::wstring(pKey), std::move(pValue)};
    }
    /// Keys and values of the entries that lead to a UNC form.
    std::vector<std::pair<std::wstring, std::wstring>> UncEntries()
    {
        std::scoped_lock lock(fLock);
        FillIfStale();
        std::vector<std::pair<std::wstring, std::wstring>> result;
        for (const auto& [upper, entry] : fEntries)
            if (!StartsWithDriveLetter(entry.second))
                result.push_back(entry);
        return result;
    }
    void Reset()
    {
        std::scoped_lock lock(fLock);
        fFilled = false;
    }

private:
    void FillIfStale()
    {
        const uint64_t now = Clock().TickCount();
        if (fFilled && now - fFillTime < cCacheMaxAge)
            return;
        fEntries.clear();
        fFilled = true;
        fFillTime = now;
        const INetworkShares& network = NetworkShares();
        const std::wstring computer = network.ComputerName();
        const auto shares = network.EnumerateShares(computer);
        if (!shares)
            return;
        for (const TShareInfo& share : *shares) {
            // IPC$ and printers have no folder; they must not become a key of ''.
            if (share.fLocalPath.empty())
                continue;
            const std::wstring key = TPath::IncludeTrailingPathDelimiter(share.fLocalPath);
            fEntries[AsciiUpperCase(key)] = {key, L"\\\\" + computer + L"\\" + share.fName + L"\\"};
        }
    }

    std::mutex fLock;
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> fEntries;
    bool fFilled = false;
    uint64_t fFillTime = 0;
};

TUncRootCache& UncRootCache()
{
    static TUncRootCache cache;
    return cache;
}

std::wstring WithTrailingLike(const std::wstring& pResult, std::wstring_view pLike)
{
    const bool trailing = !pLike.empty() && TPath::IsDelimiter(pLike.back());
    if (!trailing)
        return TPath::ExcludeTrailingPathDelimiter(pResult);
    return TPath::IncludeTrailingPathDelimiter(pResult);
}

bool IsLetter(wchar_t pChar) noexcept
{
    return AsciiUpper(pChar) >= L'A' && AsciiUpper(pChar) <= L'Z';
}

bool ContainsLocaleText(std::wstring_view pText, std::wstring_view pPart)
{
    return !pPart.empty() && LocaleUpperCase(pText).find(LocaleUpperCase(pPart)) != std::wstring::npos;
}

std::wstring Environment(const wchar_t* pName)
{
    wchar_t buffer[32768]{};
    const DWORD length = GetEnvironmentVariableW(pName, buffer, 32768);
    return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

} // namespace

void TPathForms::ResetCache()
{
    UncRootCache().Reset();
}

std::wstring TPathForms::ToUNC(std::wstring_view pPath, bool pReturnEmptyStringIfFails)
{
    if (IsUncPath(pPath) || pPath.starts_with(L"\\\\"))
        return std::wstring(pPath);
    TUncRootCache& cache = UncRootCache();
    const std::wstring key = TPath::IncludeTrailingPathDelimiter(pPath);
    const auto failed = [&] { return pReturnEmptyStringIfFails ? std::wstring() : std::wstring(pPath); };
    if (const auto direct = cache.Find(key)) {
        if (!IsUncPath(*direct))
            return failed();
        return WithTrailingLike(*direct, pPath);
    }
    std::wstring ancestor = key;
    std::optional<std::wstring> found;
    for (std::wstring current = key;;) {
        const std::wstring parent = TPath::GetParentFolder(current);
        if (parent.empty() || SameText(parent, current))
            break;
        if ((found = cache.Find(TPath::IncludeTrailingPathDelimiter(parent)))) {
            ancestor = TPath::IncludeTrailingPathDelimiter(parent);
            break;
        }
        current = parent;
    }
    if (!found) {
        const std::wstring mapped = MappedDriveToUNC(pPath);
        if (IsUncPath(mapped)) {
            cache.Put(key, TPath::IncludeTrailingPathDelimiter(mapped));
            return WithTrailingLike(mapped, pPath);
        }
        cache.Put(key, key);
        return failed();
    }
    if (!IsUncPath(*found))
        return failed();
    const std::wstring result = *found + key.substr(ancestor.size());
    cache.Put(key, result);
    return WithTrailingLike(result, pPath);
}

std::wstring TPathForms::ToLocal(std::wstring_view pPath, bool pReturnEmptyStringIfFails, bool pForceConversion)
{
    std::wstring result = pReturnEmptyStringIfFails ? std::wstring() : std::wstring(pPath);
    if (!IsUncPath(pPath))
        return result;
    // Of two shares that both hold the path, the longer (the deeper folder) wins.
    std::vector<std::pair<std::wstring, std::wstring>> entries = UncRootCache().UncEntries();
    std::ranges::sort(entries,
                      [](const auto& pLeft, const auto& pRight) { return pLeft.second.size() > pRight.second.size(); });
    for (const auto& [key, value] : entries) {
        if (SamePath(value, pPath))
            return WithTrailingLike(key, pPath);
        if (TPath::IsSubPathOf(value, pPath, false))
            return key + std::wstring(pPath.substr(TPath::IncludeTrailingPathDelimiter(value).size()));
    }
    const size_t hostEnd = pPath.find(L'\\', 2);
    if (hostEnd == std::wstring_view::npos)
        return result;
    const std::wstring_view host = pPath.substr(2, hostEnd - 2);
    if (!pForceConversion && !SameText(host, NetworkShares().ComputerName()) && !SameText(host, L"LOCALHOST"))
        return result;
    // Only a share named exactly a letter and "$" is a drive; \\PC\c$data is not.
    const std::wstring_view rest = pPath.substr(hostEnd + 1);
    if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == L'$' && (rest.size() == 2 || rest[2] == L'\\'))
        return std::wstring(1, rest[0]) + L":" +
               (rest.size() == 2 ? std::wstring(L"\\") : std::wstring(rest.substr(2)));
    return result;
}

std::wstring TPathForms::ToUNCCanonic(std::wstring_view pPath, std::wstring_view pHostName)
{
    if (IsUncPath(pPath))
        return std::wstring(pPath);
    std::wstring mapped = MappedDriveToUNC(pPath);
    if (IsUncPath(mapped))
        return mapped;
    std::wstring host = pHostName.empty() ? NetworkShares().ComputerName() : std::wstring(pHostName);
    if (!host.starts_with(L"\\\\"))
        host.insert(0, L"\\\\");
    if (pPath.size() < 2)
        return std::wstring(pPath);
    return host + L"\\" + std::wstring(1, pPath[0]) + L"$" + std::wstring(pPath.substr(2));
}

std::wstring TPathForms::MappedDriveToUNC(std::wstring_view pPath)
{
    std::wstring path = TPath::RevertUnicodeAPICallPath(pPath);
    if (!path.empty() && TPath::IsRelative(path))
        path = TPath::MakeCanonic(path);
    if (StartsWithDriveLetter(path))
        path = GetUniversalName(path);
    return path;
}

std::wstring TPathForms::GetUniversalName(std::wstring_view pPath)
{
    return NetworkShares().UniversalName(pPath).value_or(std::wstring(pPath));
}

std::wstring TPathForms::NetShareToLocalPath(std::wstring_view pPath)
{
    // "\\?\UNC\srv\share" names the server srv, as GetServerOfPath reads it.
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(TPath::RevertUnicodeAPICallPath(pPath));
    if (!IsUncPath(path))
        return {};
    const std::wstring server = TPath::GetDomain(path);
    const std::wstring share = TPath::ExtractFileName(path);
    return NetworkShares().ShareLocalPath(L"\\\\" + server, share).value_or(std::wstring());
}

bool TPathForms::IsLocalPath(std::wstring_view pPath, bool pUnifyPath)
{
    std::wstring path = TPath::RevertUnicodeAPICallPath(pPath);
    if (pUnifyPath) {
        if (StartsText(path, L"\\\\" + NetworkShares().ComputerName() + L"\\") || StartsText(path, L"\\\\LOCALHOST\\"))
            return true;
        path = GetUniversalName(path);
    }
    return StartsWithDriveLetter(path) || (path.size() >= 2 && path[0] == L'\\' && path[1] != L'\\');
}

std::wstring TPathForms::GetServerName(std::wstring_view pPath)
{
    const std::wstring path = TPath::IncludeTrailingPathDelimiter(TPath::RevertUnicodeAPICallPath(pPath));
    if (!IsAbsolutePath(path))
        return {};
    if (IsUncPath(path))
        return TPath::GetDomain(path);
    return NetworkShares().ComputerName();
}

bool TPathForms::ServerEquals(std::wstring_view pUNCPath1, std::wstring_view pUNCPath2)
{
    const std::wstring path1 = IsUncPath(pUNCPath1) ? std::wstring(pUNCPath1) : ToUNC(pUNCPath1, false);
    const std::wstring path2 = IsUncPath(pUNCPath2) ? std::wstring(pUNCPath2) : ToUNC(pUNCPath2, false);
    return SameText(GetServerOfPath(path1), GetServerOfPath(path2));
}

bool TPathForms::Equals(std::wstring_view pPath1, std::wstring_view pPath2, bool pMakeCanonic,
                        bool pCheckAllPathConventions)
{
    const std::wstring path1 = pMakeCanonic ? TPath::MakeCanonic(pPath1) : std::wstring(pPath1);
    const std::wstring path2 = pMakeCanonic ? TPath::MakeCanonic(pPath2) : std::wstring(pPath2);
    if (!pCheckAllPathConventions)
        return SamePath(path1, path2);
    return SamePath(ToLocal(path1), ToLocal(path2)) || SamePath(ToUNC(path1), ToUNC(path2));
}

bool TPathForms::IsSystemFolder(std::wstring_view pPath)
{
    if (IsSystemVolumeInformationFolder(pPath))
        return true;
    for (const wchar_t* variable : {L"windir", L"programfiles", L"programfiles(x86)", L"programdata"})
        if (ContainsLocaleText(pPath, Environment(variable)))
            return true;
    return false;
}

bool TPathForms::IsSystemVolumeInformationFolder(std::wstring_view pPath)
{
    return ContainsLocaleText(pPath, L"\\SYSTEM VOLUME INFORMATION");
}

bool TPathForms::IsRecycleBinFolder(std::wstring_view pPath)
{
    return ContainsLocaleText(pPath, L"\\RECYCLE") || ContainsLocaleText(pPath, L"\\$RECYCLE");
}

bool TPathForms::IsShadowCopy(std::wstring_view pPath) noexcept
{
    return StartsText(pPath, cShadowCopyPrefix);
}

std::wstring TPathForms::GetCurrentDir()
{
    std::wstring directory(32768, L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
    return directory;
}

std::wstring TPathForms::GetCurrentDrive()
{
    return TPath::ExtractDrivePart(GetCurrentDir());
}

std::wstring TPathForms::GetWindowsPath()
{
    wchar_t buffer[MAX_PATH]{};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring TPathForms::GetDotNetRootPath()
{
    return TPath::Combine(GetWindowsPath(), L"Microsoft.NET\\Framework");
}

} // namespace zub
