// The network management and connection services of the system as the program uses them: domain membership, the
// domain controller of the own domain, whether a server is a Windows server, and network drive connections.
#pragma once

#include "platform/runtime/WinApi.h"

#include <lm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The system's join status codes 0 to 3, in their order.
enum class TNetSetupJoinStatus : uint8_t {
    jsNetSetupUnknownStatus,
    jsNetSetupUnjoined,
    jsNetSetupWorkgroupName,
    jsNetSetupDomainName
};

struct TNetJoinInformation {
    std::wstring DomainOrWorkgroupName;
    TNetSetupJoinStatus JoinStatus = TNetSetupJoinStatus::jsNetSetupUnknownStatus;
};

/// The record layouts of the server and share facts, as the system declares them.
using TServerInfo101 = SERVER_INFO_101;
using TShareInfo2 = SHARE_INFO_2;

/// Any thread. Every call goes through the installed network services (NetworkShares()).
class TNetwork {
public:
    /// '' = the local computer. A failed query raises EOSError for its status.
    static TNetJoinInformation GetJoinInformation(std::wstring_view pComputername);
    /// jsNetSetupUnknownStatus, with the error in the message channel, when the query fails.
    static TNetSetupJoinStatus GetJoinStatus(std::wstring_view pComputername);
    static bool IsPartOfDomain(std::wstring_view pComputername);
    /// The domain's name for a domain member, else ''; '' also when the query fails.
    static std::wstring GetMachineDomainName(std::wstring_view pComputername);
    /// The controller of the domain pSystem; '' = the own domain, whose answer (failure included) is asked once per
    /// process. Never raises.
    static std::wstring GetDomainController(std::wstring_view pSystem);
    /// A Windows server (also a domain controller with a Unix type), not a Samba 3 one. Raises EInvalidArgumentValue
    /// for an empty name and EOSError when the server cannot be asked.
    static bool IsWindowsServer(std::wstring_view pServerName);

    /// The system's result code, 0 on success. Trailing path delimiters of both names are dropped.
    static uint32_t ConnectToNetworkResource(std::wstring_view pResourceName, std::wstring_view pUserName,
                                             std::wstring_view pPassword, std::wstring_view pLocalMapping,
                                             uint32_t pAddtionalFlags);
    /// Cancels the connection again every 500 ms, serving messages meanwhile, until the system answers 2250 (not
    /// connected) or 5 s have passed; the last answer, so a good disconnection returns 2250.
    static uint32_t DisconnectNetworkResource(std::wstring_view pResourceName, bool pForce);
    /// Reconnects the user's remembered network drive pDriveLetter: 0 when it is connected, 85 when a local drive has
    /// the letter, 67 when nothing is remembered, else the connection's result.
    static uint32_t RefreshNetworkDriveMapping(wchar_t pDriveLetter, bool pInteractive);
    /// For an administrator on Windows 8 and later, where the elevated session does not see the user's mapped drives:
    /// reconnects every remembered drive, not interactive.
    static void RefreshNetworkDriveMappings();

    /// Whether the user is an administrator, as the account services tell; start-up installs it. Without one the
    /// user counts as none, so nothing is reconnected. Returns the previous test.
    using TAdministratorTest = bool (*)();
    static TAdministratorTest SetAdministratorTest(TAdministratorTest pTest) noexcept;

    /// Forgets the kept domain controller of the own domain (for tests).
    static void ResetDomainController();
};

} // namespace zub
