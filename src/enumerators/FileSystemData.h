// The data object of one file or folder known by its full path: it reads attributes, dates and size on first use,
// computes space on storage, owner, icon and validity lazily, and takes every other column text from its own cache
// of column values.
#pragma once

#include "enumerators/HierarchicalObject.h"
#include "foundation/columns/SizeData.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Makes the column-value cache of one data object; the file-information columns install theirs at start-up.
using TMetaDataCacheFactory = std::function<std::unique_ptr<IMetaDataCache>()>;
/// An empty factory restores the default, a cache that keeps the texts added to it and computes nothing.
void SetMetaDataCacheFactory(TMetaDataCacheFactory pFactory);

/// Construction stores the path alone and asks the system nothing; the cache exists once a column asks for it.
/// Not-loaded marker: a last-access date of zero.
class TFileSystemData : public TBaseHierarchicalObjectData {
public:
    static constexpr std::wstring_view cClassName = L"TFileSystemData";

    TFileSystemData() noexcept = default;
    explicit TFileSystemData(std::wstring_view pFullPath);
    /// With the attribute word known, the object type answers without touching the disk.
    TFileSystemData(std::wstring_view pFullPath, TAttributes pAttributes);
    TFileSystemData(const TFileSystemData& pSource) : TBaseHierarchicalObjectData(pSource) {}
    ~TFileSystemData() override;

    IMetaDataCache& GetMetaDataCache() override;
    TAttributes GetAttributes() override;
    int GetImageIndex() override;
    std::wstring GetOwner() override;
    /// Raises EOSError when the owner cannot be set.
    void SetOwner(std::wstring_view pValue);
    int64_t GetSize() override;
    TZubFileTime GetCreationDate() override;
    TZubFileTime GetLastAccessDate() override;
    TZubFileTime GetLastChangeDate() override;
    void Clear() override;
    bool GetIsValid() override;
    int64_t GetSizeOnDisk() override;
    std::wstring GetFormattedString(TViewType pViewType) override;
    using TBaseHierarchicalObjectData::GetFormattedString;

    /// Compressed or sparse, from the attribute word.
    bool Compressed();
    /// Compresses, or with False uncompresses; raises EOSError when the system refuses.
    void SetCompressed(bool pValue);
    /// The icon index: from the extension alone (or the folder icon) with pFromExtensionOnly or for an object
    /// that does not exist; kept.
    int GetIcon(bool pFromExtensionOnly);
    bool OpenWindowsExplorer();
    bool CanRename();
    /// Renames the object to the file name pNewName through the shell; name, full path and cached column texts
    /// follow on success.
    bool RenameFile(std::wstring_view pNewName);
    /// One element with name, path, size, attributes and the three dates.
    void WriteToXMLFile(IXMLElementWriter& pXMLWriter, std::wstring_view pTagName);

private:
    bool IsLoaded() const noexcept { return fLastAccessDate != TZubFileTime(); }
    void EnsureLoaded();
    void LoadFromDisk();

    std::unique_ptr<IMetaDataCache> fMetaDataCache;
};

} // namespace zub
