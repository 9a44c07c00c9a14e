/*
 * Builds a two-page dialog from a template in memory, runs it modally and carries its answers into
 * a crash report. Both pages live in one window: their controls are created together, and a page
 * change hides one set and shows the other, so typed text survives going back and forth.
 * RunSendAssistant keeps the dialog's object on its stack during the modal call, and the window
 * procedure gets that object through the creation parameter. The edit fields are read when the
 * details page is confirmed; ApplySendAssistantAnswer is a separate step, to be run before the
 * report is sent.
 */
#include "ui/dialogs/CrashSendAssistant.h"

#include "ui/dialogs/DialogTemplate.h"

namespace zub {

namespace {

// The values stay clear of IDOK and IDCANCEL (1 and 2), which arrive in the same WM_COMMAND switch
// as cBack and cNext.
enum : WORD {
    cHeading = 200,
    cNameLabel,
    cNameEdit,
    cEmailLabel,
    cEmailEdit,
    cDetailsLabel,
    cDetailsEdit,
    cBack = 210,
    cNext,
};

constexpr short cWidth = 270;
constexpr short cHeight = 150;
// ShowPage walks these two lists. A control missing from both keeps the visibility of its template
// on either page, as the heading and the buttons do.
constexpr WORD cContactPage[] = {cNameLabel, cNameEdit, cEmailLabel, cEmailEdit};
constexpr WORD cDetailsPage[] = {cDetailsLabel, cDetailsEdit};

std::wstring TextOf(HWND pWindow, int pId)
{
    HWND item = GetDlgItem(pWindow, pId);
    // One character more than the reported length, because GetWindowTextW also writes a
    // terminating null. The resize below then cuts the text to the count really copied, which is 0
    // for an empty field.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

/// Trims blanks and line breaks at both ends.
std::wstring Trimmed(const std::wstring& pText)
{
    const size_t first = pText.find_first_not_of(L" \t\r\n");
    // A text of blanks alone has no first character to keep, and substr would throw on npos.
    if (first == std::wstring::npos)
        return {};
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return pText.substr(first, pText.find_last_not_of(L" \t\r\n") - first + 1);
}

class TAssistant {
public:
    std::optional<TSendAssistantAnswer> Run(HWND pOwner)
    {
        const TCrashReporterTexts& texts = TExceptionLogUtils::Texts();
        TDialogTemplate layout(texts.SendAssistant, cWidth, cHeight);
        layout.Item(cHeading, TDialogTemplate::cStaticClass, texts.ContactForm, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 10,
                    8, cWidth - 20, 12);
        layout.Item(cNameLabel, TDialogTemplate::cStaticClass, L"Your &name (optional):", SS_LEFT | WS_VISIBLE, 10, 30,
                    cWidth - 20, 9);
        layout.Item(cNameEdit, TDialogTemplate::cEditClass, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
                    10, 40, cWidth - 20, 13);
        layout.Item(cEmailLabel, TDialogTemplate::cStaticClass, L"Your &e-mail address (optional):",
                    SS_LEFT | WS_VISIBLE, 10, 60, cWidth - 20, 9);
        layout.Item(cEmailEdit, TDialogTemplate::cEditClass, L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
                    10, 70, cWidth - 20, 13);
        // The details controls take the same area as the contact controls, so they start without
        // WS_VISIBLE and wait for ShowPage.
        layout.Item(cDetailsLabel, TDialogTemplate::cStaticClass,
                    L"&What were you doing when the error occurred? (optional)", SS_LEFT, 10, 30, cWidth - 20, 9);
        // ES_WANTRETURN makes Enter start a new line here instead of pressing the default button.
        layout.Item(cDetailsEdit, TDialogTemplate::cEditClass, L"",
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 40,
                    cWidth - 20, 78);
        constexpr short buttonTop = cHeight - 22;
        layout.Item(cBack, TDialogTemplate::cButtonClass, L"< &Back", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
                    cWidth - 174, buttonTop, 50, 14);
        layout.Item(cNext, TDialogTemplate::cButtonClass, L"&Next >", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
                    cWidth - 122, buttonTop, 50, 14);
        layout.Item(IDCANCEL, TDialogTemplate::cButtonClass, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
                    cWidth - 60, buttonTop, 50, 14);
        // The call returns only after the dialog has ended, so the pointer to this object stays
        // valid for every message of the window.
        const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), pOwner, Procedure,
                                                       reinterpret_cast<LPARAM>(this));
        // A dialog that could not be created ends here too, since its result is not IDOK either.
        if (result != IDOK)
            return std::nullopt;
        return fAnswer;
    }

private:
    static INT_PTR CALLBACK Procedure(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
    {
        // Some messages, WM_SETFONT among them, reach a dialog before WM_INITDIALOG brings the
        // object; FALSE leaves those to the default handling.
        auto* self = DialogObject<TAssistant>(pWindow, pMessage, pLParam);
        if (!self)
            return FALSE;
        try {
            return self->Handle(pWindow, pMessage, pWParam);
        } catch (...) {
            // Part of the crash dialog: it must never raise into the reporter.
            return FALSE;
        }
    }

    INT_PTR Handle(HWND pWindow, UINT pMessage, WPARAM pWParam)
    {
        switch (pMessage) {
        case WM_INITDIALOG:
            Heading(pWindow);
            ShowPage(pWindow, false);
            // The e-mail is what support needs to answer: it gets the focus.
            SetFocus(GetDlgItem(pWindow, cEmailEdit));
            // FALSE tells the dialog manager that the focus is already set; with TRUE it would
            // move it to the first tab stop, the name field.
            return FALSE;
        // A control does not own the font it was given, so the bold one is deleted here, when the
        // window goes.
        case WM_DESTROY:
            if (fHeadingFont)
                DeleteObject(fHeadingFont);
            fHeadingFont = nullptr;
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(pWParam)) {
            case cNext:
            case IDOK:
                if (fOnDetails)
                    Finish(pWindow);
                else
                    ShowPage(pWindow, true);
                return TRUE;
            case cBack:
                ShowPage(pWindow, false);
                return TRUE;
            // Escape and the close box arrive under this id as well as the Cancel button.
            case IDCANCEL:
                EndDialog(pWindow, IDCANCEL);
                return TRUE;
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    }

    // Copies the font the heading already has and changes only the weight, so face and size keep
    // following the dialog.
    void Heading(HWND pWindow)
    {
        HWND heading = GetDlgItem(pWindow, cHeading);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        fHeadingFont = CreateFontIndirectW(&font);
        SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(fHeadingFont), FALSE);
    }

    void ShowPage(HWND pWindow, bool pDetails)
    {
        fOnDetails = pDetails;
        const TCrashReporterTexts& texts = TExceptionLogUtils::Texts();
        SetDlgItemTextW(pWindow, cHeading, (pDetails ? texts.DetailsForm : texts.ContactForm).c_str());
        for (const WORD id : cContactPage)
            ShowWindow(GetDlgItem(pWindow, id), pDetails ? SW_HIDE : SW_SHOW);
        for (const WORD id : cDetailsPage)
            ShowWindow(GetDlgItem(pWindow, id), pDetails ? SW_SHOW : SW_HIDE);
        EnableWindow(GetDlgItem(pWindow, cBack), pDetails ? TRUE : FALSE);
        SetDlgItemTextW(pWindow, cNext, pDetails ? L"&Send" : L"&Next >");
        // Moves the focus off a control this call may just have hidden or disabled, such as the
        // Back button after it was pressed.
        SetFocus(GetDlgItem(pWindow, pDetails ? cDetailsEdit : cEmailEdit));
    }

    // Must read the fields before EndDialog, while the controls still exist. The contact fields
    // are hidden by now but keep their text.
    void Finish(HWND pWindow)
    {
        fAnswer.Name = Trimmed(TextOf(pWindow, cNameEdit));
        if (fAnswer.Name.empty())
            fAnswer.Name = L" ";
        fAnswer.Email = Trimmed(TextOf(pWindow, cEmailEdit));
        fAnswer.Details = Trimmed(TextOf(pWindow, cDetailsEdit));
        EndDialog(pWindow, IDOK);
    }

    // Filled by Finish alone; Run hands it out only after IDOK.
    TSendAssistantAnswer fAnswer;
    bool fOnDetails = false;
    HFONT fHeadingFont = nullptr;
};

} // namespace

std::optional<TSendAssistantAnswer> RunSendAssistant(HWND pOwner)
{
    TAssistant assistant;
    return assistant.Run(pOwner);
}

void ApplySendAssistantAnswer(const TSendAssistantAnswer& pAnswer, TExceptionInfo& pException,
                              TCrashReporterSettings& pSettings)
{
    // An empty e-mail leaves the sender's address that the settings already hold.
    if (!pAnswer.Email.empty())
        pSettings.SenderAddress = pAnswer.Email;
    // Runs after the assignment above, so the order of preference is the e-mail just given, then
    // the configured sender, then MailAddr.
    pException.Report.SetAdditionalField(
        L"zub_customer_email", pSettings.SenderAddress.empty() ? pSettings.MailAddr : pSettings.SenderAddress);
    pException.Report.SetHeaderField(L"contact name", pAnswer.Name);
    pException.Report.SetHeaderField(L"contact email", pAnswer.Email);
    if (!pAnswer.Details.empty())
        pException.Report.AddSection(L"error details", pAnswer.Details);
}

} // namespace zub
