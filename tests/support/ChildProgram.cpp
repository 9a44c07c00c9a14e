#include "support/ChildProgram.h"

#include "platform/runtime/Handle.h"

#include <cstdio>

namespace zub {

namespace {

/// Wine now and then ends a program before it has run: status 1 within some 30 ms of its start. The test programs
/// are started once more for that by the script that runs them; the children they start need the same, as no child
/// gets from its start to its end in less than about 100 ms.
constexpr ULONGLONG cNotStartedMs = 80;

} // namespace

DWORD RunChildProgram(const std::wstring& pProgram, const std::wstring& pArguments, DWORD pTimeoutMs)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring child(self);
    child = child.substr(0, child.find_last_of(L'\\') + 1) + pProgram;
    DWORD exitCode = 2;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring command = L"\"" + child + L"\" " + pArguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        const ULONGLONG started = GetTickCount64();
        if (!CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &process))
            return GetLastError() + 1000;
        const TKernelHandle thread(process.hThread), running(process.hProcess);
        if (WaitForSingleObject(running.Get(), pTimeoutMs) == WAIT_TIMEOUT) {
            // A child that hangs is not left behind to hold what the next test uses.
            TerminateProcess(running.Get(), STILL_ACTIVE);
            WaitForSingleObject(running.Get(), 5000);
            return STILL_ACTIVE;
        }
        GetExitCodeProcess(running.Get(), &exitCode);
        if (exitCode != 1 || GetTickCount64() - started >= cNotStartedMs)
            break;
        std::fprintf(stderr, "%ls ended with status 1 after %llu ms, before it ran; once more\n", pProgram.c_str(),
                     GetTickCount64() - started);
    }
    return exitCode;
}

} // namespace zub
