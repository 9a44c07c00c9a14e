#include "foundation/files/FileVersion.h"

#include "foundation/core/System.h"
#include "foundation/text/Path.h"

namespace zub {

namespace {

std::wstring VersionText(std::wstring_view pPath, bool pProduct)
{
    const std::wstring path = TPath::GetUnicodeAPICallPath(pPath);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<std::byte> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return {};
    const DWORD high = pProduct ? info->dwProductVersionMS : info->dwFileVersionMS;
    const DWORD low = pProduct ? info->dwProductVersionLS : info->dwFileVersionLS;
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." + std::to_wstring(HIWORD(low)) +
           L"." + std::to_wstring(LOWORD(low));
}

} // namespace

std::wstring GetFileVersionText(std::wstring_view pPath)
{
    return VersionText(pPath, false);
}

std::wstring GetProductVersionText(std::wstring_view pPath)
{
    return VersionText(pPath, true);
}

std::wstring GetProgramFileVersion()
{
    static const std::wstring version = GetFileVersionText(TSystem::GetExecutingFile());
    return version;
}

std::wstring GetProgramProductVersion()
{
    static const std::wstring version = GetProductVersionText(TSystem::GetExecutingFile());
    return version;
}

} // namespace zub
