#include "system/ShellRoutines.h"

#include "foundation/core/System.h"
#include "foundation/files/Directories.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/Path.h"
#include "system/Process.h"

#include <memory>

namespace zub {

namespace {

struct TItemIdListFree {
    void operator()(ITEMIDLIST* pList) const noexcept { ILFree(pList); }
};

bool ShellOpenFolderAndSelect(std::wstring_view pPath)
{
    const std::unique_ptr<ITEMIDLIST, TItemIdListFree> item(ILCreateFromPathW(std::wstring(pPath).c_str()));
    return item && SUCCEEDED(SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0));
}

bool ShellStart(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)
{
    return TProcess::Start(pFileName, pParameters, pWait, pExecutingPath, pHideWindow, pOperation);
}

TShellRoutineHooks& Hooks()
{
    static TShellRoutineHooks hooks{ShellOpenFolderAndSelect, ShellStart};
    return hooks;
}

} // namespace

void SetShellRoutineHooks(TShellRoutineHooks pHooks)
{
    Hooks().OpenFolderAndSelect =
        pHooks.OpenFolderAndSelect ? std::move(pHooks.OpenFolderAndSelect) : ShellOpenFolderAndSelect;
    Hooks().Start = pHooks.Start ? std::move(pHooks.Start) : ShellStart;
}

bool SelectInWindowsExplorer(std::wstring_view pPath)
{
    if (Hooks().OpenFolderAndSelect(pPath))
        return true;
    const std::wstring parent = TPath::GetParentFolder(pPath);
    if (parent.empty() || !LongPathDirectoryExists(parent))
        return false;
    return Hooks().Start(parent, L"", false, L"", false, L"");
}

bool StartElevated(std::wstring_view pFileName, std::wstring_view pParameters, bool pNoWait, bool pHideWindow)
{
    std::wstring file(pFileName), parameters(pParameters);
    if (file.empty()) {
        file = TSystem::GetExecutingFile();
        if (parameters.empty())
            parameters = TApplicationHelper::GetCommandLineParameters();
    }
    return Hooks().Start(file, parameters, !pNoWait, TPath::ExtractFilePath(file), pHideWindow, L"runas");
}

} // namespace zub
