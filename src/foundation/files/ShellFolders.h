// The special folders of the shell by their stable names, their file-system paths, and the markers that stored paths
// use in their place ("%SF_APPDATA%\x"), so that settings move with the user's folders.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zub {

/// The order and the names are stored formats.
enum class TZubShellFolder {
    SF_FILESYSTEMFOLDER,
    SF_BITBUCKET,
    SF_CONTROLS,
    SF_DESKTOP,
    SF_DESKTOPDIRECTORY,
    SF_DRIVES,
    SF_FONTS,
    SF_NETHOOD,
    SF_NETWORK,
    SF_PERSONAL,
    SF_PRINTERS,
    SF_PROGRAMS,
    SF_RECENT,
    SF_SENDTO,
    SF_STARTMENU,
    SF_STARTUP,
    SF_TEMPLATES,
    SF_FAVORITES,
    SF_COMMON_STARTMENU,
    SF_COMMON_STARTUP,
    SF_COMMON_DESKTOPDIRECTORY,
    SF_APPDATA,
    SF_PRINTHOOD,
    SF_COMMON_FAVORITES,
    SF_INTERNET_CACHE,
    SF_COOKIES,
    SF_HISTORY,
    SF_COMMON_PROGRAMS,
    SF_ALTSTARTUP,
    SF_COMMON_APPDATA,
    SF_COMMON_DOCUMENTS,
    SF_INTERNET,
    SF_LOCAL_APPDATA,
    SF_MYPICTURES,
    SF_PROGRAM_FILES,
    SF_SYSTEM,
    SF_PROGRAM_FILES_COMMON,
    SF_WINDOWS,
    SF_PROGRAM_FILESX86,
    SF_PROGRAM_FILES_COMMONX86,
    SF_SYSTEMX86,
    SF_MY_MUSIC,
    SF_MY_VIDEOS,
    SF_LIBRARIES,
    SF_LIBRARY_DOCUMENTS,
    SF_LIBRARY_PICTURES,
    SF_LIBRARY_MUSIC,
    SF_LIBRARY_VIDEOS,
    SF_LIBRARY_PUBLIC,
    SF_PROFILE,
    SF_HOME_GROUP,
    SF_LINKS,
    SF_DOWNLOADS,
    SF_UNKNOWN,
    SF_INVALID
};

struct TShellFolderInfo {
    TZubShellFolder fFolder;
    std::wstring_view fName;
    /// -1 for no folder; 0 where the known-folder id is used.
    int fCsidl;
    const GUID* fKnownFolder;
};

/// Every value in enumeration order, SF_UNKNOWN and SF_INVALID included.
std::span<const TShellFolderInfo> ShellFolderTable() noexcept;
/// The file-system path; '' for folders without one. The x86 folders fall back to their plain forms.
std::wstring GetSpecialFolderPath(TZubShellFolder pFolder);
/// A path that starts with a special folder's path, ending at a delimiter or the end, gets the marker in its place
/// (the longest such folder wins); any other path is unchanged. Case is ignored.
std::wstring NormalizeSpecialFolder(std::wstring_view pPath);
/// Every marker replaced by its folder's current path.
std::wstring ExpandSpecialFolder(std::wstring_view pPath);

} // namespace zub
