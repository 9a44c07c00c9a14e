#include "shell/controls/PathEdit.h"

#include "foundation/core/ComponentVersion.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/SelectionList.h"
#include "shell/ShellControlHelper.h"
#include "shell/ShellDialogs.h"
#include "shell/SystemImageList.h"
#include "ui/dialogs/CheckBoxOpenDialog.h"

#include <uxtheme.h>

namespace zub {

namespace {

constexpr std::wstring_view cNoImageCaption = L"...";
/// Paths from this length on are looked up by the long-path find function.
constexpr size_t cLongPathLength = 260;

/// "Text|*.txt|All|*.*" as the dialog's entries.
TFileTypeItems FilterItems(std::wstring_view pFilter)
{
    TFileTypeItems items;
    while (!pFilter.empty()) {
        const size_t nameEnd = pFilter.find(L'|');
        const std::wstring_view name = pFilter.substr(0, nameEnd);
        std::wstring_view mask;
        if (nameEnd == std::wstring_view::npos) {
            pFilter = {};
        } else {
            pFilter.remove_prefix(nameEnd + 1);
            const size_t maskEnd = pFilter.find(L'|');
            mask = pFilter.substr(0, maskEnd);
            pFilter = maskEnd == std::wstring_view::npos ? std::wstring_view() : pFilter.substr(maskEnd + 1);
        }
        if (!name.empty() || !mask.empty())
            items.push_back({std::wstring(name), std::wstring(mask.empty() ? name : mask)});
    }
    return items;
}

/// The entry found for pPath, when there is one.
bool FindEntry(std::wstring_view pPath, WIN32_FIND_DATAW& pData)
{
    const TFindHandle find(TZubSelectionList::FindFirstFile(pPath, pData));
    return static_cast<bool>(find);
}

/// The owner of the dialogs: the form the control stands on, else the program's main window.
TWidget* DialogOwnerOf(TWidget& pControl)
{
    if (pControl.Owner())
        return pControl.Owner();
    return pControl.ParentForm();
}

/// Visual styles draw the button one pixel larger on each side.
int StyleMargin()
{
    return IsAppThemed() && IsThemeActive() ? 1 : 0;
}

} // namespace

TZubPathEdit::TZubPathEdit()
{
    fEdit = &Add<TEdit>();
    fMinHeight = std::max(fEdit->Height(), cMinimumHeight);
    fButton = &Add<TButton>();
    SetHeight(fMinHeight);
    fButton->SetOnClick([this](TWidget&) { Browse(); });
    SetBevelOuter(TBevel::None);
    SetShowCaption(false);
    SetShowImage(true);
    fEdit->SetOnChange([this](TWidget& pSender) {
        if (OnChange())
            OnChange()(pSender);
    });
    fEdit->SetOnClick([this](TWidget&) { TWidget::Click(); });
    fEdit->SetOnDblClick([this](TWidget&) { DblClick(); });
    ConnectForwarders(*fEdit);
    ConnectForwarders(*fButton);
    SetColor(fEdit->Color());
    fAcceptsChildren = false;
}

TZubPathEdit::~TZubPathEdit() = default;

std::wstring TZubPathEdit::Version() const
{
    return ComponentVersionText(cClassName);
}

void TZubPathEdit::ConnectForwarders(TWidget& pInner)
{
    pInner.SetOnKeyDown([this](TWidget&, WORD& pKey, TShiftState pShift) { KeyDown(pKey, pShift); });
    pInner.SetOnKeyUp([this](TWidget&, WORD& pKey, TShiftState pShift) { KeyUp(pKey, pShift); });
    pInner.SetOnKeyPress([this](TWidget&, wchar_t& pKey) { KeyPress(pKey); });
    pInner.SetOnMouseDown([this](TWidget&, TMouseButton pButton, TShiftState pShift, int pX, int pY) {
        MouseDown(pButton, pShift, pX, pY);
    });
    pInner.SetOnMouseUp([this](TWidget&, TMouseButton pButton, TShiftState pShift, int pX, int pY) {
        MouseUp(pButton, pShift, pX, pY);
    });
    pInner.SetOnMouseMove([this](TWidget&, TShiftState pShift, int pX, int pY) { MouseMove(pShift, pX, pY); });
}

void TZubPathEdit::WindowCreated()
{
    TPanel::WindowCreated();
    TShellControlHelper::EnableAutoComplete(*fEdit, true, false);
    if (fUseSystemFont) {
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
    RegisterDropTargets();
    ArrangeControls();
}

void TZubPathEdit::ArrangeControls()
{
    const int margin = StyleMargin();
    const int clientHeight = ClientHeight();
    const int buttonHeight = clientHeight + 2 * margin;
    const int buttonLeft = ClientWidth() - buttonHeight - margin;
    fButton->SetBounds(buttonLeft, -margin, buttonHeight + 2 * margin, buttonHeight);
    fEdit->SetBounds(0, 0, std::max(buttonLeft - 1, 0), clientHeight);
}

void TZubPathEdit::Resize()
{
    if (Height() < fMinHeight) {
        SetHeight(fMinHeight);
        return;
    }
    ArrangeControls();
    TPanel::Resize();
}

void TZubPathEdit::FontChanged()
{
    TPanel::FontChanged();
    ArrangeControls();
}

void TZubPathEdit::ColorChanged()
{
    TPanel::ColorChanged();
    if (fEdit && Enabled())
        fEdit->SetColor(Color());
}

void TZubPathEdit::SetPath(std::wstring_view pValue)
{
    if (SameText(pValue, fEdit->Text()))
        return;
    fEdit->SetText(pValue);
    if (TShellControlHelper::GetTextWidth(pValue, *this) > fEdit->Width()) {
        if (!fHintKept) {
            fHint = Hint();
            fHintKept = true;
        }
        SetHint(std::wstring(pValue));
    } else if (fHintKept) {
        SetHint(fHint);
        fHintKept = false;
    }
}

bool TZubPathEdit::IsValidPath() const
{
    const std::wstring text = Path();
    WIN32_FIND_DATAW data{};
    // A mask names no file, even where a file matches it.
    if (!fFolderMode)
        return text.find_first_of(L"*?") == std::wstring::npos && FindEntry(text, data) &&
               (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (text.empty())
        return false;
    if (IsDriveOrShareRoot(text))
        return true;
    if (text.size() >= cLongPathLength)
        return FindEntry(TPath::ExcludeTrailingPathDelimiter(text), data) &&
               (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    return GetFileAttributesExW(text.c_str(), GetFileExInfoStandard, &attributes) &&
           (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void TZubPathEdit::SetOpenDialogButtonEnabled(bool pValue)
{
    fOpenDialogButtonEnabled = pValue;
    fButton->SetEnabled(pValue && Enabled());
}

void TZubPathEdit::SetUseSystemFont(bool pValue)
{
    fUseSystemFont = pValue;
    if (pValue && HandleAllocated()) {
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
}

void TZubPathEdit::SetParentFont(bool pValue)
{
    TPanel::SetParentFont(pValue);
    if (pValue)
        fUseSystemFont = false;
}

void TZubPathEdit::SetShowImage(bool pValue)
{
    if (!pValue) {
        fButton->SetImages(nullptr);
        fFolderImage.reset();
        fButton->SetText(cNoImageCaption);
        return;
    }
    const TZubSystemImageList& system = TZubSystemImageList::GetInstance();
    auto images = std::make_unique<TImageList>(system.Width(), system.Height(), 32);
    const int index = TZubSystemImageList::CopySystemImageTo(*images, TZubSystemImageList::GetFolderIconNumber(false));
    fButton->SetText(L"");
    fButton->SetImageAlignment(TButton::TImageAlignment::Center);
    fButton->SetImages(images.get());
    fButton->SetImageIndex(std::max(index, 0));
    fFolderImage = std::move(images);
}

void TZubPathEdit::SetPopupMenu(TPopupMenu* pMenu)
{
    fEdit->SetPopupMenu(pMenu);
    if (!fButton->PopupMenu())
        fButton->SetPopupMenu(pMenu);
}

void TZubPathEdit::SetEnabled(bool pEnabled)
{
    fButton->SetEnabled(pEnabled && fOpenDialogButtonEnabled);
    fEdit->SetEnabled(pEnabled);
    fEdit->SetColor(pEnabled ? Color() : cColorButtonFace);
    TPanel::SetEnabled(pEnabled);
}

void TZubPathEdit::SetFocus()
{
    fEdit->SetFocus();
}

void TZubPathEdit::Browse()
{
    TWidget::Click();
    Application().ModalStarted();
    struct TModalEnd {
        ~TModalEnd() { Application().ModalFinished(); }
    } modalEnd;
    if (fFolderMode)
        BrowseForFolder();
    else
        BrowseForFile();
}

void TZubPathEdit::BrowseForFile()
{
    ArrangeControls();
    TZUBCheckBoxOpenDialog dialog(DialogOwnerWindow(DialogOwnerOf(*this)));
    dialog.SetOptions(FOS_NOCHANGEDIR);
    dialog.FileTypes() = FilterItems(fFileFilter);
    const std::wstring path = Path();
    dialog.SetDefaultFolder(path.empty() ? fInitialDialogPath : TPath::ExtractDirectory(path));
    dialog.SetDefaultExtension(fDefaultExt);
    dialog.SetTitle(fDialogTitle);
    if (!fDialogButtonCaption.empty())
        dialog.SetOkButtonLabel(fDialogButtonCaption);
    if (dialog.Execute())
        SetPath(dialog.FileName());
}

void TZubPathEdit::BrowseForFolder()
{
    TZubBrowseForFolder dialog(DialogOwnerOf(*this));
    const std::wstring path = Path();
    dialog.SetPath(path.empty() ? fInitialDialogPath : path);
    dialog.SetDialogButtonCaption(fDialogButtonCaption);
    dialog.SetTitle(fDialogTitle);
    dialog.SetOptions({TZubBrowseFlag::bfNewDialogStyle, TZubBrowseFlag::bfFileSystemOnly, TZubBrowseFlag::bfEditBox});
    if (dialog.Execute())
        SetPath(dialog.Path());
}

} // namespace zub
