#include "ntfs/search/ImageMatcher.h"

#include "ntfs/index/ImagePaths.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <xmmintrin.h>

namespace zub {

namespace {

/// Entries between two questions whether to stop: well within the 50 ms a stop may take.
constexpr int cStopCheckInterval = 512;
/// The places of laid-out folders gathered before the entries that hold them are read: each entry is asked of
/// memory when its place is found, and is there once the folders after it have been scanned.
constexpr size_t cBatchHits = 128;
constexpr size_t cBatchFolders = 64;
/// The share of a pass's entries after which what it found tells how much room its results need.
constexpr uint64_t cShareBeforeGuess = 64;

/// What pValues holds for a kept folder path, found from its parent's: up to the nearest path whose value is known
/// (parents are kept before their children), then down again, each from its parent's value and its own name, or
/// for a path made whole from its text alone.
template <class TValue, class TKnown, class TFrom>
const TValue& ValueOfKept(std::vector<TValue>& pValues, std::vector<uint32_t>& pWalk, const TImagePathCache& pPaths,
                          uint32_t pSlot, const TKnown& pKnown, const TFrom& pFrom)
{
    if (pSlot >= pValues.size())
        pValues.resize(std::max<size_t>(pSlot + 1, pValues.size() * 2));
    pWalk.clear();
    for (uint32_t slot = pSlot; !pKnown(pValues[slot]);) {
        pWalk.push_back(slot);
        const uint32_t parent = pPaths.Link(slot).Parent;
        if (parent == TImagePathCache::cNoSlot)
            break;
        slot = parent;
    }
    for (auto slot = pWalk.rbegin(); slot != pWalk.rend(); ++slot) {
        const TImagePathCache::TLink& link = pPaths.Link(*slot);
        pValues[*slot] = pFrom(link.Parent == TImagePathCache::cNoSlot ? nullptr : &pValues[link.Parent], link.Own);
    }
    return pValues[pSlot];
}

/// Calls pVisit with every folder's record and entry until it answers False; False then. The folders lie wherever
/// they were stored: the next one's name and the one after it are fetched while one is visited.
template <class TVisit>
bool ForEachFolder(const TFolderDictionary& pFolders, TVisit&& pVisit)
{
    const auto end = pFolders.end();
    for (auto position = pFolders.begin(); position != end; ++position) {
        if (const auto next = std::next(position); next != end) {
            _mm_prefetch(reinterpret_cast<const char*>(next->second.Name().data()), _MM_HINT_T0);
            if (const auto after = std::next(next); after != end)
                _mm_prefetch(reinterpret_cast<const char*>(&*after), _MM_HINT_T0);
        }
        if (!pVisit(position->first, position->second))
            return false;
    }
    return true;
}

/// Where the name that holds a place of a list's laid-out names is likely to be: the names are of similar lengths,
/// so the place's share of the list's text is close to its entry's share of the list.
class TPlaceGuess {
public:
    explicit TPlaceGuess(const TFileDictionary::TLaidOutList& pList) noexcept
        : fNames(pList.Names.data()), fFirst(pList.First), fLast(pList.First + pList.Count - 1),
          fEntriesPerCharacter(static_cast<double>(pList.Count) / static_cast<double>(pList.Names.size()))
    {
    }
    uint32_t operator()(const wchar_t* pAt) const noexcept
    {
        return std::min(fLast,
                        fFirst + static_cast<uint32_t>(static_cast<double>(pAt - fNames) * fEntriesPerCharacter));
    }

private:
    const wchar_t* fNames;
    uint32_t fFirst;
    uint32_t fLast;
    double fEntriesPerCharacter;
};

/// The place in pList, whose names are laid out, whose name holds pAt; its first when none does. pGuess (see
/// TPlaceGuess) is mostly right or a neighbour, so that mostly one entry is read, instead of a search that waits for
/// one entry after the other.
uint32_t NameHolding(const TFileDictionary& pFiles, const TFileDictionary::TLaidOutList& pList, const wchar_t* pAt,
                     uint32_t pGuess) noexcept
{
    const uint32_t last = pList.First + pList.Count - 1;
    uint32_t guess = pGuess;
    // A few steps from the guess, then halving what is left.
    for (int64_t low = pList.First, high = last, steps = 0; low <= high; ++steps) {
        const auto at = steps < 3 ? static_cast<uint32_t>(std::clamp<int64_t>(guess, low, high))
                                  : static_cast<uint32_t>(low + (high - low) / 2);
        const std::wstring_view name = AsWideText(pFiles.ItemAt(at).Name());
        // An empty name lies nowhere: the names are walked instead.
        if (name.empty())
            break;
        if (pAt < name.data()) {
            high = int64_t{at} - 1;
            guess = at - 1;
        } else if (pAt >= name.data() + name.size()) {
            low = int64_t{at} + 1;
            guess = at + 1;
        } else
            return at;
    }
    for (uint32_t place = pList.First; place <= last; ++place) {
        const std::wstring_view name = AsWideText(pFiles.ItemAt(place).Name());
        if (!name.empty() && name.data() <= pAt && pAt < name.data() + name.size())
            return place;
    }
    return pList.First;
}

} // namespace

/// The path of one folder with a trailing "\", taken from the pass's cache when a pattern first asks for it; for
/// folder 0 (the parent of the root) the bare drive.
class TImageMatcher::TFolderPath {
public:
    TFolderPath(TImagePathCache& pPaths, int64_t pFolder, uint64_t pNumber) noexcept
        : fPaths(pPaths), fFolder(pFolder), fNumber(pNumber)
    {
    }
    std::wstring_view Get()
    {
        if (!fTextKnown) {
            fText = fPaths.Text(Slot());
            fTextKnown = true;
        }
        return fText;
    }
    uint32_t Slot()
    {
        if (fSlot == TImagePathCache::cNoSlot)
            fSlot = fPaths.Slot(fFolder);
        return fSlot;
    }
    uint64_t Number() const noexcept { return fNumber; }
    TImagePathCache& Cache() const noexcept { return fPaths; }

private:
    TImagePathCache& fPaths;
    int64_t fFolder;
    uint64_t fNumber;
    uint32_t fSlot = TImagePathCache::cNoSlot;
    std::wstring_view fText;
    bool fTextKnown = false;
};

/// A laid-out folder whose places wait in fHits up to HitsEnd.
struct TImageMatcher::TBatchFolder {
    const TFileDictionary::TLaidOutList* List;
    TFolderPath Path;
    size_t HitsEnd;
};

struct TImageMatcher::TPrepared {
    explicit TPrepared(const IPatternRef& pPattern)
        : Pattern(pPattern.get()), Target(pPattern->GetPatternTarget()), Filter(*pPattern),
          All(pPattern->GetActive() && pPattern->MatchesAll() && pPattern->GetPatternType() == TPatternType::ptyInclude)
    {
        const auto* regEx = dynamic_cast<const TRegExPattern*>(Pattern);
        Never = regEx && !regEx->IsCompiled();
        SeeksOwnLiteral = Pattern->PatternClass() == TPatternClass::pcWildcard && !Filter.OnPath();
        if (const auto* wildcard = dynamic_cast<const TWildcardPattern*>(Pattern);
            wildcard && Target == TPatternTarget::ptaFullPath) {
            Mask = wildcard->ResumableMask();
            if (Mask && !Mask->Start().IsUsable())
                Mask = nullptr;
        }
    }

    const IPattern* Pattern;
    TPatternTarget Target;
    TNamePrefilter Filter;
    bool All;
    /// An expression that does not compile matches nothing.
    bool Never = false;
    /// A wildcard on names seeks its own literal before its full match: the filter only picks a folder's names.
    bool SeeksOwnLiteral = false;
    /// For a full-path pattern, its runs that no folder's path holds: whatever the folder, the name must hold them.
    uint64_t NoPathRuns = 0;
    /// The folder whose runs FolderRuns tells, by its number in this pass.
    uint64_t RunsFolder = 0;
    uint64_t FolderRuns = 0;
    /// The runs of each kept folder path, with cKnownRuns once they are known.
    std::vector<uint64_t> SlotRuns;

    /// The runs that the folder's path holds.
    uint64_t RunsOf(TFolderPath& pFolderPath)
    {
        if (RunsFolder == pFolderPath.Number())
            return FolderRuns;
        RunsFolder = pFolderPath.Number();
        return FolderRuns = RunsOfKept(pFolderPath.Cache(), pFolderPath.Slot());
    }
    /// A run holds no "\", so a kept path holds the runs of its parent's and those of its own name.
    uint64_t RunsOfKept(const TImagePathCache& pPaths, uint32_t pSlot)
    {
        return ValueOfKept(
                   SlotRuns, Walk, pPaths, pSlot, [](uint64_t pRuns) { return (pRuns & cKnownRuns) != 0; },
                   [this](const uint64_t* pParent, std::wstring_view pOwn) {
                       return cKnownRuns | Filter.RunsIn(pOwn) | (pParent ? *pParent : 0);
                   }) &
               ~cKnownRuns;
    }
    std::vector<uint32_t> Walk;

    /// For a full-path wildcard, its mask, whose state after a folder's path is kept, so that each entry's name is
    /// matched alone; none when the pattern's text is matched whole.
    const TMask* Mask = nullptr;
    uint64_t StateFolder = 0;
    TMask::TState FolderState;
    /// The states of kept folder paths; one that is not usable is not known yet.
    std::vector<TMask::TState> SlotStates;

    /// The mask's state after the folder's path.
    const TMask::TState& StateOf(TFolderPath& pFolderPath)
    {
        if (StateFolder == pFolderPath.Number())
            return FolderState;
        StateFolder = pFolderPath.Number();
        return FolderState = StateOfKept(pFolderPath.Cache(), pFolderPath.Slot());
    }
    /// A kept path's state goes on from its parent's over its own name.
    const TMask::TState& StateOfKept(const TImagePathCache& pPaths, uint32_t pSlot)
    {
        return ValueOfKept(
            SlotStates, Walk, pPaths, pSlot, [](const TMask::TState& pState) { return pState.IsUsable(); },
            [this](const TMask::TState* pParent, std::wstring_view pOwn) {
                return pParent ? Mask->Continue(Mask->Continue(*pParent, pOwn), L"\\")
                               : Mask->Continue(Mask->Start(), pOwn);
            });
    }
    /// The entry pName of the folder matches the mask.
    bool MaskMatches(TFolderPath& pFolderPath, std::wstring_view pName)
    {
        const TMask::TState& folder = StateOf(pFolderPath);
        if (TMask::IsDead(folder))
            return false;
        // An entry of folder 0 has the bare drive as its path, one of a broken chain none: the folder's own path.
        if (!pFolderPath.Cache().EndsInDelimiter(pFolderPath.Slot()))
            return Mask->Accepts(folder);
        return Mask->AcceptsAnyRest(folder) || Mask->Accepts(Mask->Continue(folder, pName));
    }
    static constexpr uint64_t cKnownRuns = uint64_t{1} << 63;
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
        const std::wstring_view folder = fFolderPath.Get();
        // An entry of folder 0 (the root's own record) has the bare drive as its path; a broken chain none.
        if (folder.empty() || folder.back() != L'\\')
            return std::wstring(folder);
        std::wstring path;
        path.reserve(folder.size() + Name().size());
        path += folder;
        path += Name();
        return path;
    }

private:
    TFolderPath& fFolderPath;
};

TImageMatcher::TImageMatcher(const TFolderDictionary& pFolders, const std::wstring& pDriveName,
                             const TPatternList& pIncludes, const TPatternList* pExcludes, TMatchCounters& pCounters)
    : fFolders(pFolders), fPaths(pFolders, pDriveName), fIncludes(Prepare(pIncludes, true)),
      fExcludes(pExcludes ? Prepare(*pExcludes, true) : std::vector<TPrepared>{}), fCounters(pCounters)
{
    // An include that takes everything takes whatever the ones before it leave.
    fMatchesAll = std::any_of(fIncludes.begin(), fIncludes.end(), [](const TPrepared& pEach) { return pEach.All; });
    FindRunsNoPathHolds(pDriveName);
}

void TImageMatcher::FindRunsNoPathHolds(std::wstring_view pDriveName)
{
    // A run holds no "\\", so a path holds it only where the drive or a folder's name does.
    std::vector<TPrepared*> onPath;
    for (auto* patterns : {&fIncludes, &fExcludes})
        for (TPrepared& pattern : *patterns)
            if (pattern.Filter.OnPath() && !pattern.Filter.Runs().empty() && !(fMatchesAll && patterns == &fIncludes))
                onPath.push_back(&pattern);
    if (onPath.empty())
        return;
    std::vector<uint64_t> held(onPath.size());
    for (size_t i = 0; i < onPath.size(); ++i)
        held[i] = onPath[i]->Filter.RunsIn(pDriveName);
    // The walk also tells the path cache the largest folder, which it would walk the folders for.
    int64_t largest = 0;
    ForEachFolder(fFolders, [&](int64_t pRecord, const TFolderEntry& pFolder) {
        largest = std::max(largest, pRecord);
        for (size_t i = 0; i < onPath.size(); ++i)
            held[i] |= onPath[i]->Filter.RunsIn(AsWideText(pFolder.Name()));
        return true;
    });
    fPaths.NoteLargestFolder(largest);
    for (size_t i = 0; i < onPath.size(); ++i)
        onPath[i]->NoPathRuns = ((uint64_t{1} << onPath[i]->Filter.Runs().size()) - 1) & ~held[i];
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
        if (!filter.Runs().empty() && !pattern.SeeksOwnLiteral) {
            if (!filter.OnPath()) {
                if (!filter.MayMatch(pName))
                    continue;
            } else if ((pattern.NoPathRuns != 0 && !filter.MayMatch(~pattern.NoPathRuns, pName)) ||
                       !filter.MayMatch(pattern.RunsOf(pFolderPath), pName))
                continue;
        }
        if (pattern.Target == TPatternTarget::ptaObjectName) {
            if (pattern.Pattern->MatchesString(pName))
                return true;
            continue;
        }
        if (pattern.Mask) {
            if (pattern.MaskMatches(pFolderPath, pName))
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
    // A full-path pattern: the name must hold what the folder's path lacks, and what no folder's path holds is
    // known without the folder's path.
    if (pPattern.NoPathRuns != 0)
        return filter.LongestRun(~pPattern.NoPathRuns);
    return filter.LongestRun(pPattern.RunsOf(pFolderPath));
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

bool TImageMatcher::GatherLaidOut(const TFileDictionary& pFiles, const TFileDictionary::TLaidOutList& pList,
                                  const TFolderPath& pFolderPath)
{
    if (pList.Names.empty())
        return false;
    TFolderPath folderPath = pFolderPath;
    const size_t before = fHits.size();
    for (TPrepared& pattern : fIncludes) {
        // A file is never a folder.
        if (pattern.Never || pattern.Target == TPatternTarget::ptaFolderName)
            continue;
        const std::wstring* run = RequiredNameRun(pattern, folderPath);
        if (!run) {
            fHits.resize(before);
            return false;
        }
        fPlaces.clear();
        TNamePrefilter::FindPlaces(pList.Names, *run, fPlaces);
        if (fPlaces.empty())
            continue;
        const TPlaceGuess guess(pList);
        for (const wchar_t* place : fPlaces) {
            // An entry spans two cache lines: its name's handle at its start, its sizes near its end.
            const uint32_t entry = guess(place);
            pFiles.PrefetchPlace(entry);
            __builtin_prefetch(&pFiles.ItemAt(entry).Sizes());
            fHits.push_back({place, static_cast<uint32_t>(run->size()), entry});
        }
    }
    if (fHits.size() != before)
        fBatch.push_back({&pList, folderPath, fHits.size()});
    return true;
}

bool TImageMatcher::SearchBatch(const TFileDictionary& pFiles, const TStopped& pStopped,
                                std::vector<TMftItemData>& pResults)
{
    size_t hit = 0;
    size_t taken = 0;
    for (TBatchFolder& folder : fBatch) {
        const TFileDictionary::TLaidOutList& list = *folder.List;
        fCandidates.clear();
        for (; hit < folder.HitsEnd; ++hit) {
            const auto [place, runLength, guess] = fHits[hit];
            const uint32_t at = NameHolding(pFiles, list, place, guess);
            const std::wstring_view name = AsWideText(pFiles.ItemAt(at).Name());
            // A run that goes on into the next name is no hit; a character that folds to ASCII may be one.
            if (*place >= 0x80 || place + runLength <= name.data() + name.size())
                if (fCandidates.empty() || fCandidates.back() != at)
                    fCandidates.push_back(at);
        }
        // Each folder's entries are taken from its last to its first.
        std::sort(fCandidates.begin(), fCandidates.end(), std::greater<>());
        fCandidates.erase(std::unique(fCandidates.begin(), fCandidates.end()), fCandidates.end());
        for (const uint32_t place : fCandidates) {
            if (++taken % cStopCheckInterval == 0 && pStopped())
                return false;
            const TFileItem item = pFiles.ItemAt(place);
            if (Accepts(AsWideText(item.Name()), false, folder.Path))
                AddResult(item.ToItemData(list.Parent), pResults);
        }
    }
    fBatch.clear();
    fHits.clear();
    return true;
}

void TImageMatcher::AddResult(TMftItemData&& pItem, std::vector<TMftItemData>& pResults)
{
    if (pResults.size() == pResults.capacity()) {
        // What the pass found so far, in the share of the entries it has passed, tells how much room the rest
        // needs; never more than eight times what it found, nor more than the entries left can give.
        const size_t found = pResults.size();
        const uint64_t left = fEntriesToPass - std::min(fEntriesPassed, fEntriesToPass);
        size_t room = found + std::max<size_t>(found, 64);
        if (fEntriesPassed >= fEntriesToPass / cShareBeforeGuess && fEntriesPassed > 0)
            room = std::max<size_t>(room, found + static_cast<size_t>(found * left / fEntriesPassed * 9 / 8));
        room = std::min<size_t>({room, found * 8 + 64, found + static_cast<size_t>(left) + 64});
        pResults.reserve(room);
    }
    pResults.push_back(std::move(pItem));
}

bool TImageMatcher::SearchListed(const TFileListView& pList, int64_t pParent, TFolderPath& pFolderPath,
                                 const TStopped& pStopped, std::vector<TMftItemData>& pResults)
{
    fItems.clear();
    fNames.resize(pList.size());
    for (auto name = fNames.begin(); const TFileItem entry : pList) {
        fItems.push_back(entry);
        *name++ = AsWideText(entry.Name());
    }
    const bool all = MarkCandidates(pFolderPath);
    if (!all && std::memchr(fMarks.data(), 1, fMarks.size()) == nullptr)
        return true;
    // Each folder's entries are taken from its last to its first.
    for (size_t i = fItems.size(), taken = 0; i-- > 0;) {
        if (!all && fMarks[i] == 0)
            continue;
        if (++taken % cStopCheckInterval == 0 && pStopped())
            return false;
        if (Accepts(fNames[i], false, pFolderPath))
            AddResult(fItems[i].ToItemData(pParent), pResults);
    }
    return true;
}

bool TImageMatcher::SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped,
                                std::vector<TMftItemData>& pResults)
{
    // Counted for the progress a few hundred at a time, when asked whether to stop.
    int untilCheck = 0;
    int searched = 0;
    const auto stopped = [&](size_t pEntries) {
        untilCheck -= static_cast<int>(std::min<size_t>(pEntries, cStopCheckInterval));
        if (untilCheck >= 0)
            return false;
        untilCheck = cStopCheckInterval;
        fCounters.Searched.fetch_add(std::exchange(searched, 0), std::memory_order_relaxed);
        return pStopped();
    };
    // A list still laid out is read front to back, and its entries only where a name may match: its places are
    // gathered for a batch of folders before their entries are read, so that those come from memory together. A
    // list changed since the fill or the last Compact is walked, after the batch before it.
    bool completed = true;
    fEntriesPassed = 0;
    fEntriesToPass = pFiles.FileCount();
    for (auto position = pFiles.begin(); position != pFiles.end(); ++position) {
        const auto [parent, list] = *position;
        fEntriesPassed += list.size();
        if (stopped(list.size())) {
            completed = false;
            break;
        }
        TFolderPath folderPath(fPaths, parent, ++fFolderCount);
        const TFileDictionary::TLaidOutList* laidOut = fMatchesAll ? nullptr : position.LaidOut();
        if (laidOut && GatherLaidOut(pFiles, *laidOut, folderPath)) {
            if ((fHits.size() >= cBatchHits || fBatch.size() >= cBatchFolders) &&
                !SearchBatch(pFiles, pStopped, pResults)) {
                completed = false;
                break;
            }
        } else if (!SearchBatch(pFiles, pStopped, pResults) ||
                   !SearchListed(list, parent, folderPath, pStopped, pResults)) {
            completed = false;
            break;
        }
        searched += static_cast<int>(list.size());
    }
    completed = completed && SearchBatch(pFiles, pStopped, pResults);
    fBatch.clear();
    fHits.clear();
    fCounters.Searched.fetch_add(searched, std::memory_order_relaxed);
    return completed;
}

bool TImageMatcher::NoFolderMayMatch() const
{
    if (fMatchesAll || fIncludes.empty())
        return false;
    std::vector<const std::wstring*> runs;
    for (const TPrepared& pattern : fIncludes) {
        if (pattern.Never)
            continue;
        // Only the runs of a pattern on the name itself are known to be needed of a folder.
        if ((pattern.Target != TPatternTarget::ptaObjectName && pattern.Target != TPatternTarget::ptaFolderName) ||
            pattern.Filter.OnPath())
            return false;
        const std::wstring* run = pattern.Filter.LongestRun();
        if (!run)
            return false;
        runs.push_back(run);
    }
    bool held = false;
    fFolders.Names().ForEachText([&](std::u16string_view pText) {
        for (const std::wstring* run : runs)
            held = held || TNamePrefilter::HoldsOrUnsure(AsWideText(pText), *run);
    });
    return !held;
}

bool TImageMatcher::SearchFolders(const TStopped& pStopped, std::vector<TMftItemData>& pResults)
{
    // The folders' names lie together in their blocks, which are read much faster than the folders one by one.
    if (NoFolderMayMatch()) {
        fCounters.Searched.fetch_add(static_cast<int>(fFolders.Count()), std::memory_order_relaxed);
        return true;
    }
    int untilCheck = 0;
    // Counted for the progress a few hundred at a time.
    int searched = 0;
    const bool completed = ForEachFolder(fFolders, [&](int64_t pRecord, const TFolderEntry& pFolder) {
        if (--untilCheck < 0) {
            fCounters.Searched.fetch_add(std::exchange(searched, 0), std::memory_order_relaxed);
            if (pStopped())
                return false;
            untilCheck = cStopCheckInterval;
        }
        ++searched;
        TFolderPath folderPath(fPaths, pFolder.ParentMftRecordNumber(), ++fFolderCount);
        if (Accepts(AsWideText(pFolder.Name()), true, folderPath)) {
            TMftItemData item;
            item.MftHardlinkData = pFolder.ToHardlinkData(pRecord);
            item.NumberOfHardlinks = 1;
            pResults.push_back(std::move(item));
        }
        return true;
    });
    fCounters.Searched.fetch_add(searched, std::memory_order_relaxed);
    return completed;
}

} // namespace zub
