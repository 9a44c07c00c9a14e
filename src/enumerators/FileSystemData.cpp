#include "enumerators/FileSystemData.h"

#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/FileSystemShell.h"
#include "foundation/core/Exceptions.h"
#include "foundation/drives/Drive.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/Path.h"
#include "system/ShellRoutines.h"

#include <map>

namespace zub {

namespace {

constexpr std::wstring_view cFindError = L"Error in finding file";
constexpr std::wstring_view cDefaultValues = L"FileSystemData with default values!";

/// Keeps what is added and computes nothing: the texts of slow columns stay empty until a real cache is installed.
class TPlainMetaDataCache final : public IMetaDataCache {
public:
    void AddToCache(TViewType pViewType, std::wstring_view pValue) override { fValues[pViewType] = pValue; }
    void Invalidate() override { fValues.clear(); }
    std::wstring GetMetaData(std::wstring_view, TViewType pViewType, bool, bool) override
    {
        const auto found = fValues.find(pViewType);
        return found == fValues.end() ? std::wstring() : found->second;
    }

private:
    std::map<TViewType, std::wstring> fValues;
};

TMetaDataCacheFactory& MetaDataCacheFactory()
{
    static TMetaDataCacheFactory factory;
    return factory;
}

} // namespace

void SetMetaDataCacheFactory(TMetaDataCacheFactory pFactory)
{
    MetaDataCacheFactory() = std::move(pFactory);
}

TFileSystemData::TFileSystemData(std::wstring_view pFullPath)
{
    fFullPath = pFullPath;
}

TFileSystemData::TFileSystemData(std::wstring_view pFullPath, TAttributes pAttributes) : TFileSystemData(pFullPath)
{
    fAttributes = pAttributes;
}

TFileSystemData::~TFileSystemData() = default;

IMetaDataCache& TFileSystemData::GetMetaDataCache()
{
    if (!fMetaDataCache) {
        const auto& factory = MetaDataCacheFactory();
        fMetaDataCache = factory ? factory() : nullptr;
        if (!fMetaDataCache)
            fMetaDataCache = std::make_unique<TPlainMetaDataCache>();
    }
    return *fMetaDataCache;
}

void TFileSystemData::EnsureLoaded()
{
    if (!IsLoaded())
        LoadFromDisk();
}

void TFileSystemData::LoadFromDisk()
{
    const std::wstring fullPath = GetFullPath();
    if (fullPath.empty())
        return;
    TZUBByHandleFileInformation information;
    if (GetFileInformationLong(fullPath, information, false)) {
        fAttributes = information.FileAttributes();
        if (fName.empty())
            fName = TPath::ExtractFileName(fullPath);
        // The object type would ask the attribute getter, which is still loading.
        if ((fAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            fSize = information.GetFileSize();
        fCreationDate = information.ftCreationTime;
        fLastAccessDate = information.ftLastAccessTime;
        fLastChangeDate = information.ftLastWriteTime;
    } else {
        try {
            AssignFromEnumerator(*TFileSystemEnumerator::CreateForObject(fullPath));
        } catch (const EOSError& error) {
            TCommonMessageManager::Write(std::wstring(cFindError) + L" \"" + fullPath + L"\": \r\n" + error.Message() +
                                             L"\r\n" + std::wstring(cDefaultValues),
                                         TMessageLevel::mlDebug, std::wstring(cClassName));
            fAttributes = 0;
            fName = TPath::ExtractFileName(fullPath);
            fSize = -1;
            fCreationDate = {};
            fLastAccessDate = {};
            fLastChangeDate = {};
        }
    }
    fImageIndex = -1;
}

TAttributes TFileSystemData::GetAttributes()
{
    EnsureLoaded();
    return fAttributes;
}

int64_t TFileSystemData::GetSize()
{
    EnsureLoaded();
    return fSize;
}

TZubFileTime TFileSystemData::GetCreationDate()
{
    EnsureLoaded();
    return fCreationDate;
}

TZubFileTime TFileSystemData::GetLastAccessDate()
{
    EnsureLoaded();
    return fLastAccessDate;
}

TZubFileTime TFileSystemData::GetLastChangeDate()
{
    EnsureLoaded();
    return fLastChangeDate;
}

void TFileSystemData::Clear()
{
    TBaseHierarchicalObjectData::Clear();
    if (fMetaDataCache)
        fMetaDataCache->Invalidate();
}

int TFileSystemData::GetImageIndex()
{
    if (fImageIndex < 0)
        fImageIndex = FileSystemShell().GetIndexFromPath(GetFullPath());
    return fImageIndex;
}

std::wstring TFileSystemData::GetOwner()
{
    if (fOwner.Empty())
        fOwner = GetFileOwnerName(GetFullPath());
    return fOwner;
}

void TFileSystemData::SetOwner(std::wstring_view pValue)
{
    SetFileOwnerName(GetFullPath(), pValue);
    fOwner = pValue;
}

bool TFileSystemData::GetIsValid()
{
    // The folder field may not be derived yet (an object made from its full path): the full path decides.
    if (!fIsValid) {
        const std::wstring fullPath = GetFullPath();
        fIsValid = !fullPath.empty() && PathExists(fullPath);
    }
    return *fIsValid;
}

int64_t TFileSystemData::GetSizeOnDisk()
{
    if (fSizeOnDisk == cSizeOnDiskUnknown) {
        const std::wstring fullPath = GetFullPath();
        int64_t size = GetIsValid() ? GetCompressedFileSizeLong(fullPath, true) : GetSize();
        if (size == -1)
            size = GetSize();
        const auto cluster = TVolumeInformationCache::GetDriveInformation(fullPath, true).ClusterSize;
        fSizeOnDisk = TSizeData::ToWholeClusters(size, cluster);
    }
    return fSizeOnDisk;
}

std::wstring TFileSystemData::GetFormattedString(TViewType pViewType)
{
    std::wstring text = TBaseHierarchicalObjectData::GetFormattedString(pViewType);
    if (!text.empty() || pViewType == TViewType::vt_Attributes)
        return text;
    try {
        return GetMetaDataCache().GetMetaData(GetFullPath(), pViewType, true, true);
    } catch (const EInvalidArgumentValue&) {
        return {};
    }
}

bool TFileSystemData::Compressed()
{
    return (fAttributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_SPARSE_FILE)) != 0;
}

void TFileSystemData::SetCompressed(bool pValue)
{
    const std::wstring fullPath = GetFullPath();
    if (const DWORD error = SetFileCompression(fullPath, !pValue); error != 0)
        throw EOSError(error, fullPath);
    if (pValue)
        fAttributes |= FILE_ATTRIBUTE_COMPRESSED;
    else
        fAttributes &= ~static_cast<TAttributes>(FILE_ATTRIBUTE_COMPRESSED);
}

int TFileSystemData::GetIcon(bool pFromExtensionOnly)
{
    if (fImageIndex < 0) {
        if (pFromExtensionOnly || !GetIsValid())
            fImageIndex = GetHierarchicalObjectType() == THierachicalObjectType::htFolder
                              ? FileSystemShell().GetFolderIconNumber()
                              : FileSystemShell().GetIndexFromPathByExt(GetName());
        else
            fImageIndex = GetImageIndex();
    }
    return fImageIndex;
}

bool TFileSystemData::OpenWindowsExplorer()
{
    return SelectInWindowsExplorer(GetFullPath());
}

bool TFileSystemData::CanRename()
{
    return FileSystemShell().CanRename(GetFullPath());
}

bool TFileSystemData::RenameFile(std::wstring_view pNewName)
{
    const auto newName = FileSystemShell().RenameObject(GetFullPath(), pNewName);
    fImageIndex = -1;
    if (!newName)
        return false;
    SetName(*newName);
    if (fMetaDataCache)
        fMetaDataCache->Invalidate();
    return true;
}

void TFileSystemData::WriteToXMLFile(IXMLElementWriter& pXMLWriter, std::wstring_view pTagName)
{
    const TZubFileTime lastChange = GetLastChangeDate(), lastAccess = GetLastAccessDate();
    pXMLWriter.AddElement(pTagName, {
                                        {L"name", GetName()},
                                        {L"Path", GetPath()},
                                        {L"Size", std::to_wstring(GetSize())},
                                        {L"FileAttributes", std::to_wstring(GetAttributes())},
                                        {L"LastChangeLow", std::to_wstring(lastChange.LowDateTime())},
                                        {L"LastChangeHigh", std::to_wstring(lastChange.HighDateTime())},
                                        {L"LastAccessLow", std::to_wstring(lastAccess.LowDateTime())},
                                        {L"LastAccessHigh", std::to_wstring(lastAccess.HighDateTime())},
                                        {L"CreationDate", std::to_wstring(GetCreationDate().Date)},
                                    });
}

} // namespace zub
