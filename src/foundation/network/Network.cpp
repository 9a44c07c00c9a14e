#include "foundation/network/Network.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/core/System.h"
#include "foundation/drives/Drive.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/process/Delay.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <mutex>
#include <optional>
#include <utility>

namespace zub {

namespace {

constexpr std::wstring_view cEmptyServerName = L"This function cannot return a result for an empty server name";
constexpr std::wstring_view cServerQueryFailed = L"TNetwork.IsWindowsServer: NetServerGetInfo returned error: ";

constexpr DWORD cServerTypeNt = 0x8000;
constexpr DWORD cServerTypeDomainController = 0x8;
constexpr DWORD cServerTypeBackupController = 0x10;
constexpr DWORD cServerTypeUnix = 0x800;

constexpr DWORD cUpdateProfile = 1;      // CONNECT_UPDATE_PROFILE
constexpr DWORD cTemporary = 4;          // CONNECT_TEMPORARY
constexpr DWORD cInteractivePrompt = 28; // CONNECT_TEMPORARY | CONNECT_INTERACTIVE | CONNECT_PROMPT
constexpr DWORD cNotConnected = 2250;    // ERROR_NOT_CONNECTED
constexpr DWORD cLetterInUse = 85;       // ERROR_ALREADY_ASSIGNED
constexpr DWORD cNothingRemembered = 67; // ERROR_BAD_NET_NAME
constexpr uint64_t cDisconnectTimeout = 5000;
constexpr DWORD cDisconnectPause = 500;

/// The own domain's controller, once asked. Two threads that ask at the same first moment both ask the system.
std::mutex gControllerLock;
std::optional<std::wstring> gOwnController;

void KeepOwnController(std::wstring pName)
{
    std::scoped_lock lock(gControllerLock);
    gOwnController = std::move(pName);
}

std::wstring WithoutTrailingDelimiter(std::wstring_view pName)
{
    while (!pName.empty() && (pName.back() == L'\\' || pName.back() == L'/'))
        pName.remove_suffix(1);
    return std::wstring(pName);
}

/// Whether the process runs as an administrator; none is assumed until start-up installs the real test.
TNetwork::TAdministratorTest gIsAdministrator = nullptr;

} // namespace

TNetJoinInformation TNetwork::GetJoinInformation(std::wstring_view pComputername)
{
    TNetJoinInformation information;
    DWORD joinStatus = 0;
    const DWORD status = NetworkShares().JoinInformation(pComputername, information.DomainOrWorkgroupName, joinStatus);
    if (status != 0)
        throw CreateOSErrorFromCode(status);
    information.JoinStatus =
        joinStatus <= 3 ? static_cast<TNetSetupJoinStatus>(joinStatus) : TNetSetupJoinStatus::jsNetSetupUnknownStatus;
    return information;
}

TNetSetupJoinStatus TNetwork::GetJoinStatus(std::wstring_view pComputername)
{
    try {
        return GetJoinInformation(pComputername).JoinStatus;
    } catch (const EOSError& error) {
        TCommonMessageManager::WriteError(error.Message());
        return TNetSetupJoinStatus::jsNetSetupUnknownStatus;
    }
}

bool TNetwork::IsPartOfDomain(std::wstring_view pComputername)
{
    return GetJoinStatus(pComputername) == TNetSetupJoinStatus::jsNetSetupDomainName;
}

std::wstring TNetwork::GetMachineDomainName(std::wstring_view pComputername)
{
    try {
        const TNetJoinInformation information = GetJoinInformation(pComputername);
        return information.JoinStatus == TNetSetupJoinStatus::jsNetSetupDomainName ? information.DomainOrWorkgroupName
                                                                                   : std::wstring();
    } catch (const EOSError& error) {
        TCommonMessageManager::WriteError(error.Message());
        return {};
    }
}

std::wstring TNetwork::GetDomainController(std::wstring_view pSystem)
{
    const bool ownDomain = pSystem.empty();
    if (ownDomain) {
        std::scoped_lock lock(gControllerLock);
        if (gOwnController)
            return *gOwnController;
    }
    const TDomainControllerAnswer answer = NetworkShares().DomainController(pSystem);
    switch (answer.fKind) {
    case TDomainControllerAnswer::TKind::Found:
        if (ownDomain)
            KeepOwnController(answer.fName);
        return answer.fName;
    case TDomainControllerAnswer::TKind::EntryMissing:
        // Nothing is kept: a later call may find the entry.
        TCommonMessageManager::WriteError(GetSystemErrorText(answer.fError));
        return {};
    case TDomainControllerAnswer::TKind::LibraryMissing:
    case TDomainControllerAnswer::TKind::Failed:
        break;
    }
    if (ownDomain)
        KeepOwnController({});
    return {};
}

bool TNetwork::IsWindowsServer(std::wstring_view pServerName)
{
    if (pServerName.empty())
        throw EInvalidArgumentValue(std::wstring(cEmptyServerName));
    const std::wstring server =
        pServerName.starts_with(L"\\\\") ? std::wstring(pServerName) : L"\\\\" + std::wstring(pServerName);
    TServerFacts facts;
    const DWORD status = NetworkShares().ServerFacts(server, facts);
    if (status != 0) {
        TCommonMessageManager::WriteError(std::wstring(cServerQueryFailed) + GetSystemErrorText(status));
        throw CreateOSErrorFromCode(status, server);
    }
    const bool serverType =
        (facts.fType & (cServerTypeNt | cServerTypeDomainController | cServerTypeBackupController)) != 0;
    const bool samba3 = StartsText(facts.fComment, L"Samba 3");
    const bool unixOnly = (facts.fType & cServerTypeUnix) != 0 && (facts.fType & cServerTypeDomainController) == 0;
    TCommonMessageManager::WriteInformation(Format(L"TNetwork.IsWindowsServer: Buffer.sv101_type=%u  "
                                                   L"Buffer.sv101_comment=%s",
                                                   static_cast<unsigned>(facts.fType), facts.fComment));
    return serverType && !samba3 && !unixOnly;
}

uint32_t TNetwork::ConnectToNetworkResource(std::wstring_view pResourceName, std::wstring_view pUserName,
                                            std::wstring_view pPassword, std::wstring_view pLocalMapping,
                                            uint32_t pAddtionalFlags)
{
    return NetworkShares().AddConnection(WithoutTrailingDelimiter(pResourceName),
                                         WithoutTrailingDelimiter(pLocalMapping), pUserName, pPassword,
                                         pAddtionalFlags);
}

uint32_t TNetwork::DisconnectNetworkResource(std::wstring_view pResourceName, bool pForce)
{
    const std::wstring name = WithoutTrailingDelimiter(pResourceName);
    const uint64_t start = TSystem::TickCount();
    DWORD result;
    do {
        result = NetworkShares().CancelConnection(name, cUpdateProfile, pForce);
        Delay(cDisconnectPause, TProcessMessages::pmAllMessages);
    } while (result != cNotConnected && TSystem::TickCount() - start <= cDisconnectTimeout);
    return result;
}

uint32_t TNetwork::RefreshNetworkDriveMapping(wchar_t pDriveLetter, bool pInteractive)
{
    const std::wstring root = std::wstring(1, pDriveLetter) + L":\\";
    const UINT kind = GetDriveKind(root);
    if (kind == DRIVE_REMOTE)
        return 0;
    if (kind != DRIVE_UNKNOWN && kind != DRIVE_NO_ROOT_DIR)
        return cLetterInUse;
    const std::wstring remotePath =
        TRegUtils::GetKeyString(L"Network\\" + std::wstring(1, pDriveLetter) + L"\\RemotePath", HKEY_CURRENT_USER);
    if (remotePath.empty())
        return cNothingRemembered;
    return ConnectToNetworkResource(remotePath, {}, {}, root, pInteractive ? cInteractivePrompt : cTemporary);
}

void TNetwork::RefreshNetworkDriveMappings()
{
    if (!IsWin8OrHigher() || !gIsAdministrator || !gIsAdministrator())
        return;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        RefreshNetworkDriveMapping(letter, false);
}

TNetwork::TAdministratorTest TNetwork::SetAdministratorTest(TAdministratorTest pTest) noexcept
{
    return std::exchange(gIsAdministrator, pTest);
}

void TNetwork::ResetDomainController()
{
    std::scoped_lock lock(gControllerLock);
    gOwnController.reset();
}

} // namespace zub
