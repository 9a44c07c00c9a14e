// The account that runs this process: its domain, whether it belongs to the administrators, and whether user account
// control applies to it.
#pragma once

#include <string>

namespace zub {

/// Any thread; failures give False or ''.
class TSystemAccount {
public:
    /// The domain of the account that runs this process; both names give the same.
    static std::wstring GetUserDomainName();
    static std::wstring GetDomainName() { return GetUserDomainName(); }
    /// Windows Vista or later with the machine's EnableLUA policy on.
    static bool IsUACActivated();
    /// The thread's token (else the process's) holds the Administrators group, also as deny-only group: so under
    /// user account control this does not mean "elevated".
    static bool IsLocalAdmin();
};

} // namespace zub
