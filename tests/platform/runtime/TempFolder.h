// A fresh folder in the test prefix's temporary folder, removed with everything in it at the end of the test.
#pragma once

#include "platform/runtime/Stream.h"

#include <string>

namespace zub {

// Owns one folder from construction to destruction. Anything that keeps a file in it open must be
// gone first, or the removal fails without a report.
class TTempFolder {
public:
    TTempFolder()
    {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, base);
        // Shared by all objects in the process, so two folders alive at once get different names.
        static std::atomic<unsigned> counter{0};
        fPath = std::wstring(base) + L"runtime-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        CreateDirectoryW(fPath.c_str(), nullptr);
    }
    // A copy would remove the same folder a second time.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    // The extended form lets the removal reach files below paths longer than MAX_PATH.
    ~TTempFolder() { Remove(ExtendedLengthPath(fPath)); }

    const std::wstring& Path() const noexcept { return fPath; }
    std::wstring operator/(std::wstring_view pName) const { return fPath + L"\\" + std::wstring(pName); }

private:
    std::wstring fPath;

    // Works depth first, because RemoveDirectoryW only accepts an empty folder.
    static void Remove(const std::wstring& pFolder)
    {
        WIN32_FIND_DATAW data;
        TFindHandle find(FindFirstFileW((pFolder + L"\\*").c_str(), &data));
        if (find) {
            do {
                const std::wstring name = data.cFileName;
                // Following these two entries would recurse into the folder itself or its parent.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = pFolder + L"\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path);
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(find.Get(), &data));
        }
        // The open search handle would keep the folder from going away.
        find.Reset();
        RemoveDirectoryW(pFolder.c_str());
    }
};

} // namespace zub
