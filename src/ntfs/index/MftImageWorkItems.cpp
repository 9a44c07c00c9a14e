#include "ntfs/index/MftImageWorkItems.h"

#include "foundation/messages/Debug.h"
#include "foundation/text/Path.h"
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/ImagePaths.h"
#include "ntfs/index/MftImages.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zub {

namespace {

using enum TDirectoryChangeAction;

/// Records below this one are the volume's own files ($MFT, $Extend, ...), which folder listings never show.
constexpr int64_t cFirstUserRecord = 16;

constexpr std::wstring_view cProcessingFailed = L"Processing filechanges on drive '%s' failed: %s";

bool IsDeletion(TDirectoryChangeAction pEvent) noexcept
{
    return pEvent == dcFileDelete || pEvent == dcFolderDelete;
}

std::u16string NameOf(const std::wstring& pPath)
{
    const std::wstring name = LastPathComponent(pPath);
    return {name.begin(), name.end()};
}

} // namespace

TFillMftImageWorkItem::TFillMftImageWorkItem(IMftImageRef pMftImage) : fMftImage(std::move(pMftImage))
{
    if (fMftImage && !fMftImage->GetDriveName().empty())
        SetTag(static_cast<TWorkItemTag>(fMftImage->GetDriveName().front()));
}

TFillMftImageWorkItem::TFillMftImageWorkItem(TMftImages& pMftImages) : fMftImages(&pMftImages) {}

void TFillMftImageWorkItem::DoWork()
{
    const uint64_t start = GetTickCount64();
    std::wstring drive;
    if (fMftImages) {
        // Each image gets a fill item of its own through the collection, which counts them.
        for (const IMftImageRef& image : fMftImages->Images())
            fMftImages->FillImage(image);
        drive = L"all drives";
    } else if (fMftImage) {
        fMftImage->Fill(this);
        drive = fMftImage->GetDriveName();
    }
    OutputDebugStringW(
        (L"<MFT enumeration finished: " + drive + L" " + Format(L"%d ms", GetTickCount64() - start) + L">").c_str());
}

TOpenFoldersWorkItem::TOpenFoldersWorkItem(IMftImageRef pMftImage) : fMftImage(std::move(pMftImage))
{
    SetTag(static_cast<TWorkItemTag>(fMftImage->GetDriveName().front()));
}

void TOpenFoldersWorkItem::DoWork()
{
    std::vector<std::pair<size_t, std::wstring>> paths;
    {
        const TImageReadLock reading = fMftImage->LockForReading();
        if (const TFolderDictionary* folders = fMftImage->GetFolders()) {
            paths.reserve(folders->Count());
            for (const auto& [record, folder] : *folders) {
                if (IsTerminating())
                    break;
                std::wstring path = GetImagePath(*folders, fMftImage->GetDriveName(), record);
                if (!path.empty())
                    paths.emplace_back(std::count(path.begin(), path.end(), L'\\'), std::move(path));
            }
        }
    }
    std::stable_sort(paths.begin(), paths.end(),
                     [](const auto& pLeft, const auto& pRight) { return pLeft.first < pRight.first; });
    for (const auto& [depth, path] : paths) {
        if (IsTerminating())
            break;
        TFileHandle folder(CreateFileW(TPath::GetUnicodeAPICallPath(path).c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ++fOpened;
    }
    fDone = true;
}

TFileChangeMonitorWorkItem::TFileChangeMonitorWorkItem(const std::wstring& pDrive, IMftImageRef pImage, int pLastIndex,
                                                       std::function<void()> pWorkDone)
    : fImage(std::move(pImage)), fLastIndex(pLastIndex)
{
    fFolderIndex = fImage ? fImage->FolderIndex() : nullptr;
    fReadTouchedFoldersAgain = fImage && fImage->ReadTouchedFoldersAgain();
    if (!fFolderIndex) {
        fOwnFolderIndex = std::make_unique<TFolderNameIndex>();
        fFolderIndex = fOwnFolderIndex.get();
    }
    if (!pDrive.empty())
        SetTag(static_cast<TWorkItemTag>(pDrive.front()));
    SetOnWorkDone(std::move(pWorkDone));
}

int64_t TFileChangeMonitorWorkItem::RecordNumberOf(const std::wstring& pPath) const
{
    return fRecordNumberOfPath ? fRecordNumberOfPath(pPath) : GetFileRecordNumber(pPath);
}

void TFileChangeMonitorWorkItem::DoWork()
{
    if (!fImage)
        return;
    const std::lock_guard indexing(fFolderIndex->Lock());
    try {
        Coalesce(fImage->GetFileChangeMonitorList().Take(fLastIndex));
        Apply();
    } catch (const std::exception& error) {
        // Each change and each folder is caught on its own; this is the last guard, so that the work-done handler
        // still runs and the image goes on handing out its changes.
        TDebug::Write(Format(std::wstring(cProcessingFailed), fImage->GetDriveName(), ExceptionMessage(error)));
    }
}

void TFileChangeMonitorWorkItem::Coalesce(const std::vector<TFileChangeMonitorData>& pChanges)
{
    const TChangePaths paths(pChanges);
    fNewItems.reserve(fNewItems.size() + pChanges.size());
    fBatchRenames = paths.Renames();
    // A change that cannot be placed costs only itself: its folder is read again after the batch.
    const auto failed = [&](size_t pIndex, const std::exception& pError) {
        const std::wstring& path = pChanges[pIndex].Newpath;
        TDebug::Write(Format(std::wstring(cProcessingFailed), TPath::GetDrive(path), ExceptionMessage(pError)));
        try {
            ResyncLater(path, -1);
        } catch (const std::exception&) {
            // The folder cannot be found either: the change is lost.
        }
    };
    // What the disk says of a change depends on nothing the coalescing keeps, so the disk is asked a few changes
    // ahead, and the image's memory for those changes is fetched meanwhile: first the tables, then, halfway, the
    // entries that the tables lead to.
    std::array<std::optional<TResolved>, cLookAhead> ahead;
    for (size_t index = 0; index < pChanges.size() + cLookAhead; ++index) {
        if (Terminated())
            return;
        // The change resolved cLookAhead before this one goes first, and leaves its place to this one.
        std::optional<TResolved>& resolved = ahead[index % cLookAhead];
        if (resolved) {
            try {
                CoalesceResolved(*resolved);
            } catch (const std::exception& error) {
                failed(index - cLookAhead, error);
            }
            resolved.reset();
        }
        if (index < pChanges.size()) {
            resolved.emplace();
            try {
                Resolve(paths, pChanges, index, *resolved);
                PrefetchLookUp(*resolved, false);
            } catch (const std::exception& error) {
                resolved.reset();
                failed(index, error);
            }
        }
        if (index >= cLookAhead / 2 && index - cLookAhead / 2 < pChanges.size())
            if (const auto& halfway = ahead[(index - cLookAhead / 2) % cLookAhead])
                PrefetchLookUp(*halfway, true);
    }
}

void TFileChangeMonitorWorkItem::PrefetchLookUp(const TResolved& pResolved, bool pDeep) const
{
    const TMftImageChangeData& change = pResolved.Change;
    const auto& data = change.FileChangeMonitorData;
    // Only a change gone from the disk is looked for in the image by its folder and name.
    if (change.MftRecordNumber != -1 || change.NewParentMftRecordNumber <= 0 || !data.OldPath.empty() ||
        data.Event == dcFileRename || data.Event == dcFolderRename || !data.Image)
        return;
    const std::wstring_view path = pResolved.ImagePath;
    const size_t delimiter = path.rfind(L'\\');
    const std::wstring_view name = delimiter == std::wstring_view::npos ? path : path.substr(delimiter + 1);
    const int64_t parent = change.NewParentMftRecordNumber;
    const TImageReadLock reading = data.Image->LockForReading();
    const TFolderDictionary* folders = data.Image->GetFolders();
    const TFileDictionary* files = data.Image->GetFiles();
    if (!folders || !files)
        return;
    if (pDeep) {
        files->PrefetchEntries(parent);
        return;
    }
    folders->Prefetch(parent);
    fFolderIndex->Prefetch(parent, name);
    files->PrefetchList(parent);
}

void TFileChangeMonitorWorkItem::PrefetchRemoval(const TMftImageChangeData& pChange, bool pDeep) const
{
    const auto& data = pChange.FileChangeMonitorData;
    if (data.Event != dcFileDelete || !data.Image || !pChange.FilePlace.Found())
        return;
    const TImageReadLock reading = data.Image->LockForReading();
    if (const TFileDictionary* files = data.Image->GetFiles())
        files->PrefetchPlace(pChange.FilePlace, pDeep);
}

void TFileChangeMonitorWorkItem::Resolve(const TChangePaths& pPaths,
                                         const std::vector<TFileChangeMonitorData>& pChanges, size_t pIndex,
                                         TResolved& pResolved)
{
    TFolderRenameHistory& history = fImage->FolderRenames();
    TMftImageChangeData& change = pResolved.Change;
    change.FileChangeMonitorData = pChanges[pIndex];
    // The paths as they are now, after the later renames of folders in this batch, for the disk and as keys;
    // the paths as the image still has them, before the earlier renames, for look-ups in the image.
    auto& data = change.FileChangeMonitorData;
    const std::wstring reported = data.Newpath;
    pResolved.ImagePath = pPaths.InImage(pIndex, data.Newpath);
    pResolved.ImageOldPath = pPaths.InImage(pIndex, data.OldPath);
    pResolved.RenamedImagePath = history.Forward(pResolved.ImagePath);
    pResolved.RenamedImageOldPath = history.Forward(pResolved.ImageOldPath);
    data.Newpath = pPaths.OnDisk(pIndex, data.Newpath);
    data.OldPath = pPaths.OnDisk(pIndex, data.OldPath);
    if (!data.Image)
        data.Image = fImage;
    change.NewParentMftRecordNumber = RecordNumberOf(FolderPart(data.Newpath));
    if (data.Event != dcDelete) {
        change.MftRecordNumber = RecordNumberOf(data.Newpath);
        if (change.MftRecordNumber == -1) {
            // Reported under the old path of a renamed folder: the item may lie where that folder went.
            const std::wstring moved = pPaths.OnDisk(pIndex, pPaths.AfterEarlier(pIndex, history.Forward(reported)));
            if (moved != data.Newpath) {
                if (const int64_t record = RecordNumberOf(moved); record != -1) {
                    data.Newpath = moved;
                    change.MftRecordNumber = record;
                    change.NewParentMftRecordNumber = RecordNumberOf(FolderPart(moved));
                }
            }
        }
    }
}

void TFileChangeMonitorWorkItem::CoalesceResolved(TResolved& pResolved)
{
    fImagePath = std::move(pResolved.ImagePath);
    fImageOldPath = std::move(pResolved.ImageOldPath);
    fRenamedImagePath = std::move(pResolved.RenamedImagePath);
    fRenamedImageOldPath = std::move(pResolved.RenamedImageOldPath);
    CoalesceOne(std::move(pResolved.Change));
}

void TFileChangeMonitorWorkItem::CoalesceOne(TMftImageChangeData pChange)
{
    if (pChange.MftRecordNumber != -1) {
        CoalesceExisting(std::move(pChange));
        return;
    }
    auto& data = pChange.FileChangeMonitorData;
    if (!data.OldPath.empty()) {
        if (auto pending = fNewItems.extract(data.OldPath)) {
            // The pending change follows the rename.
            pending.mapped().FileChangeMonitorData.Newpath = data.Newpath;
            Store(std::move(pending.mapped()));
            return;
        }
    }
    // Gone from the disk: what the image has under the path is what was removed.
    const bool renamed = data.Event == dcFileRename || data.Event == dcFolderRename;
    TMftItemLocation location;
    // The folder the disk names is the one the image files it in, whatever path the image has for it.
    if (!renamed && pChange.NewParentMftRecordNumber > 0)
        location = FindMftItemInFolder(*data.Image, pChange.NewParentMftRecordNumber, LastPathComponent(fImagePath));
    if (location.IsInvalid())
        location = FindMftItemByPath(*data.Image, renamed ? fImageOldPath : fImagePath);
    if (location.IsInvalid()) {
        // Reported under the old path of a folder renamed before.
        const std::wstring& moved = renamed ? fRenamedImageOldPath : fRenamedImagePath;
        if (moved == (renamed ? fImageOldPath : fImagePath)) {
            ResyncLater(data.Newpath, pChange.NewParentMftRecordNumber);
            return;
        }
        location = FindMftItemByPath(*data.Image, moved);
        if (location.IsInvalid()) {
            // Neither on the disk nor in the image: the folder it was reported in is read again.
            ResyncLater(data.Newpath, pChange.NewParentMftRecordNumber);
            return;
        }
        (renamed ? fImageOldPath : fImagePath) = moved;
    }
    // Still there under that path: the removal is out of date.
    const std::wstring& found = renamed ? fImageOldPath : fImagePath;
    if (const int64_t onDisk = RecordNumberOf(found); onDisk != -1 && onDisk == location.MftRecordNumber)
        return;
    pChange.MftRecordNumber = location.MftRecordNumber;
    pChange.NewParentMftRecordNumber = location.ParentMftRecordNumber;
    pChange.FilePlace = location.FilePlace;
    data.Event = location.IsFile ? dcFileDelete : dcFolderDelete;
    // The name to remove is the one the image has.
    if (renamed)
        data.OldPath = fImageOldPath;
    else if (fImagePath != data.Newpath)
        data.OldPath = fImagePath;
    Store(std::move(pChange));
}

void TFileChangeMonitorWorkItem::CoalesceExisting(TMftImageChangeData pChange)
{
    auto& data = pChange.FileChangeMonitorData;
    const int64_t record = pChange.MftRecordNumber;
    switch (data.Event) {
    case dcFileCreate:
    case dcFolderCreate: {
        const auto removal = fRemovals.find(record);
        if (removal != fRemovals.end()) {
            const auto pending = fNewItems.find(removal->second);
            // Only a removal of the same kind makes a move: the file system hands a freed record to the next
            // item created, so a removed folder's record may come back as a file, and the reverse.
            const TDirectoryChangeAction sameKind = data.Event == dcFileCreate ? dcFileDelete : dcFolderDelete;
            if (pending != fNewItems.end() && pending->second.MftRecordNumber == record &&
                pending->second.FileChangeMonitorData.Event == sameKind) {
                const TMftImageChangeData& earlier = pending->second;
                const bool sameParent = earlier.NewParentMftRecordNumber == pChange.NewParentMftRecordNumber;
                const auto& earlierData = earlier.FileChangeMonitorData;
                // The name the image has: the removal's own old name when it came from a rename.
                const std::wstring oldPath = earlierData.OldPath.empty() ? pending->first : earlierData.OldPath;
                if (!sameParent) {
                    data.OldPath = oldPath;
                    data.Event = data.Event == dcFileCreate ? dcFileMove : dcFolderMove;
                    pChange.OldParentMftRecordNumber = earlier.NewParentMftRecordNumber;
                    fNewItems.erase(pending);
                } else if (data.Event == dcFolderCreate) {
                    // A folder is filed by its record: storing it again replaces the old name.
                    fNewItems.erase(pending);
                }
                // A file's record reused in the same folder: the removal of the old name stays.
            }
        }
        Store(std::move(pChange));
        return;
    }
    case dcFileRename:
    case dcFolderRename: {
        pChange.OldParentMftRecordNumber = OldParentOf(*data.Image, data.OldPath);
        if (auto pending = fNewItems.extract(data.OldPath)) {
            TMftImageChangeData& earlier = pending.mapped();
            switch (earlier.FileChangeMonitorData.Event) {
            case dcFileCreate:
            case dcFolderCreate:
            case dcFileMove:
            case dcFolderMove:
                data.Event = earlier.FileChangeMonitorData.Event;
                [[fallthrough]];
            case dcFileRename:
            case dcFolderRename:
                data.OldPath = earlier.FileChangeMonitorData.OldPath;
                pChange.OldParentMftRecordNumber = earlier.OldParentMftRecordNumber;
                break;
            default:
                // A removal of the old path, with a new item there renamed since: both stand.
                Store(std::move(earlier));
                break;
            }
        }
        Store(std::move(pChange));
        return;
    }
    default:
        TDebug::Write(L"<" + std::wstring(cClassName) +
                      L".DoWork: unprocessed change event. Wrong operation for item: " + data.Newpath + L">");
        return;
    }
}

void TFileChangeMonitorWorkItem::Store(TMftImageChangeData pChange)
{
    const std::wstring key = pChange.FileChangeMonitorData.Newpath;
    if (IsDeletion(pChange.FileChangeMonitorData.Event))
        fRemovals[pChange.MftRecordNumber] = key;
    fNewItems.insert_or_assign(key, std::move(pChange));
}

int64_t TFileChangeMonitorWorkItem::OldParentOf(IMftImage& pImage, const std::wstring& pOldPath)
{
    if (pOldPath.empty())
        return -1;
    for (const std::wstring& path : {pOldPath, pImage.FolderRenames().Forward(pOldPath)}) {
        const std::wstring folder = FolderPart(path);
        if (const int64_t onDisk = RecordNumberOf(folder); onDisk != -1)
            return onDisk;
        if (const int64_t inImage = FindMftItemByPath(pImage, ExcludeDelimiter(folder)).MftRecordNumber; inImage != -1)
            return inImage;
    }
    return -1;
}

void TFileChangeMonitorWorkItem::Apply()
{
    // Removals first: a name that a later creation reuses, or a record reused for a new file, goes before the new
    // entry comes. The places of the removals a few ahead are fetched meanwhile, and halfway their names.
    std::vector<const std::pair<const std::wstring, TMftImageChangeData>*> pass;
    pass.reserve(fNewItems.size());
    for (const bool removals : {true, false}) {
        pass.clear();
        for (const auto& item : fNewItems)
            if (IsDeletion(item.second.FileChangeMonitorData.Event) == removals)
                pass.push_back(&item);
        for (size_t index = 0; index < pass.size(); ++index) {
            if (Terminated())
                return;
            if (removals) {
                if (index + cLookAhead < pass.size())
                    PrefetchRemoval(pass[index + cLookAhead]->second, false);
                if (index + cLookAhead / 2 < pass.size())
                    PrefetchRemoval(pass[index + cLookAhead / 2]->second, true);
            }
            const auto& [path, change] = *pass[index];
            const IMftImageRef& image = change.FileChangeMonitorData.Image;
            if (!image || change.MftRecordNumber <= 0)
                continue;
            bool placed = false;
            try {
                placed = ApplyImageChange(*image, change);
            } catch (const std::exception& error) {
                // One change that fails costs only itself.
                TDebug::Write(Format(std::wstring(cProcessingFailed), TPath::GetDrive(path), ExceptionMessage(error)));
            }
            // A change that did not find in the image what it expected, because it came in a form that the
            // coalescing could not place or under a path gone by then, is caught by reading its folders again; so
            // is one that a monitor which misses changes may have left incomplete.
            const auto& data = change.FileChangeMonitorData;
            if ((!placed || fReadTouchedFoldersAgain) && image == fImage) {
                ResyncLater(data.Newpath, change.NewParentMftRecordNumber);
                if (!data.OldPath.empty() && change.OldParentMftRecordNumber > 0)
                    fResync.emplace(change.OldParentMftRecordNumber, FolderPart(data.OldPath));
            }
        }
    }
    if (fImage) {
        for (const auto& rename : fBatchRenames)
            fImage->FolderRenames().Add(rename.OldPath, rename.NewPath);
        for (const auto& [record, path] : fResync) {
            if (Terminated())
                return;
            try {
                SyncFolder(*fImage, path, record, false);
            } catch (const std::exception& error) {
                // A folder that cannot be read again costs only itself.
                TDebug::Write(Format(std::wstring(cProcessingFailed), TPath::GetDrive(path), ExceptionMessage(error)));
            }
        }
    }
}

void TFileChangeMonitorWorkItem::ResyncLater(const std::wstring& pPath, int64_t pParentMftRecordNumber)
{
    std::wstring folder = FolderPart(pPath);
    int64_t record = pParentMftRecordNumber;
    if (record == -1) {
        folder = FolderPart(fImage->FolderRenames().Forward(pPath));
        record = RecordNumberOf(folder);
    }
    if (record > 0)
        fResync.emplace(record, folder);
}

bool TFileChangeMonitorWorkItem::ApplyImageChange(IMftImage& pImage, const TMftImageChangeData& pChange)
{
    const auto& data = pChange.FileChangeMonitorData;
    const std::u16string newName = NameOf(data.Newpath);
    const std::u16string oldName = data.OldPath.empty() ? newName : NameOf(data.OldPath);
    const int64_t record = pChange.MftRecordNumber;
    const int64_t parent = pChange.NewParentMftRecordNumber;
    const int64_t oldParent = pChange.OldParentMftRecordNumber;
    // A folder filed, renamed or moved is read again with all below it.
    const auto folderFiled = [&](bool pFiled) {
        Noted(pImage, record);
        if (pFiled)
            SyncFolder(pImage, data.Newpath, record, true);
        return pFiled;
    };
    switch (data.Event) {
    case dcFileCreate: {
        const bool added = pImage.AddFile(record);
        Noted(pImage, record);
        return added;
    }
    case dcFolderCreate:
    case dcFolderMove:
        return folderFiled(pImage.AddFolder(record));
    case dcFileRename: {
        bool placed = false;
        if (oldParent != -1 && oldParent != parent) {
            // A rename pair across folders is a move.
            placed = pImage.RemoveFileEntry(oldParent, oldName);
            placed = pImage.AddFile(record) && placed;
        } else {
            // A file that the rename replaced goes first.
            pImage.RemoveFileEntry(parent, newName);
            placed = pImage.RenameFileEntry(parent, oldName, newName);
            if (!placed)
                pImage.AddFile(record);
        }
        Noted(pImage, record);
        return placed;
    }
    case dcFolderRename:
        if ((oldParent == -1 || oldParent == parent) && pImage.RenameFolderEntry(record, oldName, newName))
            return folderFiled(true);
        folderFiled(pImage.AddFolder(record));
        return false;
    case dcFileDelete:
        return pImage.RemoveFileEntryAt(parent, oldName, pChange.FilePlace);
    case dcFolderDelete: {
        const bool removed = pImage.RemoveFolderEntry(record);
        Noted(pImage, record);
        return removed;
    }
    case dcFileMove: {
        // The entry is filed afresh from its record: a record reused for another file must not carry the old data.
        bool placed = pImage.RemoveFileEntry(oldParent, oldName);
        placed = pImage.AddFile(record) && placed;
        Noted(pImage, record);
        return placed;
    }
    default:
        return false;
    }
}

void TFileChangeMonitorWorkItem::Noted(IMftImage& pImage, int64_t pMftRecordNumber)
{
    if (&pImage != fImage.get())
        return;
    const TImageReadLock reading = pImage.LockForReading();
    if (const TFolderDictionary* folders = pImage.GetFolders())
        fFolderIndex->Note(*folders, pMftRecordNumber);
}

void TFileChangeMonitorWorkItem::SyncFolder(IMftImage& pImage, const std::wstring& pFolderPath,
                                            int64_t pFolderMftRecordNumber, bool pRecursive)
{
    std::vector<std::pair<std::wstring, int64_t>> folders{
        {ExcludeDelimiter(pFolderPath) + L"\\", pFolderMftRecordNumber}};
    std::vector<TDiskEntry>& entries = fEntries;
    while (!folders.empty() && !Terminated()) {
        const auto [folder, record] = std::move(folders.back());
        folders.pop_back();
        if (record <= 0 || (record < cFirstUserRecord && record != cRootMftRecordNumber) ||
            !(fDiskFolderReader ? fDiskFolderReader(folder, entries) : ReadDiskFolder(folder, entries)))
            continue;
        // What the image holds in the folder, against what the disk lists; the listing sorted by record, so that a
        // folder of many files costs no more than its size.
        fListed.clear();
        for (const TDiskEntry& entry : entries)
            fListed.emplace_back(entry.MftRecordNumber, &entry);
        std::sort(fListed.begin(), fListed.end(),
                  [](const auto& pLeft, const auto& pRight) { return pLeft.first < pRight.first; });
        std::vector<std::u16string> staleFiles;
        std::vector<int64_t> staleFolders;
        std::vector<const TDiskEntry*> missing;
        {
            const TImageReadLock reading = pImage.LockForReading();
            const TFolderDictionary* imageFolders = pImage.GetFolders();
            const TFileDictionary* imageFiles = pImage.GetFiles();
            if (!imageFolders || !imageFiles)
                return;
            const auto onDisk = [&](std::u16string_view pName, int64_t pRecord, bool pFolder) {
                auto entry = std::lower_bound(fListed.begin(), fListed.end(), pRecord,
                                              [](const auto& pListed, int64_t pKey) { return pListed.first < pKey; });
                for (; entry != fListed.end() && entry->first == pRecord; ++entry)
                    if (entry->second->IsFolder == pFolder && SameText(entry->second->Name, AsWideText(pName)))
                        return true;
                return false;
            };
            if (const auto list = imageFiles->Find(record))
                for (const TFileItem file : *list)
                    if (file.MftRecordNumber() >= cFirstUserRecord &&
                        !onDisk(file.Name(), file.MftRecordNumber(), false))
                        staleFiles.emplace_back(file.Name());
            fFolderIndex->Follow(*imageFolders);
            fFolderIndex->ChildrenOf(*imageFolders, record, fChildren);
            for (const int64_t child : fChildren)
                if (child >= cFirstUserRecord && !onDisk(imageFolders->Find(child)->Name(), child, true))
                    staleFolders.push_back(child);
            for (const TDiskEntry& entry : entries) {
                const std::u16string_view name(reinterpret_cast<const char16_t*>(entry.Name.data()), entry.Name.size());
                int64_t stored = -1;
                bool known = false;
                if (entry.IsFolder) {
                    const TFolderEntry* folderEntry = imageFolders->Find(entry.MftRecordNumber);
                    known =
                        folderEntry && folderEntry->ParentMftRecordNumber() == record && folderEntry->Name() == name;
                } else
                    known = imageFiles->GetFileIndex(record, name, stored) >= 0 && stored == entry.MftRecordNumber;
                if (!known)
                    missing.push_back(&entry);
            }
        }
        for (const std::u16string& name : staleFiles)
            pImage.RemoveFileEntry(record, name);
        // A folder that left this one may live on elsewhere: re-reading it files it where it is now.
        for (const int64_t child : staleFolders) {
            if (!pImage.AddFolder(child))
                pImage.RemoveFolderEntry(child);
            Noted(pImage, child);
        }
        for (const TDiskEntry* entry : missing) {
            pImage.AddFile(entry->MftRecordNumber);
            Noted(pImage, entry->MftRecordNumber);
        }
        if (pRecursive)
            for (const TDiskEntry& entry : entries)
                if (entry.IsFolder)
                    folders.emplace_back(folder + entry.Name + L"\\", entry.MftRecordNumber);
    }
}

TMftItemLocation TFileChangeMonitorWorkItem::FindMftItemByPath(IMftImage& pImage, const std::wstring& pPath)
{
    TMftItemLocation location;
    if (Terminated())
        return location;
    const TImageReadLock reading = pImage.LockForReading();
    const TFolderDictionary* folders = pImage.GetFolders();
    const TFileDictionary* files = pImage.GetFiles();
    if (!folders || !files)
        return location;
    fFolderIndex->Follow(*folders);
    const auto components = PathComponentsBelow(pImage.GetDriveName(), pPath);
    if (!components || components->empty())
        return location;
    int64_t parent = cRootMftRecordNumber;
    for (size_t index = 0; index + 1 < components->size(); ++index) {
        parent = fFolderIndex->Find(*folders, parent, (*components)[index]);
        if (parent == -1)
            return location;
    }
    return FindIn(*folders, *files, parent, components->back());
}

TMftItemLocation TFileChangeMonitorWorkItem::FindMftItemInFolder(IMftImage& pImage, int64_t pParentMftRecordNumber,
                                                                 std::wstring_view pName)
{
    if (Terminated())
        return {};
    const TImageReadLock reading = pImage.LockForReading();
    const TFolderDictionary* folders = pImage.GetFolders();
    const TFileDictionary* files = pImage.GetFiles();
    if (!folders || !files)
        return {};
    // Three look-ups in tables of the size of the volume, each of which starts with a fetch from memory that no cache
    // holds on a large one: asked for together, the three fetches overlap. (An index about to be rebuilt is only
    // asked for in vain.)
    folders->Prefetch(pParentMftRecordNumber);
    fFolderIndex->Prefetch(pParentMftRecordNumber, pName);
    files->PrefetchList(pParentMftRecordNumber);
    if (!folders->ContainsKey(pParentMftRecordNumber))
        return {};
    fFolderIndex->Follow(*folders);
    return FindIn(*folders, *files, pParentMftRecordNumber, pName);
}

TMftItemLocation TFileChangeMonitorWorkItem::FindIn(const TFolderDictionary& pFolders, const TFileDictionary& pFiles,
                                                    int64_t pParentMftRecordNumber, std::wstring_view pName) const
{
    TMftItemLocation location;
    if (const int64_t folder = fFolderIndex->Find(pFolders, pParentMftRecordNumber, pName); folder != -1) {
        location.MftRecordNumber = folder;
        location.ParentMftRecordNumber = pParentMftRecordNumber;
        location.IsFile = false;
        return location;
    }
    const std::u16string_view name16(reinterpret_cast<const char16_t*>(pName.data()), pName.size());
    if (const TFilePlace place = pFiles.Locate(pParentMftRecordNumber, name16); place.Found()) {
        location.MftRecordNumber = place.MftRecordNumber;
        location.FilePlace = place;
        location.ParentMftRecordNumber = pParentMftRecordNumber;
        location.IsFile = true;
    }
    return location;
}

} // namespace zub
