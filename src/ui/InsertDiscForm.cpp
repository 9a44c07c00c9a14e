/*
 * Builds a small modal window around a text whose widest line sets the window's width, and ends it
 * from the window procedure when Windows reports an arriving device. The button and the device
 * message both end it through the modal result, which tells the caller which of the two happened.
 */
#include "ui/InsertDiscForm.h"

#include "foundation/dialogs/DialogTexts.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/StdControls.h"

#include <dbt.h>

#include <algorithm>

namespace zub {

namespace {

constexpr int cMinimumTextWidth = 100;
constexpr int cMargin = 10;
constexpr int cClientHeight = 120;
constexpr int cButtonWidth = 90;
constexpr int cButtonTop = 90;
constexpr int cLabelTop = 20;
constexpr int cLabelHeight = 30;

} // namespace

TInsertDiscForm::TInsertDiscForm(const std::vector<std::wstring>& pLines)
{
    std::wstring text;
    int width = cMinimumTextWidth;
    for (const std::wstring& line : pLines) {
        // The break goes in front of a line only once there is text, so empty lines at the start
        // leave no break.
        text += (text.empty() ? L"" : L"\r\n") + line;
        width = std::max(width, static_cast<int>(MeasureText(line).cx));
    }
    SetBorderStyle(TBorderStyle::ToolWindow);
    SetBorderIcons(static_cast<TBorderIcons>(TBorderIcon::SystemMenu));
    SetFormStyle(TFormStyle::StayOnTop);
    SetPosition(TFormPosition::ScreenCenter);
    SetCaption(Application().Title());
    // Set before the controls are added, because their bounds are computed from the form's size. A
    // longest line of 180 pixels gives a client width of 200, and the label gets 180 again.
    SetClientSize(width + 2 * cMargin, cClientHeight);

    fButtonCancel = &Add<TButton>(dialogs_text::cCancel);
    fButtonCancel->SetDefault(true);
    fButtonCancel->SetModalResult(mrCancel);
    fButtonCancel->SetBounds((Width() - cButtonWidth) / 2, cButtonTop, cButtonWidth, fButtonCancel->Height());

    fLabelInfo = &Add<TLabel>(text);
    fLabelInfo->SetAutoSize(false);
    fLabelInfo->SetAlignment(TLabel::TAlignment::Center);
    fLabelInfo->SetBounds(cMargin, cLabelTop, ClientWidth() - 2 * cMargin, cLabelHeight);
}

void TInsertDiscForm::WndProc(TMessage& pMessage)
{
    // The base class sees every message first; other device changes, such as a removal, leave the
    // form open.
    TForm::WndProc(pMessage);
    // A new device or medium: the caller looks for a ready recorder again.
    if (pMessage.Msg == WM_DEVICECHANGE && pMessage.WParam == DBT_DEVICEARRIVAL)
        SetModalResult(mrOk);
}

} // namespace zub
