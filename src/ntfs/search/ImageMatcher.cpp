#include "ntfs/search/ImageMatcher.h"

#include "ntfs/index/ImagePaths.h"

#include <optional>

namespace zub {

namespace {

/// The path of a folder with a trailing "\", built when a pattern first asks for one of its entries.
class TLazyFolderPath {
public:
    TLazyFolderPath(const TFolderDictionary& pFolders, const std::wstring& pDriveName, int64_t pFolder)
        : fFolders(pFolders), fDriveName(pDriveName), fFolder(pFolder)
    {
    }
    const std::wstring& Get()
    {
        if (!fPath)
            fPath = GetImagePath(fFolders, fDriveName, fFolder);
        return *fPath;
    }

private:
    const TFolderDictionary& fFolders;
    const std::wstring& fDriveName;
    int64_t fFolder;
    std::optional<std::wstring> fPath;
};

/// An entry as the patterns see it: its folder's path is built once for all the folder's entries, its full path at
/// most once and only when a pattern asks for it.
class TLazySubject final : public TPatternSubject {
public:
    TLazySubject(std::wstring_view pName, bool pIsFolder, TLazyFolderPath& pFolderPath)
        : TPatternSubject(pName, pIsFolder), fFolderPath(pFolderPath)
    {
    }

protected:
    std::wstring BuildFullPath() override
    {
        const std::wstring& folder = fFolderPath.Get();
        // An entry of folder 0 (the root's own record) has the bare drive as its path.
        if (folder.empty() || folder.back() != L'\\')
            return folder;
        std::wstring path;
        path.reserve(folder.size() + Name().size());
        path += folder;
        path += Name();
        return path;
    }

private:
    TLazyFolderPath& fFolderPath;
};

bool AnyMatches(const TPatternList& pPatterns, TPatternSubject& pSubject)
{
    for (int i = pPatterns.Count() - 1; i >= 0; --i)
        if (pPatterns.Item(i)->Matches(pSubject, false))
            return true;
    return false;
}

} // namespace

TImageMatcher::TImageMatcher(const TFolderDictionary& pFolders, std::wstring pDriveName, const TPatternList& pIncludes,
                             const TPatternList* pExcludes, TMatchCounters& pCounters)
    : fFolders(pFolders), fDriveName(std::move(pDriveName)), fIncludes(pIncludes),
      fExcludes(pExcludes && pExcludes->Count() > 0 ? pExcludes : nullptr), fCounters(pCounters)
{
}

bool TImageMatcher::SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped,
                                std::vector<TMftItemData>& pResults)
{
    std::vector<TFileItem> entries;
    for (const auto& [parent, list] : pFiles) {
        TLazyFolderPath folderPath(fFolders, fDriveName, parent);
        entries.clear();
        for (const TFileItem item : list)
            entries.push_back(item);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (pStopped())
                return false;
            fCounters.Searched.fetch_add(1, std::memory_order_relaxed);
            const std::wstring_view name = AsWideText(entry->Name());
            if (name.empty())
                continue;
            TLazySubject subject(name, false, folderPath);
            if (!AnyMatches(fIncludes, subject))
                continue;
            if (fExcludes && AnyMatches(*fExcludes, subject)) {
                fCounters.Excluded.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            pResults.push_back(entry->ToItemData(parent));
        }
    }
    return true;
}

bool TImageMatcher::SearchFolders(const TStopped& pStopped, std::vector<TMftItemData>& pResults)
{
    for (const auto& [record, folder] : fFolders) {
        if (pStopped())
            return false;
        fCounters.Searched.fetch_add(1, std::memory_order_relaxed);
        const std::wstring_view name = AsWideText(folder.Name());
        if (name.empty())
            continue;
        TLazyFolderPath folderPath(fFolders, fDriveName, folder.ParentMftRecordNumber());
        TLazySubject subject(name, true, folderPath);
        if (!AnyMatches(fIncludes, subject))
            continue;
        if (fExcludes && AnyMatches(*fExcludes, subject)) {
            fCounters.Excluded.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        TMftItemData item;
        item.MftHardlinkData = folder.ToHardlinkData(record);
        item.NumberOfHardlinks = 1;
        pResults.push_back(std::move(item));
    }
    return true;
}

} // namespace zub
