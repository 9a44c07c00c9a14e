// The test mail client (mail_client.dll beside the test programs) as the test prefix's mail client: Simple MAPI
// hands it each mail, which it records in the file that ZUB_MAPI_RECORD names, answering with ZUB_MAPI_RESULT.
#pragma once

#include "platform/runtime/WinApi.h"

#include <string>

namespace zub {

/// Makes the client at pDllPath the system's default mail client.
inline void RegisterTestMailClient(const std::wstring& pDllPath)
{
    static constexpr wchar_t cClientName[] = L"ZubTestMailClient";
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Clients\\Mail", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(cClientName), sizeof cClientName);
    HKEY client = nullptr;
    RegCreateKeyExW(key, cClientName, 0, nullptr, 0, KEY_WRITE, nullptr, &client, nullptr);
    RegSetValueExW(client, L"DLLPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(pDllPath.c_str()),
                   static_cast<DWORD>((pDllPath.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(client);
    RegCloseKey(key);
}

} // namespace zub
