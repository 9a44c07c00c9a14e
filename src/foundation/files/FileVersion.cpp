#include "foundation/files/FileVersion.h"

#include "foundation/core/System.h"
#include "foundation/text/Path.h"

namespace zub {

std::wstring GetFileVersionText(std::wstring_view pPath)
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
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

std::wstring GetProgramFileVersion()
{
    static const std::wstring version = GetFileVersionText(TSystem::GetExecutingFile());
    return version;
}

} // namespace zub
