#include "app/ExcludePatternOptionForm.h"

#include "ui/ControlRoutines.h"

namespace zub {

namespace {

constexpr wchar_t cCaption[] = L"Exclude Filter";
constexpr wchar_t cGroupCaption[] = L"Files and Folders to Exclude ";
constexpr wchar_t cOk[] = L"&Ok";
constexpr wchar_t cApply[] = L"Apply";
constexpr wchar_t cOkState[] = L"Ok";
constexpr wchar_t cCancel[] = L"&Cancel";
constexpr wchar_t cDefaultFilters[] = L"Add &Default Filters";
constexpr wchar_t cHelp[] = L"&Help (F1)";
constexpr wchar_t cHelpAction[] = L"&Help";
constexpr wchar_t cHelpHint[] = L"Display help file.";

} // namespace

TExcludePatternOptionForm::TExcludePatternOptionForm(TGlobalOptions& pOptions, TCheckBox& pUseExcludeFilterCheckbox,
                                                     std::function<void()> pDoSearch)
    : fOptions(&pOptions), fUseExcludeFilterCheckbox(&pUseExcludeFilterCheckbox), fDosearch(std::move(pDoSearch))
{
    BuildComponents();
    // The preview that the editor's rows open shows this dialog's help.
    TPatternGridPanel::PreviewHelpContext = cHelpContext;
    TPatternManagerEx& editor = *fPatternManagerEx;
    // No owner and no file content: the index knows neither.
    editor.SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath,
                                       TPatternTarget::ptaParentFolderName, TPatternTarget::ptaAnyParentFolderName,
                                       TPatternTarget::ptaFolderName, TPatternTarget::ptaObjectName});
    editor.Assign(fOptions->ExcludePatterns());
    StoreRows();
}

TExcludePatternOptionForm::TExcludePatternOptionForm()
{
    BuildComponents();
    fDefaultFilterButton.SetEnabled(false);
}

void TExcludePatternOptionForm::BuildComponents()
{
    SetName(L"ExcludePatternOptionForm");
    SetCaption(cCaption);
    SetHelpContext(cHelpContext);
    SetPosition(TFormPosition::MainFormCenter);
    SetBounds(0, 0, 603, 416);
    SetClientSize(603, 416);

    fButtonPanel.SetShowCaption(false);
    fButtonPanel.SetBevelOuter(TBevel::None);
    fButtonPanel.SetBounds(0, 375, 603, 41);
    fButtonPanel.SetAlign(TAlign::Bottom);
    fButtonPanel.SetParent(this);
    const struct {
        TButton& button;
        const wchar_t* caption;
        int left, width;
        TAnchors anchors;
    } buttons[] = {
        {fDefaultFilterButton, cDefaultFilters, 8, 140, static_cast<TAnchors>(TAnchor::Left)},
        {fHelpBtn, cHelp, 156, 100, static_cast<TAnchors>(TAnchor::Left)},
        {fOkBtn, cOk, 603 - 8 - 2 * 88, 80, static_cast<TAnchors>(TAnchor::Right)},
        {fCancelBtn, cCancel, 603 - 8 - 88 + 8, 80, static_cast<TAnchors>(TAnchor::Right)},
    };
    for (const auto& [button, caption, left, width, anchors] : buttons) {
        button.SetText(caption);
        button.SetBounds(left, 8, width, 25);
        button.SetParent(&fButtonPanel);
        button.SetAnchors(static_cast<TAnchors>(anchors | static_cast<TAnchors>(TAnchor::Top)));
    }
    fOkBtn.SetDefault(true);
    fOkBtn.SetModalResult(mrOk);
    fOkBtn.SetOnClick([this](TWidget&) { OkBtnClick(); });
    fCancelBtn.SetCancel(true);
    fCancelBtn.SetModalResult(mrCancel);
    fDefaultFilterButton.SetOnClick([this](TWidget&) { DefaultFilterButtonClick(); });
    fHelpBtn.SetHint(cHelpHint);
    fHelpBtn.SetOnClick([this](TWidget& pSender) { HelpButtonClick(pSender); });

    fHelpContents = &fActionManager.Add<TAction>(cHelpAction, zub::ShortCut(VK_F1, 0));
    fHelpContents->SetHint(cHelpHint);
    fHelpContents->SetOnExecute([this](TBasicAction&) { ShowHelp(*this); });
    AddActionList(fActionManager);

    fGroupBox.SetText(cGroupCaption);
    fGroupBox.SetMargins({5, 5, 5, 5});
    fGroupBox.SetBounds(5, 5, 593, 365);
    fGroupBox.SetAlign(TAlign::Client);
    fGroupBox.SetParent(this);

    fPatternManagerEx = std::make_unique<TPatternManagerEx>(&fGroupBox, L"PatternManagerEx");
    TPatternManagerEx& editor = *fPatternManagerEx;
    editor.SetMargins({5, 5, 5, 5});
    editor.SetAlign(TAlign::Client);
    editor.SetDefaultPatternType(TPatternType::ptyExclude);
    editor.SetDefaultPatternTarget(TPatternTarget::ptaObjectName);
    editor.SetOptionalColumns({TOptionalColumn::hcActive, TOptionalColumn::hcPatternType});
    editor.SetOnChange([this](TWidget&) { fOkBtn.SetText(cApply); });
    editor.SetConstraints({.MinWidth = cEditorMinWidth, .MinHeight = cEditorMinHeight});
}

TExcludePatternOptionForm::~TExcludePatternOptionForm()
{
    fPatternManagerEx.reset();
}

void TExcludePatternOptionForm::StoreRows()
{
    if (fOptions)
        fPatternManagerEx->AssignTo(fOptions->ExcludePatterns(), TIncludeType::itAll, true);
}

bool TExcludePatternOptionForm::StoredListIsEmpty() const
{
    return !fOptions || fOptions->ExcludePatterns().Count() == 0;
}

void TExcludePatternOptionForm::SetUse(bool pChecked)
{
    if (fUseExcludeFilterCheckbox)
        fUseExcludeFilterCheckbox->SetChecked(pChecked);
}

bool TExcludePatternOptionForm::WouldApply() const
{
    return fOkBtn.Text() == cApply;
}

void TExcludePatternOptionForm::DoShow()
{
    TZUBForm::DoShow();
    FollowEditorMinimum();
    const bool nothingToApply =
        (fUseExcludeFilterCheckbox && fUseExcludeFilterCheckbox->Checked()) || StoredListIsEmpty();
    fOkBtn.SetText(nothingToApply ? cOkState : cApply);
}

void TExcludePatternOptionForm::FollowEditorMinimum()
{
    // The editor's minimum bounds the dialog itself: the dialog may shrink by as much as the editor can, so that
    // its frame and buttons never cut the editor. Measured anew at each resolution, since the window's frame does
    // not grow with the contents.
    const TSizeConstraints& editor = fPatternManagerEx->Constraints();
    SetConstraints({.MinWidth = Width() - fPatternManagerEx->Width() + editor.MinWidth,
                    .MinHeight = Height() - fPatternManagerEx->Height() + editor.MinHeight});
}

void TExcludePatternOptionForm::WndProc(TMessage& pMessage)
{
    TZUBForm::WndProc(pMessage);
    if (pMessage.Msg == WM_DPICHANGED && Visible())
        FollowEditorMinimum();
}

void TExcludePatternOptionForm::DefaultFilterButtonClick()
{
    if (fOptions)
        fPatternManagerEx->AddPatterns(fOptions->DefaultExcludePatterns());
}

void TExcludePatternOptionForm::OkBtnClick()
{
    const bool apply = WouldApply();
    StoreRows();
    const bool hasEntries = !StoredListIsEmpty();
    if (apply) {
        SetUse(hasEntries);
        if (fDosearch)
            fDosearch();
    } else if (!hasEntries) {
        SetUse(false);
    }
    fClosedWithOk = true;
}

void TExcludePatternOptionForm::DoClose(TCloseAction& pAction)
{
    if (!fClosedWithOk && StoredListIsEmpty())
        SetUse(false);
    TZUBForm::DoClose(pAction);
}

} // namespace zub
