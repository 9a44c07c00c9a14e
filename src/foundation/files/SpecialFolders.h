// The folders of the user and the program: special folders by their shell id, the temporary folder and the
// product folders under them.
#pragma once

#include <string>
#include <string_view>

// windows.h would rename TProgramFolders::GetTempPath; the system call is GetTempPathW by its full name.
#undef GetTempPath

namespace zub {

class TProgramFolders {
public:
    /// The path of a special folder (a CSIDL value); '' when it has none.
    static std::wstring GetSpecialFolderPath(int pCsidl);
    static std::wstring GetDesktopFolder() { return GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY); }
    static std::wstring GetDocumentsFolder() { return GetSpecialFolderPath(CSIDL_PERSONAL); }
    /// The user's temporary folder with long names and a trailing "\"; '' when the system gives none.
    static std::wstring GetTempPath();
    /// The application-data folder (all users' with pAllUserPath) + the maker's name + "\" + pAppName (the program's
    /// title when '') + "\"; created with pForceDirectory.
    static std::wstring GetAppDataPath(std::wstring_view pAppName, bool pAllUserPath, bool pForceDirectory);
    /// The user's folder for this program, created; worked out on the first call and kept.
    static std::wstring GetAppDataPath();
    /// pFileName in pFilePath when nothing of that name exists there, else a free name with a number in parentheses.
    /// Raises EInvalidPathException when no free name can be formed.
    static std::wstring GetUniqueFileName(std::wstring_view pFileName, std::wstring_view pFilePath);
    static std::wstring GetUniqueFileName(std::wstring_view pFullFileName);
    /// The folder of the running program, without "\".
    static std::wstring GetExecutingModuleDir();
    /// A name in the temporary folder, "zub_" + thread id + tick count + a random number, with the extension ("txt"
    /// or ".txt"; none when empty). No file is created.
    static std::wstring GetTempFilename(std::wstring_view pFileExtension);
    /// The special folder + the maker's name + "\" + pAppName + "\"; pAppName "APPLICATION.TITLE" stands for the
    /// program's name for messages. With pForceDirectories the folder is created. '' when the special folder has no
    /// path.
    static std::wstring GetProductPathForSpecialFolder(int pCsidl, std::wstring_view pAppName, bool pForceDirectories);
};

} // namespace zub
