#include "foundation/files/ZipUtils.h"

#include "foundation/files/Directories.h"
#include "foundation/text/Path.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/ZipFile.h"

#include <algorithm>

namespace zub {

std::wstring ExtractFileFromZip(std::wstring_view pZipFile, std::wstring_view pTargetFolder,
                                std::wstring_view pFileName, bool pWithPath)
{
    TZipFile unzipper{std::wstring(pZipFile), TZipOpenMode::zmRead};
    if (!LongPathDirectoryExists(pTargetFolder))
        ForceDirectoriesLong(pTargetFolder);
    const std::wstring targetFolder = TPath::IncludeTrailingPathDelimiter(pTargetFolder);
    for (const TZipEntry& entry : unzipper.Entries()) {
        if (entry.IsFolder())
            continue;
        // Some archivers store "\\" as separator: both end a folder part.
        const size_t slash = entry.Name.find_last_of(L"/\\");
        const std::wstring candidate = slash == std::wstring::npos ? entry.Name : entry.Name.substr(slash + 1);
        if (!SameText(candidate, pFileName))
            continue;
        // With the stored path the file lies below the target folder (a name that leaves it raises): the caller
        // gets the path that exists. Without it only the last part counts, which stays in the folder anyway.
        if (pWithPath)
            return unzipper.Extract(entry.Index, targetFolder, true);
        if (candidate.empty() || candidate == L"." || candidate == L".." || candidate.find(L':') != std::wstring::npos)
            continue;
        unzipper.ExtractToFile(entry.Index, targetFolder + candidate);
        return targetFolder + candidate;
    }
    return {};
}

int FindFileInZip(const TZipFile& pZipper, std::wstring_view pPath, bool pWithPath, bool pWithDrive)
{
    std::wstring name = pWithDrive  ? TPath::RemoveDriveIndicatorChar(pPath)
                        : pWithPath ? TPath::ExtractFullPathWithoutDrive(pPath)
                                    : TPath::ExtractFileName(pPath);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const auto index = pZipper.IndexOf(name, true);
    return index ? static_cast<int>(*index) : -1;
}

} // namespace zub
