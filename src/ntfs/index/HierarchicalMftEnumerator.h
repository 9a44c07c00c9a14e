// Walks one folder of a local NTFS drive from a filled MFT storage instead of asking the file system: first the
// folder's sub-folders, then its files, each list in the storage's order.
#pragma once

#include "ntfs/index/MftStorage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Reads only the storage, which must be filled (ssFilled) and is no longer written then. One thread at a time.
class THierarchicalMftEnumerator : public TBaseHierarchicalEnumerator, public ICompressable {
public:
    /// The folder pFolderPath with record number pFolderMftRecordNumber of pStorage.
    THierarchicalMftEnumerator(IMFTStorageRef pStorage, std::wstring_view pFolderPath,
                               THierarchicalEnumeratorOptions pOptions, int64_t pFolderMftRecordNumber);
    /// The folder pFolderPath, its record number asked of the system, within the walk rooted at pRootPath.
    static std::shared_ptr<THierarchicalMftEnumerator> CreateForFolder(IMFTStorageRef pStorage,
                                                                       std::wstring_view pFolderPath,
                                                                       std::wstring_view pRootPath,
                                                                       THierarchicalEnumeratorOptions pOptions);
    /// The folder pParent from a storage of its own, made for its drive and filled before this returns.
    static std::shared_ptr<THierarchicalMftEnumerator> Create(std::wstring_view pParent,
                                                              THierarchicalEnumeratorOptions pOptions);
    /// As Create, but only for a local NTFS drive root whose table can be opened, and neither heoNoRecursive nor
    /// heoLegacy set; otherwise none.
    static std::shared_ptr<THierarchicalMftEnumerator> CreateForPath(std::wstring_view pPath,
                                                                     THierarchicalEnumeratorOptions pOptions);
    /// A new enumerator of the same folder, storage and options, before its first entry.
    std::shared_ptr<THierarchicalMftEnumerator> Clone() const;

    bool Next() override;
    void Reset() override;
    /// None unless the current entry is a folder; a link that heoFollowLinks lets out of the walk is walked by the
    /// file-system enumerator.
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    /// A file with named streams carries bit 0x8000.
    TAttributes GetAttributes() override;
    /// 0 for a folder; with heoSizeOnStorage the space on storage.
    int64_t GetSize() override;
    int64_t GetPlainSize() override { return GetSize(); }
    void CalculateObjectSize(ISizeData& pSizeData) override;
    std::wstring GetFullPath() override;
    std::wstring GetObjectName() override;
    std::wstring GetEnumeratedPath() override { return fParent; }
    std::wstring GetDisplayName() override { return GetObjectName(); }
    std::wstring GetOwner() override;
    bool IsFolder() override { return (GetAttributes() & cAttributeDirectory) != 0; }
    TZubFileTime CreationDate() override;
    TZubFileTime LastAccessDate() override;
    TZubFileTime LastChangeDate() override;
    bool ChangeCompression(bool pDecompress) override;
    bool IsCompressable(bool pDecompress) override;

    int64_t GetCompressedSize();
    int64_t GetADSSize();
    int64_t GetCurrentMftRecordNumber();
    int32_t GetNumberOfHardlinks();
    const THierarchicalEnumeratorOptions& GetOptions() const noexcept { return fOptions; }
    /// Whether the enumerated folder was reached through a link; asked of the disk once.
    bool ParentWasSymLink();
    /// The root of the whole walk with a trailing delimiter.
    const std::wstring& GetRootPath();
    /// May the walk descend into the current folder: no link, or a link that is allowed and leads out of the walk.
    bool CanEnterFolder();
    const IMFTStorageRef& Storage() const noexcept { return fStorage; }

private:
    /// The current entry: a folder of the folder list or a file of the storage's own list.
    struct TEntry {
        const TMftHardlinkData* Folder = nullptr;
        std::optional<TFileItem> File;
    };
    TEntry Current() const;
    /// EInvalidOp before the first entry and after the last.
    TEntry CurrentOrRaise() const;
    std::wstring ReadLinkTarget();
    bool UseBackupPrivilege() const noexcept;

    std::wstring fParent;
    int64_t fParentMftRecordNumber;
    int fCurrentItemIndex = -1;
    bool fIsFolderIndex = true;
    bool fListsRead = false;
    std::vector<TMftHardlinkData> fCurrentFolderList;
    std::optional<TFileListView> fCurrentFileList;
    TFileListView::iterator fCurrentFile;
    IMFTStorageRef fStorage;
    std::optional<bool> fParentWasSymLink;
    std::wstring fRootPath;
};

} // namespace zub
