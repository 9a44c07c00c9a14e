#include "shell/FolderSizeWorkItem.h"

#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/PathList.h"
#include "foundation/files/ReparseData.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "shell/FolderDescent.h"
#include "shell/SelectionList.h"

#include <mutex>
#include <vector>

namespace zub {

namespace {

// The folder a link leads to, as an absolute path. A relative target is taken from the link's own folder; where
// the link cannot be read (some file systems refuse the request), the system resolves the path through the link.
std::wstring AbsoluteLinkTarget(const std::wstring& pLinkPath, std::wstring pTarget)
{
    if (!pTarget.empty() && !IsAbsolutePath(pTarget)) {
        const std::wstring folder = TPath::ExtractDirectory(pLinkPath);
        const std::wstring joined = pTarget.starts_with(L'\\') ? folder.substr(0, 2) + pTarget
                                                               : TPath::IncludeTrailingPathDelimiter(folder) + pTarget;
        std::wstring full(32768, L'\0');
        const DWORD length = GetFullPathNameW(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        return length > 0 && length < full.size() ? full.substr(0, length) : std::wstring();
    }
    if (!pTarget.empty())
        return pTarget;
    const TFileHandle handle = CreateFileLong(pLinkPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle)
        return {};
    std::wstring final(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle.Get(), final.data(), static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= final.size())
        return {};
    final.resize(length);
    if (final.starts_with(L"\\\\?\\UNC\\"))
        return L"\\" + final.substr(7);
    return final.starts_with(L"\\\\?\\") ? final.substr(4) : final;
}

std::mutex gReaderLock;
TZubFolderSizeWorkItem::TReparseTargetReader gReader;

bool IsDotEntry(const wchar_t* pName) noexcept
{
    return TZubSelectionList::IsFolderToIgnore(pName);
}

} // namespace

TZubFolderSizeWorkItem::TZubFolderSizeWorkItem(std::wstring pRootPath, bool pRecursive, bool pFollowReparsePoints)
    : fRootPath(std::move(pRootPath)), fRecursive(pRecursive), fFollowReparsePoints(pFollowReparsePoints)
{
}

std::wstring TZubFolderSizeWorkItem::GetReparseTarget(std::wstring_view pPath)
{
    TReparseTargetReader reader;
    {
        const std::lock_guard lock(gReaderLock);
        reader = gReader;
    }
    if (reader)
        return reader(pPath);
    const TFileHandle handle = OpenReparsePoint(pPath);
    return handle ? ReadReparseTarget(handle.Get()).value_or(std::wstring()) : std::wstring();
}

void TZubFolderSizeWorkItem::SetReparseTargetReader(TReparseTargetReader pReader)
{
    const std::lock_guard lock(gReaderLock);
    gReader = std::move(pReader);
}

void TZubFolderSizeWorkItem::DoWork()
{
    const bool isRoot = IsDriveOrShareRoot(fRootPath);
    WIN32_FIND_DATAW data{};
    // A root has no find data of its own: it is found through its entries.
    const TFindHandle found(TZubSelectionList::FindFirstFile(
        isRoot ? TPath::IncludeTrailingPathDelimiter(fRootPath) + L"*" : fRootPath, data));
    if (!found)
        return;
    if (isRoot || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ++fFolderCount;
        if (fRecursive) {
            const std::wstring root = TPath::IncludeTrailingPathDelimiter(fRootPath);
            const bool rootIsLink = !isRoot && IsReparsePointAttribute(data.dwFileAttributes);
            TFolderDescent descent;
            descent.Enter(TPath::ExcludeTrailingPathDelimiter(root), rootIsLink);
            ScanFolder(root, rootIsLink, descent);
        }
    } else {
        fSize += GetFindDataFileSize(data);
        ++fFileCount;
    }
}

void TZubFolderSizeWorkItem::ScanFolder(const std::wstring& pPath, bool pParentIsReparsePoint, TFolderDescent& pDescent)
{
    WIN32_FIND_DATAW data{};
    const TFindHandle find(TZubSelectionList::FindFirstFile(pPath + L"*", data));
    if (!find)
        return;
    if (fSize < 0)
        fSize = 0;
    if (fFileCount < 0)
        fFileCount = 0;
    do {
        if (Terminated())
            return;
        if (IsDotEntry(data.cFileName))
            continue;
        const std::wstring path = pPath + data.cFileName;
        const bool isLink = IsReparsePointAttribute(data.dwFileAttributes);
        if (isLink) {
            if (!fFollowReparsePoints && !pParentIsReparsePoint)
                continue;
            if (TZubPathList::IsSubPathOf(TPath::ExcludeTrailingPathDelimiter(fRootPath),
                                          AbsoluteLinkTarget(path, GetReparseTarget(path))))
                continue;
        }
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // A link back to a folder of this descent (to the root or above it) would never end.
            if (!pDescent.Enter(path, isLink))
                continue;
            ++fFolderCount;
            ScanFolder(path + L"\\", isLink, pDescent);
            pDescent.Leave();
        } else {
            fSize += GetFindDataFileSize(data);
            ++fFileCount;
        }
    } while (FindNextFileW(find.Get(), &data));
}

} // namespace zub
