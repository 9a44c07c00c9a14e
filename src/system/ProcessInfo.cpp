// What TProcess tells of running processes: names and IDs, handles, memory, account, elevation, and their end.
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"
#include "system/Process.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <mutex>
#include <vector>

namespace zub {

namespace {

constexpr DWORD cFullAccess = 0x1FFFFF;
constexpr DWORD cNoSuchProcess = ERROR_MOD_NOT_FOUND; // 126
constexpr DWORD cNotFound = 0xFFFFFFFF;

struct TProcessEntry {
    DWORD Id;
    std::wstring Name;
};

std::vector<TProcessEntry> Snapshot()
{
    std::vector<TProcessEntry> entries;
    const TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE)
        return entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        entries.push_back({entry.th32ProcessID, entry.szExeFile});
    return entries;
}

std::wstring FullPathOf(DWORD pProcessID)
{
    const TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pProcessID));
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = MAX_PATH * 4;
    return QueryFullProcessImageNameW(process.Get(), 0, path, &size) ? std::wstring(path, size) : std::wstring();
}

/// Every process ID; the buffer grows until the list fits.
bool ListProcessIds(std::vector<DWORD>& pIds)
{
    pIds.assign(1024, 0);
    for (;;) {
        DWORD bytes = 0;
        if (!EnumProcesses(pIds.data(), static_cast<DWORD>(pIds.size() * sizeof(DWORD)), &bytes))
            return false;
        if (bytes < pIds.size() * sizeof(DWORD)) {
            pIds.resize(bytes / sizeof(DWORD));
            return true;
        }
        pIds.assign(pIds.size() * 2, 0);
    }
}

TElevationType SystemElevationType(HANDLE pProcessHandle)
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(pProcessHandle, TOKEN_QUERY, &rawToken))
        return TElevationType::elUnknown;
    const TKernelHandle token(rawToken);
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof type, &size))
        return TElevationType::elUnknown;
    switch (type) {
    case TokenElevationTypeDefault:
        return TElevationType::elDefault;
    case TokenElevationTypeFull:
        return TElevationType::elFull;
    case TokenElevationTypeLimited:
        return TElevationType::elLimited;
    default:
        return TElevationType::elUnknown;
    }
}

TSlimLock gElevationLock;
TElevationTypeReader& ElevationReader()
{
    static TElevationTypeReader reader = SystemElevationType;
    return reader;
}

} // namespace

std::wstring TProcess::GetFileName(DWORD pProcessID)
{
    for (const TProcessEntry& entry : Snapshot())
        if (entry.Id == pProcessID) {
            const std::wstring full = FullPathOf(pProcessID);
            return TPath::ExtractFileName(full.empty() ? entry.Name : full);
        }
    return {};
}

DWORD TProcess::GetPID(std::wstring_view pProcessName)
{
    const bool withFolder = pProcessName.find(L'\\') != std::wstring_view::npos;
    for (const TProcessEntry& entry : Snapshot()) {
        const std::wstring name = withFolder ? FullPathOf(entry.Id) : entry.Name;
        if (SameText(name, pProcessName))
            return entry.Id;
    }
    return cNotFound;
}

bool TProcess::GetNameAndPIDList(TStringList& pResultList, std::wstring_view pProcessNameFilter)
{
    const std::vector<TProcessEntry> entries = Snapshot();
    if (entries.empty())
        return false;
    for (const TProcessEntry& entry : entries)
        pResultList.AddObject(entry.Name, entry.Id);
    if (pProcessNameFilter != L"*")
        for (int i = pResultList.Count() - 1; i >= 0; --i)
            if (!SameText(pResultList[i], pProcessNameFilter))
                pResultList.Delete(i);
    return true;
}

HANDLE TProcess::GetHandle(DWORD pProcessID, DWORD pAccessRights)
{
    return OpenProcess(pAccessRights, FALSE, pProcessID);
}

HANDLE TProcess::GetHandle(std::wstring_view pProcessName)
{
    const DWORD id = GetPID(pProcessName);
    return id == cNotFound ? nullptr : GetHandle(id, cFullAccess);
}

uint64_t TProcess::GetMemoryUsage(HANDLE pHandle)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(pHandle, &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

uint64_t TProcess::GetMemoryUsage(std::wstring_view pProcessName)
{
    const TKernelHandle process(GetHandle(pProcessName));
    return process ? GetMemoryUsage(process.Get()) : 0;
}

uint64_t TProcess::GetMemoryUsage()
{
    return GetMemoryUsage(GetCurrentProcess());
}

bool TProcess::IsRunning(HANDLE pProcessHandle)
{
    if (pProcessHandle == INVALID_HANDLE_VALUE || !pProcessHandle)
        return false;
    switch (WaitForSingleObject(pProcessHandle, 5)) {
    case WAIT_TIMEOUT:
        return true;
    case WAIT_OBJECT_0:
        // Ended, also when its exit code happens to be 259.
        return false;
    default:
        // A handle without the right to wait on it: the exit code is all there is.
        return GetExitCode(pProcessHandle) == STILL_ACTIVE;
    }
}

bool TProcess::IsRunning(std::wstring_view pProcessName)
{
    const TKernelHandle process(GetHandle(pProcessName));
    return IsRunning(process.Get());
}

bool TProcess::IsRunning(DWORD pProcessID)
{
    HANDLE process = OpenProcess(cFullAccess, FALSE, pProcessID);
    if (!process)
        process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pProcessID);
    const TKernelHandle owner(process);
    return IsRunning(process);
}

DWORD TProcess::GetUserAndDomain(std::wstring_view pProcessName, std::wstring& pUserName, std::wstring& pDomain)
{
    pUserName.clear();
    pDomain.clear();
    TPrivilege::GetDebugPrivilege();
    std::vector<DWORD> ids;
    if (!ListProcessIds(ids))
        return GetLastError();
    for (const DWORD id : ids) {
        const TKernelHandle process(OpenProcess(cFullAccess, FALSE, id));
        if (!process)
            continue;
        wchar_t path[MAX_PATH * 4] = {};
        DWORD size = MAX_PATH * 4;
        if (QueryFullProcessImageNameW(process.Get(), 0, path, &size) &&
            SameText(TPath::ExtractFileName(std::wstring_view(path, size)), pProcessName))
            return GetUserAndDomain(process.Get(), pUserName, pDomain);
    }
    return cNoSuchProcess;
}

DWORD TProcess::GetUserAndDomain(HANDLE pHandle, std::wstring& pUserName, std::wstring& pDomain)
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
            pUserName.assign(name.data(), nameLength);
            pDomain.assign(domain.data(), domainLength);
            return 0;
        }
        const DWORD error = GetLastError();
        // A buffer too small names the lengths it needs; one that asks for no more would loop for ever.
        if (error != ERROR_INSUFFICIENT_BUFFER || (nameLength <= name.size() && domainLength <= domain.size()))
            return error;
        name.resize(std::max<size_t>(name.size(), nameLength));
        domain.resize(std::max<size_t>(domain.size(), domainLength));
    }
}

DWORD TProcess::GetExitCode(HANDLE pHandle)
{
    DWORD code = 0;
    return GetExitCodeProcess(pHandle, &code) ? code : 0xFFFFFFFF;
}

DWORD TProcess::Terminate(HANDLE pHandle, bool pCloseHandle)
{
    if (pHandle == INVALID_HANDLE_VALUE || !pHandle)
        return ERROR_INVALID_HANDLE;
    DWORD result = ERROR_SUCCESS;
    if (!TerminateProcess(pHandle, 1) || WaitForSingleObject(pHandle, INFINITE) == WAIT_FAILED)
        result = GetLastError();
    if (pCloseHandle)
        CloseHandle(pHandle);
    return result;
}

DWORD TProcess::Terminate(DWORD pProcessID)
{
    const HANDLE process = OpenProcess(cFullAccess, FALSE, pProcessID);
    if (!process)
        return GetLastError();
    return Terminate(process, true);
}

DWORD TProcess::Terminate(int32_t pProcessID)
{
    if (pProcessID < 0)
        return ERROR_INVALID_PARAMETER;
    return Terminate(static_cast<DWORD>(pProcessID));
}

DWORD TProcess::Terminate(std::wstring_view pProcessName)
{
    const DWORD id = GetPID(pProcessName);
    return id == cNotFound ? cNoSuchProcess : Terminate(id);
}

TElevationType TProcess::GetElevationType(HANDLE pProcessHandle, bool pCloseHandle)
{
    TElevationTypeReader reader;
    {
        const std::lock_guard guard(gElevationLock);
        reader = ElevationReader();
    }
    const TElevationType result = reader(pProcessHandle);
    if (pCloseHandle)
        CloseHandle(pProcessHandle);
    return result;
}

void SetElevationTypeReader(TElevationTypeReader pReader)
{
    const std::lock_guard guard(gElevationLock);
    ElevationReader() = pReader ? std::move(pReader) : TElevationTypeReader(SystemElevationType);
}

bool TProcess::IsElevated(HANDLE pProcessHandle, bool pCloseHandle)
{
    return GetElevationType(pProcessHandle == INVALID_HANDLE_VALUE ? GetCurrentProcess() : pProcessHandle,
                            pCloseHandle && pProcessHandle != INVALID_HANDLE_VALUE) == TElevationType::elFull;
}

} // namespace zub
