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

namespace zub {

namespace {

using enum TDirectoryChangeAction;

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
    Coalesce(fImage->GetFileChangeMonitorList().Take(fLastIndex));
    Apply();
}

void TFileChangeMonitorWorkItem::Coalesce(const std::vector<TFileChangeMonitorData>& pChanges)
{
    const TChangePaths paths(pChanges);
    for (size_t index = 0; index < pChanges.size(); ++index) {
        if (Terminated())
            return;
        TMftImageChangeData change;
        change.FileChangeMonitorData = pChanges[index];
        // The paths as they are now, after the later renames of folders in this batch, for the disk and as keys;
        // the paths as the image still has them, before the earlier renames, for look-ups in the image.
        auto& data = change.FileChangeMonitorData;
        fImagePath = paths.InImage(index, data.Newpath);
        fImageOldPath = paths.InImage(index, data.OldPath);
        data.Newpath = paths.OnDisk(index, data.Newpath);
        data.OldPath = paths.OnDisk(index, data.OldPath);
        if (!data.Image)
            data.Image = fImage;
        change.NewParentMftRecordNumber = RecordNumberOf(FolderPart(data.Newpath));
        if (data.Event != dcDelete)
            change.MftRecordNumber = RecordNumberOf(data.Newpath);
        CoalesceOne(std::move(change));
    }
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
    const TMftItemLocation location = FindMftItemByPath(*data.Image, renamed ? fImageOldPath : fImagePath);
    if (location.IsInvalid())
        return;
    pChange.MftRecordNumber = location.MftRecordNumber;
    pChange.NewParentMftRecordNumber = location.ParentMftRecordNumber;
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
            if (pending != fNewItems.end() && pending->second.MftRecordNumber == record &&
                IsDeletion(pending->second.FileChangeMonitorData.Event)) {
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
    const std::wstring folder = FolderPart(pOldPath);
    const int64_t onDisk = RecordNumberOf(folder);
    if (onDisk != -1)
        return onDisk;
    return FindMftItemByPath(pImage, ExcludeDelimiter(folder)).MftRecordNumber;
}

void TFileChangeMonitorWorkItem::Apply()
{
    // Removals first: a name that a later creation reuses, or a record reused for a new file, goes before the new
    // entry comes.
    for (const bool removals : {true, false})
        for (const auto& [path, change] : fNewItems) {
            if (Terminated())
                return;
            if (IsDeletion(change.FileChangeMonitorData.Event) != removals)
                continue;
            const IMftImageRef& image = change.FileChangeMonitorData.Image;
            if (!image || change.MftRecordNumber <= 0)
                continue;
            try {
                ApplyImageChange(*image, change);
            } catch (const std::exception& error) {
                // One change that fails costs only itself.
                TDebug::Write(Format(std::wstring(cProcessingFailed), TPath::GetDrive(path), ExceptionMessage(error)));
            }
        }
}

void TFileChangeMonitorWorkItem::ApplyImageChange(IMftImage& pImage, const TMftImageChangeData& pChange)
{
    const auto& data = pChange.FileChangeMonitorData;
    const std::u16string newName = NameOf(data.Newpath);
    const std::u16string oldName = data.OldPath.empty() ? newName : NameOf(data.OldPath);
    const int64_t record = pChange.MftRecordNumber;
    const int64_t parent = pChange.NewParentMftRecordNumber;
    const int64_t oldParent = pChange.OldParentMftRecordNumber;
    switch (data.Event) {
    case dcFileCreate:
        pImage.AddFile(record);
        break;
    case dcFolderCreate:
    case dcFolderMove:
        pImage.AddFolder(record);
        break;
    case dcFileRename:
        // A rename pair across folders is a move.
        if (oldParent != -1 && oldParent != parent) {
            pImage.RemoveFileEntry(oldParent, oldName);
            pImage.AddFile(record);
        } else if (!pImage.RenameFileEntry(parent, oldName, newName))
            pImage.AddFile(record);
        break;
    case dcFolderRename:
        if ((oldParent != -1 && oldParent != parent) || !pImage.RenameFolderEntry(record, oldName, newName))
            pImage.AddFolder(record);
        break;
    case dcFileDelete:
        pImage.RemoveFileEntry(parent, oldName);
        break;
    case dcFolderDelete:
        pImage.RemoveFolderEntry(record);
        break;
    case dcFileMove:
        // The entry is filed afresh from its record: a record reused for another file must not carry the old data.
        pImage.RemoveFileEntry(oldParent, oldName);
        pImage.AddFile(record);
        break;
    default:
        break;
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
    if (fIndexedFolders != folders) {
        fFolderIndex.Build(*folders);
        fIndexedFolders = folders;
    }
    const auto components = PathComponentsBelow(pImage.GetDriveName(), pPath);
    if (!components || components->empty())
        return location;
    int64_t parent = cRootMftRecordNumber;
    for (size_t index = 0; index + 1 < components->size(); ++index) {
        parent = fFolderIndex.Find(*folders, parent, (*components)[index]);
        if (parent == -1)
            return location;
    }
    const std::wstring_view name = components->back();
    if (const int64_t folder = fFolderIndex.Find(*folders, parent, name); folder != -1) {
        location.MftRecordNumber = folder;
        location.ParentMftRecordNumber = parent;
        location.IsFile = false;
        return location;
    }
    int64_t file = -1;
    const std::u16string_view name16(reinterpret_cast<const char16_t*>(name.data()), name.size());
    if (files->GetFileIndex(parent, name16, file) >= 0) {
        location.MftRecordNumber = file;
        location.ParentMftRecordNumber = parent;
        location.IsFile = true;
    }
    return location;
}

} // namespace zub
