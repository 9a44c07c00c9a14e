/*
 * Moves paths through folder renames, forwards or backwards, and splits paths into their parts.
 * RerootPath does a single move; TChangePaths applies it to the renames of one batch, picked by
 * their position relative to a change, and TFolderRenameHistory to renames gathered over time.
 * Both store folders without a trailing "\", which RerootPath relies on, and both keep them in the
 * order they were added, because one rename may build on the result of another.
 */
#include "ntfs/index/ChangePaths.h"

#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

bool RerootPath(std::wstring& pPath, const std::wstring& pFrom, const std::wstring& pTo)
{
    if (pFrom.empty() || pPath.size() < pFrom.size() || !StartsText(pPath, pFrom))
        return false;
    // The match must end at a component: with pFrom "N:\A", "N:\A\x" moves but "N:\AB" does not. A
    // pFrom ending in "\" would fail here for paths below it.
    if (pPath.size() > pFrom.size() && pPath[pFrom.size()] != L'\\')
        return false;
    pPath = pTo + pPath.substr(pFrom.size());
    return true;
}

void TFolderRenameHistory::Add(const std::wstring& pOldPath, const std::wstring& pNewPath)
{
    std::lock_guard guard(fLock);
    fRenames.emplace_back(ExcludeDelimiter(pOldPath), ExcludeDelimiter(pNewPath));
    // Beyond the limit the oldest rename is forgotten, and paths from before it are no longer
    // moved by it.
    if (fRenames.size() > cLimit)
        fRenames.pop_front();
}

std::wstring TFolderRenameHistory::Forward(std::wstring pPath) const
{
    std::lock_guard guard(fLock);
    // Each step works on the result of the last: after A to B and B to C, "N:\A\x" ends as
    // "N:\C\x".
    for (const auto& [from, to] : fRenames)
        RerootPath(pPath, from, to);
    return pPath;
}

std::wstring TChangePaths::AfterEarlier(size_t pIndex, const std::wstring& pPath) const
{
    std::wstring path = pPath;
    for (const TRename& rename : fRenames) {
        // The indexes ascend, so the first one not before the change ends the search. The change's
        // own rename is not applied.
        if (rename.Index >= pIndex)
            break;
        RerootPath(path, rename.OldPath, rename.NewPath);
    }
    return path;
}

TChangePaths::TChangePaths(const std::vector<TFileChangeMonitorData>& pChanges)
{
    for (size_t index = 0; index < pChanges.size(); ++index) {
        const auto& change = pChanges[index];
        // Renames without an old path or without an effect move nothing. The stored index is the
        // position in the whole batch, not among the renames.
        if (change.Event == TDirectoryChangeAction::dcFolderRename && !change.OldPath.empty() &&
            change.OldPath != change.Newpath)
            fRenames.push_back({index, ExcludeDelimiter(change.OldPath), ExcludeDelimiter(change.Newpath)});
    }
}

std::wstring TChangePaths::OnDisk(size_t pIndex, const std::wstring& pPath) const
{
    std::wstring path = pPath;
    if (path.empty())
        return path;
    // Finds the first rename after the change: with renames at 2 and 5, change 2 starts at 5.
    auto rename = std::upper_bound(fRenames.begin(), fRenames.end(), pIndex,
                                   [](size_t pValue, const TRename& pRename) { return pValue < pRename.Index; });
    for (; rename != fRenames.end(); ++rename)
        RerootPath(path, rename->OldPath, rename->NewPath);
    return path;
}

std::wstring TChangePaths::InImage(size_t pIndex, const std::wstring& pPath) const
{
    std::wstring path = pPath;
    if (path.empty())
        return path;
    auto end = std::lower_bound(fRenames.begin(), fRenames.end(), pIndex,
                                [](const TRename& pRename, size_t pValue) { return pRename.Index < pValue; });
    // Undoes the latest rename first, with new and old swapped. After A to B at 0 and B to C at 1,
    // change 2 in "N:\C\x" goes back through "N:\B\x" to "N:\A\x".
    for (auto rename = std::make_reverse_iterator(end); rename != fRenames.rend(); ++rename)
        RerootPath(path, rename->NewPath, rename->OldPath);
    return path;
}

std::wstring FolderPart(std::wstring_view pPath)
{
    const size_t delimiter = pPath.rfind(L'\\');
    return delimiter == std::wstring_view::npos ? std::wstring() : std::wstring(pPath.substr(0, delimiter + 1));
}

std::wstring LastPathComponent(std::wstring_view pPath)
{
    const size_t delimiter = pPath.rfind(L'\\');
    return std::wstring(delimiter == std::wstring_view::npos ? pPath : pPath.substr(delimiter + 1));
}

std::wstring ExcludeDelimiter(std::wstring_view pPath)
{
    // Removes one delimiter at most; the root "N:\" becomes "N:".
    if (!pPath.empty() && pPath.back() == L'\\')
        pPath.remove_suffix(1);
    return std::wstring(pPath);
}

std::optional<std::vector<std::wstring_view>> PathComponentsBelow(std::wstring_view pDriveName, std::wstring_view pPath)
{
    if (pPath.size() < pDriveName.size() || !StartsText(pPath, pDriveName))
        return std::nullopt;
    std::vector<std::wstring_view> components;
    std::wstring_view rest = pPath.substr(pDriveName.size());
    while (!rest.empty()) {
        const size_t delimiter = rest.find(L'\\');
        const std::wstring_view component = rest.substr(0, delimiter);
        // Doubled and trailing delimiters give no component: "N:\A\\b\" yields "A" and "b". The
        // root itself yields an empty list, not none.
        if (!component.empty())
            components.push_back(component);
        if (delimiter == std::wstring_view::npos)
            break;
        rest.remove_prefix(delimiter + 1);
    }
    return components;
}

} // namespace zub
