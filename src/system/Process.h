// Starting other programs through the shell, and the account that runs a process.
#pragma once

#include <string>
#include <string_view>

namespace zub {

class TProcess {
public:
    /// Starts pFileName with pParameters in pExecutingPath through the shell with the verb pOperation (the default
    /// action when empty; "runas" asks for elevation), hidden when pHideWindow; a folder opens in Explorer. With
    /// pWait it returns when the program has ended, keeping a main-thread caller's windows alive meanwhile. True
    /// when the start succeeded. A ".ps1" script (with case) runs through PowerShell.
    static bool Start(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                      std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation);
    /// The account name and domain of the user of the process's token; 0, or the Windows error code of the step that
    /// failed (both outputs then empty).
    static unsigned long GetUserAndDomain(HANDLE pHandle, std::wstring& pUserName, std::wstring& pDomain);
};

} // namespace zub
