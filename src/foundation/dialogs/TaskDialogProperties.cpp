/*
 * Builds task dialog descriptions from the struct's defaults, so that a caller sets just what
 * differs, and makes the list of custom buttons on demand.
 */
#include "foundation/dialogs/TaskDialogProperties.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/dialogs/DialogTexts.h"

namespace zub {

TTaskDialogProperties TTaskDialogProperties::Create(std::wstring pTitle)
{
    TTaskDialogProperties properties;
    properties.MessageTitle = std::move(pTitle);
    return properties;
}

TTaskDialogProperties TTaskDialogProperties::DoNotShowAgain()
{
    TTaskDialogProperties properties = Create({});
    properties.DialogCaption = ApplicationTitle();
    properties.IconType = TZubDialogIcon::diQuestion;
    properties.CheckBoxMessage = std::wstring(dialogs_text::cDoNotShowAgain);
    return properties;
}

// Later copies of the struct share this list, because the pointer is copied and not the buttons.
const IZubDialogCustomButtons& TTaskDialogProperties::CustomButtons()
{
    if (!fCustomButtons)
        fCustomButtons = std::make_shared<TZubDialogCustomButtons>();
    return fCustomButtons;
}

} // namespace zub
