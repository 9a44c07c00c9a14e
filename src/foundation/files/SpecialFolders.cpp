#include "foundation/files/SpecialFolders.h"

#include "foundation/core/CallStackTexts.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"

namespace zub {

namespace {

constexpr std::wstring_view cMakerFolder = L"ZUB Software";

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
    std::wstring longPath(32767, L'\0');
    const DWORD length = GetLongPathNameW(path, longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length > 0 && length < longPath.size())
        longPath.resize(length);
    else
        longPath = path;
    return TPath::IncludeTrailingPathDelimiter(longPath);
}

std::wstring TProgramFolders::GetProductPathForSpecialFolder(int pCsidl, std::wstring_view pAppName,
                                                             bool pForceDirectories)
{
    const std::wstring folder = GetSpecialFolderPath(pCsidl);
    if (folder.empty())
        return {};
    const std::wstring name =
        pAppName == L"APPLICATION.TITLE" ? TCallStackTexts::GetApplicationName() : std::wstring(pAppName);
    const std::wstring path =
        TPath::IncludeTrailingPathDelimiter(TPath::Combine(folder, std::wstring(cMakerFolder) + L"\\" + name));
    if (pForceDirectories)
        ForceDirectoriesLong(path);
    return path;
}

} // namespace zub
