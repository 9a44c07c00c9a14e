/*
 * Walks one folder of a volume from the records held in a shared storage, first its subfolders and
 * then its files. Next reads both lists on its first call and moves the position; the getters go
 * through Current and answer with neutral values when there is no current object. Deeper levels
 * come from GetChildHierachicalEnumerator, which hands the same storage, the options and the root
 * path on to a new enumerator. Links are the exception: when they are followed, the walk continues
 * in the file system, provided the target does not overlap the root.
 */
#include "ntfs/index/HierarchicalMftEnumerator.h"

#include "enumerators/FileSystemEnumerator.h"
#include "foundation/core/System.h"
#include "foundation/drives/Drive.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/Files.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/DateTime.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoCurrentObject =
    L"THierarchicalMftEnumerator does not have a current object. Did you call Next()?";
constexpr int64_t cCdBlockSize = 2048;
/// The compression flags of a size record, as the file-system enumerator sets them.
constexpr uint8_t cPlainAllocation = 1, cCompressedAllocation = 2;

// Rounds up by whole clusters: 5000 bytes with clusters of 4096 give 9095 / 4096 = 2 clusters, so
// 8192. Exact multiples and 0 stay as they are. An unknown cluster size (0) returns the size
// unrounded and avoids a division by zero.
int64_t RoundUpToClusters(int64_t pSize, int64_t pClusterSize) noexcept
{
    if (pClusterSize <= 0)
        return pSize;
    return (pSize + pClusterSize - 1) / pClusterSize * pClusterSize;
}

std::wstring ToText(std::u16string_view pName)
{
    return std::wstring(AsWideText(pName));
}

TZubFileTime ToFileTime(TMftFileTime pTime) noexcept
{
    return TZubFileTime(static_cast<int64_t>(pTime));
}

// Works on its own copy of the options, so the enumerator that passes them keeps its flag.
THierarchicalEnumeratorOptions WithoutNoCaching(THierarchicalEnumeratorOptions pOptions) noexcept
{
    pOptions.Flags.Exclude(THierarchicalEnumeratorFlag::heoNoCaching);
    return pOptions;
}

} // namespace

// The path gets its trailing delimiter here because GetFullPath simply appends the object name to
// it.
THierarchicalMftEnumerator::THierarchicalMftEnumerator(IMFTStorageRef pStorage, std::wstring_view pFolderPath,
                                                       THierarchicalEnumeratorOptions pOptions,
                                                       int64_t pFolderMftRecordNumber)
    : TBaseHierarchicalEnumerator(pOptions), fParent(TPath::IncludeTrailingPathDelimiter(pFolderPath)),
      fParentMftRecordNumber(pFolderMftRecordNumber), fStorage(std::move(pStorage))
{
}

std::shared_ptr<THierarchicalMftEnumerator>
THierarchicalMftEnumerator::CreateForFolder(IMFTStorageRef pStorage, std::wstring_view pFolderPath,
                                            std::wstring_view pRootPath, THierarchicalEnumeratorOptions pOptions)
{
    const int64_t record = GetFileRecordNumber(pFolderPath, false);
    auto enumerator = std::make_shared<THierarchicalMftEnumerator>(std::move(pStorage), pFolderPath, pOptions, record);
    enumerator->fRootPath = pRootPath;
    return enumerator;
}

std::shared_ptr<THierarchicalMftEnumerator> THierarchicalMftEnumerator::Create(std::wstring_view pParent,
                                                                               THierarchicalEnumeratorOptions pOptions)
{
    // The storage is filled before the enumerator exists, since Next only reads lists from it.
    auto storage = TMftStorage::Create(pParent, pOptions.Flags);
    storage->Fill(false);
    return CreateForFolder(std::move(storage), pParent, TPath::GetDrive(pParent), pOptions);
}

std::shared_ptr<THierarchicalMftEnumerator>
THierarchicalMftEnumerator::CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions)
{
    // Returns null unless the path is a drive root on NTFS with an accessible MFT and the options
    // allow a recursive, non-legacy walk. The flags are tested first, so that the volume is not
    // asked in vain.
    if (pOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoNoRecursive) ||
        pOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoLegacy) || !IsDriveRoot(pPath, true) ||
        !IsNtfsDrive(pPath) || !IsMftAccessible(pPath))
        return nullptr;
    return Create(pPath, pOptions);
}

// The clone shares the storage but starts before the first item, whatever the position here. It
// does not take over the cached answer of ParentWasSymLink.
std::shared_ptr<THierarchicalMftEnumerator> THierarchicalMftEnumerator::Clone() const
{
    auto clone = std::make_shared<THierarchicalMftEnumerator>(fStorage, fParent, fOptions, fParentMftRecordNumber);
    clone->fRootPath = fRootPath;
    return clone;
}

// With two folders and one file the index runs 0, 1 for the folders, then starts again at 0 for
// the file; the call after that returns false, as do further calls. fIsFolderIndex tells which of
// the two lists the index belongs to.
bool THierarchicalMftEnumerator::Next()
{
    if (!fListsRead) {
        fListsRead = true;
        // Looked up once and kept in fOptions, so that child enumerators created later inherit it
        // and need no look-up of their own.
        if (fOptions.ClusterSize == 0)
            fOptions.ClusterSize = TVolumeInformationCache::GetDriveInformation(fParent, true).ClusterSize;
        // The number may be a full file reference, as the storage is asked by plain record number
        // it is reduced first.
        const int64_t record = FileReferenceToRecordNumber(fParentMftRecordNumber);
        fCurrentFolderList = fStorage->GetFolders(record);
        fCurrentFileList = fStorage->GetFiles(record);
    }
    if (fIsFolderIndex) {
        if (++fCurrentItemIndex < static_cast<int>(fCurrentFolderList.size()))
            return true;
        // Without a file list the walk ends in folder mode with the index past the last folder, so
        // Current finds nothing.
        if (!fCurrentFileList)
            return false;
        fIsFolderIndex = false;
        // Back to -1 because the common increment below makes the first file number 0.
        // ChangeCompression relies on this count to address the file in its folder.
        fCurrentItemIndex = -1;
        fCurrentFile = fCurrentFileList->begin();
    } else if (fCurrentFile != fCurrentFileList->end()) {
        ++fCurrentFile;
    }
    if (fCurrentFile == fCurrentFileList->end())
        return false;
    ++fCurrentItemIndex;
    return true;
}

// Also drops the lists, so the next call of Next reads them from the storage again.
void THierarchicalMftEnumerator::Reset()
{
    fCurrentFolderList.clear();
    fCurrentFileList.reset();
    fCurrentFile = {};
    fCurrentItemIndex = -1;
    fIsFolderIndex = true;
    fListsRead = false;
}

// Fills Folder or File, never both, and neither before the first Next or after the end. Folder
// points into fCurrentFolderList and so must not be used after Reset.
THierarchicalMftEnumerator::TEntry THierarchicalMftEnumerator::Current() const
{
    TEntry entry;
    if (fIsFolderIndex) {
        if (fCurrentItemIndex >= 0 && fCurrentItemIndex < static_cast<int>(fCurrentFolderList.size()))
            entry.Folder = &fCurrentFolderList[static_cast<size_t>(fCurrentItemIndex)];
    } else if (fCurrentFileList && fCurrentFile != fCurrentFileList->end()) {
        entry.File = *fCurrentFile;
    }
    return entry;
}

THierarchicalMftEnumerator::TEntry THierarchicalMftEnumerator::CurrentOrRaise() const
{
    TEntry entry = Current();
    if (!entry.Folder && !entry.File)
        throw EInvalidOp(std::wstring(cNoCurrentObject));
    return entry;
}

std::wstring THierarchicalMftEnumerator::GetObjectName()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return ToText(entry.Folder->MftUniqueHardlinkData.Name);
    return entry.File ? ToText(entry.File->Name()) : std::wstring();
}

// Without a current object the name is empty and the result is the parent folder itself;
// IsCompressable uses this to find the drive.
std::wstring THierarchicalMftEnumerator::GetFullPath()
{
    return fParent + GetObjectName();
}

TAttributes THierarchicalMftEnumerator::GetAttributes()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return entry.Folder->MftCommonHardlinkData.Attributes;
    if (!entry.File)
        return 0;
    // The stream flag is not part of the stored attributes but derived from the stream size.
    // ChangeCompression takes it out again before it passes the attributes on.
    TAttributes attributes = entry.File->Attributes();
    if (entry.File->Sizes().ADSSize > 0)
        attributes |= cAttributeHasStreams;
    return attributes;
}

// Folders count as 0. With heoSizeOnStorage this is the compressed size, which CalculateObjectSize
// then takes as its size too.
int64_t THierarchicalMftEnumerator::GetSize()
{
    const TEntry entry = Current();
    if (!entry.File)
        return 0;
    return fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoSizeOnStorage) ? entry.File->Sizes().CompressedSize
                                                                                  : entry.File->Sizes().Size;
}

int64_t THierarchicalMftEnumerator::GetCompressedSize()
{
    const TEntry entry = Current();
    return entry.File ? entry.File->Sizes().CompressedSize : 0;
}

int64_t THierarchicalMftEnumerator::GetADSSize()
{
    const TEntry entry = Current();
    return entry.File ? entry.File->Sizes().ADSSize : 0;
}

int64_t THierarchicalMftEnumerator::GetCurrentMftRecordNumber()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return entry.Folder->MftCommonHardlinkData.MftRecordNumber;
    return entry.File ? entry.File->MftRecordNumber() : -1;
}

int32_t THierarchicalMftEnumerator::GetNumberOfHardlinks()
{
    const TEntry entry = Current();
    // Folders and the lack of a current object give 1, so that CalculateObjectSize does not share
    // out their allocation.
    return entry.File ? entry.File->NumberOfHardlinks() : 1;
}

TZubFileTime THierarchicalMftEnumerator::CreationDate()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return ToFileTime(entry.Folder->MftCommonHardlinkData.CreationDate);
    return entry.File ? ToFileTime(entry.File->CreationDate()) : TZubFileTime();
}

TZubFileTime THierarchicalMftEnumerator::LastAccessDate()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return ToFileTime(entry.Folder->MftCommonHardlinkData.LastAccessDate);
    return entry.File ? ToFileTime(entry.File->LastAccessDate()) : TZubFileTime();
}

TZubFileTime THierarchicalMftEnumerator::LastChangeDate()
{
    const TEntry entry = Current();
    if (entry.Folder)
        return ToFileTime(entry.Folder->MftCommonHardlinkData.LastChangeDate);
    return entry.File ? ToFileTime(entry.File->LastChangeDate()) : TZubFileTime();
}

std::wstring THierarchicalMftEnumerator::GetOwner()
{
    return GetFileOwnerName(GetFullPath());
}

// Works out allocated and wasted bytes in steps: the main data first, then the streams, then the
// share per hard link. The last two apply only with heoTrackHardLinksAndADS. Without a current
// object it throws before pSizeData is touched.
void THierarchicalMftEnumerator::CalculateObjectSize(ISizeData& pSizeData)
{
    CurrentOrRaise();
    const int64_t cluster = static_cast<int64_t>(fOptions.ClusterSize);
    const int32_t hardlinks = GetNumberOfHardlinks();
    const int64_t size = GetSize();
    pSizeData.SetHardlinks(hardlinks);
    pSizeData.SetSize(size);

    int64_t allocated = 0;
    if ((GetAttributes() & (cAttributeCompressed | cAttributeSparse)) != 0) {
        pSizeData.SetCompression(cCompressedAllocation);
        allocated = GetCompressedSize();
    } else {
        pSizeData.SetCompression(cPlainAllocation);
        allocated = RoundUpToClusters(size, cluster);
    }
    // A compressed or sparse file often allocates less than its size, so the difference is kept
    // from going negative. A plain file of 5000 bytes with clusters of 4096 allocates 8192 and
    // wastes 3192.
    int64_t wasted = std::max<int64_t>(allocated - size, 0);

    const bool track = fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS);
    if (const int64_t streams = GetADSSize(); track && streams > 0) {
        // Streams that fit into the unused tail take no further clusters: for the 5000-byte file,
        // 1000 bytes of streams lower the waste from 3192 to 2192 and leave 8192 allocated.
        if (streams < wasted) {
            wasted -= streams;
        } else {
            const int64_t streamsAllocated = RoundUpToClusters(streams, cluster);
            // Otherwise the streams get clusters of their own. For the same file 4000 bytes of
            // streams add 4096, giving 12288 allocated and 4096 + 3192 - 4000 = 3288 wasted.
            if (streamsAllocated - streams < size) {
                wasted = streamsAllocated + wasted - streams;
                allocated += streamsAllocated;
            } else {
                // Here the file's data fits into the tail of the streams' clusters instead. With
                // 100 bytes of data and 5000 of streams, 8192 are allocated and 8192 - 5000 - 100
                // = 3092 wasted.
                wasted = streamsAllocated - streams - size;
                allocated = streamsAllocated;
            }
        }
    }
    pSizeData.SetFiles(1);
    // Counts started blocks: 5000 bytes give 7047 / 2048 = 3, and an empty file gives 0.
    pSizeData.SetCDSize(static_cast<int32_t>((size + cCdBlockSize - 1) / cCdBlockSize));
    // Each name carries an equal share, so that a walk meeting all names counts the clusters about
    // once: 8192 bytes with two links give 4096 each. The size itself is not divided, and the
    // division rounds down.
    if (track && hardlinks > 1) {
        allocated /= hardlinks;
        wasted /= hardlinks;
    }
    pSizeData.SetAllocated(allocated);
    pSizeData.SetWasted(wasted);
}

bool THierarchicalMftEnumerator::ChangeCompression(bool pDecompress)
{
    const TEntry entry = CurrentOrRaise();
    DWORD attributes = GetAttributes() & ~cAttributeHasStreams;
    const bool changed = ChangeFileCompression(GetFullPath(), pDecompress, attributes) == 0;
    // A folder's attributes go into this enumerator's list, reached by index because entry.Folder
    // is read-only. A file's go into the file dictionary, addressed by parent record and position
    // in the folder.
    if (entry.Folder) {
        fCurrentFolderList[static_cast<size_t>(fCurrentItemIndex)].MftCommonHardlinkData.Attributes = attributes;
    } else if (TFileDictionary* files = fStorage->GetFileDictionary()) {
        files->SetFileAttributes(FileReferenceToRecordNumber(fParentMftRecordNumber), fCurrentItemIndex, attributes);
    }
    return changed;
}

bool THierarchicalMftEnumerator::IsCompressable(bool pDecompress)
{
    const std::wstring root = TPath::GetDrive(GetFullPath());
    DWORD flags = 0;
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
        (flags & FILE_FILE_COMPRESSION) == 0)
        return false;
    const TEntry entry = Current();
    // With no current object the answer concerns the volume alone, which supports compression at
    // this point.
    if (!entry.Folder && !entry.File)
        return true;
    return pDecompress ? IsCompressed() : !IsCompressed();
}

bool THierarchicalMftEnumerator::UseBackupPrivilege() const noexcept
{
    return fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoUseBackupPrivilege);
}

std::wstring THierarchicalMftEnumerator::ReadLinkTarget()
{
    // An installed reader replaces the built-in way altogether, including the retry and the catch
    // below.
    if (const TLinkTargetReader reader = InstalledLinkTargetReader())
        return reader(GetFullPath());
    try {
        std::wstring target = GetReparsePointTarget(GetFullPath(), false);
        // A second attempt is made only after an access error and once the backup privilege was
        // obtained. The error code is looked at only when the target came back empty, and before
        // other calls can change it.
        if (target.empty() && TSystem::IsAccessDeniedError(GetLastError()) && UseBackupPrivilege() &&
            TPrivilege::GetBackupPrivilege())
            target = GetReparsePointTarget(GetFullPath(), false);
        return target;
    } catch (const std::exception&) {
        return {};
    }
}

// A link may be entered only when links are followed or the parent was itself a link. A link whose
// target cannot be read counts as enterable.
bool THierarchicalMftEnumerator::CanEnterFolder()
{
    if (!IsLink())
        return true;
    if (!fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoFollowLinks) && !ParentWasSymLink())
        return false;
    const std::wstring target = ReadLinkTarget();
    if (target.empty())
        return true;
    // A target that is the root, or holds it, or lies inside the walk would walk the same folders again.
    const std::wstring& root = GetRootPath();
    return !SamePath(target, root) && !TPath::IsSubPathOf(target, root, true) &&
           !TPath::IsSubPathOf(root, target, true);
}

// Answered once and cached. Enumerators made by GetChildHierachicalEnumerator have the answer set
// already, so the tests run only for others. The subfolders are examined through a clone, which
// leaves the position here unchanged.
bool THierarchicalMftEnumerator::ParentWasSymLink()
{
    if (!fParentWasSymLink) {
        if (IsReparsePoint(TPath::ExcludeTrailingPathDelimiter(fParent)))
            fParentWasSymLink = true;
        else
            fParentWasSymLink = AllSubFoldersAreLinks(*Clone());
    }
    return *fParentWasSymLink;
}

// Falls back to the drive of the current path when no root was given. Children receive the result,
// so CanEnterFolder compares against the same root at every level they reach.
const std::wstring& THierarchicalMftEnumerator::GetRootPath()
{
    if (fRootPath.empty())
        fRootPath = TPath::IncludeTrailingPathDelimiter(TPath::GetDrive(GetFullPath()));
    return fRootPath;
}

IHierarchicalEnumeratorRef THierarchicalMftEnumerator::GetChildHierachicalEnumerator()
{
    const TEntry entry = Current();
    if (!entry.Folder)
        return nullptr;
    if (IsLink() && fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoFollowLinks)) {
        if (!CanEnterFolder())
            return nullptr;
        // A link's target may lie on another volume, whose records this storage does not hold, so
        // the file system is read from here on.
        return std::make_shared<TFileSystemEnumerator>(GetFullPath() + L"\\", fOptions);
    }
    auto child = std::make_shared<THierarchicalMftEnumerator>(fStorage, GetFullPath(), WithoutNoCaching(fOptions),
                                                              entry.Folder->MftCommonHardlinkData.MftRecordNumber);
    // Says only whether the folder being entered is a link; what held for this enumerator's own
    // parent is not passed down.
    child->fParentWasSymLink = IsLink();
    child->fRootPath = GetRootPath();
    return child;
}

} // namespace zub
