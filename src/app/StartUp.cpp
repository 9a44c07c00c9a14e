#include "app/StartUp.h"

#include "foundation/core/Core.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/NetworkShares.h"
#include "foundation/files/PathForms.h"
#include "foundation/messages/Debug.h"
#include "foundation/messages/MessageManager.h"
#include "foundation/network/Network.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/process/TemporaryFiles.h"
#include "foundation/text/Path.h"
#include "platform/runtime/MainThread.h"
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
    InitializeCore();
    TMainThread::Initialize();
    // The crash reporter comes first, so that a failure in any later step is reported.
    TExceptionLogUtils::SetHooks({});
    TExceptionLogUtils::Initialize();
    TDebug::Initialize();
    InitializeOsFlags();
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
    TDebug::Finalize();
    TExceptionLogUtils::Finalize();
    TTemporaryFiles::Finalize();
    TMessageManager::ReleaseInstance();
    TMainThread::Finalize();
    FinalizeCore();
}

} // namespace zub
