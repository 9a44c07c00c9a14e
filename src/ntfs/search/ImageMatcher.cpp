#include "ntfs/search/ImageMatcher.h"

#include "ntfs/index/ImagePaths.h"

#include <algorithm>
#include <optional>

namespace zub {

namespace {

/// Entries between two questions whether to stop: well within the 50 ms a stop may take.
constexpr int cStopCheckInterval = 512;

} // namespace

struct TImageMatcher::TPrepared {
    explicit TPrepared(const IPatternRef& pPattern)
        : Pattern(pPattern.get()), Target(pPattern->GetPatternTarget()), Filter(*pPattern),
          All(pPattern->GetActive() && pPattern->MatchesAll() && pPattern->GetPatternType() == TPatternType::ptyInclude)
    {
    }

    const IPattern* Pattern;
    TPatternTarget Target;
    TNamePrefilter Filter;
    bool All;
    /// The folder whose runs FolderRuns tells, by its number in this pass.
    uint64_t RunsFolder = 0;
    uint64_t FolderRuns = 0;
};

/// The path of one folder with a trailing "\", built when a pattern first asks for it; for folder 0 (the parent of
/// the root) the bare drive.
class TImageMatcher::TFolderPath {
public:
    TFolderPath(const TFolderDictionary& pFolders, const std::wstring& pDriveName, int64_t pFolder,
                uint64_t pNumber) noexcept
        : fFolders(pFolders), fDriveName(pDriveName), fFolder(pFolder), fNumber(pNumber)
    {
    }
    const std::wstring& Get()
    {
        if (!fPath)
            fPath = GetImagePath(fFolders, fDriveName, fFolder);
        return *fPath;
    }
    uint64_t Number() const noexcept { return fNumber; }

private:
    const TFolderDictionary& fFolders;
    const std::wstring& fDriveName;
    int64_t fFolder;
    uint64_t fNumber;
    std::optional<std::wstring> fPath;
};

/// An entry as the patterns see it: its full path is built at most once, and only when a pattern asks for it.
class TImageMatcher::TSubject final : public TPatternSubject {
public:
    TSubject(std::wstring_view pName, bool pIsFolder, TFolderPath& pFolderPath) noexcept
        : TPatternSubject(pName, pIsFolder), fFolderPath(pFolderPath)
    {
    }

protected:
    std::wstring BuildFullPath() override
    {
        const std::wstring& folder = fFolderPath.Get();
        // An entry of folder 0 (the root's own record) has the bare drive as its path; a broken chain none.
        if (folder.empty() || folder.back() != L'\\')
            return folder;
        std::wstring path;
        path.reserve(folder.size() + Name().size());
        path += folder;
        path += Name();
        return path;
    }

private:
    TFolderPath& fFolderPath;
};

TImageMatcher::TImageMatcher(const TFolderDictionary& pFolders, std::wstring pDriveName, const TPatternList& pIncludes,
                             const TPatternList* pExcludes, TMatchCounters& pCounters)
    : fFolders(pFolders), fDriveName(std::move(pDriveName)), fIncludes(Prepare(pIncludes, true)),
      fExcludes(pExcludes ? Prepare(*pExcludes, true) : std::vector<TPrepared>{}), fCounters(pCounters)
{
    // An include that takes everything takes whatever the ones before it leave.
    fMatchesAll = std::any_of(fIncludes.begin(), fIncludes.end(), [](const TPrepared& pEach) { return pEach.All; });
}

TImageMatcher::~TImageMatcher() = default;

std::vector<TImageMatcher::TPrepared> TImageMatcher::Prepare(const TPatternList& pPatterns, bool pLastFirst)
{
    std::vector<TPrepared> prepared;
    prepared.reserve(static_cast<size_t>(pPatterns.Count()));
    for (int i = 0; i < pPatterns.Count(); ++i)
        prepared.emplace_back(pPatterns.Item(pLastFirst ? pPatterns.Count() - 1 - i : i));
    return prepared;
}

bool TImageMatcher::AnyMatches(std::vector<TPrepared>& pPatterns, std::wstring_view pName, bool pIsFolder,
                               TFolderPath& pFolderPath, std::optional<TSubject>& pSubject)
{
    std::optional<TSubject>& subject = pSubject;
    for (TPrepared& pattern : pPatterns) {
        if (pattern.All)
            return true;
        const TNamePrefilter& filter = pattern.Filter;
        if (!filter.Runs().empty()) {
            if (!filter.OnPath()) {
                if (!filter.MayMatch(pName))
                    continue;
            } else {
                if (pattern.RunsFolder != pFolderPath.Number()) {
                    pattern.RunsFolder = pFolderPath.Number();
                    pattern.FolderRuns = filter.RunsIn(pFolderPath.Get());
                }
                if (!filter.MayMatch(pattern.FolderRuns, pName))
                    continue;
            }
        }
        if (pattern.Target == TPatternTarget::ptaObjectName) {
            if (pattern.Pattern->MatchesString(pName))
                return true;
            continue;
        }
        if (!subject)
            subject.emplace(pName, pIsFolder, pFolderPath);
        if (pattern.Pattern->Matches(*subject, false))
            return true;
    }
    return false;
}

bool TImageMatcher::Accepts(std::wstring_view pName, bool pIsFolder, TFolderPath& pFolderPath)
{
    if (pName.empty())
        return false;
    // One subject for includes and excludes, so that an entry's full path is built at most once.
    std::optional<TSubject> subject;
    if (!fMatchesAll && !AnyMatches(fIncludes, pName, pIsFolder, pFolderPath, subject))
        return false;
    if (!fExcludes.empty() && AnyMatches(fExcludes, pName, pIsFolder, pFolderPath, subject)) {
        fCounters.Excluded.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

bool TImageMatcher::SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped,
                                std::vector<TMftItemData>& pResults)
{
    if (fMatchesAll && fExcludes.empty())
        pResults.reserve(pResults.size() + pFiles.FileCount());
    int untilCheck = 0;
    for (const auto& [parent, list] : pFiles) {
        TFolderPath folderPath(fFolders, fDriveName, parent, ++fFolderCount);
        const size_t first = pResults.size();
        for (const TFileItem entry : list) {
            if (--untilCheck < 0) {
                if (pStopped())
                    return false;
                untilCheck = cStopCheckInterval;
            }
            if (Accepts(AsWideText(entry.Name()), false, folderPath))
                pResults.push_back(entry.ToItemData(parent));
        }
        fCounters.Searched.fetch_add(static_cast<int>(list.size()), std::memory_order_relaxed);
        // Each folder's entries are taken from its last to its first.
        std::reverse(pResults.begin() + static_cast<ptrdiff_t>(first), pResults.end());
    }
    return true;
}

bool TImageMatcher::SearchFolders(const TStopped& pStopped, std::vector<TMftItemData>& pResults)
{
    int untilCheck = 0;
    for (const auto& [record, folder] : fFolders) {
        if (--untilCheck < 0) {
            if (pStopped())
                return false;
            untilCheck = cStopCheckInterval;
        }
        fCounters.Searched.fetch_add(1, std::memory_order_relaxed);
        TFolderPath folderPath(fFolders, fDriveName, folder.ParentMftRecordNumber(), ++fFolderCount);
        if (!Accepts(AsWideText(folder.Name()), true, folderPath))
            continue;
        TMftItemData item;
        item.MftHardlinkData = folder.ToHardlinkData(record);
        item.NumberOfHardlinks = 1;
        pResults.push_back(std::move(item));
    }
    return true;
}

} // namespace zub
