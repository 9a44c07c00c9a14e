// Turns any one control into a small modal dialog: a prompt above it, a commit and a cancel button below it,
// measured in dialog units of the font, and resizable with the control taking the extra room.
#pragma once

#include "platform/widgets/Form.h"

#include <memory>

namespace zub {

class TListBox;

/// One object serves one showing. Main thread.
class TSingleControlDialog {
public:
    /// pDialog: a window of the caller's, kept and not freed; nullptr: a window of its own, freed here.
    explicit TSingleControlDialog(TWidget* pControl = nullptr, TForm* pDialog = nullptr);
    ~TSingleControlDialog();
    TSingleControlDialog(const TSingleControlDialog&) = delete;
    TSingleControlDialog& operator=(const TSingleControlDialog&) = delete;

    TWidget* Control() const noexcept { return fControl; }
    /// Parents the control in the dialog window; a window of its own takes the control's help context and keyword.
    void SetControl(TWidget* pControl);
    const std::wstring& MessageText() const noexcept { return fMessageText; }
    void SetMessageText(std::wstring pValue) { fMessageText = std::move(pValue); }
    std::wstring Title() const { return fDialog->Caption(); }
    void SetTitle(std::wstring_view pValue) { fDialog->SetCaption(pValue); }
    /// Empty: no such button.
    void SetCommitButtonCaption(std::wstring pValue) { fCommitButtonCaption = std::move(pValue); }
    void SetCancelButtonCaption(std::wstring pValue) { fCancelButtonCaption = std::move(pValue); }
    TForm& Dialog() const noexcept { return *fDialog; }

    /// Lays the window out and shows it modally; its modal result.
    TModalResult Show();

    static TModalResult ShowDialog(TWidget* pControl, const std::wstring& pMessageText, const std::wstring& pTitle,
                                   TForm* pDialog);
    static TModalResult ShowDialog(TWidget* pControl, const std::wstring& pMessageText, const std::wstring& pTitle,
                                   TForm* pDialog, const std::wstring& pCommitButtonCaption);
    static TModalResult ShowDialog(TWidget* pControl, const std::wstring& pMessageText, const std::wstring& pTitle,
                                   TForm* pDialog, const std::wstring& pCommitButtonCaption,
                                   const std::wstring& pCancelButtonCaption);
    /// A list box of the strings; the selected index goes back to pListIndex (-1 for none) whatever the result.
    static TModalResult ShowListBoxDialog(const std::vector<std::wstring>& pStringsInList, int& pListIndex,
                                          const std::wstring& pMessageText, const std::wstring& pTitle, TForm* pDialog);

private:
    void FixMinimumSize();

    int fButtonTop = 0;
    int fButtonWidth = 0;
    int fPromptWidth = 0;
    int fPromptLeft = 0;
    TForm* fDialog = nullptr;
    std::unique_ptr<TForm> fOwnedDialog;
    TWidget* fControl = nullptr;
    std::wstring fMessageText;
    std::wstring fCommitButtonCaption;
    std::wstring fCancelButtonCaption;
    bool fOwnsDialog = false;
};

} // namespace zub
