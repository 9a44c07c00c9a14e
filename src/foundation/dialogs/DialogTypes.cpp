#include "foundation/dialogs/DialogTypes.h"

#include "foundation/core/Exceptions.h"

namespace zub {

namespace {

constexpr std::wstring_view cTypeNotKnown = L"TZubDialogType not known";
constexpr std::wstring_view cIconNotKnown = L"TZubDialogIcon not known";
constexpr std::wstring_view cNoAnalogy = L"No appropriate analogy found for given Result type.";

using enum TZubDialogButton;
using enum TZubDialogResult;

/// Dialog buttons and their message-dialog buttons; the order is that of TMsgDlgButton.
constexpr std::pair<TMsgDlgButton, TZubDialogButton> cMessageButtons[] = {
    {TMsgDlgButton::Yes, dbYes},       {TMsgDlgButton::No, dbNo},           {TMsgDlgButton::Ok, dbOk},
    {TMsgDlgButton::Cancel, dbCancel}, {TMsgDlgButton::Abort, dbAbort},     {TMsgDlgButton::Retry, dbRetry},
    {TMsgDlgButton::Ignore, dbIgnore}, {TMsgDlgButton::NoToAll, dbNoToAll}, {TMsgDlgButton::YesToAll, dbYesToAll},
    {TMsgDlgButton::Close, dbClose},
};

/// By result ordinal: the message-dialog button and the modal result.
constexpr std::pair<TMsgDlgButton, TModalResult> cResults[] = {
    {TMsgDlgButton::All, mrClose},   {TMsgDlgButton::Ok, mrOk},           {TMsgDlgButton::Cancel, mrCancel},
    {TMsgDlgButton::Retry, mrRetry}, {TMsgDlgButton::Abort, mrAbort},     {TMsgDlgButton::Ignore, mrIgnore},
    {TMsgDlgButton::Yes, mrYes},     {TMsgDlgButton::No, mrNo},           {TMsgDlgButton::Close, mrClose},
    {TMsgDlgButton::Help, mrHelp},   {TMsgDlgButton::NoToAll, mrNoToAll}, {TMsgDlgButton::YesToAll, mrYesToAll},
};

constexpr std::pair<TZubDialogButton, TASKDIALOG_COMMON_BUTTON_FLAGS> cCommonButtons[] = {
    {dbOk, TDCBF_OK_BUTTON},         {dbYes, TDCBF_YES_BUTTON},     {dbNo, TDCBF_NO_BUTTON},
    {dbCancel, TDCBF_CANCEL_BUTTON}, {dbRetry, TDCBF_RETRY_BUTTON}, {dbClose, TDCBF_CLOSE_BUTTON},
};

bool IsKnown(TZubDialogResult pResult)
{
    return static_cast<size_t>(pResult) < std::size(cResults);
}

} // namespace

TZubDialogCustomButtons::TZubDialogCustomButtons(const IList<std::wstring>& pCaptions,
                                                 const IList<std::wstring>& pHints)
{
    Assign(pCaptions, pHints);
}

TZubDialogCustomButtons::TZubDialogCustomButtons(const IList<TZubDialogCustomButton>& pButtons)
{
    if (pButtons)
        for (int i = 0; i < pButtons->Count(); ++i)
            Add(pButtons->Item(i));
}

void TZubDialogCustomButtons::Assign(const IList<std::wstring>& pCaptions, const IList<std::wstring>& pHints)
{
    if (!pCaptions)
        return;
    for (int i = 0; i < pCaptions->Count(); ++i) {
        std::wstring hint = pHints && i < pHints->Count() ? pHints->Item(i) : std::wstring();
        Add(pCaptions->Item(i), std::move(hint), cFirstResult + i);
    }
}

void TZubDialogCustomButtons::GetCaptions(const IList<std::wstring>& pCaptions) const
{
    pCaptions->Clear();
    for (int i = 0; i < Count(); ++i)
        pCaptions->Add(Item(i).Caption);
}

void TZubDialogCustomButtons::GetHints(const IList<std::wstring>& pHints) const
{
    pHints->Clear();
    for (int i = 0; i < Count(); ++i)
        pHints->Add(Item(i).Hint);
}

int TZubDialogCustomButtons::Add(std::wstring pCaption, std::wstring pHint, TModalResult pModalResult)
{
    return Add(TZubDialogCustomButton::Create(std::move(pCaption), std::move(pHint), pModalResult));
}

int TZubDialogCustomButtons::Add(std::wstring pCaption, TModalResult pModalResult)
{
    return Add(std::move(pCaption), std::wstring(), pModalResult);
}

bool TZubDialogCustomButtons::AllHintsEmpty() const
{
    for (int i = 0; i < Count(); ++i)
        if (!Item(i).Hint.empty())
            return false;
    return true;
}

TMsgDlgType DialogTypeToMsgDlgType(TZubDialogType pType)
{
    switch (pType) {
    case TZubDialogType::dtWarning:
        return TMsgDlgType::Warning;
    case TZubDialogType::dtError:
        return TMsgDlgType::Error;
    case TZubDialogType::dtInformation:
        return TMsgDlgType::Information;
    case TZubDialogType::dtConfirmation:
        return TMsgDlgType::Confirmation;
    case TZubDialogType::dtCustom:
        return TMsgDlgType::Custom;
    }
    throw EUnknownEnumException::CreateWithText(std::wstring(cTypeNotKnown));
}

TMsgDlgButtons DialogButtonsToMsgDlgButtons(TZubDialogButtons pButtons)
{
    TMsgDlgButtons buttons;
    for (const auto& [message, button] : cMessageButtons)
        if (pButtons.Contains(button))
            buttons.push_back(message);
    return buttons;
}

TZubDialogButtons MsgDlgButtonsToDialogButtons(std::span<const TMsgDlgButton> pButtons)
{
    TZubDialogButtons buttons;
    for (const TMsgDlgButton member : pButtons)
        for (const auto& [message, button] : cMessageButtons)
            if (message == member)
                buttons.Include(button);
    return buttons;
}

TMsgDlgButton DialogResultToMsgDlgBtn(TZubDialogResult pResult)
{
    if (!IsKnown(pResult)) {
        // The value has no name to quote; its ordinal stands in for it.
        throw EUnknownEnumException::CreateWithText(L"Cannot convert button \"" +
                                                    std::to_wstring(static_cast<int>(pResult)) +
                                                    L"\" to TMsgDlgBtn. Not a known tpye.");
    }
    return cResults[static_cast<size_t>(pResult)].first;
}

TModalResult DialogResultToModalResult(TZubDialogResult pResult)
{
    if (!IsKnown(pResult))
        throw EUnknownEnumException::CreateWithText(std::wstring(cNoAnalogy));
    return cResults[static_cast<size_t>(pResult)].second;
}

TZubDialogResult ModalResultToDialogResult(TModalResult pResult)
{
    // drNone shares 8 with drClose; the way back gives drClose.
    for (size_t i = 1; i < std::size(cResults); ++i)
        if (cResults[i].second == pResult)
            return static_cast<TZubDialogResult>(i);
    throw EUnknownEnumException::CreateWithText(std::wstring(cNoAnalogy));
}

TASKDIALOG_COMMON_BUTTON_FLAGS DialogButtonsToTaskDialogButtons(TZubDialogButtons pButtons)
{
    TASKDIALOG_COMMON_BUTTON_FLAGS flags = 0;
    for (const auto& [button, flag] : cCommonButtons)
        if (pButtons.Contains(button))
            flags |= flag;
    return flags;
}

TASKDIALOG_COMMON_BUTTON_FLAGS DialogButtonsToEmulatedButtons(TZubDialogButtons pButtons)
{
    return DialogButtonsToTaskDialogButtons(pButtons);
}

int DialogIconToTaskDialogIcon(TZubDialogIcon pIcon)
{
    using enum TZubDialogIcon;
    switch (pIcon) {
    case diHand:
    case diError:
    case diStop:
        return 2;
    case diWarning:
    case diExclamation:
        return 1;
    case diInformation:
    case diAsterisk:
        return 3;
    case diShield:
        return 4;
    case diQuestion:
        return 99;
    case diShieldError:
        return 105;
    case diShieldOk:
        return 106;
    case diShieldWarning:
        return 107;
    default:
        return 0;
    }
}

TEmulatedIcon DialogIconToEmulatedIcon(TZubDialogIcon pIcon)
{
    using enum TZubDialogIcon;
    switch (pIcon) {
    case diBlank:
        return TEmulatedIcon::tiBlank;
    case diWarning:
        return TEmulatedIcon::tiWarning;
    case diQuestion:
        return TEmulatedIcon::tiQuestion;
    case diError:
        return TEmulatedIcon::tiError;
    case diInformation:
        return TEmulatedIcon::tiInformation;
    case diShield:
    case diShieldError:
    case diShieldOk:
    case diShieldWarning:
        return TEmulatedIcon::tiShield;
    default:
        throw EUnknownEnumException::CreateWithText(std::wstring(cIconNotKnown));
    }
}

} // namespace zub
