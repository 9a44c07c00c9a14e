#include "fileops/FileOperationPathList.h"

#include "fileops/FileOperationTypes.h"
#include "fileops/Texts.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"

#include <algorithm>
#include <vector>

namespace zub {

namespace {

/// Whether pPath lies strictly below one of pRoots (sorted, each a candidate parent).
bool LiesBelowAny(const std::vector<std::wstring>& pRoots, const std::wstring& pPath)
{
    return std::any_of(pRoots.begin(), pRoots.end(),
                       [&](const std::wstring& root) { return TZubPathList::IsSubPathOf(root, pPath); });
}

} // namespace

std::unique_ptr<TZubFileOperationPathList> TZubFileOperationPathList::Clone() const
{
    auto copy = std::make_unique<TZubFileOperationPathList>();
    for (int i = 0; i < Count(); ++i)
        copy->Add(Get(i));
    return copy;
}

void TZubFileOperationPathList::AddWildCardToDirectories()
{
    std::vector<std::wstring> folders;
    for (int i = 0; i < Count(); ++i)
        if (!Get(i).ends_with(L"*") && LongPathDirectoryExists(Get(i)))
            folders.push_back(Get(i));
    for (const std::wstring& folder : folders) {
        Remove(folder);
        Add(TPath::IncludeTrailingPathDelimiter(folder) + L"*");
    }
}

int TZubFileOperationPathList::FileCount(bool pIncludeFilesOfFolders) const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += pIncludeFilesOfFolders && LongPathDirectoryExists(Get(i))
                     ? static_cast<int>(CountFolderItems(Get(i), false))
                     : 1;
    return count;
}

void TZubFileOperationPathList::RemoveFilesInUse(TZUBFileOperationLogFileStream* pLogFile)
{
    for (int i = Count() - 1; i >= 0; --i) {
        const std::wstring path = Get(i);
        const DWORD code = TryOpenFileExclusive(path);
        if (code == 0)
            continue;
        Delete(i);
        if (pLogFile) {
            pLogFile->WriteLogLine(Format(fileops_texts::cErrorWhile, L"processing", path) + L" " +
                                   SystemErrorMessage(code));
            pLogFile->IncFailedFiles();
        }
    }
}

void TZubFileOperationPathList::RemoveSubPath()
{
    if (Count() < 2)
        return;
    // A parent always sorts before its children, so every entry is tested against all kept entries before it,
    // not only against its neighbour: "C:\A B" may sort between C:\A and C:\A\x.
    std::vector<std::wstring> kept;
    for (int i = 0; i < Count();) {
        if (LiesBelowAny(kept, Get(i))) {
            Delete(i);
            continue;
        }
        kept.push_back(Get(i));
        ++i;
    }
}

void TZubFileOperationPathList::SeperateDrives(std::unique_ptr<TZubFileOperationPathList>& pDrives)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (!TPath::IsDriveRoot(Get(i)))
            continue;
        if (!pDrives)
            pDrives = std::make_unique<TZubFileOperationPathList>();
        pDrives->Add(Get(i));
        Delete(i);
    }
}

void TZubFileOperationPathList::SeperateLongPathsAndDrives(std::unique_ptr<TZubFileOperationPathList>& pLongPaths,
                                                           std::unique_ptr<TZubFileOperationPathList>& pDrives)
{
    for (int i = Count() - 1; i >= 0; --i) {
        std::unique_ptr<TZubFileOperationPathList>* target = nullptr;
        if (TPath::IsDriveRoot(Get(i)))
            target = &pDrives;
        else if (Get(i).size() > cFoMaxPath)
            target = &pLongPaths;
        if (!target)
            continue;
        if (!*target)
            *target = std::make_unique<TZubFileOperationPathList>();
        (*target)->Add(Get(i));
        Delete(i);
    }
}

} // namespace zub
