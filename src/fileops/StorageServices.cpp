/*
 * Connects the concrete shadow-copy providers and the disc burner to factories and hooks through
 * which other code reaches them. Removal withdraws the hooks before it clears the providers and
 * finalizes the restore entry points.
 */
#include "fileops/StorageServices.h"

#include "fileops/DiscBurner.h"
#include "fileops/ShadowCopyShell.h"
#include "fileops/ShadowCopyVssAdmin.h"
#include "fileops/SystemRestorePoint.h"
#include "fileops/ZubDiscBurner.h"
#include "foundation/files/FileHooks.h"

namespace zub {

namespace {

constexpr int cShellProviderPriority = 10;
constexpr int cVssAdminProviderPriority = 0;

} // namespace

void InstallStorageServices(bool pInstall)
{
    if (!pInstall) {
        SetDiscBurnerFactory({});
        SetShadowCopyTest({});
        TShadowCopyProviderFactory::Clear();
        TSystemRestorePoint::Finalize();
        return;
    }
    TSystemRestorePoint::Initialize();
    // Clearing first keeps a repeated installation from registering the two providers twice.
    TShadowCopyProviderFactory::Clear();
    TShadowCopyProviderFactory::RegisterClass(TShellPreviousVersionsProvider::ProviderClass(), cShellProviderPriority);
    TShadowCopyProviderFactory::RegisterClass(TVssAdminShadowCopyProvider::ProviderClass(), cVssAdminProviderPriority);
    SetShadowCopyTest(TCustomShadowCopyProvider::ContainsShadowCopy);
    // Only the lambda is stored here; each call of it makes a new burner.
    SetDiscBurnerFactory([] { return std::make_unique<TZubDiscBurner>(false, CreateSystemDiscService); });
}

} // namespace zub
