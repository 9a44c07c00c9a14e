#include "ntfs/search/ImageMatcher.h"

#include "ntfs/index/ImagePaths.h"
#include "ntfs/patterns/RegExPattern.h"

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
        const auto* regEx = dynamic_cast<const TRegExPattern*>(Pattern);
        Never = regEx && !regEx->IsCompiled();
    }

    const IPattern* Pattern;
    TPatternTarget Target;
    TNamePrefilter Filter;
    bool All;
    /// An expression that does not compile matches nothing.
    bool Never = false;
    /// The folder whose runs FolderRuns tells, by its number in this pass.
    uint64_t RunsFolder = 0;
    uint64_t FolderRuns = 0;
};

/// The path of one folder with a trailing "\", taken from the pass's cache when a pattern first asks for it; for
/// folder 0 (the parent of the root) the bare drive.
class TImageMatcher::TFolderPath {
public:
    TFolderPath(TImagePathCache& pPaths, int64_t pFolder, uint64_t pNumber) noexcept
        : fPaths(pPaths), fFolder(pFolder), fNumber(pNumber)
    {
    }
    const std::wstring& Get()
    {
        if (!fPath)
            fPath = &fPaths.Get(fFolder);
        return *fPath;
    }
    uint64_t Number() const noexcept { return fNumber; }

private:
    TImagePathCache& fPaths;
    int64_t fFolder;
    uint64_t fNumber;
    const std::wstring* fPath = nullptr;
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
    : fFolders(pFolders), fPaths(pFolders, pDriveName), fIncludes(Prepare(pIncludes, true)),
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
        if (pattern.Never)
            continue;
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

void TImageMatcher::ReserveResults(const TFileDictionary* pFiles, bool pFolders,
                                   std::vector<TMftItemData>& pResults) const
{
    if (!fMatchesAll || !fExcludes.empty())
        return;
    pResults.reserve(pResults.size() + (pFiles ? pFiles->FileCount() : 0) + (pFolders ? fFolders.Count() : 0));
}

const std::wstring* TImageMatcher::RequiredNameRun(TPrepared& pPattern, TFolderPath& pFolderPath)
{
    const TNamePrefilter& filter = pPattern.Filter;
    if (filter.Runs().empty())
        return nullptr;
    if (!filter.OnPath())
        return filter.LongestRun();
    // A full-path pattern: the name must hold what the folder's path lacks.
    if (pPattern.RunsFolder != pFolderPath.Number()) {
        pPattern.RunsFolder = pFolderPath.Number();
        pPattern.FolderRuns = filter.RunsIn(pFolderPath.Get());
    }
    return filter.LongestRun(pPattern.FolderRuns);
}

bool TImageMatcher::MarkCandidates(TFolderPath& pFolderPath)
{
    if (fMatchesAll)
        return true;
    fMarks.assign(fNames.size(), 0);
    for (TPrepared& pattern : fIncludes) {
        // A file is never a folder.
        if (pattern.Never || pattern.Target == TPatternTarget::ptaFolderName)
            continue;
        const std::wstring* run = RequiredNameRun(pattern, pFolderPath);
        if (!run)
            return true;
        TNamePrefilter::MarkHolders(fNames.data(), fNames.size(), *run, fMarks.data());
    }
    return false;
}

bool TImageMatcher::SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped,
                                std::vector<TMftItemData>& pResults)
{
    int untilCheck = 0;
    const auto stopped = [&](size_t pEntries) {
        untilCheck -= static_cast<int>(std::min<size_t>(pEntries, cStopCheckInterval));
        if (untilCheck >= 0)
            return false;
        untilCheck = cStopCheckInterval;
        return pStopped();
    };
    for (const auto& [parent, list] : pFiles) {
        if (stopped(list.size()))
            return false;
        fItems.clear();
        fNames.clear();
        for (const TFileItem entry : list) {
            fItems.push_back(entry);
            fNames.push_back(AsWideText(entry.Name()));
        }
        TFolderPath folderPath(fPaths, parent, ++fFolderCount);
        const bool all = MarkCandidates(folderPath);
        // Each folder's entries are taken from its last to its first.
        for (size_t i = fItems.size(), taken = 0; i-- > 0;) {
            if (!all && fMarks[i] == 0)
                continue;
            if (++taken % cStopCheckInterval == 0 && pStopped())
                return false;
            if (Accepts(fNames[i], false, folderPath))
                pResults.push_back(fItems[i].ToItemData(parent));
        }
        fCounters.Searched.fetch_add(static_cast<int>(list.size()), std::memory_order_relaxed);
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
        TFolderPath folderPath(fPaths, folder.ParentMftRecordNumber(), ++fFolderCount);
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
