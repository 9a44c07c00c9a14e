// The search of one volume image on a worker of the global pool: one pass over its dictionaries, whose matches it
// keeps for the application to read when it has finished.
#pragma once

#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/search/ImageMatcher.h"
#include "ntfs/search/SearchOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

enum class TSearchState : uint8_t {
    /// Created.
    ssInitialized,
    /// DoWork started.
    ssSearching,
    /// The results were handed over.
    ssSearchFinished,
    /// Stopped while matching: no results.
    ssSearchFailed,
};

/// The tick counts at which the last item of a search started and ended, shared by the search and its items.
struct TSearchTicks {
    std::atomic<uint64_t> Before = 0;
    std::atomic<uint64_t> After = 0;
};

/// What the search and the application ask of a search item besides the work item's own operations.
class ISearchMftImageWorkItem {
public:
    virtual ~ISearchMftImageWorkItem() = default;
    virtual void SetState(TSearchState pValue) = 0;
    virtual TSearchState GetState() const = 0;
    virtual int GetSearchedItemsCount() const = 0;
    /// Percent of the image's item total examined, while searching; 0 otherwise.
    virtual int GetSearchProgress() const = 0;
    /// Made empty on first use. Read it on the main thread once the item has finished.
    virtual std::vector<TMftItemData>& GetSearchResultList() = 0;
    /// The image's drive root with trailing "\".
    virtual const std::wstring& GetDriveName() const = 0;
    /// Entries that an include pattern matched and an exclude pattern then rejected.
    virtual int GetExcludedItems() const = 0;
    virtual const IMftImageRef& GetImage() const = 0;
};

/// Reads the image's dictionaries under its read lock, so that no change is applied to them meanwhile, and keeps
/// the image's change processing off while it runs. Stopped, it touches neither the search nor the image again.
class TSearchMftImageWorkItem final : public TBasicMftImageWorkItem, public ISearchMftImageWorkItem {
public:
    /// Told on the main thread that the item has finished (not when it was stopped).
    using TFinished = std::function<void(TSearchMftImageWorkItem& pItem)>;

    /// pIncludePatterns is copied (sharing the pattern objects), so that a new search may rebuild its own list.
    TSearchMftImageWorkItem(IMftImageRef pMftImage, const TPatternList& pIncludePatterns,
                            std::wstring_view pSearchPattern, const TExcludePatternList* pExcludePatternList,
                            std::shared_ptr<TSearchTicks> pTicks, TFinished pOnFinished);

    void DoWork() override;

    void SetState(TSearchState pValue) override { fState = pValue; }
    TSearchState GetState() const override { return fState; }
    int GetSearchedItemsCount() const override { return fCounters.Searched; }
    int GetSearchProgress() const override;
    std::vector<TMftItemData>& GetSearchResultList() override;
    const std::wstring& GetDriveName() const override { return fMftImage->GetDriveName(); }
    int GetExcludedItems() const override { return fCounters.Excluded; }
    const IMftImageRef& GetImage() const override { return fMftImage; }
    const TSearchOptions& SearchOptions() const noexcept { return fSearchOptions; }
    /// The include patterns that apply to this image, in the reverse order of the search text.
    const TPatternList& ImagePatternList() const noexcept { return fImagePatternList; }

private:
    void Match();
    void SearchWorkDone();

    IMftImageRef fMftImage;
    TSearchOptions fSearchOptions;
    std::atomic<TSearchState> fState = TSearchState::ssInitialized;
    TMatchCounters fCounters;
    TPatternList fIncludePatterns;
    TPatternList fImagePatternList;
    std::unique_ptr<std::vector<TMftItemData>> fSearchResultList;
    std::shared_ptr<TSearchTicks> fTicks;
    TFinished fOnFinished;
    /// Matching ended by an error, not by a stop.
    bool fFailedByError = false;
};

} // namespace zub
