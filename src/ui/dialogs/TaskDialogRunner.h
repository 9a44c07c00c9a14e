// Runs one task dialog of the system (TaskDialogIndirect) from a plain description: texts, icon, common and custom
// buttons, default, verification box and whether Escape may cancel. Serves the platform task dialog, the emulated
// one of older systems and the message dialog alike.
#pragma once

#include "foundation/dialogs/DialogTypes.h"

#include <optional>

namespace zub {

struct TTaskDialogButton {
    int Id = 0;
    std::wstring Caption;
    /// Under a command link.
    std::wstring Description;
};

struct TTaskDialogRequest {
    /// Empty: the application's title.
    std::wstring Caption;
    std::wstring MainInstruction;
    std::wstring Content;
    /// TD_WARNING_ICON and the like, or an icon resource number of the system; nullptr: none.
    PCWSTR MainIcon = nullptr;
    /// A system icon loaded by the caller, used instead of MainIcon.
    HICON MainIconHandle = nullptr;
    TASKDIALOG_COMMON_BUTTON_FLAGS CommonButtons = 0;
    std::vector<TTaskDialogButton> Buttons;
    bool CommandLinks = false;
    /// The id of the button for Enter; 0 leaves it to the system (the first button).
    int DefaultButton = 0;
    std::wstring VerificationText;
    bool VerificationChecked = false;
    bool AllowCancel = false;
    /// Centred on the owner rather than on the screen.
    bool CentreOnOwner = false;
    HWND Owner = nullptr;
};

struct TTaskDialogAnswer {
    int Button = 0;
    bool VerificationChecked = false;
};

/// Shows the dialog modally on the calling (main) thread; nullopt when the system could not show it (no task
/// dialog before Vista, or the call failed).
std::optional<TTaskDialogAnswer> RunTaskDialog(const TTaskDialogRequest& pRequest);

/// Whether the system has task dialogs (common controls 6).
bool TaskDialogAvailable();

/// The owner for a new dialog: the active window of this thread, else the application's main form.
HWND DialogOwner();

} // namespace zub
