#include "ntfs/index/MftImage.h"

#include "foundation/messages/Debug.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/ImagePaths.h"
#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/volume/DeviceIOMftEnumerator.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"

#include <cmath>
#include <thread>

namespace zub {

namespace {

/// What paths are built from while an image has no dictionaries.
const TFolderDictionary& NoFolders()
{
    static const TFolderDictionary cNone;
    return cNone;
}

} // namespace

void TFileChangeMonitorList::Add(TFileChangeMonitorData pChange)
{
    std::lock_guard guard(fLock);
    if (!fClosed)
        fChanges.push_back(std::move(pChange));
}

int TFileChangeMonitorList::Count() const
{
    std::lock_guard guard(fLock);
    return static_cast<int>(fChanges.size());
}

std::vector<TFileChangeMonitorData> TFileChangeMonitorList::Take(int pLastIndex) const
{
    std::lock_guard guard(fLock);
    const size_t count = std::min(fChanges.size(), static_cast<size_t>(std::max(pLastIndex + 1, 0)));
    return {fChanges.begin(), fChanges.begin() + static_cast<std::ptrdiff_t>(count)};
}

void TFileChangeMonitorList::DeleteFirst(int pCount)
{
    std::lock_guard guard(fLock);
    const size_t count = std::min(fChanges.size(), static_cast<size_t>(std::max(pCount, 0)));
    fChanges.erase(fChanges.begin(), fChanges.begin() + static_cast<std::ptrdiff_t>(count));
}

void TFileChangeMonitorList::Clear()
{
    std::lock_guard guard(fLock);
    fChanges.clear();
}

void TFileChangeMonitorList::Close()
{
    std::vector<TFileChangeMonitorData> changes;
    std::lock_guard guard(fLock);
    fClosed = true;
    // Freed after the lock: a change's image may be this list's own.
    changes.swap(fChanges);
}

void TImageLock::lock() noexcept
{
    // Polling instead of waiting in the lock: a writer queued in a slim lock would hold up every new reader.
    while (!fLock.try_lock())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::shared_ptr<TMftImage> TMftImage::Create(std::wstring_view pDriveName, IMftImageOwner* pOwner)
{
    std::wstring drive(pDriveName);
    if (drive.empty() || drive.back() != L'\\')
        drive += L'\\';
    return std::shared_ptr<TMftImage>(new TMftImage(std::move(drive), pOwner));
}

TMftImage::TMftImage(std::wstring pDriveName, IMftImageOwner* pOwner)
    : fDriveName(std::move(pDriveName)), fOwner(pOwner)
{
}

TMftImage::~TMftImage() = default;

void TMftImage::SetOnAfterFill(TAfterMftImageFillEvent pHandler)
{
    fOnAfterFill = std::move(pHandler);
}

TDeviceIOMftEnumerator& TMftImage::GetMftEntryReader()
{
    if (!fMftEntryReader)
        fMftEntryReader = std::make_unique<TDeviceIOMftEnumerator>(fDriveName, TMftEnumOptions{});
    else
        fMftEntryReader->ResetData();
    return *fMftEntryReader;
}

bool TMftImage::ReadRecord(int64_t pMftRecordNumber, std::vector<TMftItemData>& pItems)
{
    pItems.clear();
    std::lock_guard guard(fEntryReaderLock);
    // A record past the table the reader knows lies in room the table has grown by since: a new reader sees it.
    if (fMftEntryReader && pMftRecordNumber >= fMftEntryReader->LastMftRecordNumber())
        fMftEntryReader.reset();
    TDeviceIOMftEnumerator& reader = GetMftEntryReader();
    PMftItemData item = nullptr;
    // The file system answers a freed record with the nearest one in use below it: that one is not the item.
    if (!reader.GetMFTEntry(pMftRecordNumber, item) || !item || item->MftRecordNumber() != pMftRecordNumber)
        return false;
    pItems.push_back(*item);
    for (int position = 1; position < reader.GetNumberOfHardlinks(); ++position)
        if (const PMftItemData name = reader.GetItemEntry(position))
            pItems.push_back(*name);
    return true;
}

bool TMftImage::AddFile(int64_t pMftRecordNumber)
{
    return AddRecord(pMftRecordNumber);
}

bool TMftImage::AddFolder(int64_t pMftRecordNumber)
{
    return AddRecord(pMftRecordNumber);
}

bool TMftImage::AddRecord(int64_t pMftRecordNumber)
{
    std::vector<TMftItemData> names;
    if (!ReadRecord(pMftRecordNumber, names))
        return false;
    const TImageWriteLock writing(fLock);
    if (!fFiles || !fFolders)
        return false;
    // The record decides where it goes: a change reported for a file may concern a folder, and the reverse, when
    // the item was gone by the time the monitor looked.
    if (names.front().IsFolder()) {
        // A folder is filed once, as a fill files it: under its last name.
        fFolders->AddOrSetValue(names.back().MftHardlinkData);
    } else {
        // A record holds one item at a time: a folder filed under it was removed, and its record reused.
        if (fFolders->ContainsKey(pMftRecordNumber))
            fFolders->RemoveFolder(pMftRecordNumber, fFiles.get());
        // Every name of the file; an entry of the same name in its folder is the older file it replaced.
        for (const TMftItemData& name : names)
            fFiles->AddOrReplace(name);
    }
    return true;
}

bool TMftImage::RenameFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pOldName,
                                std::u16string_view pNewName)
{
    if (pParentMftRecordNumber == 0)
        return false;
    const TImageWriteLock writing(fLock);
    return fFiles && fFiles->RenameFile(pParentMftRecordNumber, pOldName, pNewName);
}

bool TMftImage::RenameFolderEntry(int64_t pMftRecordNumber, std::u16string_view, std::u16string_view pNewName)
{
    if (pMftRecordNumber == 0)
        return false;
    const TImageWriteLock writing(fLock);
    TMftHardlinkData folder;
    if (!fFolders || !fFolders->TryGetValue(pMftRecordNumber, folder))
        return false;
    folder.MftUniqueHardlinkData.Name.assign(pNewName);
    fFolders->AddOrSetValue(folder);
    return true;
}

bool TMftImage::RemoveFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pName)
{
    const TImageWriteLock writing(fLock);
    return fFiles && fFiles->RemoveFile(pParentMftRecordNumber, pName, true);
}

bool TMftImage::RemoveFileEntryAt(int64_t pParentMftRecordNumber, std::u16string_view pName, const TFilePlace& pPlace)
{
    const TImageWriteLock writing(fLock);
    return fFiles && fFiles->RemoveFile(pParentMftRecordNumber, pName, pPlace, true);
}

bool TMftImage::RemoveFolderEntry(int64_t pMftRecordNumber)
{
    const TImageWriteLock writing(fLock);
    return fFolders && fFolders->RemoveFolder(pMftRecordNumber, fFiles.get());
}

std::wstring TMftImage::GetPath(int64_t pParentMftNumber) const
{
    const TImageReadLock reading(fLock);
    return GetImagePath(fFolders ? *fFolders : NoFolders(), fDriveName, pParentMftNumber);
}

std::wstring TMftImage::GetFullPath(int64_t pParentMftNumber, std::wstring_view pFileName) const
{
    const TImageReadLock reading(fLock);
    return GetImageFullPath(fFolders ? *fFolders : NoFolders(), fDriveName, pParentMftNumber, pFileName);
}

bool TMftImage::GetFileInformation(std::wstring_view pPath, TZUBByHandleFileInformation& pFileInfo)
{
    return GetFileInformationLong(pPath, pFileInfo, true);
}

int TMftImage::GetFillProgressPercentage()
{
    int64_t total = 0;
    IMftImageOwner* owner = fOwner;
    if (!owner || !owner->TryGetCount(fDriveName, total)) {
        int64_t lastUsed = 0;
        total = TMft::GetLastUsedMftRecordNumber(fDriveName, lastUsed) ? lastUsed : 0;
        if (owner)
            owner->SetCount(fDriveName, total);
    }
    if (total <= 0)
        return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(fFilledItemsCount) / static_cast<double>(total) * 100));
}

void TMftImage::SetImageRefreshTimerEnabled(bool pValue)
{
    if (IMftImageOwner* owner = fOwner)
        owner->SetImageRefreshTimerEnabled(fDriveName, pValue);
}

void TMftImage::Detach()
{
    fOwner = nullptr;
    fProcessFileChangeMonitorEvents = false;
    fFileChangeMonitorList.Close();
    // An item removed from the queue never runs its work-done handler, which would have let it go.
    if (const auto item = std::exchange(fFileChangeMonitorWorkItem, nullptr))
        item->Terminate();
    fFileChangeCount = 0;
}

void TMftImage::ChangeQueued()
{
    if (!fTimerRequested.exchange(true))
        SetImageRefreshTimerEnabled(true);
}

void TMftImage::ProcessFileChanges()
{
    if (!fProcessFileChangeMonitorEvents || fFileChangeMonitorWorkItem || fFileChangeMonitorList.Empty())
        return;
    fFileChangeCount = fFileChangeMonitorList.Count();
    const std::weak_ptr<TMftImage> self = weak_from_this();
    fFileChangeMonitorWorkItem =
        std::make_shared<TFileChangeMonitorWorkItem>(fDriveName, shared_from_this(), fFileChangeCount - 1, [self] {
            if (const auto image = self.lock())
                image->FileChangesProcessed();
        });
    TMftImages::Pool().AddWorkItem(fFileChangeMonitorWorkItem);
}

void TMftImage::FileChangesProcessed()
{
    fFileChangeMonitorList.DeleteFirst(fFileChangeCount);
    fFileChangeCount = 0;
    fFileChangeMonitorWorkItem.reset();
    // The flag goes first: a change appended from now on asks for the timer again.
    fTimerRequested = false;
    if (fFileChangeMonitorList.Empty())
        SetImageRefreshTimerEnabled(false);
    else
        fTimerRequested = true;
}

void TMftImage::NotifyImageFilled()
{
    if (fState == TStorageState::ssFilled) {
        if (IMftImageOwner* owner = fOwner)
            owner->SetCount(fDriveName, fFilledItemsCount);
        fProcessFileChangeMonitorEvents = true;
    } else
        fProcessFileChangeMonitorEvents = false;
    if (!Application().Terminated() && fOnAfterFill)
        fOnAfterFill(shared_from_this());
}

} // namespace zub
