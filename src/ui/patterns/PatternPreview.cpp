#include "ui/patterns/PatternPreview.h"

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/SystemPaths.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringUtils.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/patterns/RegExPattern.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "ui/ZUBForm.h"

#include <vector>

namespace zub {

namespace {

constexpr wchar_t cCaption[] = L"Pattern Preview";
constexpr wchar_t cListCaption[] = L"&List of Paths";
constexpr wchar_t cExplorerCaption[] = L"&Explorer View";
constexpr wchar_t cDeleteSelected[] = L"Delete Selected";
constexpr wchar_t cClear[] = L"Clear";
constexpr wchar_t cAddToList[] = L"Add to List";
constexpr wchar_t cOK[] = L"OK";
constexpr wchar_t cCancel[] = L"Cancel";
constexpr wchar_t cInvalidExpression[] = L"The regular expression is not valid:";

constexpr int cMinClientWidth = 500;
constexpr int cMinClientHeight = 400;

/// The error text of a regular expression that does not compile; nothing for any other pattern.
std::optional<std::wstring> CompileError(const IPatternRef& pPattern)
{
    auto* expression = dynamic_cast<TRegExPattern*>(pPattern.get());
    std::wstring error;
    if (!expression || expression->IsValid(&error))
        return std::nullopt;
    return error;
}

void ShowInvalidExpression(const std::wstring& pError)
{
    TDialog::ShowError(std::wstring(cInvalidExpression) + L"\r\n\r\n" + pError, TZubDialogType::dtError,
                       {TZubDialogButton::dbClose}, TZubDialogResult::drClose);
}

TColor ColourFor(const IPatternRef& pPattern, const std::wstring& pPath)
{
    return pPattern && pPattern->Matches(pPath, true) ? TPatternPreviewForm::cMatchColor
                                                      : TPatternPreviewForm::cNoMatchColor;
}

} // namespace

TPatternPreviewForm::TPatternPreviewForm()
{
    SetName(L"PatternPreviewForm");
    SetWindowClassName(std::wstring(cClassName));
    SetCaption(cCaption);
    SetPosition(TFormPosition::MainFormCenter);
    // F1 opens the topic of the control that has the focus, else the window's own (the editor's preview topic).
    SetKeyPreview(true);
    SetOnKeyDown([this](TWidget&, WORD& pKey, TShiftState) {
        if (pKey != VK_F1)
            return;
        pKey = 0;
        ShowHelpFor(Application().ActiveControl() ? nullptr : this);
    });
    SetClientSize(720, 540);
    SetConstraints({cMinClientWidth + Width() - ClientWidth(), cMinClientHeight + Height() - ClientHeight(), 0, 0});

    fButtonPanel.SetShowCaption(false);
    fButtonPanel.SetBevelOuter(TBevel::None);
    fButtonPanel.SetBounds(0, ClientHeight() - 41, ClientWidth(), 41);
    fButtonPanel.SetAlign(TAlign::Bottom);
    fButtonPanel.SetParent(this);
    const auto rightTop = static_cast<TAnchors>(static_cast<int>(TAnchor::Right) | static_cast<int>(TAnchor::Top));
    fOKButton.SetText(cOK);
    fOKButton.SetBounds(ClientWidth() - 176, 8, 80, 25);
    fOKButton.SetDefault(true);
    fOKButton.SetModalResult(mrOk);
    fCancelButton.SetText(cCancel);
    fCancelButton.SetBounds(ClientWidth() - 88, 8, 80, 25);
    fCancelButton.SetCancel(true);
    fCancelButton.SetModalResult(mrCancel);
    for (TButton* button : {&fOKButton, &fCancelButton}) {
        button->SetParent(&fButtonPanel);
        button->SetAnchors(rightTop);
    }

    fPatternManager = std::make_unique<TPatternManagerEx>(this, L"PatternManager");
    // The sizes set from here on are written for 96 dpi and scaled to the form's resolution as they are set, so that
    // they stay right whether the form has its window (and its monitor's resolution) by then or gets it later.
    const auto scaled = [this](int pPixels) { return ScaleForPpi(pPixels); };
    TPatternManagerEx& editor = *fPatternManager;
    // The controls are rebuilt by these three, so they come first.
    editor.SetShowBottomButtons(false);
    editor.SetEnablePopupMenu(false);
    editor.SetOptionalColumns({TOptionalColumn::hcAction, TOptionalColumn::hcPatternType});
    editor.SetDefaultPatternTarget(TPatternTarget::ptaFileName);
    editor.SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath,
                                       TPatternTarget::ptaOwner, TPatternTarget::ptaParentFolderName,
                                       TPatternTarget::ptaAnyParentFolderName});
    editor.SetHighlightSelectedPatterns(false);
    editor.SetInsertEmptyPanel(true);
    editor.SetConstraints({scaled(420), scaled(85), 0, 0});
    editor.SetBounds(0, 0, ClientWidth(), scaled(95));
    editor.SetAlign(TAlign::Top);
    editor.SetOnChange([this](TWidget&) { PatternManagerChange(); });

    fPageControl.SetBounds(0, editor.Height(), ClientWidth(), ClientHeight() - editor.Height() - fButtonPanel.Height());
    fPageControl.SetAlign(TAlign::Client);
    fPageControl.SetParent(this);
    fList = &fPageControl.AddPage(cListCaption);
    fExplorer = &fPageControl.AddPage(cExplorerCaption);

    // The explorer view: tree and list kept on one folder by the link.
    fZubShellTree.BeginLoading();
    fZubShellTree.SetBounds(0, 0, scaled(216), scaled(300));
    fZubShellTree.SetAlign(TAlign::Left);
    fZubShellTree.SetShellLink(&fZubShellLink);
    fZubShellTree.SetShowOption(TZubShellShowOption::soShowHidden, true);
    fZubShellTree.SetShowOption(TZubShellShowOption::soShowShellNames, false);
    fZubShellTree.SetFileSystemOnly(true);
    fZubShellTree.SetFilter(L"*");
    fZubShellTree.OnExpanded = [this](TTreeNode&) { ColorShellTreeNodes(); };
    fZubShellTree.SetParent(fExplorer);
    fSplitter.SetBounds(scaled(216), 0, scaled(4), scaled(300));
    fSplitter.SetAlign(TAlign::Left);
    fSplitter.SetParent(fExplorer);
    fZubShellList.SetShellLink(&fZubShellLink);
    fZubShellList.SetFileSystemOnly(true);
    fZubShellList.SetFilter(L"*");
    fZubShellList.SetShowHidden(true);
    fZubShellList.SetShowShellNames(false);
    fZubShellList.SetRowSelect(true);
    fZubShellList.OnPopulated = [this](TWidget&) { ColorShellListItems(); };
    fZubShellList.SetAlign(TAlign::Client);
    fZubShellList.SetParent(fExplorer);

    // The list of typed-in paths.
    fPanel1.SetShowCaption(false);
    fPanel1.SetBevelOuter(TBevel::None);
    fPanel1.SetBounds(0, scaled(245), scaled(600), scaled(55));
    fPanel1.SetAlign(TAlign::Bottom);
    fPanel1.SetParent(fList);
    fPathEdit.SetBounds(scaled(30), scaled(16), scaled(600 - 30 - 30 - 100 - 8), scaled(22));
    fPathEdit.SetAnchors(static_cast<TAnchors>(static_cast<int>(TAnchor::Left) | static_cast<int>(TAnchor::Top) |
                                               static_cast<int>(TAnchor::Right)));
    fPathEdit.SetOnChange([this](TWidget&) { PathEditChange(); });
    fPathEdit.SetParent(&fPanel1);
    fAddButton.SetText(cAddToList);
    fAddButton.SetBounds(scaled(600 - 30 - 100), scaled(15), scaled(100), scaled(25));
    fAddButton.SetAnchors(rightTop);
    fAddButton.SetOnClick([this](TWidget&) { AddButtonClick(); });
    fAddButton.SetParent(&fPanel1);
    fFileListPopupMenu.Items().Add(cDeleteSelected, [this](TMenuItem&) { DeleteSelectedMenuItemClick(); });
    fFileListPopupMenu.Items().Add(cClear, [this](TMenuItem&) { ClearMenuItemClick(); });
    fZubFileList.SetShellContextMenu(false);
    fZubFileList.SetDetails(false);
    fZubFileList.SetRowSelect(true);
    fZubFileList.SearchOptions().SetFilter(L"*");
    fZubFileList.OnAddItem = [this](TZubFileListItem&, bool&) { ColorFileListItems(); };
    // A double click on a typed path does nothing: the shell's default verb would open or run it.
    fZubFileList.SetOnDblClick([](TWidget&) {});
    fZubFileList.SetOnKeyDown([this](TWidget&, WORD& pKey, TShiftState) { ZubFileListKeyDown(pKey); });
    fZubFileList.SetPopupMenu(&fFileListPopupMenu);
    fZubFileList.SetAlign(TAlign::Client);
    fZubFileList.SetParent(fList);
    fPageControl.SetActivePageIndex(fPageControl.IndexOfPage(*fExplorer));

    // What the form does as it is made: no path to add yet, the tree on the folder of the last preview.
    fAddButton.SetEnabled(false);
    const std::wstring systemDrive = TSystemPaths::SystemRootDrive();
    std::wstring folder = systemDrive;
    if (TZubGlobalOptions* options = TZubGlobalOptions::Instance())
        folder = options->ReadString(cSelectedFolderOption, folder);
    // An empty value would open the desktop, which a later close would store again.
    SelectFolder(folder.empty() ? systemDrive : folder);
    TOptionalColumns columns = editor.OptionalColumns();
    columns.Exclude(TOptionalColumn::hcActive);
    columns.Exclude(TOptionalColumn::hcButtons);
    editor.SetOptionalColumns(columns);
}

TPatternPreviewForm::~TPatternPreviewForm()
{
    fPatternManager.reset();
}

void TPatternPreviewForm::DoShow()
{
    // The tree was prepared while the form was made; with its window it selects the folder, which a modal show
    // may have lost on the way (the form's window is made before it is shown), so it is asked for once more.
    fZubShellTree.EndLoading();
    if (!fFolderToSelect.empty() && !SameText(fZubShellTree.SelectedFolder(), fFolderToSelect))
        fZubShellTree.SetSelectedFolder(fFolderToSelect);
    // Double-clicking the preview's own row opens no second preview.
    TPatternGridPanel::PreviewOnDoubleClick = false;
    TForm::DoShow();
}

void TPatternPreviewForm::DoClose(TCloseAction& pAction)
{
    TPatternGridPanel::PreviewOnDoubleClick = true;
    // A virtual folder ("My Computer", say) has no path: the stored folder stays as it was.
    if (TZubGlobalOptions* options = TZubGlobalOptions::Instance())
        if (const std::wstring folder = fZubShellTree.SelectedFolder(); !folder.empty())
            options->WriteString(cSelectedFolderOption, folder);
    TForm::DoClose(pAction);
}

bool TPatternPreviewForm::CloseQuery()
{
    if (ModalResult() == mrOk)
        if (const std::optional<std::wstring> error = CompileError(GetPattern())) {
            ShowInvalidExpression(*error);
            return false;
        }
    return TForm::CloseQuery();
}

void TPatternPreviewForm::AddPattern(const IPatternRef& pPattern)
{
    if (!pPattern)
        return;
    if (const std::optional<std::wstring> error = CompileError(pPattern)) {
        ShowInvalidExpression(*error);
        return;
    }
    {
        TPatternList single(false, TPatternType::ptyInclude);
        single.Add(pPattern);
        fPatternManager->Assign(single);
    }
    const std::wstring text = pPattern->GetPattern();
    if (pPattern->GetPatternTarget() == TPatternTarget::ptaFullPath &&
        (StartsWithText(text, L"\\\\", false) || TPath::IsDriveRoot(std::wstring_view(text).substr(0, 3)))) {
        std::wstring wildcardPart;
        SelectFolder(TPath::SplitPathWithWildcards(text, wildcardPart));
    }
}

void TPatternPreviewForm::SelectFolder(const std::wstring& pFolder)
{
    fFolderToSelect = pFolder;
    fZubShellTree.SetSelectedFolder(pFolder);
}

IPatternRef TPatternPreviewForm::GetPattern() const
{
    const TPatternGridPanel* row = fPatternManager->ScrollBox().Row(0);
    return row ? row->CreatePattern() : nullptr;
}

void TPatternPreviewForm::PatternManagerChange()
{
    ColorFileListItems();
    ColorShellTreeNodes();
    ColorShellListItems();
}

void TPatternPreviewForm::ColorFileListItems()
{
    if (fPatternManager->ScrollBox().Count() == 0)
        return;
    const IPatternRef pattern = GetPattern();
    for (int i = 0; i < fZubFileList.ItemCount(); ++i) {
        TZubFileListItem& item = fZubFileList.FileItem(i);
        item.SetTextColor(ColourFor(pattern, item.Path()));
    }
}

void TPatternPreviewForm::ColorShellTreeNodes()
{
    if (fPatternManager->ScrollBox().Count() == 0)
        return;
    const IPatternRef pattern = GetPattern();
    for (TZubShellTreeNode* node = fZubShellTree.FirstNode(); node; node = node->Next())
        node->SetTextColor(ColourFor(pattern, node->FullPath()));
}

void TPatternPreviewForm::ColorShellListItems()
{
    if (fPatternManager->ScrollBox().Count() == 0)
        return;
    const IPatternRef pattern = GetPattern();
    for (int i = 0; i < fZubShellList.ItemCount(); ++i) {
        TZubShellListItem& item = fZubShellList.ListItem(i);
        item.SetTextColor(ColourFor(pattern, item.FullPath()));
    }
}

void TPatternPreviewForm::PathEditChange()
{
    fAddButton.SetEnabled(!fPathEdit.Path().empty());
}

void TPatternPreviewForm::AddButtonClick()
{
    std::wstring path = RemoveEnclosingChar(fPathEdit.Path(), L'"');
    if (path.empty())
        return;
    // C: alone names that drive's current folder: a drive root keeps its backslash.
    if (!TPath::IsDriveRoot(path))
        path = TPath::ExcludeTrailingPathDelimiter(path);
    fZubFileList.Add(path, false);
}

void TPatternPreviewForm::DeleteSelectedMenuItemClick()
{
    const std::vector<std::wstring> paths = fZubFileList.SelectedPaths().ToVector();
    for (const std::wstring& path : paths)
        fZubFileList.DeleteItem(path);
}

void TPatternPreviewForm::ClearMenuItemClick()
{
    const std::vector<std::wstring> paths = fZubFileList.Paths().ToVector();
    for (const std::wstring& path : paths)
        fZubFileList.DeleteItem(path);
}

void TPatternPreviewForm::ZubFileListKeyDown(WORD& pKey)
{
    if (pKey == VK_DELETE)
        DeleteSelectedMenuItemClick();
    // The list itself takes no key.
    pKey = 0;
}

void ShowPatternPreview(TPatternGridPanel& pRow)
{
    TPatternPreviewForm form;
    form.SetHelpContext(TPatternGridPanel::PreviewHelpContext);
    form.PatternManager().SetAvailablePatternTargets(pRow.AvailablePatternTargets());
    if (pRow.PatternText().empty())
        return;
    form.AddPattern(pRow.CreatePattern());
    if (form.ShowModal() != mrOk)
        return;
    if (const IPatternRef pattern = form.GetPattern())
        pRow.AssignPattern(*pattern);
}

} // namespace zub
