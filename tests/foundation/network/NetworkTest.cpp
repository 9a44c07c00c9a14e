#include "foundation/network/Network.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/messages/MessageManager.h"
#include "platform/runtime/Registry.h"

#include "support/CapturedMessages.h"
#include "support/FakeNetworkShares.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(NetworkTest, JoinStatusAndDomainName)
{
    TFakeNetworkShares network;
    const struct {
        DWORD status, error;
        const wchar_t* name;
        TNetSetupJoinStatus expected;
        const wchar_t* domain;
    } cases[] = {
        {3, 0, L"CORP", TNetSetupJoinStatus::jsNetSetupDomainName, L"CORP"},
        {2, 0, L"WORKGROUP", TNetSetupJoinStatus::jsNetSetupWorkgroupName, L""},
        {1, 0, L"", TNetSetupJoinStatus::jsNetSetupUnjoined, L""},
        {3, ERROR_ACCESS_DENIED, L"CORP", TNetSetupJoinStatus::jsNetSetupUnknownStatus, L""},
    };
    for (const auto& [status, error, name, expected, domain] : cases) {
        network.fJoinStatus = status;
        network.fJoinError = error;
        network.fJoinName = name;
        TCapture capture;
        EXPECT_EQ(TNetwork::GetJoinStatus(L""), expected) << name << " " << error;
        EXPECT_EQ(TNetwork::GetMachineDomainName(L"PC"), domain) << name << " " << error;
        EXPECT_EQ(TNetwork::IsPartOfDomain(L""), expected == TNetSetupJoinStatus::jsNetSetupDomainName);
        // A failure is logged as an error by both queries and never raised.
        EXPECT_EQ(capture.fHandler->fLines.size(), error ? 3u : 0u);
    }
    network.fJoinError = 0;
    EXPECT_THROW(TNetwork::GetJoinInformation(L"ELSEWHERE"), EOSError);
}

TEST(NetworkTest, OwnDomainControllerIsAskedOnceNamedDomainsEveryTime)
{
    TFakeNetworkShares network;
    TNetwork::ResetDomainController();
    network.fDomainControllers[L""] = L"\\\\DC1";
    network.fDomainControllers[L"OTHER"] = L"\\\\DC9";
    EXPECT_EQ(TNetwork::GetDomainController(L""), L"\\\\DC1");
    network.fDomainControllers[L""] = L"\\\\DC2";
    EXPECT_EQ(TNetwork::GetDomainController(L""), L"\\\\DC1");
    EXPECT_EQ(TNetwork::GetDomainController(L"other"), L"\\\\DC9");
    EXPECT_EQ(TNetwork::GetDomainController(L"other"), L"\\\\DC9");
    EXPECT_EQ(network.fDomainControllerQueries.size(), 3u);

    // A failed first answer for the own domain is kept too; a missing library as well.
    for (const auto kind : {TDomainControllerAnswer::TKind::Failed, TDomainControllerAnswer::TKind::LibraryMissing}) {
        TNetwork::ResetDomainController();
        network.fDomainControllerQueries.clear();
        network.fDcAnswer = {kind, {}, 2453};
        EXPECT_EQ(TNetwork::GetDomainController(L""), L"");
        network.fDcAnswer = {TDomainControllerAnswer::TKind::Found, {}, 0};
        EXPECT_EQ(TNetwork::GetDomainController(L""), L"");
        EXPECT_EQ(network.fDomainControllerQueries.size(), 1u);
    }

    // A missing entry is logged and not kept.
    TNetwork::ResetDomainController();
    network.fDcAnswer = {TDomainControllerAnswer::TKind::EntryMissing, {}, ERROR_PROC_NOT_FOUND};
    {
        TCapture capture;
        EXPECT_EQ(TNetwork::GetDomainController(L""), L"");
        ASSERT_EQ(capture.fHandler->fLines.size(), 1u);
        EXPECT_EQ(capture.fHandler->fLines[0].first, TMessageLevel::mlError);
    }
    network.fDcAnswer = {TDomainControllerAnswer::TKind::Found, {}, 0};
    EXPECT_EQ(TNetwork::GetDomainController(L""), L"\\\\DC2");
    TNetwork::ResetDomainController();
}

TEST(NetworkTest, WindowsServerByTypeAndComment)
{
    TFakeNetworkShares network;
    const struct {
        DWORD type;
        const wchar_t* comment;
        bool windows;
    } cases[] = {
        {0x8000, L"File server", true},
        {0x8, L"", true},
        {0x10, L"", true},
        {0x8000, L"samba 3.6.25", false},
        {0x8000, L"Samba 4.1", true},
        {0x8000 | 0x800, L"", false},
        {0x8 | 0x800, L"", true},
        {0x1000, L"", false},
    };
    for (const auto& [type, comment, windows] : cases) {
        network.fServers[L"\\\\SRV"] = {500, L"SRV", 10, 0, type, comment};
        EXPECT_EQ(TNetwork::IsWindowsServer(L"SRV"), windows) << type << " " << comment;
        EXPECT_EQ(TNetwork::IsWindowsServer(L"\\\\SRV"), windows) << type << " " << comment;
    }
    for (const std::wstring& asked : network.fServerQueries)
        EXPECT_EQ(asked, L"\\\\SRV");

    EXPECT_THROW(TNetwork::IsWindowsServer(L""), EInvalidArgumentValue);
    TCapture capture;
    try {
        TNetwork::IsWindowsServer(L"GONE");
        ADD_FAILURE() << "an unreachable server raises";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_BAD_NETPATH));
    }
    ASSERT_EQ(capture.fHandler->fLines.size(), 1u);
    EXPECT_TRUE(
        capture.fHandler->fLines[0].second.starts_with(L"TNetwork.IsWindowsServer: NetServerGetInfo returned error: "));
}

TEST(NetworkTest, ConnectAndDisconnect)
{
    TFakeNetworkShares network;
    network.fReachable.insert(L"\\\\SRV\\TEAM");
    EXPECT_EQ(TNetwork::ConnectToNetworkResource(L"\\\\srv\\team\\", L"bob", L"", L"X:\\", 4), 0u);
    ASSERT_EQ(network.fAdded.size(), 1u);
    EXPECT_EQ(network.fAdded[0].fRemote, L"\\\\srv\\team");
    EXPECT_EQ(network.fAdded[0].fLocal, L"X:");
    EXPECT_EQ(network.fAdded[0].fUser, L"bob");
    EXPECT_EQ(network.fAdded[0].fFlags, 4u);
    EXPECT_EQ(TNetwork::ConnectToNetworkResource(L"\\\\srv\\team", L"", L"", L"X:", 0), 85u);
    EXPECT_EQ(TNetwork::ConnectToNetworkResource(L"\\\\srv\\gone", L"", L"", L"Y:", 0), 67u);

    // The first cancellation succeeds, the second answers "not connected", which ends the loop.
    EXPECT_EQ(TNetwork::DisconnectNetworkResource(L"X:\\", true), 2250u);
    ASSERT_EQ(network.fCancelled.size(), 2u);
    EXPECT_EQ(network.fCancelled[0].fRemote, L"X:");
    EXPECT_EQ(network.fCancelled[0].fFlags, 1u | TFakeNetworkShares::cForced);
    EXPECT_TRUE(network.fConnections.empty());
}

TEST(NetworkTest, RefreshRemembersDrivesOnlyForFreeLetters)
{
    TFakeNetworkShares network;
    network.fReachable.insert(L"\\\\SRV\\HOME");
    // C: is a fixed drive: the registry is not even read.
    EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(L'C', false), 85u);
    EXPECT_TRUE(network.fAdded.empty());

    wchar_t freeLetter = 0;
    for (wchar_t letter = L'Y'; letter > L'D' && !freeLetter; --letter)
        if (GetDriveTypeW((std::wstring(1, letter) + L":\\").c_str()) == DRIVE_NO_ROOT_DIR)
            freeLetter = letter;
    ASSERT_NE(freeLetter, 0);
    const std::wstring key = L"Network\\" + std::wstring(1, freeLetter);
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    registry.DeleteKey(key);
    EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(freeLetter, false), 67u);

    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(L"RemotePath", L"\\\\srv\\home");
    registry.CloseKey();
    EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(freeLetter, true), 0u);
    ASSERT_EQ(network.fAdded.size(), 1u);
    EXPECT_EQ(network.fAdded[0].fRemote, L"\\\\srv\\home");
    EXPECT_EQ(network.fAdded[0].fLocal, std::wstring(1, freeLetter) + L":");
    EXPECT_EQ(network.fAdded[0].fFlags, 28u);
    EXPECT_TRUE(network.fAdded[0].fUser.empty());

    // All letters are refreshed, not interactive, only for an administrator.
    InitializeOsFlags();
    network.fAdded.clear();
    network.fConnections.clear();
    TNetwork::RefreshNetworkDriveMappings();
    EXPECT_TRUE(network.fAdded.empty());
    const auto previous = TNetwork::SetAdministratorTest([] { return true; });
    TNetwork::RefreshNetworkDriveMappings();
    TNetwork::SetAdministratorTest(previous);
    registry.DeleteKey(key);
    if (!IsWin8OrHigher())
        return;
    ASSERT_EQ(network.fAdded.size(), 1u);
    EXPECT_EQ(network.fAdded[0].fLocal, std::wstring(1, freeLetter) + L":");
    EXPECT_EQ(network.fAdded[0].fFlags, 4u);
}

TEST(NetworkTest, SystemServicesPassTheSystemsAnswersOn)
{
    const INetworkShares& system = SystemNetworkShares();
    std::wstring name;
    DWORD joinStatus = 0;
    EXPECT_EQ(system.JoinInformation(L"", name, joinStatus), 0u);
    EXPECT_GE(joinStatus, 1u);
    EXPECT_FALSE(name.empty());
    EXPECT_NE(system.DomainController(L"").fKind, TDomainControllerAnswer::TKind::EntryMissing);
    TServerFacts facts;
    EXPECT_EQ(system.ServerFacts(L"\\\\" + system.ComputerName(), facts), 0u);
    EXPECT_NE(facts.fType, 0u);
    // Not connected, or (Wine) no network at all.
    const DWORD cancelled = system.CancelConnection(L"\\\\nowhere.example\\share", 0, false);
    EXPECT_TRUE(cancelled == ERROR_NOT_CONNECTED || cancelled == ERROR_NO_NETWORK) << cancelled;

    // Before start-up installs the system's services, nothing reaches the network.
    TFakeNetworkShares installed;
    const INetworkShares* previous = SetNetworkShares(nullptr);
    EXPECT_EQ(previous, &installed);
    EXPECT_EQ(NetworkShares().ComputerName(), system.ComputerName());
    EXPECT_EQ(NetworkShares().ServerFacts(L"\\\\" + system.ComputerName(), facts),
              static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(NetworkShares().EnumerateShares(system.ComputerName()));
    SetNetworkShares(&installed);
}

} // namespace
} // namespace zub
