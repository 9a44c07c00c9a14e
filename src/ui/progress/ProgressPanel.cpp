/*
 * Shows the progress of a long operation as a bar with item counts and times, either in a panel or
 * in a small window that appears once the operation proves slow. Steps arrive at the dialog's
 * StepBy, which hands them to the panel and then checks whether the window is due. The panel
 * stores a position at once but redraws at intervals, and a redraw also processes window messages
 * so that a cancel click can get through. The caller begins with Show, polls IsCancelled itself
 * and ends with Close; the window object is kept, hidden, for the next Show.
 */
#include "ui/progress/ProgressPanel.h"

#include "foundation/core/System.h"
#include "foundation/process/ApplicationHelper.h"
#include "platform/runtime/NumberText.h"
#include "platform/widgets/Application.h"
#include "ui/ControlRoutines.h"

#include <cmath>

namespace zub {

namespace {

constexpr wchar_t cItemsLeft[] = L"Items left";
constexpr wchar_t cItemsDone[] = L"Items done";
constexpr wchar_t cTimeLeft[] = L"Time left";
constexpr wchar_t cTimeNeeded[] = L"Time needed";
constexpr wchar_t cProgress[] = L"Progress";
constexpr wchar_t cCancel[] = L"Cancel";

constexpr double cMillisecondsPerHour = 3600.0 * 1000.0;

// An int has at most ten digits, so 15 significant digits lose none of them; the Number format
// adds thousands separators.
std::wstring Grouped(int pValue)
{
    return FloatToStrF(static_cast<double>(pValue), TFloatFormat::Number, 15, 0);
}

std::wstring TwoDigits(std::int64_t pValue)
{
    return (pValue < 10 ? L"0" : L"") + std::to_wstring(pValue);
}

} // namespace

// TProgressPanel

TProgressPanel::TProgressPanel()
{
    SetBounds(146, 145, 281, 80);
    const int row1 = ScaleForDpi(this, 16), row2 = ScaleForDpi(this, 32);
    auto place = [this](TLabel& pLabel, int pLeft, int pTop) {
        pLabel.SetBounds(pLeft, pTop, pLabel.Width(), pLabel.Height());
        pLabel.SetParent(this);
    };
    fLabelRowsLeft.SetText(std::wstring(cItemsLeft) + L":");
    fLabelRowsDone.SetText(std::wstring(cItemsDone) + L":");
    fLabelTimeLeft.SetText(std::wstring(cTimeLeft) + L":");
    fLabelTimeNeeded.SetText(std::wstring(cTimeNeeded) + L":");
    place(fLabelRowsLeft, 8, row1);
    place(fLabelRowsDone, 8, row2);
    place(fLabelTimeLeft, Width() / 2, row1);
    place(fLabelTimeNeeded, Width() / 2, row2);
    constexpr TAnchors cTopRight =
        static_cast<TAnchors>(static_cast<int>(TAnchor::Top) | static_cast<int>(TAnchor::Right));
    fLabelTimeLeft.SetAnchors(cTopRight);
    fLabelTimeNeeded.SetAnchors(cTopRight);
    fProgressBar.SetBounds(7, ScaleForDpi(this, 52), 267, ScaleForDpi(this, 17));
    fProgressBar.SetAnchors(static_cast<TAnchors>(static_cast<int>(TAnchor::Left) | static_cast<int>(TAnchor::Top) |
                                                  static_cast<int>(TAnchor::Right)));
    fProgressBar.SetParent(this);
    for (TLabel* value : {&fLabelRowsLeftValue, &fLabelRowsDoneValue, &fLabelTimeLeftValue, &fLabelTimeNeededValue})
        value->SetText(L"0");
    place(fLabelRowsLeftValue, 0, row1);
    place(fLabelRowsDoneValue, 0, row2);
    place(fLabelTimeLeftValue, 0, row1);
    place(fLabelTimeNeededValue, 0, row2);
    fLabelTimeLeftValue.SetAnchors(cTopRight);
    fLabelTimeNeededValue.SetAnchors(cTopRight);
    fLabelTimeLeftValue.SetText(FormatTime(0, true));
    fLabelTimeNeededValue.SetText(FormatTime(0, true));
    SetMax(0);
    SetMin(0);
    // The clock is not started yet, so this skips the interval test and fills in the figures at
    // once.
    SetPosition(0);
    LayOut();
}

// 3,725,000 ms are 3,725 s: 62 % 60 = 2 minutes, 5 seconds and 1 hour, so "01:02:05" with
// pShowHours and "02:05" without. Negative input counts as 0.
std::wstring TProgressPanel::FormatTime(double pMilliseconds, bool pShowHours)
{
    // Whole milliseconds first, so that 29.9999 s computed from a ratio shows as the 30 s it is.
    const auto milliseconds = static_cast<std::int64_t>(std::llround(std::max(pMilliseconds, 0.0)));
    const std::int64_t seconds = milliseconds / 1000;
    const std::int64_t minutes = (seconds / 60) % 60;
    const std::int64_t hours = seconds / 3600;
    std::wstring result = TwoDigits(minutes) + L":" + TwoDigits(seconds % 60);
    if (pShowHours && pMilliseconds > cMillisecondsPerHour)
        result = TwoDigits(hours % 24) + L":" + result;
    return result;
}

void TProgressPanel::Start()
{
    // Started() reads 0 as not started, so a tick count of 0 is raised to 1.
    fStart = std::max<std::uint64_t>(TSystem::TickCount(), 1);
    SetPosition(0);
    // Noting the parent here keeps FollowParent from handing the setting to the bar again until
    // the parent really changes.
    fTaskbarParent = Parent();
    fProgressBar.SetShowInTaskbar(fShowInTaskbar);
    fLastRefresh = TSystem::TickCount();
}

void TProgressPanel::WindowCreated()
{
    TGroupBox::WindowCreated();
    FollowParent();
}

void TProgressPanel::FollowParent()
{
    // The platform tells a control of no parent change; a new parent shows where it matters: when the panel's window
    // is made under it, and at the next refresh.
    if (Parent() == fTaskbarParent)
        return;
    fTaskbarParent = Parent();
    if (Started() && Parent())
        fProgressBar.SetShowInTaskbar(fShowInTaskbar);
}

void TProgressPanel::Show()
{
    SetVisible(true);
    Start();
}

// The stored fShowInTaskbar is left alone, so the next Start applies it again. fStart stays set
// too: a later StepBy runs on with the old clock.
void TProgressPanel::Close()
{
    fProgressBar.SetShowInTaskbar(false);
}

void TProgressPanel::StepBy(int pDelta)
{
    if (!fAlwaysWait)
        SetWait(false);
    if (!Started())
        Start();
    const int position = fPosition + pDelta;
    // SetPosition ignores a value above the maximum, so the maximum has to grow first. From Max 0,
    // StepBy(1) sets the maximum to 1 and then the position to 1, which counts as the last step
    // and is drawn at once.
    if (position > fCachedMax)
        SetMax(position);
    SetPosition(position);
}

void TProgressPanel::SetMax(int pMax)
{
    fProgressBar.SetRange(fProgressBar.Min(), pMax);
    // Items left are the total less the position everywhere; the program keeps the minimum at 0.
    fLabelRowsLeftValue.SetText(Grouped(pMax - fPosition));
    fCachedMax = pMax;
}

void TProgressPanel::SetMin(int pMin)
{
    // With pMin above the maximum the bar gets pMin for both ends, never an inverted range;
    // fCachedMax keeps its value.
    fProgressBar.SetRange(pMin, std::max(pMin, fCachedMax));
    fLabelRowsLeftValue.SetText(Grouped(fCachedMax - fPosition));
}

void TProgressPanel::SetCaption(std::wstring_view pCaption)
{
    SetText(pCaption);
    LayOut();
}

void TProgressPanel::SetWait(bool pWait)
{
    // StepBy comes here on every step unless fAlwaysWait is set; leaving early spares a round of
    // messages when nothing changes.
    if (pWait == fWait)
        return;
    fWait = pWait;
    fProgressBar.SetMarquee(pWait);
    TApplicationHelper::ProcessDialogMessages();
}

void TProgressPanel::SetShowInTaskbar(bool pShow)
{
    // Before the start, or without a parent, the choice is just stored; Start or FollowParent
    // hands it to the bar later.
    fShowInTaskbar = pShow;
    if (Started() && Parent())
        fProgressBar.SetShowInTaskbar(pShow);
}

void TProgressPanel::SetValueAlign(TValueAlign pAlign)
{
    fValueAlign = pAlign;
    LayOut();
}

void TProgressPanel::SetCaptionLeft(std::wstring_view pCaption)
{
    fLabelRowsLeft.SetText(pCaption);
    LayOut();
}

void TProgressPanel::SetCaptionDone(std::wstring_view pCaption)
{
    fLabelRowsDone.SetText(pCaption);
    LayOut();
}

void TProgressPanel::SetCaptionTimeLeft(std::wstring_view pCaption)
{
    fLabelTimeLeft.SetText(pCaption);
    LayOut();
}

void TProgressPanel::SetCaptionTimeNeeded(std::wstring_view pCaption)
{
    fLabelTimeNeeded.SetText(pCaption);
    LayOut();
}

void TProgressPanel::SetPosition(int pPosition)
{
    if (pPosition > fCachedMax)
        return;
    // Stored ahead of the interval test, so a skipped redraw loses no steps: the next one shows
    // the newest position.
    fPosition = pPosition;
    const std::uint64_t now = TSystem::TickCount();
    // At a rate of 400, a step 400 ms after the last refresh is skipped and one after 401 ms is
    // drawn. Reaching the maximum is drawn regardless, so the display ends on the final figures.
    if (Started() && now - fLastRefresh <= fRefreshRate && pPosition != fCachedMax)
        return;
    fLastRefresh = now;
    Refresh();
}

void TProgressPanel::Refresh()
{
    FollowParent();
    fLabelRowsLeftValue.SetText(Grouped(fCachedMax - fPosition));
    fLabelRowsDoneValue.SetText(Grouped(fPosition - Min()));
    fProgressBar.SetPosition(fPosition);
    const std::uint64_t now = TSystem::TickCount();
    const double elapsed = Started() ? static_cast<double>(now - fStart) : 0.0;
    double remaining = 0;
    // The estimate assumes that the average speed so far holds: 50 of 200 items in 30,000 ms give
    // 30,000 * 200 / 50 - 30,000 = 90,000 ms, shown as "01:30". At the minimum the division would
    // be by zero, so the time left stays 0.
    if (Started() && fPosition > Min())
        remaining = elapsed * (fCachedMax - Min()) / (fPosition - Min()) - elapsed;
    fLabelTimeLeftValue.SetText(FormatTime(remaining, fShowHoursIfRequired));
    fLabelTimeNeededValue.SetText(FormatTime(elapsed, fShowHoursIfRequired));
    LayOut();
    if (Visible() && Parent() && Parent()->Visible())
        TApplicationHelper::ProcessDialogMessages();
}

void TProgressPanel::AlignControls(RECT& pRect)
{
    TGroupBox::AlignControls(pRect);
    LayOut();
}

void TProgressPanel::LayOut()
{
    // A nested call, such as one through AlignControls while labels are being moved, ends here
    // instead of recursing.
    if (fLayingOut)
        return;
    fLayingOut = true;
    // The destructor clears the flag on every way out, including the early return for right
    // alignment and an exception; a flag left set would stop all later layouts.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{fLayingOut};
    for (TLabel* label : {&fLabelRowsLeft, &fLabelRowsDone, &fLabelTimeLeft, &fLabelTimeNeeded, &fLabelRowsLeftValue,
                          &fLabelRowsDoneValue, &fLabelTimeLeftValue, &fLabelTimeNeededValue})
        label->AdjustSize();
    // Each pass starts from the middle again, so a caption pushed aside by a wide figure moves
    // back once the figure shrinks.
    fLabelTimeLeft.SetLeft(Width() / 2);
    fLabelTimeNeeded.SetLeft(Width() / 2);
    if (fValueAlign == TValueAlign::Right) {
        // Right-aligned positions come from the figures' widths, so AdjustSize must have run first
        // and a changed text needs a new layout.
        fLabelRowsLeftValue.SetLeft(fLabelTimeLeft.Left() - fLabelRowsLeftValue.Width() - 5);
        fLabelRowsDoneValue.SetLeft(fLabelTimeNeeded.Left() - fLabelRowsDoneValue.Width() - 5);
        const int barRight = fProgressBar.Left() + fProgressBar.Width();
        fLabelTimeLeftValue.SetLeft(barRight - fLabelTimeLeftValue.Width());
        fLabelTimeNeededValue.SetLeft(barRight - fLabelTimeNeededValue.Width());
        return;
    }
    // Both item figures share one column: captions 60 and 64 wide at left 8 put it at 64 + 8 + 4 =
    // 76.
    const int itemValues = std::max(fLabelRowsLeft.Width(), fLabelRowsDone.Width()) + fLabelRowsLeft.Left() + 4;
    fLabelRowsLeftValue.SetLeft(itemValues);
    fLabelRowsDoneValue.SetLeft(itemValues);
    // A time caption that would overlap the figure to its left moves to 4 pixels right of it.
    for (auto [caption, figure] :
         {std::pair{&fLabelTimeLeft, &fLabelRowsLeftValue}, std::pair{&fLabelTimeNeeded, &fLabelRowsDoneValue}})
        if (caption->Left() < figure->Left() + figure->Width() + 4)
            caption->SetLeft(figure->Left() + figure->Width() + 4);
    // Greatest width and greatest left are taken separately, so the column clears both captions
    // even if just one was moved: widths 50 and 70 at lefts 150 and 140 give 70 + 150 + 4 = 224.
    const int timeValues = std::max(fLabelTimeLeft.Width(), fLabelTimeNeeded.Width()) +
                           std::max(fLabelTimeLeft.Left(), fLabelTimeNeeded.Left()) + 4;
    fLabelTimeLeftValue.SetLeft(timeValues);
    fLabelTimeNeededValue.SetLeft(timeValues);
}

// TZUBProgressForm

TModalResult TZUBProgressForm::ShowModal()
{
    HWND window = Handle();
    // The list must live until DoClose, which uses it to enable these windows again.
    fWindowList = Application().DisableTaskWindows(window);
    TForm::Show();
    return mrNone;
}

void TZUBProgressForm::DoClose(TCloseAction& pAction)
{
    // Windows does not activate a disabled window, so the others are enabled before the base class
    // handles the close. Emptying the list leaves nothing to restore at a further close.
    fWindowList.Restore();
    fWindowList = TDisabledWindows();
    TForm::DoClose(pAction);
}

// TProgressDialog

TProgressDialog::TProgressDialog() : TProgressDialog(cProgress, {}, {}, 1000) {}

TProgressDialog::TProgressDialog(std::wstring_view pCaptionForm, std::wstring_view pCaptionLeft,
                                 std::wstring_view pCaptionDone, std::uint32_t pDelay)
    : fCaptionForm(pCaptionForm), fCancelCaption(cCancel), fDelay(pDelay)
{
    fWidth = 360;
    fHeight = ScaleForDpi(nullptr, 145);
    fProgressPanel.SetAlign(TAlign::Client);
    fProgressPanel.SetCaption(cProgress);
    // An empty caption keeps the one the panel gave itself.
    if (!pCaptionLeft.empty())
        fProgressPanel.SetCaptionLeft(pCaptionLeft);
    if (!pCaptionDone.empty())
        fProgressPanel.SetCaptionDone(pCaptionDone);
}

TProgressDialog::~TProgressDialog()
{
    // Closing first gives back the cursor and the other windows. Panel and button are children of
    // the form but owned by this object, so they leave it before it is destroyed.
    Close();
    fProgressPanel.SetParent(nullptr);
    fCancelButton.reset();
    fForm.reset();
}

void TProgressDialog::SetMax(int pMax)
{
    try {
        fProgressPanel.SetMax(pMax);
    } catch (EException& error) {
        // The error is caught by reference, so the plain throw passes on the same object with the
        // rejected maximum added to its text.
        error.SetMessage(error.Message() + L"(" + std::to_wstring(pMax) + L")");
        throw;
    }
}

void TProgressDialog::SetCaptionForm(std::wstring_view pCaption)
{
    fCaptionForm = pCaption;
    if (fForm)
        fForm->SetCaption(fCaptionForm);
}

void TProgressDialog::SetBorderWidth(int pWidth)
{
    fBorderWidth = pWidth;
    fHeight += 2 * pWidth;
    if (!fForm)
        return;
    fForm->SetPadding({pWidth, pWidth, pWidth, pWidth});
    fForm->SetHeight(fHeight);
}

void TProgressDialog::SetDisableCancelButton(bool pDisable)
{
    if (pDisable == fDisableCancelButton)
        return;
    fDisableCancelButton = pDisable;
    if (fCancelButton)
        fCancelButton->SetEnabled(!pDisable);
}

// A window that exists reports its real place, which may have changed since it was created; before
// that, the stored values count, which CreateWindow will apply.
int TProgressDialog::WindowLeft() const
{
    return fForm ? fForm->Left() : fLeft;
}

int TProgressDialog::WindowTop() const
{
    return fForm ? fForm->Top() : fTop;
}

int TProgressDialog::WindowWidth() const
{
    return fForm ? fForm->Width() : fWidth;
}

int TProgressDialog::WindowHeight() const
{
    return fForm ? fForm->Height() : fHeight;
}

void TProgressDialog::SetWindowBounds(int pLeft, int pTop, int pWidth, int pHeight)
{
    fLeft = pLeft;
    fTop = pTop;
    fWidth = pWidth;
    fHeight = pHeight;
    if (fForm)
        fForm->SetBounds(pLeft, pTop, pWidth, pHeight);
}

HWND TProgressDialog::Handle() const
{
    return fForm ? fForm->HandleIfAllocated() : nullptr;
}

// Runs once per dialog, at the first Show. Border style, form position and cancel caption are read
// just here, so setting them later does not alter the window.
void TProgressDialog::CreateWindow()
{
    fForm = std::make_unique<TZUBProgressForm>();
    fForm->SetBounds(fLeft, fTop, fWidth, fHeight);
    fForm->SetBorderStyle(fBorderStyle);
    fForm->SetCaption(fCaptionForm);
    fForm->SetPosition(fFormPosition);
    fForm->SetIcon(Application().Icon());
    fForm->SetFormStyle(TFormStyle::StayOnTop);
    fForm->SetBorderIcons(0);
    // The border width keeps the client-aligned panel that far from the frame.
    fForm->SetPadding({fBorderWidth, fBorderWidth, fBorderWidth, fBorderWidth});
    fProgressPanel.SetParent(fForm.get());
    if (fCancelCaption.empty())
        return;
    fCancelButton = std::make_unique<TButton>();
    TButton& button = *fCancelButton;
    button.SetText(fCancelCaption);
    RECT client{};
    GetClientRect(fForm->Handle(), &client);
    const int clientWidth = client.right, clientHeight = client.bottom;
    // With a client height of 120, a button height of 25 and a border of 2, the top is 120 - 25 -
    // 2 - 5 = 88.
    button.SetBounds((clientWidth - button.Width()) / 2 - fBorderWidth,
                     clientHeight - button.Height() - fBorderWidth - 5, button.Width(), button.Height());
    button.SetEnabled(!fDisableCancelButton);
    button.SetOnClick([this](TWidget&) { CancelClick(); });
    button.SetParent(fForm.get());
    button.BringToFront(); // it stands over the lower edge of the panel
    fForm->SetCancelButton(&button);
}

void TProgressDialog::Show()
{
    // Show merely prepares the window and starts the clocks; StepBy brings it up later. A kept
    // window needs its button enabled again, since CancelClick disabled it.
    fDialogClosed = false;
    fCancelled = false;
    if (fForm) {
        if (fCancelButton)
            fCancelButton->SetEnabled(!fDisableCancelButton);
    } else {
        CreateWindow();
    }
    // Started after CreateWindow, so the panel already has its parent when the bar gets the
    // taskbar setting.
    fProgressPanel.Start();
    fStartTickCount = TSystem::TickCount();
}

void TProgressDialog::StepBy(int pDelta)
{
    fProgressPanel.StepBy(pDelta);
    if (fForm && !fForm->Visible() && TSystem::TickCount() - fStartTickCount > fDelay)
        ShowWhenDue();
}

void TProgressDialog::ShowWhenDue()
{
    if (fPaused || fDialogClosed)
        return;
    // At Max 100, position 50 still shows the window and 51 does not. Position equal to Max
    // passes, which matters when no total is known and StepBy raises the maximum along with the
    // position. Doubling in 64 bits avoids overflow.
    const int position = Position(), max = Max();
    if (2 * static_cast<std::int64_t>(position) > max && position < max)
        return; // more than half done: the rest will be quick too
    if (!fForm || fForm->Visible())
        return;
    ShowWindowNow(fShowModal);
}

void TProgressDialog::ShowWindowNow(bool pModal)
{
    // The cursor is saved before it is replaced; Close and SetPaused put it back when they close a
    // visible window.
    fFormerCursor = Application().ScreenCursor();
    Application().SetScreenCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    if (pModal)
        fForm->ShowModal();
    else
        fForm->Show();
}

void TProgressDialog::Close()
{
    // Set first, so that a late step cannot bring the window up again through ShowWhenDue.
    fDialogClosed = true;
    if (fForm && fForm->Visible()) {
        fForm->Close();
        Application().SetScreenCursor(fFormerCursor);
    }
    fProgressPanel.Close();
}

void TProgressDialog::SetPaused(bool pPaused)
{
    // The flag also holds back ShowWhenDue while paused. Resuming shows the window at once,
    // without the delay or the half-done test.
    fPaused = pPaused;
    if (!fForm)
        return;
    if (pPaused) {
        if (fForm->Visible()) {
            fForm->Close();
            Application().SetScreenCursor(fFormerCursor);
        }
    } else if (!fDialogClosed) {
        // After Close the kept window stays hidden until the next Show.
        fForm->Show();
    }
}

void TProgressDialog::CancelClick()
{
    // Nothing is interrupted here: the operation has to ask IsCancelled. The disabled button shows
    // that the click was taken.
    fCancelled = true;
    if (fCancelButton)
        fCancelButton->SetEnabled(false);
}

} // namespace zub
