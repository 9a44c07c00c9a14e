#include "support/HostCommand.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

// A host shell runs the program with a host search path (the program inherits Wine's environment, whose PATH is
// Windows') and a time limit ($0, seconds). Wine gives no handle for a host process and a pipe of ours ends before
// the process writes, so output and exit code travel through two files ($1 and $1.done); the second appears last.
constexpr wchar_t cHostShell[] = L"/bin/sh";
constexpr wchar_t cShellScript[] =
    L"out=$1; shift; PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin; "
    L"timeout -k 5 \"$0\" \"$@\" >\"$out\" 2>&1; echo $? >\"$out.part\"; mv \"$out.part\" \"$out.done\"";

std::wstring Quoted(const std::wstring& pArgument)
{
    // Wine splits the command line by the rules of CommandLineToArgvW.
    std::wstring result = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : pArgument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

std::string ReadWholeFile(const std::wstring& pPath)
{
    TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        EOSError::RaiseLast(L"CreateFileW " + pPath);
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        content.append(buffer, read);
    return content;
}

std::wstring HostPathOf(const std::wstring& pWindowsPath)
{
    using TGetUnixName = LPSTR(CDECL*)(LPCWSTR);
    const auto getUnixName =
        reinterpret_cast<TGetUnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!getUnixName)
        throw EOSError(ERROR_NOT_SUPPORTED, L"host paths exist only under Wine");
    LPSTR name = getUnixName(pWindowsPath.c_str());
    if (!name)
        throw EOSError(ERROR_PATH_NOT_FOUND, L"wine_get_unix_file_name " + pWindowsPath);
    std::wstring result = FromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

} // namespace

std::wstring HostPathOfWindowsPath(const std::wstring& pWindowsPath)
{
    return HostPathOf(pWindowsPath);
}

std::wstring WindowsPathOfHostPath(const std::wstring& pHostPath)
{
    using TGetDosName = LPWSTR(CDECL*)(LPCSTR);
    const auto getDosName =
        reinterpret_cast<TGetDosName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
    if (!getDosName)
        throw EOSError(ERROR_NOT_SUPPORTED, L"host paths exist only under Wine");
    LPWSTR name = getDosName(ToUtf8(pHostPath).c_str());
    if (!name)
        throw EOSError(ERROR_PATH_NOT_FOUND, L"wine_get_dos_file_name");
    std::wstring result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

THostResult RunOnHost(const std::vector<std::wstring>& pArguments, DWORD pTimeoutMilliseconds)
{
    if (pArguments.empty())
        throw EOSError(ERROR_INVALID_PARAMETER, L"RunOnHost needs a program");
    wchar_t temporary[MAX_PATH];
    wchar_t output[MAX_PATH];
    EOSError::Check(GetTempPathW(MAX_PATH, temporary) > 0, L"GetTempPathW");
    EOSError::Check(GetTempFileNameW(temporary, L"zho", 0, output) != 0, L"GetTempFileNameW");
    const std::wstring outputPath = output;
    const std::wstring donePath = outputPath + L".done";
    const TScopeGuard removeFiles([&] {
        DeleteFileW(outputPath.c_str());
        DeleteFileW(donePath.c_str());
    });

    const DWORD seconds = (pTimeoutMilliseconds + 999) / 1000;
    std::wstring commandLine = Quoted(cHostShell) + L" -c " + Quoted(cShellScript) + L" " + std::to_wstring(seconds) +
                               L" " + Quoted(HostPathOf(outputPath));
    for (const auto& argument : pArguments)
        commandLine += L" " + Quoted(argument);
    const std::wstring shell = WindowsPathOfHostPath(cHostShell);
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    EOSError::Check(CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                   nullptr, nullptr, &startup, &process),
                    L"CreateProcessW " + pArguments.front());
    TKernelHandle processHandle(process.hProcess);
    TKernelHandle threadHandle(process.hThread);

    // The shell's own limit ends the program first; the extra seconds cover its kill grace and the shell.
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG{seconds} * 1000 + 10000;
    while (GetFileAttributesW(donePath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > deadline)
            throw EOSError(WAIT_TIMEOUT, L"host program " + pArguments.front());
        Sleep(20);
    }
    THostResult result{};
    result.ExitCode = static_cast<DWORD>(std::strtoul(ReadWholeFile(donePath).c_str(), nullptr, 10));
    result.Output = ReadWholeFile(outputPath);
    if (result.ExitCode == 124)
        throw EOSError(WAIT_TIMEOUT, L"host program " + pArguments.front());
    return result;
}

} // namespace zub
