#include "support/ChildProgram.h"

#include "platform/runtime/Handle.h"

namespace zub {

DWORD RunChildProgram(const std::wstring& pProgram, const std::wstring& pArguments, DWORD pTimeoutMs)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring child(self);
    child = child.substr(0, child.find_last_of(L'\\') + 1) + pProgram;
    std::wstring command = L"\"" + child + L"\" " + pArguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return GetLastError() + 1000;
    const TKernelHandle thread(process.hThread), running(process.hProcess);
    WaitForSingleObject(running.Get(), pTimeoutMs);
    DWORD exitCode = 2;
    GetExitCodeProcess(running.Get(), &exitCode);
    return exitCode;
}

} // namespace zub
