// The vocabulary of every question put to the user: kinds, buttons, results and icons of the dialogs, the fixed
// conversions between them and the system's own values, and the list of custom buttons.
#pragma once

#include "foundation/core/ListIntf.h"
#include "platform/runtime/EnumSet.h"
#include "platform/widgets/MessageDialog.h"

#include <commctrl.h>
#include <string>
#include <vector>

namespace zub {

enum class TZubDialogType : uint8_t { dtWarning, dtError, dtInformation, dtConfirmation, dtCustom };
ZUB_ENUM_INFO(TZubDialogType, dtWarning, dtError, dtInformation, dtConfirmation, dtCustom)

enum class TZubDialogButton : uint8_t {
    dbNone,
    dbOk,
    dbCancel,
    dbAbort,
    dbRetry,
    dbIgnore,
    dbYes,
    dbNo,
    dbClose,
    dbHelp,
    dbTryAgain,
    dbContinue,
    dbYesToAll,
    dbNoToAll,
};
ZUB_ENUM_INFO(TZubDialogButton, dbNone, dbOk, dbCancel, dbAbort, dbRetry, dbIgnore, dbYes, dbNo, dbClose, dbHelp,
              dbTryAgain, dbContinue, dbYesToAll, dbNoToAll)
using TZubDialogButtons = TEnumSet<TZubDialogButton>;

/// The ordinals are stored as remembered answers; Retry comes before Abort here, unlike the buttons.
enum class TZubDialogResult : uint8_t {
    drNone,
    drOk,
    drCancel,
    drRetry,
    drAbort,
    drIgnore,
    drYes,
    drNo,
    drClose,
    drHelp,
    drNoToAll,
    drYesToAll,
};
ZUB_ENUM_INFO(TZubDialogResult, drNone, drOk, drCancel, drRetry, drAbort, drIgnore, drYes, drNo, drClose, drHelp,
              drNoToAll, drYesToAll)

enum class TZubDialogIcon : uint8_t {
    diBlank,
    diHand,
    diWarning,
    diQuestion,
    diError,
    diInformation,
    diExclamation,
    diAsterisk,
    diUser,
    diStop,
    diShield,
    diShieldError,
    diShieldOk,
    diShieldWarning,
};
ZUB_ENUM_INFO(TZubDialogIcon, diBlank, diHand, diWarning, diQuestion, diError, diInformation, diExclamation, diAsterisk,
              diUser, diStop, diShield, diShieldError, diShieldOk, diShieldWarning)

/// The icons of the emulated task dialog.
enum class TEmulatedIcon : uint8_t { tiBlank, tiWarning, tiQuestion, tiError, tiInformation, tiNotUsed, tiShield };
ZUB_ENUM_INFO(TEmulatedIcon, tiBlank, tiWarning, tiQuestion, tiError, tiInformation, tiNotUsed, tiShield)

/// One button of a task dialog beyond the common ones.
struct TZubDialogCustomButton {
    std::wstring Caption;
    /// The description shown under a command link.
    std::wstring Hint;
    TModalResult ModalResult = mrNone;

    static TZubDialogCustomButton Create(std::wstring pCaption, std::wstring pHint, TModalResult pResult)
    {
        return {std::move(pCaption), std::move(pHint), pResult};
    }
    void Assign(std::wstring pCaption, std::wstring pHint, TModalResult pResult)
    {
        *this = Create(std::move(pCaption), std::move(pHint), pResult);
    }
    bool operator==(const TZubDialogCustomButton&) const = default;
};

/// An ordered list of custom buttons, shared by reference.
class TZubDialogCustomButtons : public TListIntf<TZubDialogCustomButton> {
public:
    static constexpr TModalResult cFirstResult = 100;

    TZubDialogCustomButtons() = default;
    TZubDialogCustomButtons(const IList<std::wstring>& pCaptions, const IList<std::wstring>& pHints);
    explicit TZubDialogCustomButtons(const IList<TZubDialogCustomButton>& pButtons);

    using TListIntf::Add;
    using TListIntf::Assign;
    /// Appends one button per caption, numbered 100 + index, with the hint of the same index or ''; the list is
    /// not cleared first.
    void Assign(const IList<std::wstring>& pCaptions, const IList<std::wstring>& pHints);
    /// Clears the caller's list and fills it with the captions, in order.
    void GetCaptions(const IList<std::wstring>& pCaptions) const;
    void GetHints(const IList<std::wstring>& pHints) const;
    int Add(std::wstring pCaption, std::wstring pHint, TModalResult pModalResult);
    int Add(std::wstring pCaption, TModalResult pModalResult);
    /// True when no button has a description (also for an empty list).
    bool AllHintsEmpty() const;
};
using IZubDialogCustomButtons = std::shared_ptr<TZubDialogCustomButtons>;

/// The members of a set of message-dialog buttons, in the order of TMsgDlgButton.
using TMsgDlgButtons = std::vector<TMsgDlgButton>;

/// "TZubDialogType not known" for a value outside the enumeration.
TMsgDlgType DialogTypeToMsgDlgType(TZubDialogType pType);
/// None, Help, Try again and Continue have no message-dialog button and are dropped.
TMsgDlgButtons DialogButtonsToMsgDlgButtons(TZubDialogButtons pButtons);
/// All and Help are dropped.
TZubDialogButtons MsgDlgButtonsToDialogButtons(std::span<const TMsgDlgButton> pButtons);
/// drNone gives All, which no dialog shows.
TMsgDlgButton DialogResultToMsgDlgBtn(TZubDialogResult pResult);
/// drNone gives 8 (Close).
TModalResult DialogResultToModalResult(TZubDialogResult pResult);
/// Raises "No appropriate analogy found for given Result type." for 0, 10, 11, 12 and above 14.
TZubDialogResult ModalResultToDialogResult(TModalResult pResult);
/// OK, Yes, No, Cancel, Retry and Close; the others exist only as custom buttons.
TASKDIALOG_COMMON_BUTTON_FLAGS DialogButtonsToTaskDialogButtons(TZubDialogButtons pButtons);
/// The emulated dialog offers the same six common buttons.
TASKDIALOG_COMMON_BUTTON_FLAGS DialogButtonsToEmulatedButtons(TZubDialogButtons pButtons);
/// 0 none, 1 warning, 2 error, 3 information, 4 shield; other numbers are icon resources of the system.
int DialogIconToTaskDialogIcon(TZubDialogIcon pIcon);
/// Raises "TZubDialogIcon not known" for the icons the emulated dialog cannot show.
TEmulatedIcon DialogIconToEmulatedIcon(TZubDialogIcon pIcon);

} // namespace zub
