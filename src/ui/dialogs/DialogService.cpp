/*
 * Shows the program's message and task dialogs, or answers for the user when none may appear. The
 * public show methods first move to the main thread if called from another one. If CanShow
 * refuses, the text goes to the Windows event log and the caller gets its default button back;
 * otherwise a TTaskDialogRequest is filled and given to RunTaskDialog, whose button id is turned
 * into the caller's kind of result. ShowError and ShowDoNotAskAgainDialog build on ShowTaskDialog.
 * RunPlatformTaskDialog makes neither check itself and relies on its callers for both.
 */
#include "ui/dialogs/DialogService.h"

#include "foundation/core/Console.h"
#include "foundation/core/Maker.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/text/StringUtils.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "system/ProductNumber.h"
#include "system/WindowsEventLog.h"
#include "ui/dialogs/DialogEnvironment.h"
#include "ui/dialogs/TaskDialogRunner.h"

namespace zub {

namespace {

/// A quoted stretch holding a backslash or an underscore: a path or an identifier.
constexpr std::wstring_view cQuotedPathPattern = LR"(\"([^\"]*)([\\].*?|[\_].*?)\")";
// The modal result of the extra Help button in ShowError, which recognises the button by this
// number alone.
constexpr TModalResult cHelpButton = 100;

/// The message dialog's buttons that a task dialog has among its common buttons.
constexpr std::pair<TMsgDlgButton, TASKDIALOG_COMMON_BUTTON_FLAGS> cCommonMessageButtons[] = {
    {TMsgDlgButton::Ok, TDCBF_OK_BUTTON},       {TMsgDlgButton::Yes, TDCBF_YES_BUTTON},
    {TMsgDlgButton::No, TDCBF_NO_BUTTON},       {TMsgDlgButton::Cancel, TDCBF_CANCEL_BUTTON},
    {TMsgDlgButton::Retry, TDCBF_RETRY_BUTTON}, {TMsgDlgButton::Close, TDCBF_CLOSE_BUTTON},
};

// The work writes into a local of the waiting thread, so this depends on Synchronize returning
// only after the work has run. The result type must be default-constructible and cannot be void.
template <class TWork>
auto OnMainThread(TWork&& pWork)
{
    using TResult = decltype(pWork());
    TResult result{};
    TMainThread::Synchronize([&] { result = pWork(); });
    return result;
}

// Translates 0 to 4 into no icon or one of the system's task dialog icons; any other number is
// passed on as a resource id.
PCWSTR TaskDialogIcon(int pIcon)
{
    switch (pIcon) {
    case 0:
        return nullptr;
    case 1:
        return TD_WARNING_ICON;
    case 2:
        return TD_ERROR_ICON;
    case 3:
        return TD_INFORMATION_ICON;
    case 4:
        return TD_SHIELD_ICON;
    default:
        return MAKEINTRESOURCEW(pIcon);
    }
}

void SetEmulatedIcon(TTaskDialogRequest& pRequest, TEmulatedIcon pIcon)
{
    switch (pIcon) {
    case TEmulatedIcon::tiWarning:
        pRequest.MainIcon = TD_WARNING_ICON;
        break;
    case TEmulatedIcon::tiError:
        pRequest.MainIcon = TD_ERROR_ICON;
        break;
    case TEmulatedIcon::tiInformation:
        pRequest.MainIcon = TD_INFORMATION_ICON;
        break;
    case TEmulatedIcon::tiShield:
        pRequest.MainIcon = TD_SHIELD_ICON;
        break;
    case TEmulatedIcon::tiQuestion:
        // The task dialog has no predefined question icon, so this one travels as a loaded handle
        // in a member of its own.
        pRequest.MainIconHandle = LoadIconW(nullptr, IDI_QUESTION);
        break;
    default:
        break;
    }
}

/// The icon a message dialog of this kind shows.
void SetMessageIcon(TTaskDialogRequest& pRequest, TMsgDlgType pType)
{
    switch (pType) {
    case TMsgDlgType::Warning:
        pRequest.MainIcon = TD_WARNING_ICON;
        break;
    case TMsgDlgType::Error:
        pRequest.MainIcon = TD_ERROR_ICON;
        break;
    case TMsgDlgType::Information:
        pRequest.MainIcon = TD_INFORMATION_ICON;
        break;
    case TMsgDlgType::Confirmation:
        pRequest.MainIconHandle = LoadIconW(nullptr, IDI_QUESTION);
        break;
    case TMsgDlgType::Custom:
        break;
    }
}

/// Whether the id is that of a common button the flags show; the ids equal the modal results.
bool ShowsCommonButton(TASKDIALOG_COMMON_BUTTON_FLAGS pFlags, int pId)
{
    switch (pId) {
    case IDOK:
        return pFlags & TDCBF_OK_BUTTON;
    case IDCANCEL:
        return pFlags & TDCBF_CANCEL_BUTTON;
    case IDRETRY:
        return pFlags & TDCBF_RETRY_BUTTON;
    case IDYES:
        return pFlags & TDCBF_YES_BUTTON;
    case IDNO:
        return pFlags & TDCBF_NO_BUTTON;
    case IDCLOSE:
        return pFlags & TDCBF_CLOSE_BUTTON;
    default:
        return false;
    }
}

/// Escape and the close box are offered only where a Cancel or Close button is; without Cancel they answer Close.
void AllowCancelByButtons(TTaskDialogRequest& pRequest)
{
    pRequest.AllowCancel = (pRequest.CommonButtons & (TDCBF_CANCEL_BUTTON | TDCBF_CLOSE_BUTTON)) != 0;
}

// Windows reports IDCANCEL for Escape and the close box even where the dialog has no Cancel
// button. With Close alone among the common buttons, IDCANCEL therefore becomes IDCLOSE; with both
// Cancel and Close it stays IDCANCEL.
int CancelAnswer(const TTaskDialogRequest& pRequest, int pButton)
{
    if (pButton == IDCANCEL && !(pRequest.CommonButtons & TDCBF_CANCEL_BUTTON) &&
        (pRequest.CommonButtons & TDCBF_CLOSE_BUTTON))
        return IDCLOSE;
    return pButton;
}

// Keeps "no custom buttons" (null) apart from a list that is merely empty; ShowEmulatedTaskDialog
// tests for null before it walks the captions.
IList<std::wstring> CaptionsOrNull(const IZubDialogCustomButtons& pButtons)
{
    if (!pButtons)
        return nullptr;
    IList<std::wstring> captions = TListIntf<std::wstring>::Create();
    pButtons->GetCaptions(captions);
    return captions;
}

} // namespace

TDialogService& TDialogService::Instance()
{
    static TDialogService service;
    return service;
}

// Registers the single instance as the dialog backend. That instance is a function's static, so
// the pointer stays valid until the program's exit; Uninstall takes it back by registering null.
void TDialogService::Install()
{
    SetDialogBackend(&Instance());
}

void TDialogService::Uninstall() noexcept
{
    SetDialogBackend(nullptr);
}

// Needs both a visible main form and no NOGUI. It is asked anew for each dialog, so the answer can
// change while the program runs.
bool TDialogService::CanShow()
{
    return TZubGlobalOptions::MainFormVisible() && !DialogEnvironment().NoGui();
}

void TDialogService::LogInstead(const std::wstring& pText, TEventType pType)
{
    TWindowsEventLog::LogError(pText, pType, 0, {}, false);
}

TEventType TDialogService::EventTypeOf(TZubDialogIcon pIcon) noexcept
{
    switch (pIcon) {
    case TZubDialogIcon::diWarning:
        return TEventType::etWarning;
    case TZubDialogIcon::diError:
        return TEventType::etError;
    // An icon without a severity of its own, such as the question, is logged as information,
    // whereas the overload for dialog types below falls back to error.
    default:
        return TEventType::etInformation;
    }
}

TEventType TDialogService::EventTypeOf(TZubDialogType pType) noexcept
{
    switch (pType) {
    case TZubDialogType::dtWarning:
        return TEventType::etWarning;
    case TZubDialogType::dtInformation:
        return TEventType::etInformation;
    default:
        return TEventType::etError;
    }
}

// Makes one line of the message and puts <var> in place of each quoted path or identifier, quotes
// included: Cannot open "C:\Temp\a.txt" becomes Cannot open <var>. A quoted word without a
// backslash or underscore stays as it is.
std::wstring TDialogService::AnonymizeErrorText(const std::wstring& pMessage)
{
    std::wstring cleaned = ReplaceLineBreaks(pMessage, L' ');
    static const TRegEx quoted(cQuotedPathPattern);
    // The matches are looked up in the original message, but the replacing happens in the cleaned
    // copy.
    for (const TRegExMatch& match : quoted.Matches(pMessage))
        ReplaceTextInPlace(cleaned, match.Value(), L"<var>");
    return cleaned;
}

std::wstring TDialogService::KnowledgeBaseAddress(const std::wstring& pMessage)
{
    std::wstring path(dialogs_text::cKnowledgeBaseSearch);
    // The number goes in before the message, because percent signs in the encoded message could
    // otherwise be taken for a placeholder. Both placeholders must be present in the constant:
    // replace throws when find returns npos.
    path.replace(path.find(L"%d"), 2, std::to_wstring(GetProductNumber()));
    // The search text goes into the address as UTF-8, percent-encoded, so that &, #, % and quotes stay text.
    path.replace(path.find(L"%s"), 2, PercentEncode(AnonymizeErrorText(pMessage)));
    return L"https://" + std::wstring(cWebHost) + path;
}

TZubDialogResult TDialogService::Show(const std::wstring& pUpperText, const std::wstring& pLowerText,
                                      TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                      TZubDialogResult pDefaultButton)
{
    if (!TMainThread::IsCurrent())
        return OnMainThread([&] { return Show(pUpperText, pLowerText, pDlgType, pButtons, pDefaultButton); });
    if (!CanShow()) {
        // An empty upper text is left out together with its line break, so the log entry does not
        // begin with a blank line.
        LogInstead(pUpperText.empty() ? pLowerText : pUpperText + L"\r\n" + pLowerText, EventTypeOf(pDlgType));
        return pDefaultButton;
    }
    Application().ModalStarted();
    // The guard pairs ModalStarted with ModalFinished on every way out, including an exception
    // from the dialog.
    const TScopeGuard finished([] { Application().ModalFinished(); });
    const bool titleLine = IsVistaOrHigher() && DialogEnvironment().ThemesEnabled();
    // Where no separate title line can be shown, the upper text goes above the lower one with a
    // blank line between them, so it is not lost.
    const std::wstring text = !pUpperText.empty() && !titleLine ? pUpperText + L"\r\n\r\n" + pLowerText : pLowerText;
    const TMsgDlgType type = DialogTypeToMsgDlgType(pDlgType);
    const TMsgDlgButtons buttons = DialogButtonsToMsgDlgButtons(pButtons);
    std::optional<TMsgDlgButton> defaultButton;
    // drOk counts as "no particular default": the choice of the default button is then left to the
    // dialog itself.
    if (pDefaultButton != TZubDialogResult::drOk)
        defaultButton = DialogResultToMsgDlgBtn(pDefaultButton);

    if (IsVistaOrHigher() && TaskDialogAvailable()) {
        TTaskDialogRequest request;
        request.Owner = DialogOwner();
        request.Caption = Application().Title();
        // Without the title line (no visual styles) the upper text is already part of the content.
        request.MainInstruction = titleLine ? pUpperText : std::wstring();
        request.Content = text;
        SetMessageIcon(request, type);
        for (const TMsgDlgButton button : buttons) {
            // Buttons that the task dialog knows as common ones become flags; the rest are added
            // as custom buttons with their own caption and modal result, so either kind can be
            // converted back in the same way.
            const auto common = std::ranges::find_if(cCommonMessageButtons,
                                                     [button](const auto& pPair) { return pPair.first == button; });
            if (common != std::end(cCommonMessageButtons))
                request.CommonButtons |= common->second;
            else
                request.Buttons.push_back(
                    {MessageButtonResult(button), std::wstring(MessageButtonCaption(button)), {}});
        }
        if (defaultButton)
            request.DefaultButton = MessageButtonResult(*defaultButton);
        AllowCancelByButtons(request);
        // An empty answer means that the task dialog gave no result; control then falls through to
        // the plain message dialog below.
        if (const std::optional<TTaskDialogAnswer> answer = RunTaskDialog(request))
            return ModalResultToDialogResult(CancelAnswer(request, answer->Button));
    }
    return ModalResultToDialogResult(MessageDialog(text, type, buttons, defaultButton));
}

// The dialog type is unnamed because it has no effect: the icon is the error icon in each case,
// which is also why the call passed to the main thread can hand over {}.
TZubDialogResult TDialogService::ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType,
                                           TZubDialogButtons pButtons, TZubDialogResult pDefaultButton)
{
    if (!TMainThread::IsCurrent())
        return OnMainThread([&] { return ShowError(pTitle, pMessage, {}, pButtons, pDefaultButton); });
    TTaskDialogProperties properties = TTaskDialogProperties::Create({});
    properties.MessageText = pMessage;
    properties.DialogCaption = pTitle;
    properties.IconType = TZubDialogIcon::diError;
    properties.CommonButtons = pButtons;
    properties.DefaultButton = DialogResultToModalResult(pDefaultButton);
    properties.CustomButtons()->Add(std::wstring(dialogs_text::cHelp), std::wstring(dialogs_text::cHelpDescription),
                                    cHelpButton);
    // This call also covers the case where no dialog may appear: the text is logged there and the
    // default button comes back as the answer.
    const TModalResult answer = ShowTaskDialog(properties);
    if (answer != cHelpButton)
        return ModalResultToDialogResult(answer);
    // Help closes the dialog and opens the search page for this message. The caller gets drHelp
    // whether or not the address could be opened.
    DialogEnvironment().OpenAddress(KnowledgeBaseAddress(pMessage));
    return TZubDialogResult::drHelp;
}

TZubDialogResult TDialogService::ShowDoNotAskAgainDialog(const std::wstring& pMessageText,
                                                         const std::wstring& pMessageTitle, TZubDialogIcon pIconType,
                                                         TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                                         const std::wstring& pUniqueID)
{
    if (!TMainThread::IsCurrent())
        return OnMainThread([&] {
            return ShowDoNotAskAgainDialog(pMessageText, pMessageTitle, pIconType, pButtons, pDefaultButton, pUniqueID);
        });
    // Comes before the look at stored answers, so without a user interface the caller gets its
    // default even if another answer was stored.
    if (!CanShow()) {
        LogInstead(pMessageTitle + L"\r\n" + pMessageText, EventTypeOf(pIconType));
        return pDefaultButton;
    }
    Application().ModalStarted();
    const TScopeGuard finished([] { Application().ModalFinished(); });
    // May be null. The question is then asked each time, and a ticked box is not remembered.
    TZubGlobalOptions* options = TZubGlobalOptions::Instance();
    if (options) {
        const std::optional<int32_t> stored = options->DoNotAskAgainList().TryGetValue(pUniqueID);
        // A value that names no answer counts as not stored.
        if (stored && *stored >= 0 && *stored < static_cast<int32_t>(EnumCount<TZubDialogResult>()))
            return static_cast<TZubDialogResult>(*stored);
    }
    TTaskDialogProperties properties = TTaskDialogProperties::Create(pMessageTitle);
    properties.MessageText = pMessageText;
    properties.DialogCaption = Application().Title();
    properties.IconType = pIconType;
    properties.CommonButtons = pButtons;
    properties.DefaultButton = DialogResultToModalResult(pDefaultButton);
    properties.CheckBoxMessage = std::wstring(dialogs_text::cDoNotShowAgain);
    properties.CheckState = false;
    const TZubDialogResult answer = ModalResultToDialogResult(ShowTaskDialog(properties));
    // ShowTaskDialog writes the box's state back into the record, so CheckState now tells what the
    // user left ticked.
    if (options && properties.CheckState)
        options->DoNotAskAgainList().AddOrSetValue(
            pUniqueID, static_cast<int32_t>(answer == TZubDialogResult::drCancel ? pDefaultButton : answer));
    return answer;
}

TModalResult TDialogService::ShowTaskDialog(TTaskDialogProperties& pDialogProperties)
{
    TTaskDialogProperties& record = pDialogProperties;
    // The worker waits, so the record may be used from the main thread meanwhile.
    if (!TMainThread::IsCurrent())
        return OnMainThread([&] { return ShowTaskDialog(record); });
    // With NOGUI the message goes to the console in addition to the event log, because CanShow
    // below refuses as well.
    if (DialogEnvironment().NoGui())
        TConsole::WriteError(record.MessageText);
    if (!CanShow()) {
        LogInstead(record.MessageTitle + L"\r\n\r\n" + record.MessageText, EventTypeOf(record.IconType));
        return record.DefaultButton;
    }
    // The record's CheckState is passed by reference, so the user's tick reaches the caller
    // through the record.
    if (IsVistaOrHigher())
        return RunPlatformTaskDialog(record.MessageText, record.MessageTitle, record.DialogCaption, record.IconType,
                                     record.CommonButtons, record.CustomButtons(), record.DefaultButton,
                                     record.CheckBoxMessage, record.CheckState);
    return ShowEmulatedTaskDialog(record.MessageText, TZubDialogIcon::diQuestion, record.CommonButtons,
                                  record.DefaultButton, record.CheckBoxMessage, record.CheckState,
                                  CaptionsOrNull(record.CustomButtons()), true);
}

TModalResult TDialogService::ShowTaskDialog(TTaskDialogForm pForm, const std::wstring& pMessageText,
                                            const std::wstring& pMessageTitle, const std::wstring& pDialogCaption,
                                            TZubDialogIcon pIconType, TZubDialogButtons pCommonButtons,
                                            const IZubDialogCustomButtons& pCustomButtons, TModalResult pDefaultButton,
                                            const std::wstring& pCheckBoxMsg, bool& pCheckState)
{
    if (!TMainThread::IsCurrent())
        return OnMainThread([&] {
            return ShowTaskDialog(pForm, pMessageText, pMessageTitle, pDialogCaption, pIconType, pCommonButtons,
                                  pCustomButtons, pDefaultButton, pCheckBoxMsg, pCheckState);
        });
    if (!CanShow()) {
        LogInstead(pMessageTitle + L"\r\n\r\n" + pMessageText, EventTypeOf(pIconType));
        return pDefaultButton;
    }
    // tfCustomOnly drops the common buttons even if the caller passed some; the other forms keep
    // them.
    const TZubDialogButtons common = pForm == TTaskDialogForm::tfCustomOnly ? TZubDialogButtons{} : pCommonButtons;
    if (IsVistaOrHigher())
        return RunPlatformTaskDialog(pMessageText, pMessageTitle, pDialogCaption, pIconType, common, pCustomButtons,
                                     pDefaultButton, pCheckBoxMsg, pCheckState);
    // The emulated dialog has a single text, so the title is put above the message, except in the
    // list form, which shows the message alone.
    const std::wstring text =
        pForm == TTaskDialogForm::tfList ? pMessageText : pMessageTitle + L"\r\n\r\n" + pMessageText;
    return ShowEmulatedTaskDialog(text, TZubDialogIcon::diQuestion, common, pDefaultButton, pCheckBoxMsg, pCheckState,
                                  CaptionsOrNull(pCustomButtons), true);
}

TModalResult TDialogService::RunPlatformTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                                   const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                                   TZubDialogButtons pCommonButtons,
                                                   const IZubDialogCustomButtons& pCustomButtons,
                                                   TModalResult pDefaultButton, const std::wstring& pCheckBoxMsg,
                                                   bool& pCheckState)
{
    TTaskDialogRequest request;
    request.Owner = DialogOwner();
    request.MainIcon = TaskDialogIcon(DialogIconToTaskDialogIcon(pIconType));
    request.Caption = pDialogCaption;
    request.MainInstruction = pMessageTitle;
    request.Content = pMessageText;
    request.CommonButtons = DialogButtonsToTaskDialogButtons(pCommonButtons);
    // Gathers whether the default is among the buttons on show: first the common ones, then each
    // custom one in the loop below. A default that names none of them is not passed on, and the
    // dialog picks its own.
    bool defaultIsShown = ShowsCommonButton(request.CommonButtons, pDefaultButton);
    if (pCustomButtons) {
        // One hint is enough to turn the custom buttons into command links, which have room for a
        // second line of text.
        request.CommandLinks = !pCustomButtons->AllHintsEmpty();
        for (int i = 0; i < pCustomButtons->Count(); ++i) {
            const TZubDialogCustomButton& button = pCustomButtons->Item(i);
            request.Buttons.push_back({button.ModalResult, button.Caption, button.Hint});
            defaultIsShown = defaultIsShown || button.ModalResult == pDefaultButton;
        }
    }
    // The default names a shown button: that one answers Enter, a common button as much as a custom one.
    if (defaultIsShown)
        request.DefaultButton = pDefaultButton;
    if (!pCheckBoxMsg.empty()) {
        request.VerificationText = pCheckBoxMsg;
        request.VerificationChecked = pCheckState;
    }
    AllowCancelByButtons(request);
    const std::optional<TTaskDialogAnswer> answer = RunTaskDialog(request);
    // Without an answer the caller gets its default, and pCheckState keeps the value it came with.
    if (!answer)
        return pDefaultButton;
    // Written back only when a check box was on show; otherwise the caller's flag is left alone.
    if (!pCheckBoxMsg.empty())
        pCheckState = answer->VerificationChecked;
    return CancelAnswer(request, answer->Button);
}

TModalResult TDialogService::ShowEmulatedTaskDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                    TZubDialogButtons pButtons, TModalResult pDefaultButton,
                                                    const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                                    const IList<std::wstring>& pCustomButtons, bool pAllowCancel)
{
    if (!TMainThread::IsCurrent()) {
        // The main thread works on a copy of the flag, and the caller's own variable is written
        // here, on the calling thread, once the dialog has ended.
        bool checkState = pCheckState;
        const TModalResult answer = OnMainThread([&] {
            return ShowEmulatedTaskDialog(pMessage, pIconType, pButtons, pDefaultButton, pCheckBoxMsg, checkState,
                                          pCustomButtons, pAllowCancel);
        });
        pCheckState = checkState;
        return answer;
    }
    if (!CanShow()) {
        LogInstead(pMessage, EventTypeOf(pIconType));
        return pDefaultButton;
    }
    TTaskDialogRequest request;
    SetEmulatedIcon(request, DialogIconToEmulatedIcon(pIconType));
    request.Owner = DialogOwner();
    request.CentreOnOwner = true;
    request.Caption = Application().Title();
    request.Content = pMessage;
    request.CommonButtons = DialogButtonsToEmulatedButtons(pButtons);
    // Only captions arrive here, so the ids are counted up by position: the third caption answers
    // with cFirstResult + 2. A caller must read the result by that order.
    if (pCustomButtons)
        for (int i = 0; i < pCustomButtons->Count(); ++i)
            request.Buttons.push_back({TZubDialogCustomButtons::cFirstResult + i, pCustomButtons->Item(i), {}});
    request.DefaultButton = pDefaultButton;
    request.VerificationText = pCheckBoxMsg;
    request.VerificationChecked = pCheckState;
    // Here the caller decides about Escape and the close box, not the buttons on show, and the
    // pressed id goes back below without passing through CancelAnswer.
    request.AllowCancel = pAllowCancel;
    const std::optional<TTaskDialogAnswer> answer = RunTaskDialog(request);
    if (!answer)
        return pDefaultButton;
    pCheckState = answer->VerificationChecked;
    return answer->Button;
}

} // namespace zub
