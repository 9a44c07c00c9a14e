// The system's account look-ups (SID to name, name to SID), behind one narrow interface so that tests can count
// and answer them: a look-up may cross the network to a domain controller.
#pragma once

#include "platform/runtime/WinApi.h"

#include <string>
#include <vector>

namespace zub {

/// Any thread. Each call asks the system once and answers ERROR_SUCCESS or the system's error code.
class IAccountLookup {
public:
    virtual ~IAccountLookup() = default;
    /// The account name (without domain) of pSid, asked of pSystemName, or of this computer when it is empty.
    virtual DWORD LookupSid(PSID pSid, const std::wstring& pSystemName, std::wstring& pName) = 0;
    /// The SID and the domain of an account name, asked of this computer.
    virtual DWORD LookupName(const std::wstring& pAccountName, std::vector<BYTE>& pSid, std::wstring& pDomain,
                             SID_NAME_USE& pUse) = 0;
};

/// The installed look-up; the system's own until SetAccountLookup installs another.
IAccountLookup& AccountLookup();
/// Returns the previous one; nullptr restores the system's own.
IAccountLookup* SetAccountLookup(IAccountLookup* pLookup) noexcept;

} // namespace zub
