#include "enumerators/MetaDataCache.h"

#include "enumerators/FileInformationColumns.h"
#include "enumerators/FileSystemData.h"
#include "foundation/columns/ColumnSettings.h"
#include "foundation/threads/ThreadPool.h"
#include "system/UpdateStatusAction.h"

namespace zub {

namespace {

constexpr std::wstring_view cCalculating = L"calculating...";

constexpr uint64_t Bit(TViewType pViewType) noexcept
{
    return uint64_t{1} << static_cast<unsigned>(pViewType);
}

TWorkItemTag TagOf(const TCustomMetaDataCache& pCache) noexcept
{
    return reinterpret_cast<TWorkItemTag>(&pCache);
}

void Repaint()
{
    TUpdateStatusAction::Trigger(TUpdateActionLevel::ualRepaint, {});
}

} // namespace

// ---- TCustomMetaDataCache ----

TCustomMetaDataCache::~TCustomMetaDataCache()
{
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(TagOf(*this), 0, TWorkItemClass::Of<TQueryShellInformationWorkItem>());
}

void TCustomMetaDataCache::AddToCache(TViewType pViewType, std::wstring_view pValue)
{
    if (!fCache)
        fCache = std::make_unique<TColumnCache>();
    fCache->AddToCache(pViewType, std::wstring(pValue));
}

void TCustomMetaDataCache::SetMetaData(std::wstring_view pValue, TViewType pViewType)
{
    AddToCache(pViewType, pValue);
    Repaint();
}

void TCustomMetaDataCache::Invalidate()
{
    fCache.reset();
}

void TCustomMetaDataCache::Assign(TCustomMetaDataCache& pMetaDataCache)
{
    if (!pMetaDataCache.fCache)
        return;
    for (const TViewType viewType : pMetaDataCache.fCache->Keys()) {
        std::wstring value;
        pMetaDataCache.fCache->TryExtractFromCache(viewType, value);
        AddToCache(viewType, value);
    }
}

std::optional<std::wstring> TCustomMetaDataCache::Cached(TViewType pViewType)
{
    std::wstring value;
    if (fCache && fCache->TryExtractFromCache(pViewType, value))
        return value;
    return std::nullopt;
}

// ---- TMetaDataCache ----

TMetaDataCache::~TMetaDataCache()
{
    // The pool may hand out an item that its cancellation no longer sees; that item finds this cache gone.
    if (fSelf)
        *fSelf = nullptr;
}

std::wstring_view TMetaDataCache::CalculatingText() noexcept
{
    return cCalculating;
}

std::wstring TMetaDataCache::GetMetaData(std::wstring_view pFullPath, TViewType pViewType, bool pAllowAsyncCalculation,
                                         bool pQueryDataIfNotCached)
{
    if (auto cached = Cached(pViewType))
        return std::move(*cached);
    if (!pQueryDataIfNotCached)
        return {};
    std::wstring text;
    bool handled = false;
    if (fQueryHandler)
        fQueryHandler(pViewType, handled, text);
    if (!handled) {
        TWorkerThreadPool* pool = GlobalThreadPool();
        if (pAllowAsyncCalculation && pool && AsynchronCalculatedViewTypes().Contains(pViewType)) {
            // One item per row and column: the bit stays set until the item's result is in.
            if ((fPending & Bit(pViewType)) == 0) {
                fPending |= Bit(pViewType);
                if (!fSelf)
                    fSelf = std::make_shared<TMetaDataCache*>(this);
                pool->AddWorkItem(std::make_shared<TQueryShellInformationWorkItem>(std::wstring(pFullPath), fSelf,
                                                                                   pViewType, TagOf(*this)));
            }
            return std::wstring(cCalculating);
        }
        text = GetColumnText(pFullPath, pViewType);
    }
    AddToCache(pViewType, text);
    return text;
}

void TMetaDataCache::Invalidate()
{
    TCustomMetaDataCache::Invalidate();
    // The items of the old texts are cancelled, and one that finishes all the same finds its handle emptied, so it
    // neither writes an old text nor clears the pending bit of a newer item. The next request queues a new one.
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(TagOf(*this), 0, TWorkItemClass::Of<TQueryShellInformationWorkItem>());
    if (fSelf) {
        *fSelf = nullptr;
        fSelf.reset();
    }
    fPending = 0;
}

void TMetaDataCache::ItemDone(TViewType pViewType) noexcept
{
    fPending &= ~Bit(pViewType);
}

// ---- TQueryShellInformationWorkItem ----

TQueryShellInformationWorkItem::TQueryShellInformationWorkItem(
    std::wstring pFilePath, std::weak_ptr<TMetaDataCache*> pShellInformationPresenter, TViewType pViewType,
    TWorkItemTag pTag)
    : fFilePath(std::move(pFilePath)), fViewType(pViewType),
      fShellInformationPresenter(std::move(pShellInformationPresenter))
{
    SetTag(pTag);
    SetGroupTag(static_cast<TWorkItemTag>(pViewType));
    SetOnWorkDone([this] { WorkDone(); });
}

void TQueryShellInformationWorkItem::DoWork()
{
    if (Terminated())
        return;
    try {
        fShellInformation = GetColumnText(fFilePath, fViewType);
    } catch (const std::exception&) {
        // A view type without a value, or a file that vanished: the column stays empty.
        fShellInformation.clear();
    }
}

void TQueryShellInformationWorkItem::WorkDone()
{
    const std::shared_ptr<TMetaDataCache*> presenter = std::exchange(fShellInformationPresenter, {}).lock();
    if (!presenter || !*presenter)
        return;
    (*presenter)->ItemDone(fViewType);
    if (TerminateRequested())
        return;
    (*presenter)->AddToCache(fViewType, fShellInformation);
    Repaint();
}

// ---- start-up ----

void InstallMetaDataCache()
{
    SetAsynchronCalculatedViewTypes(
        {TViewType::vt_Version, TViewType::vt_ADS, TViewType::vt_MD5, TViewType::vt_SHA256});
    SetMetaDataCacheFactory([] { return std::make_unique<TMetaDataCache>(); });
}

} // namespace zub
