#include "system/Process.h"

#include "foundation/messages/CommonMessageManager.h"
#include "foundation/process/Delay.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Handle.h"

#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cPowerShellArguments = L"-ExecutionPolicy Bypass -NonInteractive -NoProfile -File %s %s";
constexpr std::wstring_view cPowerShellCall =
    L"Filename was identified as PowerShell script. Calling %s with arguments \"%s\"";
constexpr std::wstring_view cNonZeroExitCode = L"ShellExecuteEx() call was succesfull, but exit code was: %d";

} // namespace

bool TProcess::Start(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                     std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)
{
    try {
        std::wstring file(pFileName), parameters(pParameters);
        // Only a script file, not any name that happens to end in "ps1", runs with the execution policy bypassed.
        if (RemoveEnclosingChar(file, L'"').ends_with(L".ps1")) {
            parameters = Format(cPowerShellArguments, EnsureEnclosingChar(file, L'"'), parameters);
            file = L"powershell.exe";
            TCommonMessageManager::WriteDebug(cPowerShellCall, {file, parameters});
        }
        const std::wstring verb(pOperation), folder(pExecutingPath);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = verb.empty() ? nullptr : verb.c_str();
        info.lpFile = file.c_str();
        info.lpParameters = parameters.c_str();
        info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
        info.nShow = pHideWindow ? SW_HIDE : SW_SHOWNORMAL;
        if (!ShellExecuteExW(&info))
            return false;
        // A folder or a document handed to a running program gives no process.
        const TKernelHandle process(info.hProcess);
        if (!process)
            return true;
        if (pWait) {
            while (WaitForSingleObject(process.Get(), 50) == WAIT_TIMEOUT)
                Delay(100, TProcessMessages::pmAllMessages);
        }
        DWORD exitCode = 0;
        if (GetExitCodeProcess(process.Get(), &exitCode) && exitCode != 0 && exitCode != STILL_ACTIVE)
            TCommonMessageManager::WriteDebug(cNonZeroExitCode, {exitCode});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

unsigned long TProcess::GetUserAndDomain(HANDLE pHandle, std::wstring& pUserName, std::wstring& pDomain)
{
    pUserName.clear();
    pDomain.clear();
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(pHandle, TOKEN_QUERY, &rawToken))
        return GetLastError();
    const TKernelHandle token(rawToken);
    std::vector<std::byte> user(65536);
    DWORD needed = 0;
    while (!GetTokenInformation(token.Get(), TokenUser, user.data(), static_cast<DWORD>(user.size()), &needed)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || needed <= user.size())
            return error;
        user.resize(needed);
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    std::wstring name(256, L'\0'), domain(256, L'\0');
    for (;;) {
        DWORD nameLength = static_cast<DWORD>(name.size()), domainLength = static_cast<DWORD>(domain.size());
        SID_NAME_USE use{};
        if (LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &use)) {
            pUserName = name.c_str();
            pDomain = domain.c_str();
            return 0;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
            return error;
        name.resize(std::max<size_t>(name.size(), nameLength));
        domain.resize(std::max<size_t>(domain.size(), domainLength));
    }
}

} // namespace zub
