#include "app/StartUp.h"

#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "enumerators/HierarchicalObject.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/files/PathForms.h"
#include "foundation/network/Network.h"
#include "foundation/text/Path.h"
#include "shell/ShellApi.h"
#include "system/SystemAccount.h"
#include "ui/Drawing.h"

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
    InitializeShellApi();
    SetNetworkShares(&SystemNetworkShares());
    TPath::SetLocalFormResolver(LocalFormOf);
    TNetwork::SetAdministratorTest(TSystemAccount::IsLocalAdmin);
    RegisterFileSystemEnumerator();
    SetHintPadder(PadTextToHintWidth);
}

void ShutDown() noexcept
{
    SetHintPadder(nullptr);
    THierarchicalEnumeratorFactory::Clear();
    TNetwork::SetAdministratorTest(nullptr);
    TPath::SetLocalFormResolver(nullptr);
    SetNetworkShares(nullptr);
    FinalizeShellApi();
}

} // namespace zub
