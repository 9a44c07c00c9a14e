#include "enumerators/FileSystemEnumerator.h"

#include "enumerators/FileSystemShell.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/System.h"
#include "foundation/drives/Drive.h"
#include "foundation/files/FileServices.h"
#include "foundation/files/Files.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoPath = L"no qualified path identifier";
constexpr std::wstring_view cNoCurrentObject =
    L"TFileSystemEnumerator does not have a current object. Did you call Next()?";
constexpr std::wstring_view cLongPathPrefix = L"\\\\?\\";
constexpr std::wstring_view cFileScheme = L"file:";
constexpr int64_t cCdBlockSize = 2048;

/// The compression flags of a size record.
constexpr uint8_t cPlainAllocation = 1, cCompressedAllocation = 2, cStreamsAllocation = 4;

TUserImpersonation gImpersonation;
TLinkTargetReader gLinkTargetReader = nullptr;

DWORD LogOnCachedUser()
{
    return gImpersonation.LogOn ? gImpersonation.LogOn() : ERROR_NO_TOKEN;
}

void LogOffCachedUser()
{
    if (gImpersonation.LogOff)
        gImpersonation.LogOff();
}

/// The "?" of a long-path prefix is no wildcard.
bool HasWildcards(std::wstring_view pPath) noexcept
{
    if (pPath.starts_with(cLongPathPrefix))
        pPath.remove_prefix(cLongPathPrefix.size());
    return pPath.find_first_of(L"*?") != std::wstring_view::npos;
}

bool IsDotEntry(std::wstring_view pName) noexcept
{
    return pName == L"." || pName == L"..";
}

bool UseBackupPrivilege(const THierarchicalEnumeratorOptions& pOptions) noexcept
{
    return pOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoUseBackupPrivilege);
}

} // namespace

void SetUserImpersonation(TUserImpersonation pImpersonation)
{
    gImpersonation = std::move(pImpersonation);
}

void SetLinkTargetReader(TLinkTargetReader pReader) noexcept
{
    gLinkTargetReader = pReader;
}

TLinkTargetReader InstalledLinkTargetReader() noexcept
{
    return gLinkTargetReader;
}

TFileSystemEnumerator::TFileSystemEnumerator(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions)
    : TBaseVisualHierarchicalEnumerator(pOptions), fPath(pPath)
{
    if (pPath.empty())
        throw EInvalidArgumentValue(L"pPath", pPath, cNoPath);
}

TFileSystemEnumerator::~TFileSystemEnumerator()
{
    fFindHandle.Reset();
    if (fLogOffUser)
        LogOffCachedUser();
}

std::shared_ptr<TFileSystemEnumerator> TFileSystemEnumerator::CreateChild(TFileSystemEnumerator& pParent)
{
    auto child = std::make_shared<TFileSystemEnumerator>(pParent.GetFullPath() + L"\\", pParent.fOptions);
    child->InheritWalk(pParent);
    return child;
}

void TFileSystemEnumerator::InheritWalk(TFileSystemEnumerator& pParent)
{
    fParentWasSymLink = pParent.IsLink();
    fRootPath = pParent.GetRootPath();
    fEnteredLinks = pParent.fEnteredLinks;
    if (fParentWasSymLink.value() && !pParent.fAllowedLinkTarget.empty())
        fEnteredLinks = std::make_shared<const TEnteredLink>(
            TEnteredLink{TPath::ExcludeTrailingPathDelimiter(pParent.fAllowedLinkTarget), pParent.fEnteredLinks});
}

std::shared_ptr<TFileSystemEnumerator> TFileSystemEnumerator::CreateForObject(std::wstring_view pPathToObject,
                                                                              THierarchicalEnumeratorOptions pOptions)
{
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPathToObject);
    auto enumerator = std::make_shared<TFileSystemEnumerator>(path, pOptions);
    enumerator->fSingleObjectOnly = true;
    if (!enumerator->Next())
        throw EOSError(ERROR_FILE_NOT_FOUND, path);
    enumerator->fFullPath = path;
    return enumerator;
}

IHierarchicalEnumeratorRef TFileSystemEnumerator::CreateFor(std::wstring_view pSourceIdentifier,
                                                            THierarchicalEnumeratorOptions pOptions)
{
    if (!StartsText(pSourceIdentifier, cFileScheme))
        return nullptr;
    return THierarchicalEnumeratorFactory::CreateForPath(
        THierarchicalEnumeratorFactory::ExtractPath(cFileScheme, pSourceIdentifier), pOptions);
}

std::shared_ptr<TFileSystemEnumerator> TFileSystemEnumerator::Clone() const
{
    return std::make_shared<TFileSystemEnumerator>(fPath, fOptions);
}

const std::wstring& TFileSystemEnumerator::BuildSearchSpecification()
{
    // Built once: the retries of the first read and a restart after the end search for the same entries, though
    // fPath has become the folder by then.
    if (!fSearchSpecification.empty())
        return fSearchSpecification;
    std::wstring specification;
    if (fPath.ends_with(L'\\')) {
        specification = fPath + L"*";
    } else if (HasWildcards(fPath)) {
        specification = fPath;
        fPath = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDirectory(fPath));
    } else if (!fSingleObjectOnly && LongPathDirectoryExists(fPath)) {
        fPath += L'\\';
        specification = fPath + L"*";
    } else {
        specification = fPath;
        fSingleObjectOnly = true;
        // A single object is enumerated in its folder, like every other entry.
        if (const std::wstring folder = TPath::ExtractDirectory(fPath); !folder.empty())
            fPath = TPath::IncludeTrailingPathDelimiter(folder);
    }
    fSearchSpecification = TPath::GetUnicodeAPICallPath(specification);
    return fSearchSpecification;
}

bool TFileSystemEnumerator::FirstRead()
{
    const auto tryFind = [this] {
        const std::wstring& specification = BuildSearchSpecification();
        fFindHandle.Reset(FindFirstFileW(specification.c_str(), &fWin32FindData));
        if (!fFindHandle)
            fLastErrorCode = GetLastError();
        return fFindHandle.IsValid();
    };
    bool found = tryFind();
    if (!found && TSystem::IsAccessDeniedError(fLastErrorCode)) {
        if (UseBackupPrivilege(fOptions) && TPrivilege::GetBackupPrivilege())
            found = tryFind();
        if (!found && LogOnCachedUser() == 0) {
            fLogOffUser = true;
            if (UseBackupPrivilege(fOptions))
                TPrivilege::GetBackupPrivilege();
            found = tryFind();
        }
    }
    if (fOptions.ClusterSize == 0)
        fOptions.ClusterSize = TVolumeInformationCache::GetDriveInformation(fPath, true).ClusterSize;
    if (!found)
        throw EOSError(fLastErrorCode, fPath);
    return true;
}

bool TFileSystemEnumerator::FindNext()
{
    if (FileServices().NextFindEntry(fFindHandle.Get(), fWin32FindData))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_NO_MORE_FILES)
        return false;
    // Any other failure means the listing broke off: it must not pass as complete.
    Reset();
    throw EOSError(error, fPath);
}

bool TFileSystemEnumerator::Next()
{
    fFullPath.clear();
    fADSSize = -1;
    fAllowedLinkTarget.clear();
    bool found = fFindHandle ? FindNext() : FirstRead();
    while (found && IsDotEntry(fWin32FindData.GetFileName()))
        found = FindNext();
    if (found) {
        fWin32FindData.dwFileAttributes &= ~cHasAlternateStreamsAttribute;
        return true;
    }
    Reset();
    return false;
}

void TFileSystemEnumerator::Reset()
{
    fFindHandle.Reset();
    fFullPath.clear();
    fADSSize = -1;
    fWin32FindData = {};
}

std::wstring TFileSystemEnumerator::GetFullPath()
{
    if (fFullPath.empty())
        fFullPath =
            fSingleObjectOnly && !fPath.ends_with(L'\\') ? fPath : fPath + std::wstring(fWin32FindData.GetFileName());
    return fFullPath;
}

const std::wstring& TFileSystemEnumerator::GetRootPath()
{
    if (fRootPath.empty()) {
        const bool hasDrive = fPath.size() >= 3 && fPath[1] == L':' && fPath[2] == L'\\';
        fRootPath = hasDrive ? TPath::GetDrive(fPath) : fPath;
    }
    return fRootPath;
}

bool TFileSystemEnumerator::HasAlternateStreams()
{
    if (fADSSize == -1) {
        fADSSize = 0;
        bool hasStreams = false;
        fNumberOfHardLinks = GetAlternateStreamsSizeAndLinkCount(GetFullPath(), fADSSize, hasStreams);
        if (hasStreams)
            fWin32FindData.dwFileAttributes |= cHasAlternateStreamsAttribute;
    }
    return fADSSize > 0;
}

int64_t TFileSystemEnumerator::GetSize()
{
    int64_t size =
        fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoSizeOnStorage) ? GetSizeOnStorage() : GetPlainSize();
    if (fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS) && HasAlternateStreams())
        size += fADSSize;
    return size;
}

int64_t TFileSystemEnumerator::GetSizeOnStorage()
{
    const std::wstring fullPath = GetFullPath();
    int64_t size = GetCompressedFileSizeLong(fullPath, false);
    if (size == -1) {
        if (const auto shellSize = FileSystemShell().GetAllocationSize(fullPath))
            return *shellSize;
        size = (GetAttributes() & FILE_ATTRIBUTE_OFFLINE) != 0 ? 1 : GetPlainSize();
    }
    return TSizeData::ToWholeClusters(size, static_cast<intptr_t>(GetClusterSize()));
}

void TFileSystemEnumerator::CalculateObjectSize(ISizeData& pSizeData)
{
    if (!HasCurrentEntry())
        throw EInvalidOp(std::wstring(cNoCurrentObject));
    const int64_t cluster = static_cast<int64_t>(GetClusterSize());
    const bool trackLinksAndStreams = fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS);
    const int64_t size = GetPlainSize();
    const int64_t high = static_cast<int64_t>(fWin32FindData.nFileSizeHigh) << 32;
    const int64_t low = fWin32FindData.nFileSizeLow;
    pSizeData.SetSize(size);

    const bool hasStreams = trackLinksAndStreams && HasAlternateStreams();
    uint8_t compression = hasStreams ? cStreamsAllocation : 0;
    int64_t allocated = hasStreams ? fADSSize : 0;
    int64_t slack = 0;
    if (IsCompressed()) {
        compression |= cCompressedAllocation;
        allocated += GetSizeOnStorage();
    } else if (hasStreams) {
        compression |= cPlainAllocation;
        allocated += size;
        slack = cluster > 0 ? cluster - allocated % cluster : 0;
        allocated += slack;
    } else {
        // An unknown cluster size counts the length as allocated.
        allocated += cluster > 0 ? high + cluster * (low / cluster + 1) : size;
        slack = cluster > 0 ? cluster - low % cluster : 0;
        compression |= cPlainAllocation;
    }
    int64_t wasted = slack;
    if (slack == cluster) {
        allocated -= slack;
        wasted = 0;
    }
    pSizeData.SetFiles(1);
    pSizeData.SetCDSize(
        static_cast<int32_t>(high / cCdBlockSize + low / cCdBlockSize + 1 - (low % cCdBlockSize == 0 ? 1 : 0)));
    if (trackLinksAndStreams && fNumberOfHardLinks > 1) {
        pSizeData.SetHardlinks(fNumberOfHardLinks);
        allocated /= fNumberOfHardLinks;
        wasted /= fNumberOfHardLinks;
    }
    pSizeData.SetAllocated(allocated);
    pSizeData.SetWasted(wasted);
    pSizeData.SetCompression(compression);
}

std::wstring TFileSystemEnumerator::ReadLinkTarget()
{
    if (gLinkTargetReader)
        return gLinkTargetReader(GetFullPath());
    try {
        std::wstring target = GetReparsePointTarget(GetFullPath(), false);
        if (TSystem::IsAccessDeniedError(GetLastError()) && UseBackupPrivilege(fOptions) &&
            TPrivilege::GetBackupPrivilege())
            target = GetReparsePointTarget(GetFullPath(), false);
        return target;
    } catch (const std::exception&) {
        return {};
    }
}

bool TFileSystemEnumerator::LeadsBackIntoTheWalk(std::wstring_view pTarget)
{
    const auto contains = [pTarget](std::wstring_view pFolder) {
        return SamePath(pTarget, pFolder) || TPath::IsSubPathOf(pTarget, pFolder, true);
    };
    const std::wstring& root = GetRootPath();
    if (TPath::IsSubPathOf(root, pTarget, true) || contains(root) || contains(fPath))
        return true;
    for (auto link = fEnteredLinks.get(); link; link = link->Outer.get())
        if (contains(link->Target))
            return true;
    return false;
}

bool TFileSystemEnumerator::CanEnterFolder()
{
    if (!IsLink())
        return true;
    if (!FollowLinks() && !ParentWasSymLink())
        return false;
    const std::wstring target = ReadLinkTarget();
    if (target.empty())
        return true;
    if (LeadsBackIntoTheWalk(target))
        return false;
    fAllowedLinkTarget = target;
    return true;
}

bool TFileSystemEnumerator::ParentWasSymLink()
{
    if (!fParentWasSymLink) {
        if (IsReparsePoint(TPath::ExcludeTrailingPathDelimiter(fPath)))
            fParentWasSymLink = true;
        else
            fParentWasSymLink = AllSubFoldersAreLinks(*Clone());
    }
    return *fParentWasSymLink;
}

IHierarchicalEnumeratorRef TFileSystemEnumerator::GetChildHierachicalEnumerator()
{
    if (!IsFolder() || !CanEnterFolder())
        return nullptr;
    return CreateChild(*this);
}

int TFileSystemEnumerator::GetImageIndex()
{
    if (IsFolder())
        return FileSystemShell().GetIndexFromPath(GetFullPath());
    return FileSystemShell().GetIndexFromPathByExt(GetObjectName());
}

HIMAGELIST TFileSystemEnumerator::GetImageList()
{
    return FileSystemShell().GetImageList();
}

std::wstring TFileSystemEnumerator::GetOwner()
{
    return GetFileOwnerName(GetFullPath());
}

bool TFileSystemEnumerator::IsCompressed()
{
    return (GetAttributes() & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_SPARSE_FILE)) != 0;
}

bool TFileSystemEnumerator::IsCompressable(bool pDecompress)
{
    const std::wstring root = TPath::GetDrive(fPath);
    DWORD flags = 0;
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
        (flags & FILE_FILE_COMPRESSION) == 0)
        return false;
    if (!HasCurrentEntry())
        return true;
    return pDecompress ? IsCompressed() : !IsCompressed();
}

bool TFileSystemEnumerator::ChangeCompression(bool pDecompress)
{
    DWORD attributes = fWin32FindData.dwFileAttributes;
    const bool changed = ChangeFileCompression(GetFullPath(), pDecompress, attributes) == 0;
    fWin32FindData.dwFileAttributes = attributes;
    return changed;
}

std::wstring TFileSystemEnumerator::GetFileExtension()
{
    return TPath::ExtractFileExt(GetObjectName());
}

void RegisterFileSystemEnumerator()
{
    THierarchicalEnumeratorFactory::SetDefaultEnumerator(
        [](std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions) -> IHierarchicalEnumeratorRef {
            return std::make_shared<TFileSystemEnumerator>(pPath, pOptions);
        });
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TFileSystemEnumerator::cClassName), TFileSystemEnumerator::CreateFor, nullptr}, false);
}

} // namespace zub
