// Verbs of the shell run on the browser's object or selection without a menu, and renaming.
#include "shell/Cairnview.h"

#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "shell/ShellControlHelper.h"

namespace zub {

namespace {

constexpr std::wstring_view cDefault = L"default";
constexpr std::wstring_view cCopyPath = L"copypath";
constexpr std::wstring_view cRename = L"rename";
constexpr std::wstring_view cDelete = L"DELETE";
constexpr UINT cFirstCommand = 1, cLastCommand = 0x7FFF;
constexpr DWORD cRenameWaitMs = 300;

TContextMenuSource& ContextMenuSource()
{
    static TContextMenuSource source;
    return source;
}

/// The verbs that put the objects on the clipboard.
bool IsClipboardVerb(std::wstring_view pVerb)
{
    return SameText(pVerb, L"copy") || SameText(pVerb, L"cut");
}

} // namespace

void SetContextMenuSource(TContextMenuSource pSource)
{
    ContextMenuSource() = std::move(pSource);
}

std::unique_ptr<TZubPathList> TCairnview::GetObjectPaths()
{
    auto paths = std::make_unique<TZubPathList>();
    if (fMultiObjects->Empty()) {
        paths->Add(Folder() + ObjectName());
        return paths;
    }
    for (const std::wstring& line : *fMultiObjects)
        paths->Add(IsAbsolutePath(line) ? line : Folder() + line);
    return paths;
}

bool TCairnview::DoContextMenuSelect(const std::wstring& pVerb)
{
    bool execute = true;
    if (fOnContextMenuSelect)
        fOnContextMenuSelect(pVerb, execute);
    return execute;
}

bool TCairnview::DoBeforeShellCommand(const std::wstring& pVerb)
{
    bool allow = true;
    if (fOnBeforeShellCommand) {
        const std::unique_ptr<TZubPathList> paths = GetObjectPaths();
        fOnBeforeShellCommand(*this, pVerb, *paths, allow);
    }
    return allow;
}

TComPtr<IContextMenu> TCairnview::ObjectsContextMenu()
{
    if (ContextMenuSource())
        return ContextMenuSource()(*this);
    if (NeedsMultiRootMenu())
        return CreateMultiRootContextMenu(*fMultiObjects, GetUIOwnerWindow(false));
    return GetUIObjectAs<IContextMenu>();
}

HRESULT TCairnview::InvokeShellCommand(IContextMenu* pMenu, const std::wstring& pVerb, int pCommand)
{
    if (!pMenu)
        return E_POINTER;
    const std::string ansiVerb = ToAnsi(pVerb);
    std::wstring directory;
    if (const std::wstring path = FullPath(); !path.empty() && path.size() < MAX_PATH)
        directory = IsDriveOrShareRoot(path) ? path : TPath::ExtractFilePath(path);
    CMINVOKECOMMANDINFOEX info{};
    info.cbSize = sizeof(info);
    info.fMask = CMIC_MASK_UNICODE | (fAsyncContextMenuOperations ? CMIC_MASK_ASYNCOK : 0);
    info.hwnd = GetUIOwnerWindow(true);
    if (pCommand < 1) {
        info.lpVerb = ansiVerb.c_str();
        info.lpVerbW = pVerb.c_str();
    } else {
        info.lpVerb = MAKEINTRESOURCEA(pCommand - 1);
        info.lpVerbW = MAKEINTRESOURCEW(pCommand - 1);
    }
    info.nShow = SW_SHOWNORMAL;
    info.lpDirectoryW = directory.empty() ? nullptr : directory.c_str();
    HRESULT result = E_FAIL;
    if (TryFaultGuarded([&] { result = pMenu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)); }))
        result = E_FAIL;
    return result;
}

bool TCairnview::InvokeContextMenuCommand(std::wstring_view pVerb)
{
    // Set once everything is cleaned up, which may call the system and change the last error.
    HRESULT failure = S_OK;
    const bool done = InvokeVerb(pVerb, failure);
    if (FAILED(failure))
        SetLastError(static_cast<DWORD>(failure));
    return done;
}

bool TCairnview::InvokeVerb(std::wstring_view pVerb, HRESULT& pFailure)
{
    const TScopeGuard clearSelection([this] { fMultiObjects->Clear(); });
    std::wstring verb(pVerb);
    if (!DoContextMenuSelect(verb))
        return false;
    if (verb.empty())
        verb = cDefault;
    const bool isDefault = SameText(verb, cDefault);
    if (SameText(verb, cDelete) && fMultiObjects->Empty() && GetAttributes(SFGAO_CANDELETE) == 0)
        return false;
    const TWaitCursor wait;
    if (!fMultiObjects->Empty() && isDefault) {
        if (!DoBeforeShellCommand(verb))
            return false;
        const TStringList selection = *fMultiObjects;
        return InvokeDefaultContextMenuCommand(selection);
    }
    if (SameText(verb, cCopyPath)) {
        const std::unique_ptr<TZubPathList> paths = GetObjectPaths();
        Clipboard().SetText(paths->Text());
        return true;
    }
    const TComPtr<IContextMenu> menu = ObjectsContextMenu();
    if (!menu || !DoBeforeShellCommand(verb))
        return false;
    const HMENU popup = CreatePopupMenu();
    const TScopeGuard destroy([popup] { DestroyMenu(popup); });
    auto query = [&](UINT pFlags) {
        HRESULT result = E_FAIL;
        if (TryFaultGuarded([&] { result = menu->QueryContextMenu(popup, 0, cFirstCommand, cLastCommand, pFlags); }))
            result = E_FAIL;
        return result;
    };
    HRESULT result = S_OK;
    if (!isDefault) {
        if (SameText(verb, cRename)) {
            if (fOnRename)
                fOnRename(*this);
        } else if (result = query(CMF_EXPLORE | CMF_CANRENAME); SUCCEEDED(result)) {
            result =
                IsClipboardVerb(verb) ? InvokeClipboardVerb(menu.Get(), verb) : InvokeShellCommand(menu.Get(), verb, 0);
        }
    } else if (result = query(CMF_DEFAULTONLY); SUCCEEDED(result)) {
        // Without a default entry nothing runs, and that is no success.
        const UINT command = GetMenuDefaultItem(popup, FALSE, 0);
        result =
            command == static_cast<UINT>(-1) ? E_FAIL : InvokeShellCommand(menu.Get(), {}, static_cast<int>(command));
    }
    pFailure = result;
    return SUCCEEDED(result);
}

HRESULT TCairnview::InvokeClipboardVerb(IContextMenu* pMenu, const std::wstring& pVerb)
{
    // The shell's copy and cut give up at once, some even answering success, when another program holds the
    // clipboard open: the verb waits for a clipboard that nobody holds. The clipboard's sequence number tells
    // whether the verb reached it; one taken again between the look and the verb's own opening is waited for too.
    HRESULT result = CLIPBRD_E_CANT_OPEN;
    RetryWhileClipboardBusy([&] {
        if (Clipboard().IsBusy())
            return false;
        const DWORD before = GetClipboardSequenceNumber();
        result = InvokeShellCommand(pMenu, pVerb, 0);
        if (GetClipboardSequenceNumber() == before && Clipboard().IsBusy()) {
            result = CLIPBRD_E_CANT_OPEN;
            return false;
        }
        return true;
    });
    return result;
}

bool TCairnview::InvokeDefaultContextMenuCommand(const TStringList& pPaths)
{
    const std::unique_ptr<TCairnview> browser = CopyFrom(nullptr);
    browser->SetFolderIdList(fFolderIdList);
    bool any = false;
    for (const std::wstring& path : pPaths) {
        try {
            browser->SetObjectName(path);
        } catch (const ECairnviewError&) {
            continue; // an object that is gone is not opened; the others still are
        }
        any = browser->InvokeContextMenuCommand({}) || any;
    }
    return any;
}

bool TCairnview::RenameObject(std::wstring& pNewName)
{
    const TWaitCursor wait;
    std::wstring name = pNewName;
    if (!TShellControlHelper::ShellShowExtensions()) {
        const std::wstring extension = TPath::ExtractFileExt(FullPath());
        if (!extension.empty() && EndsText(name, extension) && !EndsText(GetShellObjectName(true), extension))
            name.resize(name.size() - extension.size());
    }
    const std::wstring previous = GetShellObjectName(true);
    const TComPtr<IShellFolder> folder = ShellFolder();
    if (!folder || !HasObject())
        return false;
    PITEMID_CHILD renamed = nullptr;
    const HRESULT result =
        folder->SetNameOf(GetUIOwnerWindow(true), fItemIdList->WindowsPointer(), name.c_str(), 0x20, &renamed);
    if (result == S_OK && renamed)
        SetItemIdList(
            TZubItemIdList::Create(reinterpret_cast<PCIDLIST_ABSOLUTE>(renamed), TItemIdListOwnership::iloOwnsMemory));
    else
        CoTaskMemFree(renamed);
    pNewName = GetShellObjectName(true);
    if (pNewName == previous) {
        Sleep(cRenameWaitMs);
        pNewName = GetShellObjectName(true);
    }
    return SUCCEEDED(result);
}

} // namespace zub
