// A scratch folder inside the test prefix for the file tests, and the host's view of it: links made and results
// checked from the Linux side.
#pragma once

#include "foundation/core/Exceptions.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace zub {

/// The host path of a Windows path of this prefix.
inline std::string HostPath(const std::wstring& pWindowsPath)
{
    using TGetUnixName = LPSTR(CDECL*)(LPCWSTR);
    const auto getUnixName =
        reinterpret_cast<TGetUnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!getUnixName)
        return {};
    LPSTR name = getUnixName(pWindowsPath.c_str());
    if (!name)
        return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

/// Runs a host command; its output as UTF-8.
inline std::string Host(std::initializer_list<std::string> pArguments)
{
    std::vector<std::wstring> arguments;
    for (const std::string& argument : pArguments)
        arguments.push_back(FromUtf8(argument));
    return RunOnHost(arguments).Output;
}

/// A Unix symbolic link at pLink to pTarget, made from the host: what Windows shows as a folder link.
inline void MakeHostLink(const std::wstring& pTarget, const std::wstring& pLink)
{
    Host({"/bin/ln", "-s", HostPath(pTarget),
          HostPath(TPath::ExtractDirectory(pLink)) + "/" + ToUtf8(TPath::ExtractFileName(pLink))});
}

/// A fresh folder under the prefix's temporary folder (never on Z:), removed with its contents afterwards. Links
/// inside it are removed as links.
class TFileScratch {
public:
    TFileScratch()
    {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, base);
        static std::atomic<unsigned> counter{0};
        // Process numbers come back soon, and a test that was ended leaves its folder behind: a name already
        // taken is passed over, so the folder is always new and empty.
        do
            fPath = std::wstring(base) + L"files-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++counter);
        while (GetFileAttributesW(fPath.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (fPath.size() < 3 || fPath[0] == L'Z' || fPath[0] == L'z')
            throw std::runtime_error("the temporary folder must lie in the prefix");
        ForceDirectoriesLong(fPath);
    }
    TFileScratch(const TFileScratch&) = delete;
    TFileScratch& operator=(const TFileScratch&) = delete;
    ~TFileScratch()
    {
        // A folder link that the system cannot remove as a link stays behind; the host removes it, never entering
        // it (rm does not follow links), and only inside the prefix's temporary folder.
        if (DeleteDirectoryTree(fPath, true) != 0) {
            const std::string host = HostPath(fPath);
            if (host.find("/Temp/files-") != std::string::npos)
                Host({"/bin/rm", "-rf", host});
        }
    }

    const std::wstring& Path() const noexcept { return fPath; }
    std::wstring operator/(std::wstring_view pName) const { return fPath + L"\\" + std::wstring(pName); }

private:
    std::wstring fPath;
};

inline void Touch(const std::wstring& pPath, std::wstring_view pText = L"x")
{
    ASSERT_EQ(WriteTextFile(pPath, pText, false), 0u) << ToUtf8(pPath);
}

} // namespace zub
