// The enumerator the factory hands out for a local NTFS drive root: it fills an MFT storage of the drive in the
// background and walks the file system meanwhile; once the storage is filled, the sub-trees it hands out are walked
// from the storage.
#pragma once

#include "enumerators/FileSystemEnumerator.h"
#include "ntfs/index/MftStorage.h"

#include <string>
#include <string_view>

namespace zub {

/// Walks on the caller's thread while the storage fills on the storages' pool; its children share the storage.
class TMixedFileSystemEnumerator : public TFileSystemEnumerator {
public:
    static constexpr std::wstring_view cClassName = L"TMixedFileSystemEnumerator";

    /// With pFillStorage this drive's queued fills are cancelled and a new storage starts filling.
    TMixedFileSystemEnumerator(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions, bool pFillStorage);
    /// The factory's hook: an enumerator with a storage for a local NTFS drive root whose table can be opened, with
    /// heoUseBackupPrivilege and without heoNoRecursive and heoLegacy, when memory suffices; else none.
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);
    /// Cancels the queued fills of the drive pDrive ("C:\"); nothing without a pool or a drive.
    static void TerminateWorkItems(std::wstring_view pDrive);

    /// While the storage fills, each step waits 50 ms first, so that the fill gets the disk.
    bool Next() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    const IMFTStorageRef& GetStorage() const noexcept { return fMftStorage; }
    const std::wstring& Drive() const noexcept { return fDrive; }

private:
    struct TChildKey {};

public:
    /// The child of pParent's current folder, sharing its drive and storage.
    TMixedFileSystemEnumerator(TChildKey, TMixedFileSystemEnumerator& pParent);

private:
    /// The storage's state; a fill that was cancelled before it began counts as failed.
    TStorageState StorageState();

    std::wstring fDrive;
    IMFTStorageRef fMftStorage;
};

/// Puts the mixed enumerator first in the factory's list; part of the start-up list.
void RegisterMixedFileSystemEnumerator();

} // namespace zub
