#include "platform/widgets/MessageDialog.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/StdControls.h"

namespace zub {

namespace {

struct TButtonKind {
    std::wstring_view Caption;
    TModalResult Result;
};

constexpr TButtonKind cButtonKinds[] = {
    {L"&Yes", mrYes},
    {L"&No", mrNo},
    {L"OK", mrOk},
    {L"Cancel", mrCancel},
    {L"&Abort", mrAbort},
    {L"&Retry", mrRetry},
    {L"&Ignore", mrIgnore},
    {L"&All", mrAll},
    {L"N&o to All", mrNoToAll},
    {L"Yes to &All", mrYesToAll},
    {L"&Help", mrHelp},
    {L"&Close", mrClose},
};

constexpr std::wstring_view cTitles[] = {L"Warning", L"Error", L"Information", L"Confirm", L""};
const wchar_t* const cIcons[] = {IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION, nullptr};

class TIconView : public TWidget {
public:
    explicit TIconView(HICON pIcon) : fIcon(pIcon) { SetParentColor(true); }

protected:
    void Paint(HDC pDc, const RECT& pUpdate) override
    {
        TWidget::Paint(pDc, pUpdate);
        DrawIconEx(pDc, 0, 0, fIcon, Width(), Height(), 0, nullptr, DI_NORMAL);
    }

private:
    HICON fIcon;
};

} // namespace

TModalResult MessageButtonResult(TMsgDlgButton pButton)
{
    return cButtonKinds[static_cast<int>(pButton)].Result;
}

std::wstring_view MessageButtonCaption(TMsgDlgButton pButton)
{
    return cButtonKinds[static_cast<int>(pButton)].Caption;
}

TMessageForm::TMessageForm(std::wstring_view pMessage, TMsgDlgType pType, std::span<const TMsgDlgButton> pButtons,
                           std::optional<TMsgDlgButton> pDefault)
{
    SetBorderStyle(TBorderStyle::Dialog);
    SetPosition(TFormPosition::MainFormCenter);
    SetCaption(pType == TMsgDlgType::Custom ? Application().Title() : cTitles[static_cast<int>(pType)]);
    const int margin = ScaleForPpi(12);
    const int gap = ScaleForPpi(8);
    int left = margin;
    int textHeight = 0;
    if (const wchar_t* icon = cIcons[static_cast<int>(pType)]) {
        const int size = GetSystemMetrics(SM_CXICON);
        auto& view = Add<TIconView>(LoadIconW(nullptr, icon));
        view.SetBounds(margin, margin, size, size);
        left += size + margin;
        textHeight = size;
    }
    auto& text = Add<TLabel>(pMessage);
    text.SetBounds(left, margin, 0, 0);
    // Wide texts wrap at about two thirds of the screen.
    const int maxWidth = (Application().PrimaryMonitor().WorkArea.right * 2) / 3;
    if (text.Width() > maxWidth) {
        text.SetAutoSize(false);
        text.SetWidth(maxWidth);
        text.SetWordWrap(true);
        text.SetHeight(text.TextExtent().cy);
    }
    textHeight = std::max<int>(textHeight, text.Height());

    int buttonWidth = ScaleForPpi(75);
    for (const TMsgDlgButton kind : pButtons)
        buttonWidth = std::max<int>(buttonWidth, MeasureText(MessageButtonCaption(kind)).cx + ScaleForPpi(20));
    const int buttonHeight = ScaleForPpi(25);
    const int count = static_cast<int>(pButtons.size());
    const int buttonsWidth = count * buttonWidth + std::max(0, count - 1) * gap;
    const int clientWidth = std::max(left + text.Width(), buttonsWidth + margin) + margin;
    const int top = margin + textHeight + margin + ScaleForPpi(4);
    int x = (clientWidth - buttonsWidth) / 2;
    const bool hasCancel = std::ranges::find(pButtons, TMsgDlgButton::Cancel) != pButtons.end();
    for (const TMsgDlgButton kind : pButtons) {
        auto& button = Add<TButton>(MessageButtonCaption(kind));
        button.SetBounds(x, top, buttonWidth, buttonHeight);
        button.SetModalResult(MessageButtonResult(kind));
        if (kind == TMsgDlgButton::Help)
            button.SetModalResult(mrNone);
        x += buttonWidth + gap;
        fButtons.emplace_back(kind, &button);
    }
    if (!fButtons.empty()) {
        TButton* defaultButton = pDefault ? Button(*pDefault) : nullptr;
        (defaultButton ? defaultButton : fButtons.front().second)->SetDefault(true);
        TButton* cancel = hasCancel ? Button(TMsgDlgButton::Cancel) : fButtons.back().second;
        cancel->SetCancel(true);
        SetActiveControl(defaultButton ? defaultButton : fButtons.front().second);
    }
    SetClientSize(clientWidth, top + buttonHeight + margin);
}

TButton* TMessageForm::Button(TMsgDlgButton pButton) const
{
    for (const auto& [kind, button] : fButtons)
        if (kind == pButton)
            return button;
    return nullptr;
}

TModalResult MessageDialog(std::wstring_view pMessage, TMsgDlgType pType, std::span<const TMsgDlgButton> pButtons,
                           std::optional<TMsgDlgButton> pDefault, int pHelpContext)
{
    TMessageForm form(pMessage, pType, pButtons, pDefault);
    form.SetHelpContext(pHelpContext);
    if (TButton* help = form.Button(TMsgDlgButton::Help))
        help->SetOnClick([pHelpContext](TWidget&) { Application().HelpContext(pHelpContext); });
    return form.ShowModal();
}

} // namespace zub
