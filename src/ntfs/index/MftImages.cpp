/*
 * Keeps one image per drive root and runs the fills and follow-up work of those images as items on
 * a thread pool. Add creates an image, publishes it to the monitor's thread and starts watching
 * the drive; FillImage counts and queues a fill, and ImageFillDone counts it off and tells the
 * listeners. Directory changes arrive on the monitor's thread, which reads a locked copy of the
 * image map and passes work on through the image's change list or the main-thread queue. The other
 * maps have no lock and belong to the main thread.
 */
#include "ntfs/index/MftImages.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/messages/Debug.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/format/WireLayouts.h"
#include "ntfs/volume/VolumeDevice.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

using enum TDirectoryChangeAction;

constexpr std::wstring_view cNotAdded = L"TMftImages.FillImage: Cannot fill image that has not been added before.";
constexpr std::wstring_view cOutOfMemoryRefilling = L" ERROR_ZUB_OUT_OF_MEMORY_REFILLING>";
constexpr UINT cRefreshIntervalMs = 200;

// A function-local static is built on the first call, so the holder exists whichever code asks for
// it first.
std::unique_ptr<TMftImages>& Singleton()
{
    static std::unique_ptr<TMftImages> cInstance;
    return cInstance;
}

// Null stands for the global pool; see Pool().
std::atomic<TWorkerThreadPool*> gPool = nullptr;

// Gives the spelling used as map key: "C:" becomes "C:\", "C:\" stays as it is, and an empty name
// becomes "\".
std::wstring WithDelimiter(std::wstring_view pDriveName)
{
    std::wstring key(pDriveName);
    if (key.empty() || key.back() != L'\\')
        key += L'\\';
    return key;
}

// The tag is the first character exactly as spelled, so "C:\" gives 67 and "c:\" gives 99. The
// maps ignore case but tags do not, so items can be found again only with the spelling they were
// tagged with.
TWorkItemTag TagOf(std::wstring_view pDrive)
{
    return pDrive.empty() ? 0 : static_cast<TWorkItemTag>(pDrive.front());
}

/// The events that change what an image holds: creations, removals and renames.
bool ChangesTheImage(TDirectoryChangeAction pEvent) noexcept
{
    return pEvent == dcFileCreate || pEvent == dcFolderCreate || pEvent == dcDelete || pEvent == dcFileRename ||
           pEvent == dcFolderRename;
}

} // namespace

const TPropertyTable& TMftImages::Properties()
{
    static const TPropertyTable table{
        Property<&TMftImages::ItemAmount, &TMftImages::SetItemAmount>(L"ItemAmount"),
    };
    return table;
}

// Orders the map keys without regard to case, so "c:\" and "C:\" name the same entry.
bool TMftImages::TCaseless::operator()(const std::wstring& pLeft, const std::wstring& pRight) const
{
    return CompareText(pLeft, pRight) < 0;
}

TMftImages::TMftImages() : fFileChangeMonitor(std::make_unique<TZubFileChangeMonitor>())
{
    // Events are raised on the monitor's own thread, which is why the handler below must not touch
    // the main-thread maps.
    fFileChangeMonitor->SetRaiseEventsSynchronized(false);
    fFileChangeMonitor->SetOnChange(
        [this](TPathDataObject&, TDirectoryChangeAction pEvent, const std::wstring& pNewPath,
               const std::wstring& pOldPath) { FileChangeMonitorOnChange(pEvent, pNewPath, pOldPath); });
    // The application may call this handler after the collection is gone. The weak pointer is
    // tested before anything is reached through this, and it expires once the destructor drops
    // fAlive.
    Application().SetOnIdle([alive = std::weak_ptr<bool>(fAlive), this] {
        if (!alive.expired())
            LoadFileChangeMonitor();
    });
}

bool MonitorNeedsFoldersOpened(IVolumeDevice& pVolume)
{
    std::vector<uint8_t> data(TNtfsVolumeData::cSize);
    DWORD returned = 0;
    // Only the two "not supported" codes count as a yes. Success or another error, such as a
    // denied access, gives false.
    const DWORD answer = pVolume.Control(fsctl::cGetNtfsVolumeData, {}, data, returned);
    return answer == ERROR_NOT_SUPPORTED || answer == ERROR_INVALID_FUNCTION;
}

bool TMftImages::NeedsFoldersOpened(const std::wstring& pDriveName) const
{
    // A value that was set wins, and the volume is then not opened at all.
    if (fMonitorNeedsFoldersOpened)
        return *fMonitorNeedsFoldersOpened;
    try {
        // The volume itself, without the stand-in that answers the NTFS control codes where the system does not.
        return MonitorNeedsFoldersOpened(*OpenWindowsVolumeDevice(pDriveName));
    } catch (const EOSError&) {
        // A volume that cannot be opened here was filled by no reader of ours either.
        return false;
    }
}

TMftImages::~TMftImages()
{
    // The monitor's thread goes first: it is the only other thread that reaches the collection.
    fFileChangeMonitor.reset();
    // From here on the idle handler and the after-fill handlers find their weak pointer expired
    // and return without using this object.
    fAlive.reset();
    for (const auto& [drive, item] : fFillWorkItems)
        item->Terminate();
    for (const auto& [drive, opener] : fFolderOpeners)
        opener->Terminate();
    for (const auto& [drive, image] : fImages) {
        // The pool is shared, so items are picked by the drive's tag together with their class;
        // other items with the same tag keep running.
        Pool().TerminateWorkItems(TagOf(drive), 0, TWorkItemClass::Of<TFileChangeMonitorWorkItem>());
        Pool().TerminateWorkItems(TagOf(drive), 0, TWorkItemClass::Of<TOpenFoldersWorkItem>());
        // A work item may hold the image longer than this object lives, so the image is cut off
        // from the owner it was created with.
        image->Detach();
    }
}

TMftImages& TMftImages::GetInstance()
{
    // There is no lock around the test and the creation, so the first call must not race with
    // another. After FreeInstance the next call makes a new collection.
    auto& instance = Singleton();
    if (!instance)
        instance = std::make_unique<TMftImages>();
    return *instance;
}

void TMftImages::FreeInstance() noexcept
{
    Singleton().reset();
}

TWorkerThreadPool& TMftImages::Pool()
{
    // The pointer is read once into a local, so a SetPool call between the test and the use cannot
    // turn it into null.
    if (TWorkerThreadPool* pool = gPool)
        return *pool;
    if (!GlobalThreadPool())
        CreateGlobalThreadPool();
    return *GlobalThreadPool();
}

void TMftImages::SetPool(TWorkerThreadPool* pPool) noexcept
{
    gPool = pPool;
}

// Expects the full key with its trailing backslash, since nothing is added here. Gives null for an
// unknown drive.
std::shared_ptr<TMftImage> TMftImages::Find(std::wstring_view pKey) const
{
    const auto found = fImages.find(std::wstring(pKey));
    return found == fImages.end() ? nullptr : found->second;
}

// Must follow each change to fImages, as in Add and Remove; otherwise the monitor's thread misses
// a new image or keeps finding a removed one. The copy shares the images and duplicates just the
// map.
void TMftImages::PublishImages()
{
    std::lock_guard guard(fMonitorLock);
    fMonitorImages = fImages;
}

bool TMftImages::Add(std::wstring_view pDriveName, bool pFillImage)
{
    const std::wstring key = WithDelimiter(pDriveName);
    // A drive that is already held is left alone: no second image or timer is made, and no fill
    // starts even when pFillImage is true.
    if (Find(key))
        return false;
    const auto image = TMftImage::Create(key, this);
    // The image can outlive the collection through a work item that holds it, so its handler
    // checks this pointer before it uses this.
    const std::weak_ptr<bool> alive = fAlive;
    image->SetOnAfterFill([this, alive](const IMftImageRef& pImage) {
        if (!alive.expired())
            ImageFillDone(pImage);
    });
    fImages.emplace(key, image);
    // The timer holds the image weakly. A strong reference here would keep the image alive for as
    // long as the timer exists.
    const std::weak_ptr<TMftImage> weak = image;
    fImageRefreshTimers[key] = std::make_unique<TTimer>(
        [weak] {
            if (const auto target = weak.lock())
                target->ProcessFileChanges();
        },
        cRefreshIntervalMs, false);
    // Published before the drive is watched, so the first reported change already finds its image;
    // the handler drops changes for drives it cannot find.
    PublishImages();
    AddDriveToFileChangeMonitor(key);
    if (pFillImage) {
        const IMftImageRef stored = Find(key);
        if (!stored)
            throw EInvalidOperation(std::wstring(cNotAdded));
        FillImage(stored);
    }
    return true;
}

void TMftImages::AddRange(const TStringList& pDriveNames, bool pFillImage)
{
    // The result of Add is ignored, so a name that occurs twice or is already held is skipped and
    // the rest are still added.
    for (int index = 0; index < pDriveNames.Count(); ++index)
        Add(pDriveNames[index], pFillImage);
}

bool TMftImages::ContainsDrive(std::wstring_view pDriveName) const
{
    // The name is compared as given, without adding a backslash: with "C:\" held, "c:\" is found
    // and "C:" is not. GetImage and Remove pass through this test first.
    return fImages.contains(std::wstring(pDriveName));
}

IMftImageRef TMftImages::GetImage(std::wstring_view pDriveName) const
{
    if (!ContainsDrive(pDriveName))
        return nullptr;
    return Find(WithDelimiter(pDriveName));
}

void TMftImages::FillImage(const IMftImageRef& pImage)
{
    if (!pImage)
        throw EArgumentNilException(L"pImage");
    // Compares the image itself and not just its drive, so an image that was removed and replaced
    // by a newer one for the same drive is refused.
    if (Find(pImage->GetDriveName()) != pImage)
        throw EInvalidOperation(std::wstring(cNotAdded));
    // Both counters go up before the item is queued, so the end of even a very quick fill finds
    // its start already counted. Example: two calls for one drive leave 2 pending, the replaced
    // fill's report makes it 1, and the second report removes the entry.
    ++fCurrentlyFilling;
    ++fPendingFills[pImage->GetDriveName()];
    StartFillWorkItem(pImage);
}

void TMftImages::StartFillWorkItem(const IMftImageRef& pImage)
{
    const std::wstring& drive = pImage->GetDriveName();
    // A fill that is replaced stops; it still reports its end, which the counter expects.
    if (const auto running = fFillWorkItems.find(drive); running != fFillWorkItems.end())
        running->second->Terminate();
    auto item = std::make_shared<TFillMftImageWorkItem>(pImage);
    // One item is kept per drive, so that the next fill or a removal can stop it.
    fFillWorkItems[drive] = item;
    Pool().AddWorkItem(item);
}

// Does nothing when the drive has no item, so it may be called for a fill that was already cleaned
// up.
void TMftImages::StopFillWorkItem(const std::wstring& pDriveName)
{
    if (const auto item = fFillWorkItems.find(pDriveName); item != fFillWorkItems.end()) {
        item->second->Terminate();
        fFillWorkItems.erase(item);
    }
}

void TMftImages::ImageFillDone(const IMftImageRef& pImage)
{
    // A copy, because the handlers called below may remove the drive while its name is still
    // needed.
    const std::wstring drive = pImage->GetDriveName();
    // A removed drive was counted off when it went.
    if (Find(drive) != pImage)
        return;
    if (auto pending = fPendingFills.find(drive); pending != fPendingFills.end() && pending->second > 0) {
        --fCurrentlyFilling;
        if (--pending->second == 0)
            fPendingFills.erase(pending);
    }
    // The item is dropped only after the last pending report; with a replaced fill still to
    // report, the entry already belongs to the newer fill and must stay.
    if (!fPendingFills.contains(drive) && pImage->GetState() != TStorageState::ssFilling)
        StopFillWorkItem(drive);
    // An error code counts only together with ssFailed. The refill that ran out of memory is just
    // logged, while other codes go to the invalid-image handler.
    const uint32_t code = pImage->GetLastErrorCode();
    if (code != 0 && pImage->GetState() == TStorageState::ssFailed) {
        if (code == cErrorZubOutOfMemoryRefilling)
            TDebug::Write(L"<" + std::wstring(cClassName) + L"AfterMftFill: " + drive +
                          std::wstring(cOutOfMemoryRefilling));
        else if (fOnInvalidMftImage)
            fOnInvalidMftImage(*this, drive, code);
    }
    // A handler may have removed the drive.
    const bool stillThere = Find(drive) == pImage;
    // Listeners are told of failed fills too, and even when the handler above has removed the
    // drive.
    for (const auto& listener : fOnAfterFill)
        listener(*this);
    // What follows needs a complete image, so failed fills and removed drives stop here.
    if (!stillThere || pImage->GetState() != TStorageState::ssFilled)
        return;
    const bool needed = NeedsFoldersOpened(drive);
    // The same monitor misses some changes in folders new to it: its change items read every folder they touch.
    if (const auto image = Find(drive))
        image->SetReadTouchedFoldersAgain(needed);
    // The override decides about opening alone: set to false, no folder is opened although needed
    // is true, while the re-reading set above still follows needed. Without an override both
    // follow needed.
    if (fOpenFoldersAfterFill.value_or(needed))
        OpenFoldersInBackground(pImage);
}

void TMftImages::Remove(std::wstring_view pDriveName)
{
    if (!ContainsDrive(pDriveName))
        return;
    const std::shared_ptr<TMftImage> image = Find(WithDelimiter(pDriveName));
    // The name as the image was added: its items carry the tag of that spelling.
    const std::wstring key = image ? image->GetDriveName() : WithDelimiter(pDriveName);
    // The watch ends first, so that few new changes arrive while the items and timers of the drive
    // are taken down.
    RemoveDriveFromFileChangeMonitor(key);
    Pool().TerminateWorkItems(TagOf(key), 0, TWorkItemClass::Of<TFileChangeMonitorWorkItem>());
    Pool().TerminateWorkItems(TagOf(key), 0, TWorkItemClass::Of<TOpenFoldersWorkItem>());
    StopFillWorkItem(key);
    if (const auto pending = fPendingFills.find(key); pending != fPendingFills.end()) {
        // All outstanding fills are counted off at once. Their late reports no longer find this
        // image in the map and return early in ImageFillDone, so nothing is subtracted twice.
        fCurrentlyFilling -= pending->second;
        fPendingFills.erase(pending);
    }
    fImageRefreshTimers.erase(key);
    fOverflowTimers.erase(key);
    if (const auto opener = fFolderOpeners.find(key); opener != fFolderOpeners.end()) {
        opener->second->Terminate();
        fFolderOpeners.erase(opener);
    }
    // The local reference taken above keeps the image alive past this line until it has been
    // detached.
    fImages.erase(key);
    // The monitor's thread no longer finds the image; what it queued meanwhile goes with the rest.
    PublishImages();
    if (image)
        image->Detach();
}

bool TMftImages::ContainsMftEntries() const
{
    // Without images the loop would not run and the answer would be true, so the empty collection
    // is handled apart.
    if (fImages.empty())
        return false;
    for (const auto& [drive, image] : fImages) {
        // Held while both dictionaries are looked at, so the two counts belong to the same state
        // of the image. One image with neither folders nor files makes the whole answer false.
        const TImageReadLock reading = image->LockForReading();
        const TFolderDictionary* folders = image->GetFolders();
        const TFileDictionary* files = image->GetFiles();
        if (!folders || !files || (folders->Count() == 0 && files->FileCount() == 0))
            return false;
    }
    return true;
}

// True for an empty collection as well, unlike ContainsMftEntries.
bool TMftImages::FillingSuccessFull() const
{
    for (const auto& [drive, image] : fImages)
        if (image->GetState() != TStorageState::ssFilled)
            return false;
    return true;
}

int TMftImages::FillProgress() const
{
    // Starts at the upper end and takes the minimum: images at 75 and 40 percent give 40.
    int progress = 100;
    for (const auto& [drive, image] : fImages)
        progress = std::min(progress, image->GetFillProgressPercentage());
    return progress;
}

std::vector<IMftImageRef> TMftImages::Images() const
{
    std::vector<IMftImageRef> images;
    images.reserve(fImages.size());
    for (const auto& [drive, image] : fImages)
        images.push_back(image);
    return images;
}

const TStringList& TMftImages::GetDrivesAsStringList()
{
    fDrivesAsStringList.Clear();
    for (const auto& [drive, image] : fImages)
        fDrivesAsStringList.Add(drive);
    return fDrivesAsStringList;
}

// pCount is written only when a count is found; otherwise the caller's value stays.
bool TMftImages::TryGetCount(const std::wstring& pDriveName, int64_t& pCount) const
{
    if (!fItemAmount)
        return false;
    const auto count = fItemAmount->TryGetValue(pDriveName);
    if (count)
        pCount = *count;
    return count.has_value();
}

// Without an options dictionary the count is dropped silently.
void TMftImages::SetCount(const std::wstring& pDriveName, int64_t pCount)
{
    if (fItemAmount)
        fItemAmount->AddOrSetValue(pDriveName, pCount);
}

void TMftImages::SetImageRefreshTimerEnabled(const std::wstring& pDriveName, bool pEnabled)
{
    // Captures copies and looks the timer up when it runs, because a queued call may come after
    // the drive was removed; it then finds no timer and does nothing. The timers are thereby
    // touched on the main thread alone.
    auto apply = [this, pDriveName, pEnabled] {
        if (const auto timer = fImageRefreshTimers.find(pDriveName); timer != fImageRefreshTimers.end())
            timer->second->SetEnabled(pEnabled);
    };
    if (TMainThread::IsCurrent())
        apply();
    else
        fQueue.Queue(std::move(apply));
}

// The running monitor takes a changed list as it is: the other drives keep their watches, and lose no change.
void TMftImages::AddDriveToFileChangeMonitor(const std::wstring& pDrive)
{
    fFileChangeMonitor->Directories().Add(pDrive);
}

void TMftImages::RemoveDriveFromFileChangeMonitor(const std::wstring& pDrive)
{
    fFileChangeMonitor->Delete(pDrive, false);
}

void TMftImages::LoadFileChangeMonitor()
{
    if (!fFileChangeMonitor->Enabled())
        fFileChangeMonitor->SetEnabled(true);
}

void TMftImages::FileChangeMonitorOnChange(TDirectoryChangeAction pEvent, const std::wstring& pNewPath,
                                           const std::wstring& pOldPath)
{
    const std::wstring drive = TPath::GetDrive(pNewPath, false);
    // Lost changes are reported as a modification of the root itself. For drive C: the path "C:\"
    // is such a report, while a modified "C:\Data" is neither that nor a change to the image and
    // is ignored.
    const bool overflow = pEvent == dcFolderModified && SameText(pNewPath, WithDelimiter(drive));
    if (!ChangesTheImage(pEvent) && !overflow)
        return;
    // The reference is copied under the lock and used outside it: the image survives a removal on
    // the main thread, and the lock is held just for the lookup.
    std::shared_ptr<TMftImage> image;
    {
        std::lock_guard guard(fMonitorLock);
        if (const auto found = fMonitorImages.find(WithDelimiter(drive)); found != fMonitorImages.end())
            image = found->second;
    }
    if (!image)
        return;
    if (overflow) {
        // Changes were lost: the image is filled again once the burst is over.
        fQueue.Queue([this, key = image->GetDriveName()] { RefillAfterOverflow(key); });
        return;
    }
    // The change is in the list before ChangeQueued is called, so whoever reacts to that call can
    // already find it.
    image->GetFileChangeMonitorList().Add({pNewPath, pOldPath, pEvent, image});
    image->ChangeQueued();
}

// One timer per drive turns a burst of reports into one refill. Reports at 0, 300 and 700 ms lead
// to a first attempt at about 1700 ms.
void TMftImages::RefillAfterOverflow(const std::wstring& pDriveName)
{
    if (!Find(pDriveName))
        return;
    auto& timer = fOverflowTimers[pDriveName];
    if (!timer)
        timer = std::make_unique<TTimer>(
            [this, pDriveName] {
                // Looked up afresh at each tick, since the drive may have been removed or its
                // image replaced since the report.
                const auto image = Find(pDriveName);
                if (!image) {
                    fOverflowTimers.erase(pDriveName);
                    return;
                }
                // A fill or a change item still running: try again later.
                if (image->GetState() == TStorageState::ssFilling || image->ChangeWorkItemInFlight())
                    return;
                // The timer stops only once a refill can start. The early return above leaves it
                // running, so the next tick tries again.
                fOverflowTimers.at(pDriveName)->SetEnabled(false);
                image->SetProcessFileChangeMonitorEvents(false);
                FillImage(image);
            },
            cOverflowCalmMs, true);
    else {
        // Every further report of lost changes starts the calm period again.
        timer->SetEnabled(false);
        timer->SetEnabled(true);
    }
}

void TMftImages::OpenFoldersInBackground(const IMftImageRef& pImage)
{
    // A reference to the map's slot, empty for a new drive. An opener left from an earlier fill is
    // stopped before its place is taken.
    auto& opener = fFolderOpeners[pImage->GetDriveName()];
    if (opener)
        opener->Terminate();
    opener = std::make_shared<TOpenFoldersWorkItem>(pImage);
    Pool().AddWorkItem(opener);
}

bool TMftImages::FoldersOpened(std::wstring_view pDriveName) const
{
    // Accepts "C:" as well as "C:\", unlike ContainsDrive.
    const auto opener = fFolderOpeners.find(WithDelimiter(pDriveName));
    return opener == fFolderOpeners.end() || opener->second->Done();
}

} // namespace zub
