#include "app/StartUp.h"

#include "foundation/core/OsFlags.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/files/PathForms.h"
#include "foundation/network/Network.h"
#include "foundation/process/Delay.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "system/SystemAccount.h"

namespace zub {

namespace {

std::wstring LocalFormOf(std::wstring_view pPath)
{
    return TPathForms::ToLocal(pPath);
}

} // namespace

void StartUp()
{
    InitializeOsFlags();
    SetNetworkShares(&SystemNetworkShares());
    TPath::SetLocalFormResolver(LocalFormOf);
    TNetwork::SetAdministratorTest(TSystemAccount::IsLocalAdmin);
    InstallBackupPrivilegeRequest(true);
    InstallFileRoutineWait(true);
}

void ShutDown() noexcept
{
    InstallFileRoutineWait(false);
    InstallBackupPrivilegeRequest(false);
    TNetwork::SetAdministratorTest(nullptr);
    TPath::SetLocalFormResolver(nullptr);
    SetNetworkShares(nullptr);
}

} // namespace zub
