/*
 * Reads the MFT of one drive into a folder, a file and a subfolder dictionary, on a pool of its
 * own or on the caller's thread. Fill registers a work item, whose DoWork claims the storage with
 * BeginFill, reads the records in FillFrom and hands the storage back with EndFill. The storage's
 * fLock guards the registered item and the running flag, which together keep two fills from
 * writing the dictionaries at once. Refresh stops a running fill and waits for EndFill before it
 * starts over, and a failed storage loses its dictionaries.
 */
#include "ntfs/index/MftStorage.h"

#include "foundation/messages/Debug.h"
#include "foundation/text/Path.h"
#include "ntfs/volume/BaseMftEnumerator.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace zub {

namespace {

constexpr std::wstring_view cWorkItemClassName = L"TMftStorageWorkItem";

// Guards gPool, which may be created, queried and taken away from different threads.
TSlimLock gPoolLock;
/// Owns the pool from its first use until FinalizePool. Without that call the pool is left to the system at exit:
/// joining its worker threads during static destruction could hang.
struct TPoolOwner {
    std::unique_ptr<TWorkerThreadPool> Pool;
    ~TPoolOwner() { static_cast<void>(Pool.release()); }
};
TPoolOwner gPool;

TWorkItemTag TagOfDrive(const std::wstring& pDrive)
{
    return pDrive.empty() ? 0 : static_cast<TWorkItemTag>(pDrive.front());
}

// Adds a third as headroom for the records still to come: 300000 gives 400001. A negative input
// counts as 0 and gives 1, so the result is never below 1.
int64_t Scaled(int64_t pLastUsed)
{
    return std::max<int64_t>(pLastUsed, 0) * 4 / 3 + 1;
}

} // namespace

TWorkerThreadPool& TMftStorage::Pool()
{
    std::lock_guard<TSlimLock> lock(gPoolLock);
    if (!gPool.Pool) {
        // hardware_concurrency may return 0 when the number is unknown; the lower bound of 2
        // covers that. Eight processors give at least 16 threads and at most 32 running.
        const int processors = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        gPool.Pool = std::make_unique<TWorkerThreadPool>();
        gPool.Pool->SetMinWorkerThreads(2 * processors);
        gPool.Pool->SetMaxRunningThreads(4 * processors);
    }
    return *gPool.Pool;
}

// Asks without creating, unlike Pool().
bool TMftStorage::HasPool()
{
    std::lock_guard<TSlimLock> lock(gPoolLock);
    return gPool.Pool != nullptr;
}

bool TMftStorage::FillPending() const
{
    std::lock_guard<TSlimLock> lock(fLock);
    return FillPendingLocked();
}

// The caller must hold fLock. The running flag is tested first, because an item that was asked to
// stop may still be writing.
bool TMftStorage::FillPendingLocked() const
{
    if (fFillRunning)
        return true;
    // Terminated() would wait here while the item is paused.
    const auto item = fWorkItem.lock();
    // The storage holds its item weakly, so an item that is gone counts as no fill.
    return item && !item->TerminateRequested() && !item->Finished();
}

std::shared_ptr<TMftStorageWorkItem> TMftStorage::FillItem() const
{
    std::lock_guard<TSlimLock> lock(fLock);
    return fWorkItem.lock();
}

void TMftStorage::FinalizePool()
{
    std::unique_ptr<TWorkerThreadPool> pool;
    {
        std::lock_guard<TSlimLock> lock(gPoolLock);
        // Taken out under the lock but shut down after it, so a work item that calls Pool() or
        // HasPool() meanwhile is not blocked on gPoolLock while the shutdown waits for it.
        pool = std::move(gPool.Pool);
    }
    if (pool) {
        pool->TerminateWorkItems();
        pool->TerminateThreads(false);
    }
}

std::shared_ptr<TMftStorage> TMftStorage::Create(std::wstring_view pPath, THierarchicalEnumeratorFlags pOptions)
{
    std::wstring drive = TPath::GetDrive(pPath);
    // The preset of -1 leads to the smallest dictionaries when no record number is obtained; they
    // are capacities, not limits.
    int64_t lastUsed = -1;
    TMft::GetLastUsedMftRecordNumber(drive, lastUsed);
    // The storage must be owned by a shared_ptr, because Fill calls shared_from_this.
    return std::shared_ptr<TMftStorage>(new TMftStorage(std::move(drive), pOptions, lastUsed));
}

TMftStorage::TMftStorage(std::wstring pDrive, THierarchicalEnumeratorFlags pOptions, int64_t pTotalMftItemCount)
    : fTotalMftItemCount(pTotalMftItemCount), fDrive(std::move(pDrive)), fOptions(pOptions)
{
    CreateDictionaries();
}

TMftStorage::~TMftStorage() = default;

void TMftStorage::CreateDictionaries()
{
    // The capacity is split into about a tenth for folders and the rest for files. A last used
    // number of 300000 gives 400001 in all: 40001 folders, 360000 files and room for 10000 parents
    // with subfolders.
    const int64_t capacity = Scaled(fTotalMftItemCount);
    const int64_t folders = capacity / 10 + 1;
    fFolders = std::make_unique<TFolderDictionary>(static_cast<int>(folders));
    fFiles = std::make_unique<TFileDictionary>(static_cast<int>(std::max<int64_t>(capacity - folders, 0)));
    fSubFolderMftRecordNumbers =
        std::make_unique<TSubFolderDictionary>(static_cast<size_t>(std::llround(static_cast<double>(folders) * 0.25)));
}

void TMftStorage::AddItem(const TMftItemData& pMftItemData)
{
    // A folder with several names is filed once.
    if (pMftItemData.IsFolder())
        fFolders->AddOrSetValue(pMftItemData.MftHardlinkData);
    else
        fFiles->Add(pMftItemData);
}

// Returns copies, and an empty list for an unknown parent or after a failure released the
// dictionaries. A child number without a folder entry is skipped.
std::vector<TMftHardlinkData> TMftStorage::GetFolders(int64_t pParentMftRecordNumber) const
{
    std::vector<TMftHardlinkData> folders;
    if (!fSubFolderMftRecordNumbers || !fFolders)
        return folders;
    if (const auto* subFolders = fSubFolderMftRecordNumbers->Find(pParentMftRecordNumber)) {
        folders.reserve(subFolders->size());
        TMftHardlinkData folder;
        for (const int64_t number : *subFolders)
            if (fFolders->TryGetValue(number, folder))
                folders.push_back(folder);
    }
    return folders;
}

std::optional<TFileListView> TMftStorage::GetFiles(int64_t pParentMftRecordNumber) const
{
    return fFiles ? fFiles->Find(pParentMftRecordNumber) : std::nullopt;
}

void TMftStorage::Fill(bool pAsync)
{
    // The item holds a strong reference to the storage, so a queued fill keeps it alive even when
    // the caller lets go.
    auto item = std::make_shared<TMftStorageWorkItem>(shared_from_this());
    {
        std::lock_guard<TSlimLock> lock(fLock);
        // The fill that is queued or running already fills this storage; a second one would file every item twice,
        // from another thread at the same time.
        if (FillPendingLocked())
            return;
        // A weak reference, since a strong one would form a cycle with the item's reference to the
        // storage.
        fWorkItem = item;
    }
    if (pAsync)
        Pool().AddWorkItem(item);
    else
        item->DoWork();
}

void TMftStorage::Refresh(bool pAsync)
{
    {
        // The call below is qualified to ask for a stop without running
        // TMftStorageWorkItem::Terminate, which would also drop the item's reference to this
        // storage while fLock is held.
        std::unique_lock<TSlimLock> lock(fLock);
        // A running fill is stopped and awaited first: it writes the dictionaries that are made anew here.
        if (const auto running = fWorkItem.lock())
            running->TBasicWorkItem::Terminate();
        // The wait releases fLock, which EndFill needs to clear the flag. It must not run on the
        // thread of the fill itself, which would then wait for its own end.
        fFillEnded.wait(lock, [&] { return !fFillRunning; });
        CreateDictionaries();
        fStorageState = TStorageState::ssEmpty;
    }
    // Called after the lock is released, because Fill takes fLock itself. The stopped item no
    // longer counts as pending, so a new one is registered.
    Fill(pAsync);
}

// Other states are just stored, while ssFailed also stops the fill and releases the dictionaries.
// The caller must not hold fLock.
void TMftStorage::SetState(TStorageState pValue)
{
    fStorageState = pValue;
    if (pValue != TStorageState::ssFailed)
        return;
    std::lock_guard<TSlimLock> lock(fLock);
    // Only this storage's own fill is stopped; a newer storage of the same drive fills on.
    if (const auto running = fWorkItem.lock())
        running->TBasicWorkItem::Terminate();
    // A running fill may still be using the dictionaries, so their release is then left to
    // EndFill.
    if (!fFillRunning) {
        fFolders.reset();
        fFiles.reset();
        fSubFolderMftRecordNumbers.reset();
    }
}

bool TMftStorage::BeginFill(const TMftStorageWorkItem& pItem)
{
    std::lock_guard<TSlimLock> lock(fLock);
    // Refuses an item while another fill runs, an item that a newer one has replaced, such as one
    // still queued when Refresh was called, and a storage whose dictionaries were released.
    if (fFillRunning || fWorkItem.lock().get() != &pItem || !fFolders)
        return false;
    fFillRunning = true;
    return true;
}

void TMftStorage::EndFill()
{
    {
        std::lock_guard<TSlimLock> lock(fLock);
        fFillRunning = false;
        if (fStorageState == TStorageState::ssFailed) {
            fFolders.reset();
            fFiles.reset();
            fSubFolderMftRecordNumbers.reset();
        }
    }
    // Wakes a Refresh that waits. DoWork still holds its own reference here, so the storage exists
    // until the call returns.
    fFillEnded.notify_all();
}

TMftStorageWorkItem::TMftStorageWorkItem(std::shared_ptr<TMftStorage> pStorage) : fStorage(std::move(pStorage))
{
    SetTag(TagOfDrive(fStorage->GetDrive()));
}

std::shared_ptr<TMftStorage> TMftStorageWorkItem::Storage() const
{
    std::lock_guard<TSlimLock> lock(fLock);
    return fStorage;
}

// Gives ssNone once Terminate has dropped the storage.
TStorageState TMftStorageWorkItem::StorageState() const
{
    const auto storage = Storage();
    return storage ? storage->GetState() : TStorageState::ssNone;
}

void TMftStorageWorkItem::SetStorageState(TStorageState pValue)
{
    if (const auto storage = Storage())
        storage->SetState(pValue);
}

void TMftStorageWorkItem::Terminate()
{
    // The stop request comes first, so a running fill sees it at its next check. A queued item
    // that starts later finds no storage and returns.
    TBasicWorkItem::Terminate();
    std::lock_guard<TSlimLock> lock(fLock);
    fStorage.reset();
}

bool TMftStorageWorkItem::Stopped(const TMftStorage& pStorage) const
{
    // Terminated() first waits in steps of 100 ms while the item is paused and not terminated.
    if (Terminated())
        return true;
    // Lets a state set from outside end the fill too, without a request to the item.
    const TStorageState state = pStorage.GetState();
    return state == TStorageState::ssNone || state == TStorageState::ssFailed;
}

bool TMftStorageWorkItem::FillFrom(TMftStorage& pStorage)
{
    TReadFileMftEnumerator reader(pStorage.GetDrive());
    // The reader could not be set up for this drive, so no record is read and the storage counts
    // as failed.
    if (!reader.IsInitialized()) {
        pStorage.SetState(TStorageState::ssFailed);
        return false;
    }
    while (reader.Next()) {
        // A record yields one entry per name, so a file with three hard links is added three
        // times. The stop check sits in this inner loop and is thus made before each entry.
        for (int i = 0; i < reader.GetNumberOfHardlinks(); ++i) {
            if (Stopped(pStorage))
                return false;
            if (const PMftItemData item = reader.GetItemEntry(i)) {
                pStorage.AddItem(*item);
                ++fItemCount;
            }
        }
    }
    // The children are filed in a second pass over the finished folder dictionary, so a folder
    // with several names appears under one parent, the one its entry ended up with. Folder 40 with
    // parent 5 is appended to the list of 5.
    for (const auto& [number, folder] : *pStorage.fFolders) {
        if (Stopped(pStorage))
            return false;
        pStorage.fSubFolderMftRecordNumbers->GetItem(folder.ParentMftRecordNumber()).push_back(number);
    }
    return true;
}

void TMftStorageWorkItem::DoWork()
{
    // Covers the early return below as well, so an item that never got to fill does not count as
    // pending.
    const TScopeGuard finished([this] { fFinished = true; });
    // The fill holds its own reference: Terminate may drop the item's while it runs.
    const auto storage = Storage();
    // BeginFill is tested last because its success must be paired with EndFill; the other tests
    // can still leave without that duty.
    if (!storage || Terminated() || !storage->BeginFill(*this))
        return;
    storage->SetState(TStorageState::ssFilling);
    OutputDebugStringW((std::wstring(cWorkItemClassName) + L".Fill : Start").c_str());
    const uint64_t start = GetTickCount64();
    bool filled = false;
    try {
        filled = FillFrom(*storage);
    } catch (const std::exception& error) {
        // A failed read or lack of memory ends the fill; it never stays in ssFilling.
        TDebug::Write(L"<" + std::wstring(cWorkItemClassName) + L".DoWork: " + ExceptionMessage(error) + L">");
    }
    if (filled) {
        storage->SetState(TStorageState::ssFilled);
        OutputDebugStringW(Format(L"%.1f s    Path: %s   %s", (GetTickCount64() - start) / 1000.0, storage->GetDrive(),
                                  L"MFTEnumerator: Fill Storage")
                               .c_str());
    } else if (storage->GetState() != TStorageState::ssNone) {
        // A stopped fill ends as failed too, since its dictionaries are incomplete. When Refresh
        // stopped it, EndFill releases them and Refresh then makes new ones; ssNone is left as it
        // was set.
        storage->SetState(TStorageState::ssFailed);
    }
    // Set before EndFill and not left to the guard: otherwise a Refresh or Fill could see the
    // running flag cleared while this item still counted as pending.
    fFinished = true;
    storage->EndFill();
}

} // namespace zub
