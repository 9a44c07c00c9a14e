/*
 * Builds a modal window around one control, either in a form of its own or in one the caller
 * lends. The constructor settles which form is used; Show then lays out prompt, control and
 * buttons from top to bottom and sizes the window to fit. Texts and control must be set before
 * Show, because the layout reads them once. The measures Show leaves in the fields are read again
 * by FixMinimumSize when the window appears, and the static functions wrap the whole sequence in
 * one call.
 */
#include "ui/dialogs/SingleControlDialog.h"

#include "ui/ZUBForm.h"

#include "foundation/dialogs/DialogTexts.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/StdControls.h"

namespace zub {

namespace {

constexpr std::wstring_view cLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr TAnchors cAllSides = 1 | 2 | 4 | 8;
constexpr TAnchors cRightBottom = 4 | 8;

} // namespace

TSingleControlDialog::TSingleControlDialog(TWidget* pControl, TForm* pDialog)
    : fCommitButtonCaption(dialogs_text::cOk), fCancelButtonCaption(dialogs_text::cCancel)
{
    if (pDialog) {
        fDialog = pDialog;
    } else {
        fOwnedDialog = std::make_unique<TForm>();
        fDialog = fOwnedDialog.get();
        fDialog->SetPosition(TFormPosition::ScreenCenter);
        fDialog->SetBorderStyle(TBorderStyle::Sizeable);
        fDialog->SetCaption(Application().Title());
        fOwnsDialog = true;
    }
    // Comes last, because SetControl reads fDialog and fOwnsDialog.
    SetControl(pControl);
}

TSingleControlDialog::~TSingleControlDialog()
{
    // A control of the caller's leaves the window before it goes, so that the caller's object stays whole.
    if (fOwnsDialog && fControl && fControl->Owner() != fDialog)
        fControl->SetParent(nullptr);
}

// Passing nullptr only forgets the control; a control set earlier is not taken out of the window.
void TSingleControlDialog::SetControl(TWidget* pControl)
{
    fControl = pControl;
    if (!fControl)
        return;
    fControl->SetParent(fDialog);
    if (fOwnsDialog) {
        fDialog->SetHelpContext(fControl->HelpContext());
        fDialog->SetHelpKeyword(fControl->HelpKeyword());
    }
}

TModalResult TSingleControlDialog::Show()
{
    TFont font = fDialog->Font();
    font.SetName(L"Arial");
    fDialog->SetFont(font);
    const SIZE letters = fDialog->MeasureText(cLetters);
    // Dialog units count 4 to an average character width and 8 to a character height. If the 52
    // letters measure 364 pixels, cx is 7 and the prompt's left edge is MulDiv(8, 7, 4) = 14.
    const int cx = static_cast<int>(letters.cx) / static_cast<int>(cLetters.size());
    const int cy = static_cast<int>(letters.cy);
    const int controlWidth = fControl ? fControl->Width() : 0;

    auto& prompt = fDialog->Add<TLabel>(fMessageText);
    prompt.SetAutoSize(false);
    prompt.SetWordWrap(true);
    prompt.SetBounds(MulDiv(8, cx, 4), MulDiv(8, cy, 8), controlWidth, 0);
    // The prompt wraps at the control's width, so its height can be measured only after the bounds
    // above are set.
    prompt.SetHeight(prompt.TextExtent().cy);
    fPromptLeft = prompt.Left();
    fPromptWidth = prompt.Width();
    int controlBottom = prompt.Top() + prompt.Height() + 5;
    if (fControl) {
        fControl->SetBounds(prompt.Left(), prompt.Top() + prompt.Height() + 5, fControl->Width(), fControl->Height());
        controlBottom = fControl->Top() + fControl->Height();
    }
    fButtonTop = controlBottom + 14;
    fButtonWidth = MulDiv(50, cx, 4);
    const int buttonHeight = MulDiv(14, cy, 8);
    const int controlLeft = fControl ? fControl->Left() : fPromptLeft;
    // The widest need wins. With cx 7 a button is 88 wide, so the buttons need 2 * 88 + 56 = 232;
    // a control 300 wide at 14 needs 328, which becomes the client width.
    const int clientWidth =
        std::max({2 * fButtonWidth + 56, 2 * controlLeft + controlWidth, 2 * fPromptLeft + fPromptWidth});
    fDialog->SetClientSize(clientWidth, fButtonTop + buttonHeight + 14);
    // Anchored after SetClientSize, so that sizing the window here does not already stretch the
    // control.
    if (fControl)
        fControl->SetAnchors(cAllSides);

    if (!fCommitButtonCaption.empty()) {
        auto& commit = fDialog->Add<TButton>(fCommitButtonCaption);
        // A commit button without a cancel button moves into the right-hand place. With both at
        // client width 328, commit starts at 124 and cancel at 226, which leaves 14 between them.
        const int left =
            fCancelButtonCaption.empty() ? clientWidth - fButtonWidth - 14 : clientWidth - 2 * fButtonWidth - 28;
        commit.SetBounds(left, fButtonTop, fButtonWidth, buttonHeight);
        commit.SetModalResult(mrOk);
        commit.SetDefault(true);
        commit.SetAnchors(cRightBottom);
    }
    if (!fCancelButtonCaption.empty()) {
        auto& cancel = fDialog->Add<TButton>(fCancelButtonCaption);
        cancel.SetBounds(clientWidth - fButtonWidth - 14, fButtonTop, fButtonWidth, buttonHeight);
        cancel.SetModalResult(mrCancel);
        cancel.SetCancel(true);
        cancel.SetAnchors(cRightBottom);
    }
    // A caller's window keeps its own handler, which runs first, and gets it back alone afterwards: the window
    // outlives this object.
    TNotifyEvent callerOnShow = fDialog->OnShow();
    fDialog->SetOnShow([this, callerOnShow](TWidget& pSender) {
        if (callerOnShow)
            callerOnShow(pSender);
        FixMinimumSize();
    });
    // The handler holds this, so the guard takes it off however Show is left, an exception
    // included.
    const TScopeGuard restoreOnShow([&]() noexcept { fDialog->SetOnShow(std::move(callerOnShow)); });
    if (fOwnsDialog) {
        fDialog->SetKeyPreview(true);
        // F1 opens the help of the window, which is why SetControl copies the control's help
        // context and keyword to it.
        fDialog->SetOnKeyDown([this](TWidget&, WORD& pKey, TShiftState) {
            if (pKey != VK_F1)
                return;
            pKey = 0;
            ShowHelpFor(fDialog);
        });
    }
    fDialog->SetShowHint(true);
    return fDialog->ShowModal();
}

// Runs on showing and turns the current size into a lower limit: what the window needs around the
// control, plus the control's own minimum. A window 340 high with a control of 200 and a control
// minimum of 50 may shrink to 340 - 200 + 50 = 190.
void TSingleControlDialog::FixMinimumSize()
{
    TSizeConstraints constraints = fDialog->Constraints();
    const int controlHeight = fControl ? fControl->Height() : 0;
    const int controlWidth = fControl ? fControl->Width() : 0;
    const int controlMinHeight = fControl ? fControl->Constraints().MinHeight : 0;
    const int controlMinWidth = fControl ? fControl->Constraints().MinWidth : 0;
    constraints.MinHeight = fDialog->Height() - controlHeight + controlMinHeight;
    constraints.MinWidth = std::max(
        {2 * fButtonWidth + 56, fDialog->Width() - controlWidth + controlMinWidth, 2 * fPromptLeft + fPromptWidth});
    fDialog->SetConstraints(constraints);
}

TModalResult TSingleControlDialog::ShowDialog(TWidget* pControl, const std::wstring& pMessageText,
                                              const std::wstring& pTitle, TForm* pDialog)
{
    return ShowDialog(pControl, pMessageText, pTitle, pDialog, std::wstring(dialogs_text::cOk),
                      std::wstring(dialogs_text::cCancel));
}

TModalResult TSingleControlDialog::ShowDialog(TWidget* pControl, const std::wstring& pMessageText,
                                              const std::wstring& pTitle, TForm* pDialog,
                                              const std::wstring& pCommitButtonCaption)
{
    return ShowDialog(pControl, pMessageText, pTitle, pDialog, pCommitButtonCaption,
                      std::wstring(dialogs_text::cCancel));
}

TModalResult TSingleControlDialog::ShowDialog(TWidget* pControl, const std::wstring& pMessageText,
                                              const std::wstring& pTitle, TForm* pDialog,
                                              const std::wstring& pCommitButtonCaption,
                                              const std::wstring& pCancelButtonCaption)
{
    TSingleControlDialog dialog(pControl, pDialog);
    dialog.SetMessageText(pMessageText);
    // An empty title leaves the caption the window already has.
    if (!pTitle.empty())
        dialog.SetTitle(pTitle);
    dialog.SetCommitButtonCaption(pCommitButtonCaption);
    dialog.SetCancelButtonCaption(pCancelButtonCaption);
    return dialog.Show();
}

TModalResult TSingleControlDialog::ShowListBoxDialog(const std::vector<std::wstring>& pStringsInList, int& pListIndex,
                                                     const std::wstring& pMessageText, const std::wstring& pTitle,
                                                     TForm* pDialog)
{
    // The window has to exist before the list can be made in it, so the control is handed over
    // later.
    TSingleControlDialog dialog(nullptr, pDialog);
    auto& list = dialog.Dialog().Add<TListBox>();
    for (const std::wstring& text : pStringsInList)
        list.AddItem(text);
    list.SetItemIndex(pListIndex);
    list.SetConstraints({300, 80, 0, 0});
    // Show keeps this size and wraps the prompt at the list's width of 300.
    list.SetBounds(0, 0, 300, 80);
    dialog.SetControl(&list);
    dialog.SetMessageText(pMessageText);
    if (!pTitle.empty())
        dialog.SetTitle(pTitle);
    const TModalResult result = dialog.Show();
    // Read before dialog is destroyed, as the list lives in its window.
    pListIndex = list.ItemIndex();
    return result;
}

} // namespace zub
