#include "ntfs/search/SearchWorkItem.h"

#include "foundation/messages/Debug.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"

#include <cmath>
#include <map>
#include <mutex>

namespace zub {

namespace {

constexpr std::wstring_view cClassName = L"TSearchMftImageWorkItem";

/// The search items running per image: an image's change processing resumes only when the last of them ends,
/// however it ends.
TSlimLock gRunningLock;
std::map<const IMftImage*, int> gRunning;

void BeginSearchOf(IMftImage& pImage)
{
    std::lock_guard<TSlimLock> lock(gRunningLock);
    ++gRunning[&pImage];
    pImage.SetProcessFileChangeMonitorEvents(false);
}

void EndSearchOf(IMftImage& pImage)
{
    std::lock_guard<TSlimLock> lock(gRunningLock);
    const auto running = gRunning.find(&pImage);
    if (running == gRunning.end() || --running->second > 0)
        return;
    gRunning.erase(running);
    if (pImage.GetState() == TStorageState::ssFilled)
        pImage.SetProcessFileChangeMonitorEvents(true);
}

} // namespace

TSearchMftImageWorkItem::TSearchMftImageWorkItem(IMftImageRef pMftImage, const TPatternList& pIncludePatterns,
                                                 std::wstring_view pSearchPattern,
                                                 const TExcludePatternList* pExcludePatternList,
                                                 std::shared_ptr<TSearchTicks> pTicks, TFinished pOnFinished)
    : fMftImage(std::move(pMftImage)), fSearchOptions(pSearchPattern, pExcludePatternList),
      fIncludePatterns(pIncludePatterns, false), fImagePatternList(true, TPatternType::ptyInclude),
      fTicks(std::move(pTicks)), fOnFinished(std::move(pOnFinished))
{
    SetOnWorkDone([this] { SearchWorkDone(); });
}

int TSearchMftImageWorkItem::GetSearchProgress() const
{
    const int total = fMftImage->GetTotalItemCount();
    if (total == 0 || fState != TSearchState::ssSearching)
        return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(fCounters.Searched) / total * 100.0));
}

std::vector<TMftItemData>& TSearchMftImageWorkItem::GetSearchResultList()
{
    if (!fSearchResultList)
        fSearchResultList = std::make_unique<std::vector<TMftItemData>>();
    return *fSearchResultList;
}

void TSearchMftImageWorkItem::DoWork()
{
    BeginSearchOf(*fMftImage);
    fState = TSearchState::ssSearching;
    fCounters.Excluded = 0;
    fTicks->Before = GetTickCount64();
    const TScopeGuard end([this] {
        fTicks->After = GetTickCount64();
        EndSearchOf(*fMftImage);
    });
    if (IsTerminating())
        return;
    try {
        Match();
    } catch (const std::exception& error) {
        // Out of memory while collecting, or a pattern that can't be tested: the results are incomplete, so there are
        // none; the search still learns that this drive has ended.
        TDebug::Write(L"<" + std::wstring(cClassName) + L".DoWork: " + ExceptionMessage(error) + L">");
        fState = TSearchState::ssSearchFailed;
        fFailedByError = true;
    }
    if (fState == TSearchState::ssSearchFailed)
        fSearchResultList.reset();
}

void TSearchMftImageWorkItem::Match()
{
    // Changes wait for the lock while the dictionaries are walked; readers on the main thread share it.
    const TImageReadLock lock = fMftImage->LockForReading();
    const TFolderDictionary* folders = fMftImage->GetFolders();
    const TFileDictionary* files = fMftImage->GetFiles();
    if (!folders || !files || (files->FileCount() == 0 && folders->Count() == 0))
        return;

    fCounters.Searched = 0;
    fImagePatternList.Clear();
    const std::wstring& drive = fMftImage->GetDriveName();
    for (int i = fIncludePatterns.Count() - 1; i >= 0; --i) {
        const IPatternRef& pattern = fIncludePatterns.Item(i);
        // A full path rooted on another drive can match nothing here.
        if (pattern->GetPatternTarget() == TPatternTarget::ptaFullPath &&
            StartsWithDriveLetter(pattern->GetPattern()) && !StartsText(pattern->GetPattern(), drive))
            continue;
        fImagePatternList.Add(pattern);
    }

    TImageMatcher matcher(*folders, drive, fImagePatternList, fSearchOptions.ExcludePatternList(), fCounters);
    const auto stopped = [this] { return IsTerminating(); };
    std::vector<TMftItemData>& results = GetSearchResultList();
    matcher.ReserveResults(fSearchOptions.IncludeFiles() ? files : nullptr, fSearchOptions.IncludeFolders(), results);
    if (fSearchOptions.IncludeFiles() && !matcher.SearchFiles(*files, stopped, results))
        fState = TSearchState::ssSearchFailed;
    if (fState != TSearchState::ssSearchFailed && fSearchOptions.IncludeFolders() &&
        !matcher.SearchFolders(stopped, results))
        fState = TSearchState::ssSearchFailed;
}

void TSearchMftImageWorkItem::SearchWorkDone()
{
    // A stopped item touches nothing: neither the search's register nor its listeners.
    if (IsTerminating())
        return;
    if (fState == TSearchState::ssSearchFailed) {
        // One that failed by an error hands its empty result over, so that the search does not wait for it for ever.
        if (fFailedByError && fOnFinished)
            fOnFinished(*this);
        return;
    }
    if (fOnFinished)
        fOnFinished(*this);
    fState = TSearchState::ssSearchFinished;
}

} // namespace zub
