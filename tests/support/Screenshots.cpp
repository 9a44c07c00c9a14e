/*
 * Builds the full path at which a test saves a picture. A host folder from the environment is
 * turned into a DOS path through Wine's own kernel32 export; the current directory serves whenever
 * that gives no path, as on Windows itself, where the export does not exist.
 */
#include "support/Screenshots.h"

#include "platform/runtime/WinApi.h"

namespace zub {

std::wstring ScreenshotPath(const wchar_t* pName)
{
    wchar_t folder[MAX_PATH]{};
    if (GetEnvironmentVariableW(L"ZUB_SCREENSHOTS", folder, MAX_PATH) > 0 && folder[0] == L'/') {
        using TDosName = wchar_t*(CDECL*)(const char*);
        const auto toDos =
            reinterpret_cast<TDosName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
        char host[MAX_PATH]{};
        WideCharToMultiByte(CP_UTF8, 0, folder, -1, host, MAX_PATH, nullptr, nullptr);
        if (wchar_t* dos = toDos ? toDos(host) : nullptr) {
            std::wstring path = std::wstring(dos) + L"\\" + pName;
            // The string came from the process heap, so it is freed here, after path has taken its
            // copy.
            HeapFree(GetProcessHeap(), 0, dos);
            return path;
        }
    }
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder) + L"\\" + pName;
}

std::wstring ScreenshotPathAtSystemDpi(const wchar_t* pStem)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ScreenshotPath((std::wstring(pStem) + L"-" + std::to_wstring(dpi) + L".png").c_str());
}

} // namespace zub
