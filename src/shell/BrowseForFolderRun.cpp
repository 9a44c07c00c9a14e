// How the folder dialog runs: the shell's item dialog in folder mode, or the classic browse-for-folder dialog with
// its callback.
#include "shell/ShellDialogs.h"

#include "foundation/files/PathChecks.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"

#include <shobjidl.h>

namespace zub {

namespace {

using enum TZubBrowseFlag;

std::wstring ItemName(IShellItem& pItem, SIGDN pForm)
{
    wchar_t* name = nullptr;
    if (FAILED(pItem.GetDisplayName(pForm, &name)) || !name)
        return {};
    const TCoTaskMemory owner(name);
    return name;
}

/// The list that the classic dialog rooted at pRoot (null: the desktop) is to select for pSelection: the root's own
/// items followed by the rest of pSelection's path as the shell parses it now; null when pSelection has no path or
/// lies outside the root. The dialog of some shells (Wine's) finds its selection by comparing item bytes with those
/// of its root and of the children it lists, and a file-system item holds its folder's times: a list made before a
/// file came or went in one of its folders (a path set a while ago, the folder last chosen) would match nothing, and
/// the dialog would open with no folder selected. The list is made just before the dialog lists the folders, from a
/// second parse: the first one reads each folder on the path, which may set its access time (the first read after a
/// change, or after a day), and the dialog, which reads them after it, sees the times that the second one sees.
TPidl SelectionBelowRoot(PCIDLIST_ABSOLUTE pRoot, IItemIdList& pSelection)
{
    const std::wstring path = pSelection.Path();
    if (path.empty())
        return {};
    TZubItemIdList::Create(path);
    const TItemIdListRef current = TZubItemIdList::Create(path);
    if (current->IsInvalid())
        return {};
    if (!pRoot)
        return TPidl(ILCloneFull(current->WindowsPointer()));
    // MinGW-w64 declares the parent writable; the shell only reads it.
    const PCUIDLIST_RELATIVE rest = ILFindChild(const_cast<PIDLIST_ABSOLUTE>(pRoot), current->WindowsPointer());
    return rest ? TPidl(ILCombine(pRoot, rest)) : TPidl();
}

} // namespace

DWORD ItemDialogOptions(DWORD pDefaults, TZubBrowseFlags pOptions) noexcept
{
    DWORD options = pDefaults;
    if (!pOptions.Contains(bfBrowseIncludeFiles))
        options |= FOS_PICKFOLDERS;
    if (pOptions.Contains(bfFileSystemOnly))
        options |= FOS_FORCEFILESYSTEM;
    // The open dialog demands an existing path by default; a path typed freely must get through.
    constexpr DWORD cMustExist = FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
    if (pOptions.Contains(bfReturnInvalidPath))
        options &= ~cMustExist;
    else
        options |= cMustExist;
    return options;
}

std::optional<bool> TZubBaseBrowseDialog::ExecuteItemDialog(HWND pParentWnd)
{
    fReturnInvalidPathEnteredInDialog = false;
    TComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put()))) ||
        !dialog)
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(ItemDialogOptions(options, fOptions));
    if (!fWindowTitle.empty())
        dialog->SetTitle(fWindowTitle.c_str());
    if (!fDialogButtonCaption.empty())
        dialog->SetOkButtonLabel(fDialogButtonCaption.c_str());
    if (fItemIdList && !fItemIdList->IsInvalid())
        if (const TComPtr<IShellItem> folder = fItemIdList->ShellItem())
            dialog->SetFolder(folder.Get());

    DoShow();
    TComPtr<IShellItem> item;
    if (SUCCEEDED(dialog->Show(pParentWnd)) && SUCCEEDED(dialog->GetResult(item.Put())) && item) {
        std::wstring name = ItemName(*item.Get(), SIGDN_FILESYSPATH);
        if (name.find(L'\\') == std::wstring::npos)
            name = ItemName(*item.Get(), SIGDN_DESKTOPABSOLUTEPARSING);
        PIDLIST_ABSOLUTE list = nullptr;
        if (SUCCEEDED(SHGetIDListFromObject(item.Get(), &list)) && list)
            fItemIdList = TZubItemIdList::Create(list, TItemIdListOwnership::iloOwnsMemory);
        else
            fItemIdList = TZubItemIdList::Create(name);
        Remember(fItemIdList);
        DoClose();
        return true;
    }
    fItemIdList = InvalidItemIdList();
    // The dialog is let go first: its windows and objects leave their own error codes as they go.
    item.Reset();
    dialog.Reset();
    DoClose();
    SetLastError(0);
    return false;
}

bool TZubBaseBrowseDialog::ExecuteClassicDialog(HWND pParentWnd)
{
    fReturnInvalidPathEnteredInDialog = false;
    // The root is held apart from ItemIdList, which stays the folder selected when the dialog opens.
    TItemIdListRef root;
    if (!fRootedAtFileSystemFolder.empty() && PathExists(fRootedAtFileSystemFolder))
        root = TZubItemIdList::Create(fRootedAtFileSystemFolder);
    else
        root = TZubItemIdList::CreateForSpecialFolder(fRootedAt, false);

    wchar_t displayName[MAX_PATH + 1]{};
    BROWSEINFOW info{};
    info.hwndOwner = pParentWnd;
    info.pidlRoot = root && !root->IsInvalid() ? root->WindowsPointer() : nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = fTitle.c_str();
    info.ulFlags = BrowseInfoFlags(fOptions);
    info.lpfn = &TZubBaseBrowseDialog::BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(this);

    const TScopeGuard closed([this] {
        fDialogHandle = nullptr;
        fStartSelection.reset();
        DoClose();
    });
    DoShow();
    if (fItemIdList && !fItemIdList->IsInvalid())
        fStartSelection = SelectionBelowRoot(info.pidlRoot, *fItemIdList);
    SetLastError(0);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    fItemIdList = chosen ? TZubItemIdList::Create(chosen, TItemIdListOwnership::iloOwnsMemory) : InvalidItemIdList();
    if (!chosen) {
        // A cancel is no failure; whatever the dialog left behind is not the caller's to read.
        SetLastError(0);
        return false;
    }
    if (!fReturnInvalidPathEnteredInDialog)
        Remember(fItemIdList);
    return true;
}

int CALLBACK TZubBaseBrowseDialog::BrowseCallbackProc(HWND pWindow, UINT pMessage, LPARAM pParam, LPARAM pData)
{
    try {
        return reinterpret_cast<TZubBaseBrowseDialog*>(pData)->BrowseCallback(pWindow, pMessage, pParam);
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return 0;
    }
}

int TZubBaseBrowseDialog::BrowseCallback(HWND pWindow, UINT pMessage, LPARAM pParam)
{
    switch (pMessage) {
    case BFFM_INITIALIZED:
        fDialogHandle = pWindow;
        PositionDialog();
        if (fStartSelection)
            SendMessageW(pWindow, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(fStartSelection.get()));
        else if (fItemIdList && !fItemIdList->IsInvalid())
            SendMessageW(pWindow, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(fItemIdList->WindowsPointer()));
        SetOKButtonEnabled(!fOptions.Contains(bfFileSystemOnly) || !Path().empty());
        if (!fWindowTitle.empty())
            SetWindowTextW(pWindow, fWindowTitle.c_str());
        if (!fDialogButtonCaption.empty())
            SetDlgItemTextW(pWindow, IDOK, fDialogButtonCaption.c_str());
        break;
    case BFFM_SELCHANGED:
        if (fDialogHandle && pParam) {
            fItemIdList = TZubItemIdList::Create(reinterpret_cast<PCIDLIST_ABSOLUTE>(pParam),
                                                 TItemIdListOwnership::iloCopyMemory);
        }
        if (fOptions.Contains(bfFileSystemOnly))
            SetOKButtonEnabled(!Path().empty());
        if (fOnChange)
            fOnChange(*this);
        break;
    case BFFM_VALIDATEFAILEDW:
        fReturnInvalidPathEnteredInDialog = true;
        SetPath(pParam ? reinterpret_cast<const wchar_t*>(pParam) : L"");
        break;
    case BFFM_VALIDATEFAILEDA:
        fReturnInvalidPathEnteredInDialog = true;
        SetPath(FromAnsi(pParam ? reinterpret_cast<const char*>(pParam) : "", CP_ACP));
        break;
    default:
        break;
    }
    return 0;
}

} // namespace zub
