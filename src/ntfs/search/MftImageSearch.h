// The search of all volume images for the text the user typed: one search item per image of a drive that the text
// asks for, run in parallel on the global pool; listeners on the main thread receive each finished item.
#pragma once

#include "ntfs/patterns/PatternList.h"
#include "ntfs/search/SearchWorkItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Main thread only. A new search stops the previous one first; items of a stopped search never reach the
/// listeners.
class TMftImageSearch {
public:
    /// The images to search, in the collection's order.
    using TImagesSource = std::function<std::vector<IMftImageRef>()>;
    /// Called with a finished item; while it runs the item is still registered (Count() == 1: the last drive).
    using TAfterSearchEvent = std::function<void(ISearchMftImageWorkItem& pSender)>;

    explicit TMftImageSearch(TImagesSource pImages);
    TMftImageSearch(const TMftImageSearch&) = delete;
    TMftImageSearch& operator=(const TMftImageSearch&) = delete;
    ~TMftImageSearch();

    /// The search of the program's collection of images, made on first use.
    static TMftImageSearch& GetInstance();
    /// Stops and frees it; part of the program's shutdown.
    static void FreeInstance() noexcept;

    /// Starts a search of pSearchPattern (already trimmed) and returns at once; pExcludePatternList may be null and
    /// is copied.
    void Search(std::wstring_view pSearchPattern, const TExcludePatternList* pExcludePatternList);
    /// Drops the queued search items, tells the running ones to stop, and empties the register.
    void StopSearch();
    /// The work-done step of a finished item: the listeners, then the item leaves the register.
    void AfterSearch(TSearchMftImageWorkItem& pWorkItem);
    /// Adds a listener; none is ever replaced.
    void SetOnAfterSearch(TAfterSearchEvent pHandler) { fOnAfterSearch.push_back(std::move(pHandler)); }

    /// The registered item of the drive root, or none.
    std::shared_ptr<TSearchMftImageWorkItem> GetWorkItem(const std::wstring& pDriveName) const;
    bool IsSearchInProgress() const;
    /// True unless an item of a drive to search has not finished (True with none).
    bool SearchFinished() const;
    /// The smallest progress of the items still searching; 0 with none.
    int SearchProgress() const;
    int Count() const noexcept { return static_cast<int>(fSearchWorkItems.size()); }
    const TPatternList& PatternList() const noexcept { return fPatternList; }
    const std::vector<std::wstring>& DrivesToSearch() const noexcept { return fDrivesToSearch; }
    uint64_t BeforeSearchTickCount() const noexcept { return fTicks->Before; }
    uint64_t AfterSearchTickCount() const noexcept { return fTicks->After; }

private:
    bool IsDriveToSearch(const std::wstring& pDriveName) const;

    TImagesSource fImages;
    TPatternList fPatternList;
    std::vector<std::wstring> fDrivesToSearch;
    std::vector<TAfterSearchEvent> fOnAfterSearch;
    std::map<std::wstring, std::shared_ptr<TSearchMftImageWorkItem>> fSearchWorkItems;
    std::shared_ptr<TSearchTicks> fTicks = std::make_shared<TSearchTicks>();
};

} // namespace zub
