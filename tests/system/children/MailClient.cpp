// A mail client for the mail tests, registered in the test prefix as the system's mail client: Simple MAPI hands
// it each mail, which it writes to the file named by ZUB_MAPI_RECORD, and it answers with the code in
// ZUB_MAPI_RESULT (0 when unset).
#include <windows.h>

#include <mapi.h>

#include <cstdlib>
#include <string>

namespace {

std::string Environment(const char* pName)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(pName, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string Text(const char* pText)
{
    return pText ? pText : "(null)";
}

} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage pMessage, FLAGS pFlags, ULONG)
{
    std::string record = "subject=" + Text(pMessage->lpszSubject) + "\n";
    for (ULONG i = 0; i < pMessage->nRecipCount; ++i)
        record += "to=" + Text(pMessage->lpRecips[i].lpszAddress) + "|" + Text(pMessage->lpRecips[i].lpszName) + "|" +
                  std::to_string(pMessage->lpRecips[i].ulRecipClass) + "\n";
    for (ULONG i = 0; i < pMessage->nFileCount; ++i)
        record += "file=" + Text(pMessage->lpFiles[i].lpszPathName) + "\n";
    record += "flags=" + std::to_string(pFlags) + "\n";
    record += "body=" + Text(pMessage->lpszNoteText);
    const std::string path = Environment("ZUB_MAPI_RECORD");
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        CloseHandle(file);
    }
    return static_cast<ULONG>(std::strtoul(Environment("ZUB_MAPI_RESULT").c_str(), nullptr, 10));
}
