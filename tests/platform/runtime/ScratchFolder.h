// A new empty folder under the temporary folder for one test, removed with its files afterwards.
#pragma once

#include <string>

namespace zub {

class TScratchFolder {
public:
    TScratchFolder()
    {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        // Process numbers come back soon, and a test that made folders of its own leaves its folder behind: a
        // name already taken is passed over, so the folder is always new and empty.
        static int counter = 0;
        do
            fPath = std::wstring(temp) + L"zub-text-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++counter);
        while (!CreateDirectoryW(fPath.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    ~TScratchFolder()
    {
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW((fPath + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") {
                    SetFileAttributesW((fPath + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW((fPath + L"\\" + name).c_str());
                }
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        RemoveDirectoryW(fPath.c_str());
    }
    const std::wstring& Path() const noexcept { return fPath; }
    std::wstring File(std::wstring_view pName) const { return fPath + L"\\" + std::wstring(pName); }

private:
    std::wstring fPath;
};

} // namespace zub
