// The folder routines on long-path names: listing sub-folders and files, counting a tree's items, deleting a whole
// tree (with progress, cancellation and the question before a root is emptied), removing emptied folders upwards,
// creating a folder with its parents (optionally with a template's security), and folder tests.
#pragma once

#include "foundation/files/ProgressControl.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// 1223: a tree deletion that was cancelled or declined.
constexpr DWORD cErrorCancelled = ERROR_CANCELLED;

/// A folder; links followed.
bool LongPathDirectoryExists(std::wstring_view pPath);
/// True for an existing folder, also above 259 characters.
bool IsDirectoryPath(std::wstring_view pPath);
/// No network path, or one that names this computer ("\\<name>\" or "\\LOCALHOST\").
bool IsLocalComputerPath(std::wstring_view pPath);
/// The computer a path lies on: this computer's name for a local path, else the server of its network form.
/// EInvalidArgumentValue for a relative path or one that has no server.
std::wstring GetServerOfPath(std::wstring_view pPath);

/// The sub-folders of pPath (full paths or names), in the order of the file system; an empty list for a missing
/// folder. Links to folders are listed but, like every routine here, never entered.
std::vector<std::wstring> GetSubFolders(std::wstring_view pPath, bool pFullPaths);
/// The files of pPath (a folder or a path with a mask), with pRecursive those of every sub-folder (with the same
/// mask), with pIncludeFolders the folders too. A folder that cannot be read ends its own level quietly.
std::vector<std::wstring> ListFilesRecursive(std::wstring_view pPath, bool pFullPaths, bool pRecursive,
                                             bool pIncludeFolders);
/// The files below pPath at any depth, with pCountFolders the folders too; EOSError when a folder cannot be read.
int64_t CountFolderItems(std::wstring_view pPath, bool pCountFolders);
/// Whether the folder holds anything (with pFilesOnly: any file); true also when it cannot be read, and for a bare
/// server.
bool HasFolderEntries(std::wstring_view pPath, bool pFilesOnly);

/// Removes pFolder when it is empty, with pWithParents then each parent that became empty; the number removed.
int RemoveEmptyFolders(std::wstring_view pFolder, bool pWithParents);
/// RemoveDirectoryW with one second try after 50 ms for a folder that is not empty yet; a Windows error code.
DWORD RemoveDirectoryLong(std::wstring_view pPath, bool pWithParents, int& pRemovedFolders);
/// DeleteDirectoryTreeEx without parents and progress.
DWORD DeleteDirectoryTree(std::wstring_view pPath, bool pForce);
/// Deletes a folder and everything in it; a Windows error code, the first failure. A link to a folder (pPath itself
/// too) is removed as a link, never entered, so its target keeps its files. A drive or share root in any spelling is
/// only emptied when the user answers Yes, and is never removed itself; otherwise 1223. An empty path deletes
/// nothing and gives 3. With pDeleteEmptyParents the parents that became empty go too, counted in pRemovedFolders.
/// A cancelled pProgress gives 1223 and leaves the rest.
DWORD DeleteDirectoryTreeEx(std::wstring_view pPath, bool pForce, bool pDeleteEmptyParents, int& pRemovedFolders,
                            IZubProgressControl* pProgress);
/// Creates the folder with all its parents; with pTemplateFolder each new folder gets the template's security (the
/// parents that of the template's parents). A Windows error code; 0 also when another thread just made it.
DWORD ForceDirectoriesLong(std::wstring_view pPath, std::wstring_view pTemplateFolder);
/// True when the folder exists afterwards.
bool ForceDirectoriesLong(std::wstring_view pPath);

} // namespace zub
