/*
 * Builds paths for the user's and the program's folders from Windows calls, and picks names for
 * new files in them. The functions are static and stack up: a plain shell lookup gives the base
 * folder, and the product functions add the maker's name and the application's name below it. Only
 * the program's own application-data path and the seed and counter for temporary names are kept
 * between calls.
 */
#include "foundation/files/SpecialFolders.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/CallStackTexts.h"
#include "foundation/core/Maker.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"

#include <atomic>
#include <random>

namespace zub {

namespace {

constexpr std::wstring_view cUniqueNameFailed =
    L"Call of Windows API function shell32.PathMakeUniqueName() failed for path ";

// Files and folders share one name space within a folder, so either kind makes a name unusable.
bool NameIsTaken(const std::wstring& pPath)
{
    return FileExistsLong(pPath) || LongPathDirectoryExists(pPath);
}

} // namespace

std::wstring TProgramFolders::GetSpecialFolderPath(int pCsidl)
{
    wchar_t path[MAX_PATH]{};
    if (FAILED(SHGetFolderPathW(nullptr, pCsidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

std::wstring TProgramFolders::GetTempPath()
{
    wchar_t path[MAX_PATH + 1]{};
    if (GetTempPathW(MAX_PATH + 1, path) == 0)
        return {};
    // GetLongPathNameW returns the length on success, 0 on failure, and the size it needs when the
    // buffer is too small. Only a result between 0 and the buffer size is a real length; otherwise
    // the path stays as GetTempPathW gave it.
    std::wstring longPath(32767, L'\0');
    const DWORD length = GetLongPathNameW(path, longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length > 0 && length < longPath.size())
        longPath.resize(length);
    else
        longPath = path;
    return TPath::IncludeTrailingPathDelimiter(longPath);
}

std::wstring TProgramFolders::GetTempFilename(std::wstring_view pFileExtension)
{
    // Two calls within one tick on one thread must still differ.
    static std::atomic<uint32_t> sequence{0};
    static const uint32_t seed = std::random_device()();
    // Multiplying by an odd number modulo 2^32 maps different counters to different values, and
    // the XOR with the fixed seed keeps them different. The first call, with counter 0, yields the
    // seed itself.
    const uint32_t random = seed ^ (sequence.fetch_add(1) * 2654435761u);
    std::wstring name = GetTempPath() + L"zub_" + std::to_wstring(GetCurrentThreadId()) +
                        std::to_wstring(GetTickCount64()) + std::to_wstring(random);
    if (!pFileExtension.empty() && !pFileExtension.starts_with(L'.'))
        name += L'.';
    return name + std::wstring(pFileExtension);
}

std::wstring TProgramFolders::GetAppDataPath(std::wstring_view pAppName, bool pAllUserPath, bool pForceDirectory)
{
    const std::wstring folder =
        TPath::IncludeTrailingPathDelimiter(GetSpecialFolderPath(pAllUserPath ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA));
    // The title, not the file name: a renamed or copied executable still finds its settings.
    const std::wstring name = pAppName.empty() ? ApplicationTitle() : std::wstring(pAppName);
    std::wstring path = folder + std::wstring(cMakerName) + L"\\" + name + L"\\";
    if (pForceDirectory && !LongPathDirectoryExists(path))
        ForceDirectoriesLong(path);
    return path;
}

std::wstring TProgramFolders::GetAppDataPath()
{
    // The folder is created only while this value is first worked out. Later calls neither create
    // it again nor notice a changed title.
    static const std::wstring path = GetAppDataPath(L"", false, true);
    return path;
}

// Tries the wanted name, then the shell's proposal, then its own numbering. Nothing is created, so
// a second call may return the same name until the caller has made the file.
std::wstring TProgramFolders::GetUniqueFileName(std::wstring_view pFileName, std::wstring_view pFilePath)
{
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(pFilePath);
    const std::wstring name(pFileName);
    if (!NameIsTaken(folder + name))
        return folder + name;
    std::wstring unique(32767, L'\0');
    if (PathMakeUniqueName(unique.data(), static_cast<UINT>(unique.size()), nullptr, name.c_str(), folder.c_str())) {
        // The buffer is cut at the terminator the shell wrote; otherwise the path would carry
        // thousands of null characters.
        unique.resize(wcslen(unique.c_str()));
        // Some systems answer success and leave the buffer as it was: only a free name counts.
        if (!unique.empty() && !NameIsTaken(unique))
            return unique;
    }
    const std::wstring stem = TPath::ExtractFullPathWithoutExtension(name);
    const std::wstring extension = TPath::ExtractFileExt(name);
    // Numbering starts at 2, as the unnumbered file counts as the first: "report.txt" becomes
    // "report (2).txt", then "report (3).txt". After 9999 the search gives up and raises.
    for (int number = 2; number < 10000; ++number) {
        std::wstring candidate = folder;
        candidate.append(stem).append(L" (").append(std::to_wstring(number)).append(L")").append(extension);
        if (!NameIsTaken(candidate))
            return candidate;
    }
    throw EInvalidPathException(std::wstring(cUniqueNameFailed) + L"\"" + folder + name + L"\"");
}

std::wstring TProgramFolders::GetUniqueFileName(std::wstring_view pFullFileName)
{
    return GetUniqueFileName(TPath::ExtractFileName(pFullFileName), TPath::ExtractFilePath(pFullFileName));
}

std::wstring TProgramFolders::GetExecutingModuleDir()
{
    std::wstring module(32768, L'\0');
    // A null module means the program's executable, even when this code runs in a DLL. The
    // returned length excludes the terminator, so resizing leaves just the path.
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return TPath::ExtractFilePath(module);
}

std::wstring TProgramFolders::GetProductPathForSpecialFolder(int pCsidl, std::wstring_view pAppName,
                                                             bool pForceDirectories)
{
    const std::wstring folder = GetSpecialFolderPath(pCsidl);
    // Without this check the product path would be built on nothing and become relative to the
    // current directory.
    if (folder.empty())
        return {};
    const std::wstring name =
        pAppName == L"APPLICATION.TITLE" ? TCallStackTexts::GetApplicationName() : std::wstring(pAppName);
    std::wstring path =
        TPath::IncludeTrailingPathDelimiter(TPath::Combine(folder, std::wstring(cMakerName) + L"\\" + name));
    if (pForceDirectories)
        ForceDirectoriesLong(path);
    return path;
}

} // namespace zub
