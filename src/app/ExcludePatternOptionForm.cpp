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
    : fOptions(pOptions), fUseExcludeFilterCheckbox(pUseExcludeFilterCheckbox), fDosearch(std::move(pDoSearch))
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

    // The preview that the editor's rows open shows this dialog's help.
    TPatternGridPanel::PreviewHelpContext = cHelpContext;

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
    // No owner and no file content: the index knows neither.
    editor.SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath,
                                       TPatternTarget::ptaParentFolderName, TPatternTarget::ptaAnyParentFolderName,
                                       TPatternTarget::ptaFolderName, TPatternTarget::ptaObjectName});
    editor.Assign(fOptions.ExcludePatterns());
    StoreRows();
}

TExcludePatternOptionForm::~TExcludePatternOptionForm()
{
    fPatternManagerEx.reset();
}

void TExcludePatternOptionForm::StoreRows()
{
    fPatternManagerEx->AssignTo(fOptions.ExcludePatterns(), TIncludeType::itAll, true);
}

bool TExcludePatternOptionForm::WouldApply() const
{
    return fOkBtn.Text() == cApply;
}

void TExcludePatternOptionForm::DoShow()
{
    TZUBForm::DoShow();
    const bool nothingToApply = fUseExcludeFilterCheckbox.Checked() || fOptions.ExcludePatterns().Count() == 0;
    fOkBtn.SetText(nothingToApply ? cOkState : cApply);
}

void TExcludePatternOptionForm::DefaultFilterButtonClick()
{
    fPatternManagerEx->AddPatterns(fOptions.DefaultExcludePatterns());
}

void TExcludePatternOptionForm::OkBtnClick()
{
    const bool apply = WouldApply();
    StoreRows();
    const bool hasEntries = fOptions.ExcludePatterns().Count() > 0;
    if (apply) {
        fUseExcludeFilterCheckbox.SetChecked(hasEntries);
        if (fDosearch)
            fDosearch();
    } else if (!hasEntries) {
        fUseExcludeFilterCheckbox.SetChecked(false);
    }
    fClosedWithOk = true;
}

void TExcludePatternOptionForm::DoClose(TCloseAction& pAction)
{
    if (!fClosedWithOk && fOptions.ExcludePatterns().Count() == 0)
        fUseExcludeFilterCheckbox.SetChecked(false);
    TZUBForm::DoClose(pAction);
}

} // namespace zub
