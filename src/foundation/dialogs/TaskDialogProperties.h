// The description of one task dialog: texts, icon, common and custom buttons, the default and the verification
// check box, whose state the dialog writes back.
#pragma once

#include "foundation/dialogs/DialogTypes.h"

namespace zub {

struct TTaskDialogProperties {
    std::wstring MessageText;
    /// The main instruction.
    std::wstring MessageTitle;
    /// The window caption.
    std::wstring DialogCaption;
    TZubDialogIcon IconType = TZubDialogIcon::diWarning;
    /// Empty: no check box.
    std::wstring CheckBoxMessage;
    /// In and out.
    bool CheckState = false;
    /// The modal result of the default button, and the answer when nothing can be shown.
    TModalResult DefaultButton = mrOk;
    TZubDialogResult DialogResult = TZubDialogResult::drNone;
    TZubDialogButtons CommonButtons{TZubDialogButton::dbOk};

    /// An OK-only warning with pTitle as its main instruction.
    static TTaskDialogProperties Create(std::wstring pTitle);
    /// A question with the box "&Do not show again" under the application's title.
    static TTaskDialogProperties DoNotShowAgain();
    /// The list, made empty on the first call, through which buttons are added.
    const IZubDialogCustomButtons& CustomButtons();
    /// The list as it stands: nullptr while CustomButtons was never called.
    const IZubDialogCustomButtons& CustomButtonsOrNull() const noexcept { return fCustomButtons; }

private:
    IZubDialogCustomButtons fCustomButtons;
};

} // namespace zub
