// The properties of the folder dialog and what both shell dialogs share: the owner window and the version text.
#include "shell/ShellDialogs.h"

#include "foundation/core/ComponentVersion.h"
#include "foundation/core/OsFlags.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "shell/ShellControlHelper.h"

#include <mutex>

namespace zub {

namespace {

using enum TZubBrowseFlag;

// The start folder that the browse dialogs of the process share. Code takes Lock before touching
// List, because reading the reference while another thread replaces it would be a data race. A
// null List means that no choice is remembered.
struct TLastChosenFolder {
    std::mutex Lock;
    TItemIdListRef List;
};

// The local static is built on first use, so even a dialog created during static initialisation
// finds a constructed mutex.
TLastChosenFolder& LastChosen()
{
    static TLastChosenFolder folder;
    return folder;
}

constexpr struct {
    TZubBrowseFlag Flag;
    UINT Value;
} cBrowseInfoFlags[] = {
    {bfNewDialogStyle, BIF_NEWDIALOGSTYLE},         {bfFileSystemOnly, BIF_RETURNONLYFSDIRS},
    {bfBrowseIncludeFiles, BIF_BROWSEINCLUDEFILES}, {bfEditBox, BIF_EDITBOX},
    {bfBrowseForComputer, BIF_BROWSEFORCOMPUTER},   {bfReturnInvalidPath, BIF_VALIDATE},
};

// Key path and value name in one text: GetRegistryValue splits it at the last backslash, so
// InstallationType is the value.
constexpr std::wstring_view cInstallationTypeValue =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\InstallationType";
constexpr std::wstring_view cServerCore = L"Server Core";

} // namespace

// Joins the bits of the options that are set. The default options, new style (0x40) and edit box
// (0x10), give 0x50; an empty set gives 0.
UINT BrowseInfoFlags(TZubBrowseFlags pOptions) noexcept
{
    UINT flags = 0;
    for (const auto& [flag, value] : cBrowseInfoFlags)
        if (pOptions.Contains(flag))
            flags |= value;
    return flags;
}

HWND DialogOwnerWindow(TWidget* pOwner)
{
    // The walk starts at pOwner itself, so a form or frame passed in is its own answer. The parent
    // form is asked only when nothing in the owner chain is a form or frame.
    for (TWidget* owner = pOwner; owner; owner = owner->Owner())
        if (dynamic_cast<TForm*>(owner) || dynamic_cast<TFrame*>(owner))
            return owner->Handle();
    if (pOwner)
        if (TForm* form = pOwner->ParentForm())
            return form->Handle();
    return TShellControlHelper::GetOwningWindowHandle();
}

// The notice is registered under this object's address and its lambda writes to fOwner. The
// destructor must therefore withdraw it, or freeing the control later would write into a destroyed
// object; a copy would have no notice of its own.
TComponentOwner::TComponentOwner(TWidget* pOwner) : fOwner(pOwner)
{
    if (fOwner)
        fOwner->AddRemovalNotice(this, [this](TWidget&) { fOwner = nullptr; });
}

TComponentOwner::~TComponentOwner()
{
    if (fOwner)
        fOwner->RemoveRemovalNotice(this);
}

std::wstring TZubBaseDialog::Version() const
{
    return ComponentVersionText(ClassName());
}

void TZubBaseDialog::DoShow()
{
    if (fOnShow)
        fOnShow(*this);
}

void TZubBaseDialog::DoClose()
{
    if (fOnClose)
        fOnClose(*this);
}

TZubBaseBrowseDialog::TZubBaseBrowseDialog(TWidget* pOwner) : TZubBaseDialog(pOwner), fItemIdList(LastChosenFolder()) {}

TItemIdListRef TZubBaseBrowseDialog::LastChosenFolder()
{
    // The result is copied while the guard still holds the lock, so a later Remember or reset does
    // not affect the caller's reference.
    std::lock_guard lock(LastChosen().Lock);
    return LastChosen().List ? LastChosen().List : InvalidItemIdList();
}

void TZubBaseBrowseDialog::ResetLastChosenFolder() noexcept
{
    std::lock_guard lock(LastChosen().Lock);
    LastChosen().List.reset();
}

bool TZubBaseBrowseDialog::Execute(HWND pParentWnd)
{
    // An optional that holds false is an answer too and ends the call; only an empty one falls
    // through to the classic dialog.
    if (UsesItemDialog())
        if (const std::optional<bool> chosen = ExecuteItemDialog(pParentWnd))
            return *chosen;
    return ExecuteClassicDialog(pParentWnd);
}

// Remembering null has the effect of a reset: LastChosenFolder then answers the invalid list.
void TZubBaseBrowseDialog::Remember(const TItemIdListRef& pList)
{
    std::lock_guard lock(LastChosen().Lock);
    LastChosen().List = pList;
}

std::wstring TZubBaseBrowseDialog::Path() const
{
    return fItemIdList ? fItemIdList->Path() : std::wstring();
}

void TZubBaseBrowseDialog::SetPath(std::wstring_view pValue)
{
    fItemIdList = TZubItemIdList::Create(pValue);
}

TZubShellFolder TZubBaseBrowseDialog::SpecialFolder() const
{
    return fItemIdList ? fItemIdList->SpecialFolder() : TZubShellFolder::SF_INVALID;
}

void TZubBaseBrowseDialog::SetSpecialFolder(TZubShellFolder pValue)
{
    fItemIdList = TZubItemIdList::CreateForSpecialFolder(pValue, false);
}

void TZubBaseBrowseDialog::SetItemIdList(const TItemIdListRef& pValue)
{
    fItemIdList = pValue ? pValue : InvalidItemIdList();
}

void TZubBaseBrowseDialog::SetWindowTitle(std::wstring pValue)
{
    fWindowTitle = std::move(pValue);
    if (fDialogHandle)
        SetWindowTextW(fDialogHandle, fWindowTitle.c_str());
}

void TZubBaseBrowseDialog::SetDialogButtonCaption(std::wstring pValue)
{
    fDialogButtonCaption = std::move(pValue);
    if (fDialogHandle)
        SetDlgItemTextW(fDialogHandle, IDOK, fDialogButtonCaption.c_str());
}

void TZubBaseBrowseDialog::SetOKButtonEnabled(bool pValue)
{
    fOKButtonEnabled = pValue;
    if (fDialogHandle)
        SendMessageW(fDialogHandle, BFFM_ENABLEOK, 0, pValue ? 1 : 0);
}

int TZubBaseBrowseDialog::DialogLeft() const
{
    RECT bounds{};
    // The live position is only reported, not stored, so without a window the getter answers the
    // last value set. The same holds when the window's bounds cannot be read.
    if (fDialogHandle && GetWindowRect(fDialogHandle, &bounds))
        return bounds.left;
    return fDialogLeft;
}

int TZubBaseBrowseDialog::DialogTop() const
{
    RECT bounds{};
    if (fDialogHandle && GetWindowRect(fDialogHandle, &bounds))
        return bounds.top;
    return fDialogTop;
}

void TZubBaseBrowseDialog::SetDialogLeft(int pValue)
{
    fDialogLeft = pValue;
    PositionDialog();
}

void TZubBaseBrowseDialog::SetDialogTop(int pValue)
{
    fDialogTop = pValue;
    PositionDialog();
}

void TZubBaseBrowseDialog::PositionDialog()
{
    RECT bounds{};
    if (!fDialogHandle || !GetWindowRect(fDialogHandle, &bounds))
        return;
    int left = fDialogLeft;
    int top = fDialogTop;
    // Both coordinates must be positive to count; otherwise both are replaced. With left 100 and
    // top still -1, a 400 x 500 dialog on a 1920 x 1080 primary screen goes to 760, 290.
    if (left <= 0 || top <= 0) {
        left = GetSystemMetrics(SM_CXSCREEN) / 2 - (bounds.right - bounds.left) / 2;
        top = GetSystemMetrics(SM_CYSCREEN) / 2 - (bounds.bottom - bounds.top) / 2;
    }
    SetWindowPos(fDialogHandle, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TZubBaseBrowseDialog::SetRootedAtFileSystemFolder(std::wstring pValue)
{
    // Leaving SF_DESKTOP also makes UsesItemDialog answer false, so a dialog with such a root is
    // the classic one.
    fRootedAtFileSystemFolder = std::move(pValue);
    fRootedAt = TZubShellFolder::SF_FILESYSTEMFOLDER;
}

void TZubBaseBrowseDialog::SetOptions(TZubBrowseFlags pValue)
{
    // The former options decide which way the pair is completed. From the default (style and box),
    // asking for the style alone counts as removing the box and leaves neither; asking for the
    // same again now finds no box in fOptions and gives both.
    if (!pValue.Contains(bfEditBox) && pValue.Contains(bfNewDialogStyle)) {
        if (fOptions.Contains(bfEditBox))
            pValue.Exclude(bfNewDialogStyle);
        else
            pValue.Include(bfEditBox);
    }
    // This comes last so that it also overrides a style accepted above; an edit box added there
    // stays.
    if (pValue.Contains(bfBrowseForComputer))
        pValue.Exclude(bfNewDialogStyle);
    fOptions = pValue;
}

bool TZubBaseBrowseDialog::UsesItemDialog() const
{
    // The tests on members come first, so the registry is read only when the options and the root
    // already allow the item dialog.
    if (!IsVistaOrHigher() || fRootedAt != TZubShellFolder::SF_DESKTOP || fOptions.Contains(bfBrowseForComputer) ||
        fOptions.Contains(bfBrowseIncludeFiles) || !fOptions.Contains(bfNewDialogStyle))
        return false;
    const TOleVariant installation = TShellControlHelper::GetRegistryValue(cInstallationTypeValue, HKEY_LOCAL_MACHINE);
    return installation.ToString() != cServerCore;
}

} // namespace zub
