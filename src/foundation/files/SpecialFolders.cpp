#include "foundation/files/SpecialFolders.h"

#include "foundation/core/CallStackTexts.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"

#include <atomic>
#include <random>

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

std::wstring TProgramFolders::GetTempFilename(std::wstring_view pFileExtension)
{
    // Two calls within one tick on one thread must still differ.
    static std::atomic<uint32_t> sequence{0};
    static const uint32_t seed = std::random_device()();
    const uint32_t random = seed ^ (sequence.fetch_add(1) * 2654435761u);
    std::wstring name = GetTempPath() + L"zub_" + std::to_wstring(GetCurrentThreadId()) +
                        std::to_wstring(GetTickCount64()) + std::to_wstring(random);
    if (!pFileExtension.empty() && !pFileExtension.starts_with(L'.'))
        name += L'.';
    return name + std::wstring(pFileExtension);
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
