// The message dialog: a text, an icon of its kind and any of twelve buttons, built as one of our forms so that
// it scales, takes the desktop font and answers keys like every other dialog.
#pragma once

#include "platform/widgets/Form.h"

#include <span>

namespace zub {

class TButton;

enum class TMsgDlgType : std::uint8_t { Warning, Error, Information, Confirmation, Custom };
enum class TMsgDlgButton : std::uint8_t {
    Yes,
    No,
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Help,
    Close
};

/// The modal result that a button gives.
TModalResult MessageButtonResult(TMsgDlgButton pButton);
/// The caption a button shows ("&Yes", "Yes to &All", ...).
std::wstring_view MessageButtonCaption(TMsgDlgButton pButton);

/// A message dialog form; made by MessageDialog, or directly to adjust it before ShowModal.
class TMessageForm : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TMessageForm";
    TMessageForm(std::wstring_view pMessage, TMsgDlgType pType, std::span<const TMsgDlgButton> pButtons,
                 std::optional<TMsgDlgButton> pDefault = std::nullopt);
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    TButton* Button(TMsgDlgButton pButton) const;

private:
    std::vector<std::pair<TMsgDlgButton, TButton*>> fButtons;
};

/// Shows the dialog modally and returns the modal result of the button pressed. Escape presses Cancel, or the
/// last button when there is no Cancel; the close box answers mrCancel. pDefault: the button for Enter (the
/// first when not given).
TModalResult MessageDialog(std::wstring_view pMessage, TMsgDlgType pType, std::span<const TMsgDlgButton> pButtons,
                           std::optional<TMsgDlgButton> pDefault = std::nullopt, int pHelpContext = 0);

} // namespace zub
