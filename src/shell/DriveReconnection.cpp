#include "shell/DriveReconnection.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "shell/Cairnview.h"

namespace zub {

std::optional<bool> ReconnectDriveThroughShell(std::wstring_view pPath)
{
    if (!TMainThread::IsCurrent() || !Application().ActiveForm())
        return std::nullopt;
    bool found = false;
    {
        TCairnview browser;
        browser.SetShowErrorMessages(true);
        browser.SetFolder(pPath);
        found = browser.Next();
    }
    if (!found)
        return false;
    const std::wstring root = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(pPath));
    ULARGE_INTEGER available{}, total{}, free{};
    const TCriticalErrorsOff errorsOff;
    return GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free) != FALSE;
}

void InstallDriveReconnection(bool pInstall)
{
    SetDriveReconnector(pInstall ? TDriveReconnector(ReconnectDriveThroughShell) : TDriveReconnector());
}

} // namespace zub
