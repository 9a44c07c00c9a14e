/*
 * Ties each shell folder to its current path and to the marker that stands for it in stored text.
 * One constant table drives everything: lookups index it by enumeration value, and expansion walks
 * it from top to bottom. Normalizing works on a list of paths derived from that table on first use
 * and kept until the process ends, while expanding asks the shell again on each call. A folder
 * moved during the run is therefore seen by expansion but not by normalizing.
 */
#include "foundation/files/ShellFolders.h"

#include "foundation/text/Path.h"
#include "platform/runtime/TextCase.h"

#include <mutex>
#include <vector>

namespace zub {

namespace {

// The known-folder ids of the folders that have no CSIDL.
constexpr GUID cDesktop = {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
constexpr GUID cLibraries = {0x1B3EA5DC, 0xB587, 0x4786, {0xB4, 0xEF, 0xBD, 0x1D, 0xC3, 0x32, 0xAE, 0xAE}};
constexpr GUID cDocumentsLibrary = {0x7B0DB17D, 0x9CD2, 0x4A93, {0x97, 0x33, 0x46, 0xCC, 0x89, 0x02, 0x2E, 0x7C}};
constexpr GUID cPicturesLibrary = {0xA990AE9F, 0xA03B, 0x4E80, {0x94, 0xBC, 0x99, 0x12, 0xD7, 0x50, 0x41, 0x04}};
constexpr GUID cMusicLibrary = {0x2112AB0A, 0xC86A, 0x4FFE, {0xA3, 0x68, 0x0D, 0xE9, 0x6E, 0x47, 0x01, 0x2E}};
constexpr GUID cVideosLibrary = {0x491E922F, 0x5643, 0x4AF4, {0xA7, 0xEB, 0x4E, 0x7A, 0x13, 0x8D, 0x81, 0x74}};
constexpr GUID cPublicLibraries = {0x48DAF80B, 0xE6CF, 0x4F4E, {0xB8, 0x00, 0x0E, 0x69, 0xD8, 0x4E, 0xE3, 0x84}};
constexpr GUID cProfile = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};
constexpr GUID cHomeGroup = {0x52528A6B, 0xB9E3, 0x4ADD, {0xB6, 0x0D, 0x58, 0x8C, 0x2D, 0xBA, 0x84, 0x2D}};
constexpr GUID cLinks = {0xBFB9D5E0, 0xC6A9, 0x404C, {0xB2, 0xB2, 0xAE, 0x6D, 0xB6, 0xAF, 0x49, 0x68}};
constexpr GUID cDownloads = {0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};

using enum TZubShellFolder;
// Rows must stay in enumeration order, because GetSpecialFolderPath uses the enumeration value as
// the index; a row out of place would shift every folder after it. The order also decides which
// name a shared path gets in FolderPaths. The names are the text between the percent signs of
// stored markers, so renaming one leaves paths already stored with it unexpanded.
constexpr TShellFolderInfo cTable[] = {
    {SF_FILESYSTEMFOLDER, L"SF_FILESYSTEMFOLDER", 0x11, nullptr},
    {SF_BITBUCKET, L"SF_BITBUCKET", 0x0A, nullptr},
    {SF_CONTROLS, L"SF_CONTROLS", 0x03, nullptr},
    {SF_DESKTOP, L"SF_DESKTOP", 0, &cDesktop},
    {SF_DESKTOPDIRECTORY, L"SF_DESKTOPDIRECTORY", 0x10, nullptr},
    {SF_DRIVES, L"SF_DRIVES", 0x11, nullptr},
    {SF_FONTS, L"SF_FONTS", 0x14, nullptr},
    {SF_NETHOOD, L"SF_NETHOOD", 0x13, nullptr},
    {SF_NETWORK, L"SF_NETWORK", 0x12, nullptr},
    {SF_PERSONAL, L"SF_PERSONAL", 0x05, nullptr},
    {SF_PRINTERS, L"SF_PRINTERS", 0x04, nullptr},
    {SF_PROGRAMS, L"SF_PROGRAMS", 0x02, nullptr},
    {SF_RECENT, L"SF_RECENT", 0x08, nullptr},
    {SF_SENDTO, L"SF_SENDTO", 0x09, nullptr},
    {SF_STARTMENU, L"SF_STARTMENU", 0x0B, nullptr},
    {SF_STARTUP, L"SF_STARTUP", 0x07, nullptr},
    {SF_TEMPLATES, L"SF_TEMPLATES", 0x15, nullptr},
    {SF_FAVORITES, L"SF_FAVORITES", 0x06, nullptr},
    {SF_COMMON_STARTMENU, L"SF_COMMON_STARTMENU", 0x16, nullptr},
    {SF_COMMON_STARTUP, L"SF_COMMON_STARTUP", 0x18, nullptr},
    {SF_COMMON_DESKTOPDIRECTORY, L"SF_COMMON_DESKTOPDIRECTORY", 0x19, nullptr},
    {SF_APPDATA, L"SF_APPDATA", 0x1A, nullptr},
    {SF_PRINTHOOD, L"SF_PRINTHOOD", 0x1B, nullptr},
    {SF_COMMON_FAVORITES, L"SF_COMMON_FAVORITES", 0x1F, nullptr},
    {SF_INTERNET_CACHE, L"SF_INTERNET_CACHE", 0x20, nullptr},
    {SF_COOKIES, L"SF_COOKIES", 0x21, nullptr},
    {SF_HISTORY, L"SF_HISTORY", 0x22, nullptr},
    {SF_COMMON_PROGRAMS, L"SF_COMMON_PROGRAMS", 0x17, nullptr},
    {SF_ALTSTARTUP, L"SF_ALTSTARTUP", 0x1D, nullptr},
    {SF_COMMON_APPDATA, L"SF_COMMON_APPDATA", 0x23, nullptr},
    {SF_COMMON_DOCUMENTS, L"SF_COMMON_DOCUMENTS", 0x2E, nullptr},
    {SF_INTERNET, L"SF_INTERNET", 0x01, nullptr},
    {SF_LOCAL_APPDATA, L"SF_LOCAL_APPDATA", 0x1C, nullptr},
    {SF_MYPICTURES, L"SF_MYPICTURES", 0x27, nullptr},
    {SF_PROGRAM_FILES, L"SF_PROGRAM_FILES", 0x26, nullptr},
    {SF_SYSTEM, L"SF_SYSTEM", 0x25, nullptr},
    {SF_PROGRAM_FILES_COMMON, L"SF_PROGRAM_FILES_COMMON", 0x2B, nullptr},
    {SF_WINDOWS, L"SF_WINDOWS", 0x24, nullptr},
    {SF_PROGRAM_FILESX86, L"SF_PROGRAM_FILESX86", 0x2A, nullptr},
    {SF_PROGRAM_FILES_COMMONX86, L"SF_PROGRAM_FILES_COMMONX86", 0x2C, nullptr},
    {SF_SYSTEMX86, L"SF_SYSTEMX86", 0x29, nullptr},
    {SF_MY_MUSIC, L"SF_MY_MUSIC", 0x0D, nullptr},
    {SF_MY_VIDEOS, L"SF_MY_VIDEOS", 0x0E, nullptr},
    {SF_LIBRARIES, L"SF_LIBRARIES", 0, &cLibraries},
    {SF_LIBRARY_DOCUMENTS, L"SF_LIBRARY_DOCUMENTS", 0, &cDocumentsLibrary},
    {SF_LIBRARY_PICTURES, L"SF_LIBRARY_PICTURES", 0, &cPicturesLibrary},
    {SF_LIBRARY_MUSIC, L"SF_LIBRARY_MUSIC", 0, &cMusicLibrary},
    {SF_LIBRARY_VIDEOS, L"SF_LIBRARY_VIDEOS", 0, &cVideosLibrary},
    {SF_LIBRARY_PUBLIC, L"SF_LIBRARY_PUBLIC", 0, &cPublicLibraries},
    {SF_PROFILE, L"SF_PROFILE", 0, &cProfile},
    {SF_HOME_GROUP, L"SF_HOME_GROUP", 0, &cHomeGroup},
    {SF_LINKS, L"SF_LINKS", 0, &cLinks},
    {SF_DOWNLOADS, L"SF_DOWNLOADS", 0, &cDownloads},
    {SF_UNKNOWN, L"SF_UNKNOWN", 0x11, nullptr},
    {SF_INVALID, L"SF_INVALID", -1, nullptr},
};

// The closing percent sign keeps names apart where one begins with another: "%SF_SYSTEM%" does not
// occur inside "%SF_SYSTEMX86%", so the markers can be replaced in any order.
std::wstring Marker(std::wstring_view pName)
{
    return L"%" + std::wstring(pName) + L"%";
}

/// The special-folder paths, longest first, each with the name of the last value that has it.
const std::vector<std::pair<std::wstring, std::wstring_view>>& FolderPaths()
{
    // Filled once, on the first call; initialisation of a local static is thread-safe, and later
    // calls only read the list. The names can be views because they point to the literals in
    // cTable.
    static const std::vector<std::pair<std::wstring, std::wstring_view>> paths = [] {
        std::vector<std::pair<std::wstring, std::wstring_view>> result;
        for (const TShellFolderInfo& info : cTable) {
            // Without its trailing delimiter, a path ends exactly where NormalizeSpecialFolder
            // looks for the delimiter that closes the component.
            const std::wstring path = TPath::ExcludeTrailingPathDelimiter(GetSpecialFolderPath(info.fFolder));
            // An empty path would count as the beginning of any text, so folders without a path
            // stay out of the list.
            if (path.empty())
                continue;
            // Each path is listed once, whatever its case. Where SF_DESKTOP and
            // SF_DESKTOPDIRECTORY give the same path, for instance, the entry made for the first
            // is renamed to the second, which comes later in the table.
            const auto same =
                std::ranges::find_if(result, [&](const auto& pEntry) { return SameText(pEntry.first, path); });
            if (same != result.end())
                same->second = info.fName;
            else
                result.emplace_back(path, info.fName);
        }
        // NormalizeSpecialFolder takes the first match, so deeper folders must come first:
        // C:\Users\Bob\AppData\Roaming has to be tried before C:\Users\Bob, or the shorter one
        // would win.
        std::ranges::stable_sort(
            result, [](const auto& pLeft, const auto& pRight) { return pLeft.first.size() > pRight.first.size(); });
        return result;
    }();
    return paths;
}

std::wstring ReplaceAllText(std::wstring pText, std::wstring_view pFrom, std::wstring_view pTo)
{
    // The search goes on behind the inserted text, so a replacement that itself holds pFrom cannot
    // cause an endless loop. With a ten-character marker at 0 and a four-character path, the next
    // search starts at 4.
    for (size_t at = FindText(pText, pFrom); at != std::wstring::npos; at = FindText(pText, pFrom, at + pTo.size()))
        pText.replace(at, pFrom.size(), pTo);
    return pText;
}

} // namespace

std::span<const TShellFolderInfo> ShellFolderTable() noexcept
{
    // The table has static storage, so the span stays valid for the whole run.
    return cTable;
}

std::wstring GetSpecialFolderPath(TZubShellFolder pFolder)
{
    // pFolder must be one of the declared values, since it is used as an index as it stands.
    const TShellFolderInfo& info = cTable[static_cast<size_t>(pFolder)];
    // These stand for shell objects, not for folders of the file system.
    if (pFolder == SF_FILESYSTEMFOLDER || pFolder == SF_UNKNOWN || pFolder == SF_INVALID || info.fCsidl < 0)
        return {};
    std::wstring path;
    if (info.fKnownFolder) {
        wchar_t* known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(*info.fKnownFolder, 0, nullptr, &known)) && known)
            path = known;
        // The shell allocates this string and the caller has to free it, also after a failed call;
        // a null pointer is accepted here.
        CoTaskMemFree(known);
    } else {
        // SHGetFolderPathW is given no buffer size and expects room for MAX_PATH characters.
        wchar_t buffer[MAX_PATH]{};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, info.fCsidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
            path = buffer;
    }
    // Reached with an empty path when the shell call failed. The plain folders have no fallback of
    // their own, so the recursion ends after one step.
    if (path.empty()) {
        if (pFolder == SF_PROGRAM_FILESX86)
            return GetSpecialFolderPath(SF_PROGRAM_FILES);
        if (pFolder == SF_PROGRAM_FILES_COMMONX86)
            return GetSpecialFolderPath(SF_PROGRAM_FILES_COMMON);
        if (pFolder == SF_SYSTEMX86)
            return GetSpecialFolderPath(SF_SYSTEM);
    }
    return path;
}

std::wstring NormalizeSpecialFolder(std::wstring_view pPath)
{
    if (pPath.empty())
        return {};
    for (const auto& [path, name] : FolderPaths()) {
        // Only the leading folder, and only as a whole component: C:\Users\Bob2 is not in C:\Users\Bob.
        if (!StartsText(pPath, path))
            continue;
        if (pPath.size() > path.size() && !TPath::IsDelimiter(pPath[path.size()]))
            continue;
        // The rest is taken from the delimiter on, so the marker is followed by the same "\" or
        // "/" as before. A path equal to the folder becomes the marker alone.
        return Marker(name) + std::wstring(pPath.substr(path.size()));
    }
    return std::wstring(pPath);
}

std::wstring ExpandSpecialFolder(std::wstring_view pPath)
{
    std::wstring result(pPath);
    // Without a percent sign there can be no marker, and the walk through the table is spared.
    if (result.empty() || result.find(L'%') == std::wstring::npos)
        return result;
    for (const TShellFolderInfo& info : cTable) {
        const std::wstring marker = Marker(info.fName);
        // The shell is asked for a path only when the marker occurs, which keeps the loop cheap
        // for texts with one marker. A folder without a path puts empty text in the marker's
        // place.
        if (FindText(result, marker) != std::wstring::npos)
            result = ReplaceAllText(std::move(result), marker, GetSpecialFolderPath(info.fFolder));
    }
    return result;
}

} // namespace zub
