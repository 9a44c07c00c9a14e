#include "app/StartUp.h"

#include "foundation/columns/Column.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/files/PathForms.h"
#include "foundation/network/Network.h"
#include "foundation/text/Path.h"
#include "shell/ShellApi.h"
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
    RegisterColumnClasses();
    InitializeShellApi();
    SetNetworkShares(&SystemNetworkShares());
    TPath::SetLocalFormResolver(LocalFormOf);
    TNetwork::SetAdministratorTest(TSystemAccount::IsLocalAdmin);
}

void ShutDown() noexcept
{
    TNetwork::SetAdministratorTest(nullptr);
    TPath::SetLocalFormResolver(nullptr);
    SetNetworkShares(nullptr);
    FinalizeShellApi();
}

} // namespace zub
