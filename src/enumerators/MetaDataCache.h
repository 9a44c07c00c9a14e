// The cache of column texts of one result row: cheap columns computed on the calling thread, the slow ones
// (version, alternate streams, hashes) on the program-wide worker pool while the row shows a placeholder.
#pragma once

#include "foundation/columns/Column.h"
#include "foundation/threads/ThreadSafeCache.h"
#include "foundation/threads/WorkItem.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Keeps the texts; made only when a column is first asked for, so that rows that never show a column cost no
/// cache. Main thread, but for the work items' writes (see TMetaDataCache).
class TCustomMetaDataCache : public IMetaDataCache {
public:
    /// May supply a value before it is computed: sets pHandled and pValue.
    using TQueryHandler = std::function<void(TViewType pViewType, bool& pHandled, std::wstring& pValue)>;

    TCustomMetaDataCache() = default;
    /// Cancels this cache's queued and running work items.
    ~TCustomMetaDataCache() override;
    TCustomMetaDataCache(const TCustomMetaDataCache&) = delete;
    TCustomMetaDataCache& operator=(const TCustomMetaDataCache&) = delete;

    void AddToCache(TViewType pViewType, std::wstring_view pValue) override;
    /// AddToCache, then asks the forms to repaint.
    void SetMetaData(std::wstring_view pValue, TViewType pViewType);
    void Invalidate() override;
    /// Copies every entry that the source's cache holds.
    void Assign(TCustomMetaDataCache& pMetaDataCache);

    void SetQueryHandler(TQueryHandler pHandler) { fQueryHandler = std::move(pHandler); }

protected:
    using TColumnCache = TThreadSafeCache<TViewType, std::wstring>;
    /// The fresh text of pViewType, or nullopt.
    std::optional<std::wstring> Cached(TViewType pViewType);

    std::unique_ptr<TColumnCache> fCache;
    TQueryHandler fQueryHandler;
};

/// Computes what is not cached: a slow column, with asynchronous calculation allowed, queues one work item and
/// answers "calculating..." until the item's result is in the cache.
class TMetaDataCache final : public TCustomMetaDataCache {
public:
    TMetaDataCache() = default;
    /// Its work items that are still to finish find it gone.
    ~TMetaDataCache() override;
    std::wstring GetMetaData(std::wstring_view pFullPath, TViewType pViewType, bool pAllowAsyncCalculation,
                             bool pQueryDataIfNotCached) override;
    /// Also forgets which columns are being computed.
    void Invalidate() override;

    /// The placeholder of a column being computed.
    static std::wstring_view CalculatingText() noexcept;

private:
    friend class TQueryShellInformationWorkItem;
    /// Work-done of an item: the item no longer counts as queued.
    void ItemDone(TViewType pViewType) noexcept;

    /// Bit n: a work item for view type n is queued or running.
    uint64_t fPending = 0;
    /// What the work items hold of this cache; emptied when it goes. Made with the first item.
    std::shared_ptr<TMetaDataCache*> fSelf;
};

/// Computes one column text of one path on a worker; its completion hands the text to the cache on the main
/// thread. Tag: the cache; group tag: the view type's ordinal.
class TQueryShellInformationWorkItem final : public TBasicWorkItem {
public:
    /// pShellInformationPresenter: the cache's own handle of itself, empty once the cache is gone.
    TQueryShellInformationWorkItem(std::wstring pFilePath, std::weak_ptr<TMetaDataCache*> pShellInformationPresenter,
                                   TViewType pViewType, TWorkItemTag pTag);

    void DoWork() override;

private:
    /// Main thread, like the cache's destruction, so the cache it finds is alive; a terminated item writes nothing.
    void WorkDone();

    std::wstring fFilePath;
    std::wstring fShellInformation;
    TViewType fViewType;
    std::weak_ptr<TMetaDataCache*> fShellInformationPresenter;
};

/// Start-up: result rows get a TMetaDataCache when they first need one.
void InstallMetaDataCache();

} // namespace zub
