#include "shell/Cairnview.h"

#include "foundation/core/ComponentVersion.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/SystemPaths.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MessageDialog.h"
#include "platform/widgets/Widget.h"
#include "shell/ShellPaths.h"

#include <array>

namespace zub {

namespace {

using enum TZubShellFolder;

constexpr std::wstring_view cCannotOpenShell = L"Cairnview Components: Cannot open Shell!";
constexpr std::wstring_view cNoShellItem = L"Could not retrieve IShellItem";
constexpr std::wstring_view cNoShellFolder = L"TCairnview.SetFolderIDList: Could not get IShellFolder interface. (";
constexpr std::wstring_view cNoActiveFolder = L"No active folder was set.";
constexpr std::wstring_view cObjectNotFound1 = L"Error: Cannot find Object ";
constexpr std::wstring_view cObjectNotFound2 = L" in Folder ";
constexpr std::wstring_view cZip = L".ZIP";

struct TUnitState {
    TComPtr<IShellFolder> fDesktop;
    std::wstring fWindowsDriveRoot;
};

TUnitState& Unit()
{
    static TUnitState state;
    return state;
}

TNetConnectionDialog& NetConnectionDialog()
{
    static TNetConnectionDialog dialog;
    return dialog;
}

} // namespace

void InitializeCairnview()
{
    InitializeOsFlags();
    TUnitState& unit = Unit();
    if (FAILED(SHGetDesktopFolder(unit.fDesktop.Put())) || !unit.fDesktop)
        throw ECairnviewError(std::wstring(cCannotOpenShell));
    RegisterClipboardFormatW(CFSTR_SHELLIDLIST);
    unit.fWindowsDriveRoot = TSystemPaths::SystemRootDrive();
}

void FinalizeCairnview() noexcept
{
    Unit().fDesktop.Reset();
    Unit().fWindowsDriveRoot.clear();
}

const std::wstring& WindowsDriveRoot() noexcept
{
    return Unit().fWindowsDriveRoot;
}

TCairnview::TCairnview(TWidget* pOwner) : fOwner(pOwner), fMultiObjects(std::make_unique<TStringList>())
{
    ResetObjectCache();
}

std::unique_ptr<TCairnview> TCairnview::CopyFrom(const TCairnview* pCopyFrom)
{
    if (!pCopyFrom)
        return std::make_unique<TCairnview>();
    auto copy = std::make_unique<TCairnview>(pCopyFrom->fOwner);
    copy->fShowErrorMessages = pCopyFrom->fShowErrorMessages;
    copy->fFileSystemOnly = pCopyFrom->fFileSystemOnly;
    copy->fReadOnly = pCopyFrom->fReadOnly;
    copy->fAsyncContextMenuOperations = pCopyFrom->fAsyncContextMenuOperations;
    copy->fShowContextMenuOnTop = pCopyFrom->fShowContextMenuOnTop;
    copy->SetFilter(pCopyFrom->Filter());
    copy->SetFolderIdList(pCopyFrom->fFolderIdList);
    copy->fOnRename = pCopyFrom->fOnRename;
    copy->fOnContextMenuSelect = pCopyFrom->fOnContextMenuSelect;
    copy->fOnBeforeShellCommand = pCopyFrom->fOnBeforeShellCommand;
    return copy;
}

std::unique_ptr<TCairnview> TCairnview::ForObject(std::wstring_view pObjectPath)
{
    auto browser = CopyFrom(nullptr);
    browser->SetObjectName(pObjectPath);
    return browser;
}

TCairnview::~TCairnview() = default;

std::wstring TCairnview::Version() const
{
    return ComponentVersionText(cClassName);
}

void TCairnview::SetMultiObjects(std::unique_ptr<TStringList> pValue)
{
    if (pValue)
        fMultiObjects = std::move(pValue);
}

void TCairnview::ClearObject()
{
    SetItemIdList(InvalidItemIdList());
}

void TCairnview::ResetObjectCache() noexcept
{
    fFindData.cFileName[0] = 0;
    fHasSubFolders = THasSubFolders::hsfUnknown;
}

void TCairnview::SetItemIdList(const TItemIdListRef& pValue)
{
    fAbsoluteIdList.reset();
    fItemIdList = pValue;
    ResetObjectCache();
}

void TCairnview::SetFolderIdList(const TItemIdListRef& pValue)
{
    if (!pValue || pValue->IsInvalid()) {
        SetShellFolder(nullptr);
        fFolderIdList.reset();
        ClearObject();
        return;
    }
    if (fFolderIdList && fFolderIdList->Equals(pValue)) {
        DropEnumeration();
        ClearObject();
        return;
    }
    fFolderIdList = pValue;
    fShellFolder.Reset();
    DropEnumeration();
    (void)ShellFolder();
    ClearObject();
}

TComPtr<IShellFolder> TCairnview::ShellFolder()
{
    if (fShellFolder || !fFolderIdList || fFolderIdList->IsInvalid())
        return fShellFolder;
    TComPtr<IShellFolder> folder;
    if (fFolderIdList->IsSpecialFolder(SF_DESKTOP)) {
        SHGetDesktopFolder(folder.Put());
    } else {
        const TComPtr<IShellItem> item = fFolderIdList->ShellItem();
        if (!item)
            throw ECairnviewError(std::wstring(cNoShellItem));
        const HRESULT bound = item->BindToHandler(nullptr, BHID_SFObject, IID_IShellFolder, folder.PutVoid());
        if (!folder) {
            const TItemIdListRef target = fFolderIdList->LinkTarget();
            const TComPtr<IShellFolder> desktop = DesktopFolder();
            if (target && !target->IsInvalid() && target->Depth() > 0 && desktop &&
                SUCCEEDED(
                    desktop->BindToObject(target->WindowsPointer(), nullptr, IID_IShellFolder, folder.PutVoid())) &&
                folder) {
                fFolderIdList = target;
            } else if (target && !target->IsInvalid() && target->Depth() == 0) {
                SHGetDesktopFolder(folder.Put());
                fFolderIdList = TZubItemIdList::CreateForSpecialFolder(SF_DESKTOP);
            } else {
                throw ECairnviewError(std::wstring(cNoShellFolder) + GetSystemErrorText(static_cast<DWORD>(bound)) +
                                      L")");
            }
        }
    }
    SetShellFolder(folder);
    return fShellFolder;
}

void TCairnview::SetShellFolder(TComPtr<IShellFolder> pValue)
{
    fShellFolder = std::move(pValue);
    DropEnumeration();
    if (fShellFolder && (!fFolderIdList || fFolderIdList->IsInvalid())) {
        if (const auto persist = fShellFolder.TryAs<IPersistFolder2>()) {
            PIDLIST_ABSOLUTE pidl = nullptr;
            if (SUCCEEDED(persist->GetCurFolder(&pidl)) && pidl) {
                fFolderIdList = TZubItemIdList::Create(pidl, TItemIdListOwnership::iloOwnsMemory);
                ClearObject();
            }
        }
    }
}

TItemIdListRef TCairnview::AbsoluteItemIdList()
{
    if (!fAbsoluteIdList) {
        if (!fFolderIdList)
            return nullptr;
        fAbsoluteIdList = HasObject() ? fFolderIdList->Concat(fItemIdList) : fFolderIdList;
        if (HasObject())
            TellPathOfObject(*fAbsoluteIdList);
    }
    return fAbsoluteIdList;
}

void TCairnview::TellPathOfObject(IItemIdList& pAbsolute)
{
    // A folder that is bound already names its object at once; the object's list on its own would bind every
    // folder from the desktop down, once for each object of a folder of thousands. Only a file-system object has
    // a path, and its parsing name is then that path, as the shell's own path lookup answers it. A folder not yet
    // bound is left so: binding may move the browser to a link's target.
    if (!fShellFolder || !IsVistaOrHigher() || GetAttributes(SFGAO_FILESYSTEM) == 0)
        return;
    std::wstring path = ShellDisplayNameOf(fShellFolder.Get(), fItemIdList->WindowsPointer(), SHGDN_FORPARSING);
    const bool local = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    const bool share = path.starts_with(L"\\\\") && !path.starts_with(L"\\\\?\\");
    if (local || share)
        pAbsolute.SetPath(std::move(path));
}

void TCairnview::SetAbsoluteItemIdList(const TItemIdListRef& pList)
{
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the argument may be one of the fields changed below
    const TItemIdListRef value = pList;
    if (!value || value->IsInvalid())
        return;
    if (value->Depth() == 0) {
        SetSpecialFolder(SF_DESKTOP);
        return;
    }
    TComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    const HRESULT result = SHBindToParent(value->WindowsPointer(), IID_IShellFolder, parent.PutVoid(), &last);
    if (result != S_OK && result != S_FALSE && !IsVistaOrHigher())
        return;
    const TItemIdListRef folder = value->GetStartItemIdList(value->Depth() - 1);
    const TItemIdListRef object = value->GetLastPart();
    fFolderIdList = folder;
    fShellFolder.Reset();
    SetShellFolder(SUCCEEDED(result) ? parent : nullptr);
    SetItemIdList(object);
    fAbsoluteIdList = value;
}

std::wstring TCairnview::Folder()
{
    if (!fFolderIdList || fFolderIdList->IsInvalid())
        return {};
    const std::wstring path = fFolderIdList->Path();
    return path.empty() ? std::wstring() : TPath::IncludeTrailingPathDelimiter(path);
}

void TCairnview::SetFolder(std::wstring_view pValue)
{
    if (!pValue.empty() && LocaleSameText(Folder(), pValue))
        return;
    TItemIdListRef list = TZubItemIdList::Create(pValue, nullptr, GetUIOwnerWindow(false));
    if (list->IsInvalid())
        throw ECairnviewError(GetSystemErrorText(ERROR_PATH_NOT_FOUND) + L"\r\n" + std::wstring(pValue));
    SetFolderIdList(list);
}

TZubShellFolder TCairnview::SpecialFolder()
{
    if (!fFolderIdList || fFolderIdList->IsInvalid())
        return SF_INVALID;
    return fFolderIdList->SpecialFolder();
}

void TCairnview::SetSpecialFolder(TZubShellFolder pValue)
{
    if (fFolderIdList && !fFolderIdList->IsInvalid() && SpecialFolder() == pValue) {
        ClearObject();
        return;
    }
    SetFolderIdList(TZubItemIdList::CreateForSpecialFolder(pValue));
}

void TCairnview::SetSpecialObject(TZubShellFolder pValue)
{
    SetAbsoluteItemIdList(TZubItemIdList::CreateForSpecialFolder(pValue));
}

TZubShellFolder TCairnview::IsSpecialObject()
{
    const TItemIdListRef absolute = AbsoluteItemIdList();
    return absolute ? absolute->SpecialFolder() : SF_INVALID;
}

std::wstring TCairnview::FullPath()
{
    const TItemIdListRef absolute = AbsoluteItemIdList();
    return absolute ? absolute->Path() : std::wstring();
}

void TCairnview::SetObjectName(std::wstring_view pValue)
{
    if (pValue.empty()) {
        ClearObject();
        return;
    }
    std::wstring value(pValue);
    if (value.size() > 3 && value.back() == L'\\')
        value.pop_back();
    if (value.find(L'\\') == std::wstring::npos) {
        SetChildName(value, false);
        return;
    }
    if (IsDriveOrShareRoot(value)) {
        SetFolder(value);
        SelectParent();
        return;
    }
    // A path whose object cannot be found leaves the browser where it was.
    const TItemIdListRef previousFolder = fFolderIdList;
    const TItemIdListRef previousObject = fItemIdList;
    try {
        SetFolder(TPath::ExtractFilePath(value));
        // The shell may show a file without its extension; a full path names the file itself.
        SetChildName(TPath::ExtractFileName(value), IsFileSystemFolder());
    } catch (...) {
        // A browser that had no folder has none afterwards either.
        SetFolderIdList(previousFolder);
        if (previousFolder && !previousFolder->IsInvalid())
            SetItemIdList(previousObject ? previousObject : InvalidItemIdList());
        throw;
    }
}

void TCairnview::SetChildName(std::wstring_view pValue, bool pRealNamesOnly)
{
    const TComPtr<IShellFolder> folder = ShellFolder();
    if (!folder)
        throw ECairnviewError(std::wstring(cNoActiveFolder));
    TItemIdListRef list;
    {
        std::optional<TThreadErrorMode> quiet;
        if (!fShowErrorMessages)
            quiet.emplace(SEM_FAILCRITICALERRORS);
        list = TZubItemIdList::Create(pValue, folder.Get(), nullptr);
    }
    if (list && !list->IsInvalid()) {
        SetItemIdList(list);
        return;
    }
    if (!SelectByEnumeration(pValue, pRealNamesOnly))
        throw ECairnviewError(std::wstring(cObjectNotFound1) + L"\"" + std::wstring(pValue) + L"\"" +
                              std::wstring(cObjectNotFound2) + L"\"" + Folder() + L"\"");
}

bool TCairnview::SelectByEnumeration(std::wstring_view pName, bool pRealNamesOnly)
{
    const TItemIdListRef previous = fItemIdList;
    DropEnumeration();
    const TScopeGuard drop([this] { DropEnumeration(); });
    while (Next()) {
        if (LocaleSameText(ObjectName(), pName) || (!pRealNamesOnly && LocaleSameText(GetShellObjectName(true), pName)))
            return true;
    }
    SetItemIdList(previous ? previous : InvalidItemIdList());
    return false;
}

bool TCairnview::SelectParent()
{
    SetAbsoluteItemIdList(fFolderIdList);
    return true;
}

bool TCairnview::BrowseObject()
{
    if (!IsFolder())
        return false;
    try {
        SetFolderIdList(AbsoluteItemIdList());
    } catch (const ECairnviewError& error) {
        if (fShowErrorMessages)
            MessageDialog(error.Message(), TMsgDlgType::Information, std::array{TMsgDlgButton::Ok});
        return false;
    }
    return static_cast<bool>(fShellFolder);
}

void SetNetConnectionDialog(TNetConnectionDialog pDialog)
{
    NetConnectionDialog() = std::move(pDialog);
}

bool TCairnview::ShowNetConnectionDialog()
{
    const HWND owner = GetUIOwnerWindow(true);
    const DWORD result = NetConnectionDialog() ? NetConnectionDialog()(owner, RESOURCETYPE_DISK)
                                               : WNetConnectionDialog(owner, RESOURCETYPE_DISK);
    return result == NO_ERROR;
}

bool TCairnview::CheckIfValid(bool pFolderOnly)
{
    if (!fFolderIdList || fFolderIdList->IsInvalid())
        return false;
    return pFolderOnly || HasObject() || !fMultiObjects->Empty() || fFolderIdList->Depth() == 0;
}

HWND TCairnview::GetUIOwnerWindow(bool pAlways)
{
    if (!fShowErrorMessages && !pAlways) {
        const bool nearNetworkTop = !fObjects && fFolderIdList && TZubItemIdList::IsNetworkPidl(fFolderIdList) &&
                                    fFolderIdList->Depth() < 4 && TMainThread::IsCurrent();
        if (!nearNetworkTop && !HasExtension(TPath::ExcludeTrailingPathDelimiter(Folder()), cZip))
            return nullptr;
    }
    if (fOwner && fOwner->HandleAllocated())
        return fOwner->HandleIfAllocated();
    return Application().Handle();
}

} // namespace zub
