#include "app/results/ResultShell.h"

#include "fileops/FileOperation.h"
#include "fileops/FileOperationPathList.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/messages/Debug.h"
#include "platform/runtime/Clipboard.h"
#include "shell/Cairnview.h"
#include "system/Process.h"

namespace zub {

namespace {

constexpr std::wstring_view cShellMenuFailed = L"The shell's context menu could not be built.";
constexpr std::wstring_view cClipboardBusy =
    L"The files could not be put on the clipboard: another program is using it. Please try again.";

/// A browser on pPaths in pFolder. The presenter reports failures itself, and a verb has ended when the call
/// returns: only then can it tell which files a delete removed.
std::unique_ptr<TCairnview> Browser(const std::wstring& pFolder, const std::vector<std::wstring>& pPaths)
{
    auto browser = std::make_unique<TCairnview>();
    browser->SetShowErrorMessages(false);
    browser->SetAsyncContextMenuOperations(false);
    browser->SetFolder(pFolder);
    for (const std::wstring& path : pPaths)
        browser->MultiObjects().Add(path);
    return browser;
}

class TResultShell final : public IResultShell {
public:
    std::wstring ShowContextMenu(const std::vector<std::wstring>& pPaths, POINT pScreen, TPopupMenu* pMenu) override
    {
        std::wstring verb = Browser(std::wstring(), pPaths)->ShowContextMenu(pScreen, pMenu);
        if (verb != TCairnview::cMenuError)
            return verb;
        // The browser has already shown pMenu in the failed menu's place: raising would make the list show it
        // a second time.
        if (!pMenu)
            throw ECairnviewError(std::wstring(cShellMenuFailed));
        TDebug::Write(L"TResultShell.ShowContextMenu: " + std::wstring(cShellMenuFailed));
        return {};
    }

    TComPtr<IDataObject> CreateDataObject(const std::vector<std::wstring>& pPaths) override
    {
        return Browser(std::wstring(), pPaths)->GetUIObjectAs<IDataObject>();
    }

    void InvokeVerb(const std::wstring& pFolder, const std::vector<std::wstring>& pPaths,
                    std::wstring_view pVerb) override
    {
        const std::unique_ptr<TCairnview> browser = Browser(pFolder, pPaths);
        if (!browser->InvokeContextMenuCommand(pVerb) && GetLastError() == static_cast<DWORD>(CLIPBRD_E_CANT_OPEN))
            throw EClipboardError(std::wstring(cClipboardBusy));
    }

    uint32_t DeleteFiles(const std::vector<std::wstring>& pPaths, bool pPermanent) override
    {
        TZubFileOperationPathList list;
        for (const std::wstring& path : pPaths)
            list.Add(path);
        TFileOperationFlags flags;
        if (!pPermanent)
            flags = {TFileOperationFlag::fofDeleteToRecycleBin};
        // Existing files are kept on collisions; no progress title, log, window, total size or undo script.
        return TFileOperation::Execute(&list, std::wstring(), TFileOperationType::foDelete, flags,
                                       TFileCollisionBehavior::fcbKeepExisting, std::wstring(), std::wstring(), nullptr,
                                       0, std::wstring());
    }

    bool Open(const std::wstring& pPath) override { return TProcess::Start(pPath, L"", false, L"", false, L""); }

    bool Exists(const std::wstring& pPath) override { return FileExistsLong(pPath) || LongPathDirectoryExists(pPath); }

    void ShowMessage(const std::wstring& pText) override
    {
        TDialog::Show(pText, TZubDialogType::dtInformation, {TZubDialogButton::dbOk}, TZubDialogResult::drOk);
    }

    void ShowError(const std::wstring& pText) override
    {
        TDialog::ShowError(pText, TZubDialogType::dtError, {TZubDialogButton::dbClose}, TZubDialogResult::drClose);
    }
};

} // namespace

std::unique_ptr<IResultShell> CreateResultShell()
{
    return std::make_unique<TResultShell>();
}

} // namespace zub
