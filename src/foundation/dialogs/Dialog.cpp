#include "foundation/dialogs/Dialog.h"

#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/messages/MessageManager.h"
#include "platform/runtime/Exception.h"

namespace zub {

namespace {

/// Until the user interface is installed: nothing is shown and every question takes its default answer.
class TQuietDialogs final : public IDialogBackend {
public:
    TZubDialogResult Show(const std::wstring&, const std::wstring&, TZubDialogType, TZubDialogButtons,
                          TZubDialogResult pDefaultButton) override
    {
        return pDefaultButton;
    }
    TZubDialogResult ShowError(const std::wstring&, const std::wstring&, TZubDialogType, TZubDialogButtons,
                               TZubDialogResult pDefaultButton) override
    {
        return pDefaultButton;
    }
    TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring&, const std::wstring&, TZubDialogIcon,
                                             TZubDialogButtons, TZubDialogResult pDefaultButton,
                                             const std::wstring&) override
    {
        return pDefaultButton;
    }
    TModalResult ShowTaskDialog(TTaskDialogProperties& pDialogProperties) override
    {
        return pDialogProperties.DefaultButton;
    }
    TModalResult ShowTaskDialog(TTaskDialogForm, const std::wstring&, const std::wstring&, const std::wstring&,
                                TZubDialogIcon, TZubDialogButtons, const IZubDialogCustomButtons&,
                                TModalResult pDefaultButton, const std::wstring&, bool&) override
    {
        return pDefaultButton;
    }
    TModalResult ShowEmulatedTaskDialog(const std::wstring&, TZubDialogIcon, TZubDialogButtons,
                                        TModalResult pDefaultButton, const std::wstring&, bool&,
                                        const IList<std::wstring>&, bool) override
    {
        return pDefaultButton;
    }
    std::wstring PromptForFileName(TFileFilters, TFileFilter, const std::wstring&, TOpenOptions, bool,
                                   const std::wstring*, bool) override
    {
        return {};
    }
};

TQuietDialogs gQuiet;
std::atomic<IDialogBackend*> gBackend = &gQuiet;

IDialogBackend& Backend()
{
    return *gBackend.load();
}

const TZubDialogButtons cCloseOnly{TZubDialogButton::dbClose};

IList<std::wstring> CaptionsOf(const TZubDialogCustomButtons& pButtons)
{
    IList<std::wstring> captions = TListIntf<std::wstring>::Create();
    pButtons.GetCaptions(captions);
    return captions;
}

std::wstring TrimmedKey(const std::wstring& pKey)
{
    size_t first = 0;
    size_t last = pKey.size();
    while (first < last && pKey[first] <= L' ')
        ++first;
    while (last > first && pKey[last - 1] <= L' ')
        --last;
    return pKey.substr(first, last - first);
}

} // namespace

IDialogBackend* SetDialogBackend(IDialogBackend* pBackend) noexcept
{
    IDialogBackend* previous = gBackend.exchange(pBackend ? pBackend : &gQuiet);
    return previous == &gQuiet ? nullptr : previous;
}

TZubDialogResult TDialog::Show(const std::wstring& pUpperText, const std::wstring& pLowerText, TZubDialogType pDlgType,
                               TZubDialogButtons pButtons, TZubDialogResult pDefaultButton)
{
    return Backend().Show(pUpperText, pLowerText, pDlgType, pButtons, pDefaultButton);
}

TZubDialogResult TDialog::Show(const std::wstring& pMessageText, TZubDialogType pDlgType, TZubDialogButtons pButtons,
                               TZubDialogResult pDefaultButton)
{
    return Show({}, pMessageText, pDlgType, pButtons, pDefaultButton);
}

TZubDialogResult TDialog::ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType pDlgType,
                                    TZubDialogButtons pButtons, TZubDialogResult pDefaultButton)
{
    return Backend().ShowError(pTitle, pMessage, pDlgType, pButtons, pDefaultButton);
}

TZubDialogResult TDialog::ShowError(const std::wstring& pMessage, TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                    TZubDialogResult pDefaultButton)
{
    return ShowError({}, pMessage, pDlgType, pButtons, pDefaultButton);
}

TZubDialogResult TDialog::ShowError(uint32_t pErrorID, const std::wstring& pAdditionalMessage)
{
    return ShowError(GetSystemErrorText(pErrorID) + L"\r\n" + pAdditionalMessage, TZubDialogType::dtError, cCloseOnly,
                     TZubDialogResult::drClose);
}

TZubDialogResult TDialog::ShowError(const std::exception& pException, const std::wstring& pAdditionalMessage)
{
    TMessageManager::Write(std::wstring(), pException, std::wstring());
    return ShowError(ExceptionMessage(pException) + L"\r\n" + pAdditionalMessage, TZubDialogType::dtError, cCloseOnly,
                     TZubDialogResult::drClose);
}

void TDialog::ShowUACElevationError()
{
    ShowError(std::wstring(dialogs_text::cElevationTitle), std::wstring(dialogs_text::cElevationText),
              TZubDialogType::dtError, cCloseOnly, TZubDialogResult::drClose);
}

TZubDialogResult TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                                  TZubDialogIcon pIconType, TZubDialogButtons pButtons,
                                                  TZubDialogResult pDefaultButton, const std::wstring& pUniqueID)
{
    return Backend().ShowDoNotAskAgainDialog(pMessageText, pMessageTitle, pIconType, pButtons, pDefaultButton,
                                             pUniqueID);
}

TZubDialogResult TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                                  TZubDialogIcon pIconType, TZubDialogButtons pButtons,
                                                  TZubDialogResult pDefaultButton)
{
    return ShowDoNotAskAgainDialog(pMessageText, pMessageTitle, pIconType, pButtons, pDefaultButton,
                                   TrimmedKey(pMessageTitle + pMessageText));
}

TZubDialogResult TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                  TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                                  const std::wstring& pUniqueID)
{
    return ShowDoNotAskAgainDialog(pMessage, {}, pIconType, pButtons, pDefaultButton, pUniqueID);
}

TZubDialogResult TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                  TZubDialogButtons pButtons, TZubDialogResult pDefaultButton)
{
    return ShowDoNotAskAgainDialog(pMessage, {}, pIconType, pButtons, pDefaultButton, pMessage);
}

void TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessage, const std::wstring& pUniqueID,
                                      TZubDialogIcon pIconType)
{
    ShowDoNotAskAgainDialog(pMessage, {}, pIconType, {TZubDialogButton::dbOk}, TZubDialogResult::drOk, pUniqueID);
}

void TDialog::ShowDoNotAskAgainDialog(const std::wstring& pMessage)
{
    ShowDoNotAskAgainDialog(pMessage, pMessage, TZubDialogIcon::diInformation);
}

TModalResult TDialog::ShowTaskDialog(TTaskDialogProperties& pDialogProperties)
{
    return Backend().ShowTaskDialog(pDialogProperties);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     TZubDialogButtons pCommonButtons, const IList<std::wstring>& pCustomButtons,
                                     const IList<std::wstring>& pCustomButtonsDescription, int pDefaultButton,
                                     const std::wstring& pCheckBoxMsg, bool& pCheckState)
{
    IZubDialogCustomButtons buttons;
    if (pCustomButtons)
        buttons = std::make_shared<TZubDialogCustomButtons>(pCustomButtons, pCustomButtonsDescription);
    return ShowTaskDialog(pMessageText, pMessageTitle, pDialogCaption, pIconType, pCommonButtons, buttons,
                          pDefaultButton, pCheckBoxMsg, pCheckState);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     TZubDialogButtons pCommonButtons, const IList<std::wstring>& pCustomButtons,
                                     const IList<std::wstring>& pCustomButtonsDescription, int pDefaultButton)
{
    bool checkState = false;
    return ShowTaskDialog(pMessageText, pMessageTitle, pDialogCaption, pIconType, pCommonButtons, pCustomButtons,
                          pCustomButtonsDescription, pDefaultButton, {}, checkState);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     TZubDialogButtons pCommonButtons, const IZubDialogCustomButtons& pCustomButtons,
                                     int pDefaultButton, const std::wstring& pCheckBoxMsg, bool& pCheckState)
{
    return Backend().ShowTaskDialog(TTaskDialogForm::tfList, pMessageText, pMessageTitle, pDialogCaption, pIconType,
                                    pCommonButtons, pCustomButtons, pDefaultButton, pCheckBoxMsg, pCheckState);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     TZubDialogButtons pCommonButtons, const IZubDialogCustomButtons& pCustomButtons,
                                     const TZubDialogCustomButton& pDefaultButton, const std::wstring& pCheckBoxMsg,
                                     bool& pCheckState)
{
    return ShowTaskDialog(pMessageText, pMessageTitle, pDialogCaption, pIconType, pCommonButtons, pCustomButtons,
                          pDefaultButton.ModalResult, pCheckBoxMsg, pCheckState);
}

TZubDialogResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                         const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                         TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                         const std::wstring& pCheckBoxMsg, bool& pCheckState)
{
    const TModalResult answer = Backend().ShowTaskDialog(
        TTaskDialogForm::tfResults, pMessageText, pMessageTitle, pDialogCaption, pIconType, pButtons, nullptr,
        DialogResultToModalResult(pDefaultButton), pCheckBoxMsg, pCheckState);
    return ModalResultToDialogResult(answer);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     const IZubDialogCustomButtons& pButtons, TModalResult pDefaultButton,
                                     const std::wstring& pCheckBoxMsg, bool& pCheckState)
{
    return Backend().ShowTaskDialog(TTaskDialogForm::tfCustomOnly, pMessageText, pMessageTitle, pDialogCaption,
                                    pIconType, {}, pButtons, pDefaultButton, pCheckBoxMsg, pCheckState);
}

TModalResult TDialog::ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                     const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                     const IZubDialogCustomButtons& pButtons, TModalResult pDefaultButton)
{
    bool checkState = false;
    return ShowTaskDialog(pMessageText, pMessageTitle, pDialogCaption, pIconType, pButtons, pDefaultButton, {},
                          checkState);
}

TZubDialogResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                             TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                             const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                             const IList<std::wstring>& pCustomButtons, bool pAllowCancel)
{
    const TModalResult answer =
        ShowCheckBoxDialog(pMessage, pIconType, pButtons, DialogResultToModalResult(pDefaultButton), pCheckBoxMsg,
                           pCheckState, pCustomButtons, pAllowCancel);
    return ModalResultToDialogResult(answer);
}

TModalResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                         TZubDialogButtons pButtons, int pDefaultButton,
                                         const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                         const IList<std::wstring>& pCustomButtons, bool pAllowCancel)
{
    return Backend().ShowEmulatedTaskDialog(pMessage, pIconType, pButtons, pDefaultButton, pCheckBoxMsg, pCheckState,
                                            pCustomButtons, pAllowCancel);
}

TModalResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                         TZubDialogButtons pButtons, int pDefaultButton,
                                         const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel,
                                         const TZubDialogCustomButtons& pCustomButtons)
{
    return ShowCheckBoxDialog(pMessage, pIconType, pButtons, pDefaultButton, pCheckBoxMsg, pCheckState,
                              CaptionsOf(pCustomButtons), pAllowCancel);
}

TZubDialogResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                             TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                             const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel)
{
    return ShowCheckBoxDialog(pMessage, pIconType, pButtons, pDefaultButton, pCheckBoxMsg, pCheckState, nullptr,
                              pAllowCancel);
}

TModalResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                         const TZubDialogCustomButtons& pButtons, int pDefaultButton,
                                         const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel)
{
    return ShowCheckBoxDialog(pMessage, pIconType, TZubDialogButtons{}, pDefaultButton, pCheckBoxMsg, pCheckState,
                              pAllowCancel, pButtons);
}

TModalResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                         const IList<std::wstring>& pButtons, int pDefaultButton,
                                         const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel)
{
    return ShowCheckBoxDialog(pMessage, pIconType, TZubDialogButtons{}, pDefaultButton, pCheckBoxMsg, pCheckState,
                              pButtons, pAllowCancel);
}

TModalResult TDialog::ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                         const TZubDialogCustomButtons& pButtons,
                                         const TZubDialogCustomButton& pDefaultButton, const std::wstring& pCheckBoxMsg,
                                         bool& pCheckState, bool pAllowCancel)
{
    return ShowCheckBoxDialog(pMessage, pIconType, pButtons, pDefaultButton.ModalResult, pCheckBoxMsg, pCheckState,
                              pAllowCancel);
}

TModalResult TDialog::ShowCustomButtonDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                             const IList<std::wstring>& pCustomButtons, int pDefaultButtonIndex)
{
    const TZubDialogCustomButtons buttons(pCustomButtons, nullptr);
    bool checkState = false;
    return ShowCheckBoxDialog(pMessage, pIconType, TZubDialogButtons{}, pDefaultButtonIndex, {}, checkState, true,
                              buttons);
}

std::wstring TDialog::PromptForFileName(TFileFilters pExtensions, TFileFilter pDefaultExt, const std::wstring& pCaption,
                                        TOpenOptions pAdditionalOptions, bool pSaveFileDialog)
{
    return Backend().PromptForFileName(pExtensions, pDefaultExt, pCaption, pAdditionalOptions, pSaveFileDialog, nullptr,
                                       false);
}

std::wstring TDialog::PromptForFileNames(TFileFilters pExtensions, TFileFilter pDefaultExt,
                                         const std::wstring& pCaption, TOpenOptions pAdditionalOptions,
                                         bool pSaveFileDialog, const std::wstring& pInitialDir)
{
    return Backend().PromptForFileName(pExtensions, pDefaultExt, pCaption, pAdditionalOptions, pSaveFileDialog,
                                       &pInitialDir, true);
}

} // namespace zub
