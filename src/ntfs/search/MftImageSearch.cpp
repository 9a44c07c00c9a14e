#include "ntfs/search/MftImageSearch.h"

#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/SearchText.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

namespace {

std::unique_ptr<TMftImageSearch> gInstance;

int TotalItemCount(const IMftImage& pImage, const TSearchInclusion& pInclusion)
{
    const TImageReadLock lock = pImage.LockForReading();
    int64_t total = 0;
    if (pInclusion.IncludeFiles && pImage.GetFiles())
        total += static_cast<int64_t>(pImage.GetFiles()->FileCount());
    if (pInclusion.IncludeFolders && pImage.GetFolders())
        total += static_cast<int64_t>(pImage.GetFolders()->Count());
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

} // namespace

TMftImageSearch::TMftImageSearch(TImagesSource pImages)
    : fImages(std::move(pImages)), fPatternList(true, TPatternType::ptyInclude)
{
}

TMftImageSearch::~TMftImageSearch()
{
    if (GlobalThreadPool())
        StopSearch();
}

TMftImageSearch& TMftImageSearch::GetInstance()
{
    if (!gInstance)
        gInstance = std::make_unique<TMftImageSearch>([] { return TMftImages::GetInstance().Images(); });
    return *gInstance;
}

void TMftImageSearch::FreeInstance() noexcept
{
    gInstance.reset();
}

void TMftImageSearch::Search(std::wstring_view pSearchPattern, const TExcludePatternList* pExcludePatternList)
{
    if (GlobalThreadPool())
        StopSearch();
    const std::vector<IMftImageRef> images = fImages ? fImages() : std::vector<IMftImageRef>{};
    std::vector<std::wstring> imageDrives;
    for (const auto& image : images)
        if (image)
            imageDrives.push_back(image->GetDriveName());
    ParseSearchText(pSearchPattern, imageDrives, fPatternList, fDrivesToSearch);

    TWorkerThreadPool* pool = GlobalThreadPool();
    const TSearchInclusion inclusion = CurrentSearchInclusion();
    for (const auto& image : images) {
        if (!image || !IsDriveToSearch(image->GetDriveName()))
            continue;
        image->SetTotalItemCount(TotalItemCount(*image, inclusion));
        auto item =
            std::make_shared<TSearchMftImageWorkItem>(image, fPatternList, pSearchPattern, pExcludePatternList, fTicks,
                                                      [this](TSearchMftImageWorkItem& pItem) { AfterSearch(pItem); });
        fSearchWorkItems[image->GetDriveName()] = item;
        if (pool)
            pool->AddWorkItem(item);
    }
}

void TMftImageSearch::StopSearch()
{
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, 0, TWorkItemClass::Of<TSearchMftImageWorkItem>());
    // Items that already left the queue are told one by one: a pool call does not reach one that is about to start.
    for (const auto& [drive, item] : fSearchWorkItems)
        item->Terminate();
    fSearchWorkItems.clear();
}

void TMftImageSearch::AfterSearch(TSearchMftImageWorkItem& pWorkItem)
{
    const auto registered = fSearchWorkItems.find(pWorkItem.GetDriveName());
    // An item of an earlier search must not end the current search's item of the same drive.
    if (registered == fSearchWorkItems.end() || registered->second.get() != &pWorkItem)
        return;
    const auto keepAlive = registered->second;
    for (const auto& handler : fOnAfterSearch)
        handler(pWorkItem);
    const auto still = fSearchWorkItems.find(pWorkItem.GetDriveName());
    if (still != fSearchWorkItems.end() && still->second.get() == &pWorkItem) {
        pWorkItem.Terminate();
        fSearchWorkItems.erase(still);
    }
}

std::shared_ptr<TSearchMftImageWorkItem> TMftImageSearch::GetWorkItem(const std::wstring& pDriveName) const
{
    const auto item = fSearchWorkItems.find(pDriveName);
    return item == fSearchWorkItems.end() ? nullptr : item->second;
}

bool TMftImageSearch::IsDriveToSearch(const std::wstring& pDriveName) const
{
    return std::any_of(fDrivesToSearch.begin(), fDrivesToSearch.end(),
                       [&](const std::wstring& pDrive) { return SameText(pDrive, pDriveName); });
}

bool TMftImageSearch::IsSearchInProgress() const
{
    return std::any_of(fSearchWorkItems.begin(), fSearchWorkItems.end(),
                       [](const auto& pEntry) { return pEntry.second->GetState() == TSearchState::ssSearching; });
}

bool TMftImageSearch::SearchFinished() const
{
    return std::none_of(fSearchWorkItems.begin(), fSearchWorkItems.end(), [this](const auto& pEntry) {
        return IsDriveToSearch(pEntry.first) && pEntry.second->GetState() != TSearchState::ssSearchFinished;
    });
}

int TMftImageSearch::SearchProgress() const
{
    if (fDrivesToSearch.empty())
        return 0;
    int progress = 100;
    bool any = false;
    for (const auto& [drive, item] : fSearchWorkItems) {
        if (!IsDriveToSearch(drive) || item->GetState() != TSearchState::ssSearching)
            continue;
        any = true;
        progress = std::min(progress, item->GetSearchProgress());
    }
    return any ? progress : 0;
}

} // namespace zub
