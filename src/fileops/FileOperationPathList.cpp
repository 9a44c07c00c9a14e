#include "fileops/FileOperationPathList.h"

#include "fileops/FileOperationTypes.h"
#include "fileops/Texts.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <unordered_set>
#include <vector>

namespace zub {

namespace {

/// The form in which two spellings of one path meet: case ignored, no trailing backslash.
std::wstring PathKey(std::wstring_view pPath)
{
    return LocaleUpperCase(TPath::ExcludeTrailingPathDelimiter(pPath));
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
    // Each entry looks for its own folders among the entries, so the cost grows with the list times the depth of
    // its paths. The order of the list does not help: the locale may sort "C:\A B" between C:\A and C:\A\x.
    std::unordered_set<std::wstring> entries;
    for (int i = 0; i < Count(); ++i)
        entries.insert(PathKey(Get(i)));
    std::vector<int> nested;
    for (int i = 0; i < Count(); ++i) {
        std::wstring folder = Get(i);
        for (;;) {
            std::wstring parent = TPath::ExtractDirectory(TPath::ExcludeTrailingPathDelimiter(folder));
            if (parent.empty() || parent.size() >= folder.size())
                break;
            if (entries.contains(PathKey(parent))) {
                nested.push_back(i);
                break;
            }
            folder = std::move(parent);
        }
    }
    for (auto index = nested.rbegin(); index != nested.rend(); ++index)
        Delete(*index);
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
