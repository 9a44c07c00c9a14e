/*
 * Tests, lists, creates and deletes folders, mostly through Windows calls given the long-path
 * spelling that Long builds. A tree deletion first resolves its path and asks before it empties a
 * root; then TTreeDeletion walks the entries depth first, and the emptied folder itself goes last.
 * RemoveDirectoryLong and RemoveEmptyFolders call each other to climb through emptied parents.
 * Folder links met during a walk are listed or removed but not walked into, which keeps the
 * recursions finite. The listing routines swallow a read error, while CountFolderItems lets it
 * through.
 */
#include "foundation/files/Directories.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/FileHooks.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/FileSecurity.h"
#include "foundation/files/Files.h"
#include "foundation/files/FindEnumerator.h"
#include "foundation/files/PathForms.h"
#include "foundation/files/RootPaths.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"

#include <optional>

namespace zub {

namespace {

constexpr std::wstring_view cNoAbsolutePath = L"Parameter is no absolute path.";
constexpr std::wstring_view cNoValidPath = L"Parameter is no valid path.";
constexpr DWORD cNotEmptyRetryDelay = 50;

std::wstring Long(std::wstring_view pPath)
{
    return TPath::GetUnicodeAPICallPath(pPath, false);
}

DWORD Attributes(std::wstring_view pPath)
{
    return GetFileAttributesW(Long(pPath).c_str());
}

// Also true for a path that begins with "\\?\", so the callers that go on to a server name take
// that prefix off first. "\\" alone is too short to count.
bool IsUnc(std::wstring_view pPath)
{
    return pPath.size() > 2 && TPath::IsDelimiter(pPath[0]) && TPath::IsDelimiter(pPath[1]);
}

bool IsFolderLinkAttributes(DWORD pAttributes)
{
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass both bit tests, so it is ruled out
    // first.
    return pAttributes != INVALID_FILE_ATTRIBUTES && (pAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (pAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring ComputerName()
{
    // The buffer starts zeroed, so a failed call gives an empty name.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1]{};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(name, &size);
    return name;
}

bool StartsWithIgnoringCase(std::wstring_view pText, std::wstring_view pPrefix)
{
    // The length test comes first because the comparison reads pPrefix.size() characters of pText,
    // which need not end with a null.
    return pText.size() >= pPrefix.size() &&
           CompareStringOrdinal(pText.data(), static_cast<int>(pPrefix.size()), pPrefix.data(),
                                static_cast<int>(pPrefix.size()), TRUE) == CSTR_EQUAL;
}

/// Removes the link itself and never touches what it points to: the handle is opened on the reparse point, and
/// only when it really is one is it marked for deletion.
DWORD RemoveFolderLink(std::wstring_view pPath)
{
    // Backup semantics are what lets CreateFile open a folder at all, and the reparse flag opens
    // the link instead of following it. The check and the deletion below then act on this one
    // handle, so a folder put in the link's place in between is not hit.
    const TFileHandle link =
        CreateFileLong(pPath, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!link)
        return GetLastError();
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(link.Get(), FileAttributeTagInfo, &tag, sizeof tag))
        return GetLastError();
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return ERROR_NOT_A_REPARSE_POINT;
    // The mark takes effect when the last handle closes, normally when link goes out of scope on
    // return. A link that another process holds open can thus remain for a while although 0 is
    // returned.
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(link.Get(), FileDispositionInfo, &disposition, sizeof disposition))
        return GetLastError();
    return 0;
}

/// One tree walk: remembers the first failure and whether the user cancelled.
class TTreeDeletion {
public:
    TTreeDeletion(bool pForce, IZubProgressControl* pProgress) : fForce(pForce), fProgress(pProgress) {}

    // Without a progress control the walk cannot be cancelled.
    bool Cancelled() const { return fProgress && fProgress->IsCancelled(); }
    DWORD FirstFailure() const { return fFirstFailure; }

    /// How the walk of one folder ended.
    enum class TWalk { Done, FolderFailed, Cancelled };

    /// Deletes the entries of pFolder. A failed listing or forced deletion is noted and ends this folder only: its
    /// parent goes on with its other entries.
    TWalk DeleteContents(const std::wstring& pFolder)
    {
        try {
            TFindEnumerator entries(pFolder);
            while (entries.Next()) {
                // Asked before each entry, so a cancellation leaves that entry and the ones after
                // it in place.
                if (Cancelled())
                    return TWalk::Cancelled;
                const std::wstring entry = entries.FullPath();
                if (entries.IsFolder()) {
                    // Links must be sorted out before the descent: walking into one would delete
                    // the files of its target. A link that cannot be removed is noted and the loop
                    // goes on, even when forced.
                    if (entries.IsReparsePoint())
                        Note(RemoveFolderLink(entry));
                    else if (!DeleteFolder(entry))
                        return TWalk::Cancelled;
                    continue;
                }
                const DWORD code = DeleteFileLong(entry, fForce);
                // One step per file, whether or not its deletion worked; folders add none.
                if (fProgress)
                    fProgress->StepIt();
                // Without force the walk goes on after a failure and still ends as Done. The
                // folder's own removal then normally fails as not empty, but Note keeps the
                // earlier code.
                if (!IsDeletionSuccess(code)) {
                    Note(code);
                    // A forced deletion that still fails gives up on this folder, which then stays.
                    if (fForce)
                        return TWalk::FolderFailed;
                }
            }
        } catch (const EOSError& error) {
            // Covers a failure to start the listing as well as one midway; entries deleted before
            // it stay deleted.
            Note(error.Code());
            return TWalk::FolderFailed;
        }
        return TWalk::Done;
    }

    /// A folder below the top one: its contents, then itself. False only when cancelled.
    bool DeleteFolder(const std::wstring& pFolder)
    {
        const TWalk walk = DeleteContents(pFolder);
        // Cancellation is asked once more because it may have come during the last entry; the
        // folder then stays even if it is already empty.
        if (walk == TWalk::Cancelled || Cancelled())
            return false;
        // A folder whose walk failed still holds what could not go: it stays, as its parent's other entries go.
        if (walk == TWalk::Done) {
            // A dummy count: no parents are climbed during the walk, since each parent is removed
            // by its own call once its other entries are done.
            int removed = 0;
            Note(RemoveFolder(pFolder, false, removed));
        }
        return true;
    }

    // Removes a folder whose contents are gone. With force there are up to three attempts: plain,
    // after clearing the read-only attribute, and after taking ownership. Each remedy is tried
    // only while the folder still refuses to go.
    DWORD RemoveFolder(const std::wstring& pFolder, bool pWithParents, int& pRemovedFolders) const
    {
        DWORD result = RemoveDirectoryLong(pFolder, pWithParents, pRemovedFolders);
        // A folder that is already gone is what was wanted, so it counts as success.
        if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
            return 0;
        if (result != 0 && fForce) {
            if (ClearReadOnlyAttribute(pFolder))
                result = RemoveDirectoryLong(pFolder, pWithParents, pRemovedFolders);
            if (result != 0 && TakeOwnershipAndGrantFullAccess(pFolder))
                result = RemoveDirectoryLong(pFolder, pWithParents, pRemovedFolders);
        }
        return result;
    }

    // A later failure may be a mere consequence of an earlier one, such as a folder that is not
    // empty because a file stayed, so the first code is the one kept.
    void Note(DWORD pCode)
    {
        if (fFirstFailure == 0 && !IsDeletionSuccess(pCode))
            fFirstFailure = pCode;
    }

private:
    bool fForce;
    // Not owned; may be null.
    IZubProgressControl* fProgress;
    DWORD fFirstFailure = 0;
};

} // namespace

bool LongPathDirectoryExists(std::wstring_view pPath)
{
    const DWORD attributes = Attributes(pPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectoryPath(std::wstring_view pPath)
{
    // MAX_PATH counts the terminating null, so 259 characters is the longest path given to the
    // shell's test; from 260 on the attributes of the long spelling decide.
    if (pPath.size() < MAX_PATH)
        return PathIsDirectoryW(std::wstring(pPath).c_str());
    const DWORD attributes = Attributes(pPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLocalComputerPath(std::wstring_view pPath)
{
    const std::wstring path = TPath::RevertUnicodeAPICallPath(pPath);
    // GetDriveTypeW is asked for a root with its backslash: "X:\dir" becomes "X:\".
    const bool remoteDrive =
        path.size() >= 2 && path[1] == L':' && GetDriveTypeW((path.substr(0, 2) + L"\\").c_str()) == DRIVE_REMOTE;
    if (!IsUnc(path) && !remoteDrive)
        return true;
    // The closing backslash keeps "\\PC10\x" from matching a computer named PC1. It also means
    // that a bare "\\PC1" does not match, so GetServerOfPath passes its path with a trailing
    // delimiter.
    return StartsWithIgnoringCase(path, L"\\\\" + ComputerName() + L"\\") ||
           StartsWithIgnoringCase(path, L"\\\\LOCALHOST\\");
}

std::wstring GetServerOfPath(std::wstring_view pPath)
{
    const std::wstring path = TPath::IncludeTrailingPathDelimiter(pPath);
    if (!IsAbsolutePath(path))
        throw EInvalidArgumentValue(L"pPath", pPath, cNoAbsolutePath);
    if (IsLocalComputerPath(path))
        return ComputerName();
    // A mapped drive must be turned into its network form before a server name can be read from
    // it.
    const std::wstring unc = TPath::RevertUnicodeAPICallPath(TPathForms::MappedDriveToUNC(path));
    if (!IsUnc(unc))
        throw EInvalidArgumentValue(L"pPath", pPath, cNoValidPath);
    // The search starts behind the two leading delimiters: in "\\srv\share\" the next one is at 5,
    // so three characters from 2 give "srv".
    const size_t end = unc.find_first_of(L"\\/", 2);
    return unc.substr(2, end == std::wstring::npos ? std::wstring::npos : end - 2);
}

std::vector<std::wstring> GetSubFolders(std::wstring_view pPath, bool pFullPaths)
{
    std::vector<std::wstring> folders;
    // A read error ends the listing quietly; the folders found up to then are still returned.
    try {
        TFindEnumerator entries(pPath);
        while (entries.Next())
            if (entries.IsFolder())
                folders.push_back(pFullPaths ? entries.FullPath() : std::wstring(entries.Name()));
    } catch (const EOSError&) {
    }
    return folders;
}

std::vector<std::wstring> ListFilesRecursive(std::wstring_view pPath, bool pFullPaths, bool pRecursive,
                                             bool pIncludeFolders)
{
    const std::wstring last = TPath::ExtractFileName(pPath);
    // The last part is a mask only if it holds a wildcard: "C:\d\*.txt" gives "*.txt", "C:\d" an
    // empty mask.
    const std::wstring mask = last.find_first_of(L"*?") != std::wstring::npos ? last : std::wstring();
    std::vector<std::wstring> result;
    try {
        TFindEnumerator entries(pPath);
        while (entries.Next()) {
            const std::wstring item = pFullPaths ? entries.FullPath() : std::wstring(entries.Name());
            if (!entries.IsFolder()) {
                result.push_back(item);
                continue;
            }
            if (pIncludeFolders)
                result.push_back(item);
            // A link may lead back up the tree: it is listed, never entered.
            if (pRecursive && !entries.IsReparsePoint()) {
                // The full path is passed on, not item, which may be a bare name that would be
                // looked up in the current folder. The inner call catches its own read errors, so
                // an unreadable sub-folder does not end this level. Without pFullPaths the inner
                // results are bare names too and do not show their folder.
                std::vector<std::wstring> inner =
                    ListFilesRecursive(entries.FullPath() + L"\\" + mask, pFullPaths, true, pIncludeFolders);
                std::move(inner.begin(), inner.end(), std::back_inserter(result));
            }
        }
    } catch (const EOSError&) {
    }
    return result;
}

int64_t CountFolderItems(std::wstring_view pPath, bool pCountFolders)
{
    int64_t count = 0;
    // Nothing is caught here: an unreadable folder at any depth aborts the whole count, so a
    // partial number is not taken for the total.
    TFindEnumerator entries(TPath::ExcludeTrailingPathDelimiter(pPath));
    while (entries.Next()) {
        if (!entries.IsFolder()) {
            ++count;
            continue;
        }
        if (pCountFolders)
            ++count;
        if (!entries.IsReparsePoint())
            count += CountFolderItems(entries.FullPath(), pCountFolders);
    }
    return count;
}

bool HasFolderEntries(std::wstring_view pPath, bool pFilesOnly)
{
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPath);
    // A server name alone, such as "\\srv", is no folder that could be enumerated or removed.
    if (IsUnc(path) && path.find_first_of(L"\\/", 2) == std::wstring::npos)
        return true;
    try {
        TFindEnumerator entries(path);
        while (entries.Next())
            if (!pFilesOnly || !entries.IsFolder())
                return true;
    } catch (const EOSError&) {
        // Unreadable has to count as filled, because RemoveEmptyFolders takes false as its
        // go-ahead.
        return true;
    }
    return false;
}

int RemoveEmptyFolders(std::wstring_view pFolder, bool pWithParents)
{
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(pFolder);
    // A root is never removed, and the climb ends there.
    if (folder.empty() || IsAnyRootSpelling(folder) || HasFolderEntries(folder, false))
        return 0;
    int removed = 0;
    // The parents are climbed below and not by this call, which would leave them out of the count
    // returned here. A failure ends the climb, since the parent still holds this folder.
    if (RemoveDirectoryLong(folder, false, removed) != 0)
        return 0;
    if (!pWithParents)
        return 1;
    const std::wstring parent = TPath::ExtractDirectory(folder);
    // Take C:\a\b\c with c empty, b holding just c, and a holding a file as well: c and b are
    // removed, a still has entries, and the result is 1 + 1 + 0 = 2.
    return 1 + (parent.empty() || parent == folder ? 0 : RemoveEmptyFolders(parent, true));
}

// pRemovedFolders becomes 0 on failure and the full count when parents are climbed; a success
// without parents leaves it as it was.
DWORD RemoveDirectoryLong(std::wstring_view pPath, bool pWithParents, int& pRemovedFolders)
{
    const std::wstring path = Long(pPath);
    bool removed = RemoveDirectoryW(path.c_str());
    if (!removed && GetLastError() == ERROR_DIR_NOT_EMPTY) {
        // A file that another process is just letting go of.
        WaitInFileRoutine(cNotEmptyRetryDelay);
        removed = RemoveDirectoryW(path.c_str());
    }
    if (!removed) {
        // After a retry this is the code of the second attempt.
        const DWORD error = GetLastError();
        pRemovedFolders = 0;
        return error;
    }
    if (pWithParents) {
        const std::wstring parent = TPath::ExtractDirectory(TPath::ExcludeTrailingPathDelimiter(pPath));
        pRemovedFolders = 1 + (parent.empty() ? 0 : RemoveEmptyFolders(parent, true));
    }
    return 0;
}

DWORD DeleteDirectoryTree(std::wstring_view pPath, bool pForce)
{
    int removed = 0;
    return DeleteDirectoryTreeEx(pPath, pForce, false, removed, nullptr);
}

DWORD DeleteDirectoryTreeEx(std::wstring_view pPath, bool pForce, bool pDeleteEmptyParents, int& pRemovedFolders,
                            IZubProgressControl* pProgress)
{
    // An empty path would walk the current drive's root.
    if (pPath.empty())
        return ERROR_PATH_NOT_FOUND;
    // The root test must see what the walk enters: "C:\x\..", "." in a root and "C:\*" are all the root.
    const std::wstring resolved = ResolveDeletionPath(pPath);
    if (resolved.empty())
        return ERROR_INVALID_NAME;
    // Both the given and the resolved spelling are tested; one that is recognised as a root is
    // enough to bring up the question.
    const bool root = IsAnyRootSpelling(pPath) || IsAnyRootSpelling(resolved);
    // "X:" alone names the drive, which the resolution would read as its current folder.
    const bool driveAlone = pPath.size() == 2 && pPath[1] == L':';
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(driveAlone ? std::wstring(pPath) : resolved);
    if (root && !ConfirmRootDeletion(TPath::IncludeTrailingPathDelimiter(folder)))
        return cErrorCancelled;
    TTreeDeletion deletion(pForce, pProgress);
    // A link given as pPath must be caught before the walk, which would otherwise list and delete
    // its target's entries.
    if (!root && IsFolderLinkAttributes(Attributes(folder))) {
        const DWORD result = RemoveFolderLink(folder);
        if (result == 0 && pDeleteEmptyParents)
            pRemovedFolders = RemoveEmptyFolders(TPath::ExtractDirectory(folder), true);
        return result;
    }
    const bool walked = deletion.DeleteContents(folder) == TTreeDeletion::TWalk::Done;
    // Cancellation outranks failures: 1223 is returned even if something had gone wrong before.
    if (deletion.Cancelled())
        return cErrorCancelled;
    // After a failure the folder is not tried, as it may still hold something, and an emptied root
    // stays.
    if (!walked || deletion.FirstFailure() != 0 || root)
        return deletion.FirstFailure();
    // The parents are climbed once, after the folder itself has gone.
    return deletion.RemoveFolder(folder, pDeleteEmptyParents, pRemovedFolders);
}

// Works from the top down by calling itself for the parent first, with the template moved up one
// level in step. For D:\n\a\b with the template C:\t\x\y, b is modelled on y, a on x and n on t.
DWORD ForceDirectoriesLong(std::wstring_view pPath, std::wstring_view pTemplateFolder)
{
    if (pPath.empty())
        return 0;
    std::wstring path = TPath::ExcludeTrailingPathDelimiter(TPath::RevertUnicodeAPICallPath(pPath));
    if (!TPath::IsRooted(path))
        path = TPath::MakeCanonic(path);
    // Ends the recursion: a bare drive such as "C:", a root and an existing folder need no
    // creation.
    if (path.size() <= 2 || IsAnyRootSpelling(path) || LongPathDirectoryExists(path))
        return 0;
    const std::wstring parent = TPath::ExtractDirectory(path);
    if (parent.empty() || parent == path)
        return 0;
    const std::wstring templateFolder =
        TPath::ExcludeTrailingPathDelimiter(TPath::RevertUnicodeAPICallPath(pTemplateFolder));
    std::wstring templateParent;
    if (!templateFolder.empty())
        templateParent = TPath::ExtractDirectory(templateFolder);
    // If a parent cannot be made, the deeper folders are not attempted and its code is handed back
    // unchanged.
    if (const DWORD error = ForceDirectoriesLong(parent, templateParent))
        return error;
    const auto create = [&]() -> DWORD {
        BOOL created = FALSE;
        // When the template runs out before the path does, the folders further up are made with
        // default security.
        if (templateFolder.empty() || IsAnyRootSpelling(templateFolder)) {
            created = CreateDirectoryW(Long(path).c_str(), nullptr);
        } else {
            std::optional<TFileSecurityDescriptor> security;
            // A template whose security cannot be read still serves CreateDirectoryExW as a
            // template, just without security attributes.
            try {
                security.emplace(templateFolder);
            } catch (const EOSError&) {
            }
            SECURITY_ATTRIBUTES attributes{};
            if (security)
                attributes = security->GetSecurityAttributes();
            created =
                CreateDirectoryExW(Long(templateFolder).c_str(), Long(path).c_str(), security ? &attributes : nullptr);
        }
        if (created)
            return 0;
        const DWORD error = GetLastError();
        // Another thread or process may have made it meanwhile: what counts is that it is a folder now.
        if (error == ERROR_ALREADY_EXISTS && LongPathDirectoryExists(path))
            return 0;
        return error;
    };
    DWORD result = create();
    // The right to add a folder is decided by the parent, so its ownership is taken and the
    // creation tried one more time.
    if (result == ERROR_ACCESS_DENIED && TakeOwnershipAndGrantFullAccess(parent))
        result = create();
    return result;
}

// The sense is the reverse of the other overload, where 0 means success.
bool ForceDirectoriesLong(std::wstring_view pPath)
{
    return ForceDirectoriesLong(pPath, std::wstring_view()) == 0;
}

} // namespace zub
