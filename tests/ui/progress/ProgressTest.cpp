// Progress displays: the silent counter, the panel's figures and times on an injected clock, the dialog that shows
// itself only for slow work, and the shell's progress dialog with its automatic lines.
#include <gtest/gtest.h>

#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Picture.h"
#include "support/FakeClock.h"
#include "support/FakeTaskbarProgress.h"
#include "support/PumpUntil.h"
#include "support/Screenshots.h"
#include "ui/progress/ProgressPanel.h"

#include <atomic>
#include <thread>

namespace zub {
namespace {

// Runs each display through the same round of setting a total, showing, stepping and closing, and
// checks what a user would see. Time comes from a fake clock that the tests move by hand, so
// refresh limits and show delays are met exactly, while pumping for some milliseconds lets real
// windows work without moving that clock. A step does more than count: in the panel and its dialog
// it may also refresh the figures, show the window and let waiting input through, which is how
// Cancel works while the main thread is busy.
TEST(ProgressControlTest, TheDummyCountsAndIsNeverCancelled)
{
    TDummyProgressControl dummy;
    IZubProgressControl& control = dummy;
    control.Show();
    control.StepIt();
    control.StepIt();
    control.StepIt(1, L"a", L"b");
    control.StepBy(5);
    // 1 + 1 + 1 + 5: the step that carries texts counts like a plain one.
    EXPECT_EQ(dummy.Position(), 8);
    control.SetMax(20);
    EXPECT_EQ(control.GetMax(), 20);
    EXPECT_FALSE(control.IsCancelled());
}

TEST(ProgressControlTest, TheBarLeavesItsMarqueeAtTheFirstStep)
{
    TZubProgressBar bar;
    bar.SetMax(10);
    bar.SetMarquee(true);
    EXPECT_TRUE(bar.Marquee());
    // The step that ends the marquee is counted too, so the position is 1 afterwards.
    bar.StepIt();
    EXPECT_FALSE(bar.Marquee());
    EXPECT_EQ(bar.Position(), 1);
    bar.SetCaption(L"Reading");
    EXPECT_EQ(bar.Caption(), L"Reading");
}

TEST(ProgressPanelTest, TimesAreEstimatedFromThePartDone)
{
    // 5,000,000 ms are 5,000 s, or 1 h 23 min 20 s; without hours the hour is dropped, not turned
    // into 83 minutes. With hours allowed, they still appear only when there are some. 29,999.6 ms
    // rounds up to 30 s.
    const struct {
        double milliseconds;
        bool hours;
        const wchar_t* text;
    } cases[] = {{30'000, true, L"00:30"},
                 {5'000'000, true, L"01:23:20"},
                 {5'000'000, false, L"23:20"},
                 {29'999.6, true, L"00:30"},
                 {0, true, L"00:00"}};
    for (const auto& [milliseconds, hours, text] : cases)
        EXPECT_EQ(TProgressPanel::FormatTime(milliseconds, hours), text) << milliseconds;

    TFakeClock clock;
    TProgressPanel panel;
    panel.SetMax(100);
    panel.Start();
    // With nothing done yet there is no rate to estimate from, and the time left reads zero.
    EXPECT_EQ(panel.TimeLeftText(), L"00:00");
    EXPECT_EQ(panel.TimeNeededText(), L"00:00");
    clock.Advance(10'000);
    panel.StepBy(25);
    // 25 items took 10 s, or 0.4 s each, so the remaining 75 need 30 s.
    EXPECT_EQ(panel.TimeLeftText(), L"00:30");
    EXPECT_EQ(panel.TimeNeededText(), L"00:10");
    EXPECT_EQ(panel.ItemsLeftText(), L"75");
    EXPECT_EQ(panel.ItemsDoneText(), L"25");
}

TEST(ProgressPanelTest, FiguresRefreshAtMostEvery400MsButTheLastStepAlways)
{
    TFakeClock clock;
    TProgressPanel panel;
    panel.SetMax(2000);
    panel.Start();
    std::vector<std::wstring> shown;
    for (int step = 0; step < 10; ++step) {
        clock.Advance(100);
        panel.StepBy(100);
        if (shown.empty() || shown.back() != panel.ItemsDoneText())
            shown.push_back(panel.ItemsDoneText());
    }
    // The clock stands at 100 ms at the first step and 1,000 ms at the last. The figures change at
    // 500 and 1,000 ms but not at 400 or 900, so exactly 400 ms since the last refresh is not yet
    // enough.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"0", L"500", L"1,000"}));
    // No time has passed since the last refresh; reaching the total refreshes the figures
    // regardless.
    panel.SetPosition(2000);
    EXPECT_EQ(panel.ItemsDoneText(), L"2,000");
    // Without a total the total grows with the steps; a position above it is ignored.
    panel.SetPosition(5000);
    EXPECT_EQ(panel.Position(), 2000);
    panel.StepBy(10);
    // The position already stood at the total of 2,000, so ten more steps lift both to 2,010.
    EXPECT_EQ(panel.Max(), 2010);
}

TEST(ProgressPanelTest, ItemsLeftAreTheTotalLessThePositionWhateverTheMinimum)
{
    TFakeClock clock;
    TProgressPanel panel;
    panel.SetMax(100);
    panel.Start();
    panel.SetMin(10);
    EXPECT_EQ(panel.ItemsLeftText(), L"100");
    clock.Advance(1000);
    panel.StepBy(40);
    // The position is 40: 100 - 40 leaves 60, while the items done count from the minimum, 40 - 10
    // = 30.
    EXPECT_EQ(panel.ItemsLeftText(), L"60");
    EXPECT_EQ(panel.ItemsDoneText(), L"30");
    panel.SetMax(120);
    // 120 - 40. The clock has not moved since the step, so a new total is shown without waiting
    // for the refresh limit.
    EXPECT_EQ(panel.ItemsLeftText(), L"80");
    panel.SetMin(20);
    EXPECT_EQ(panel.ItemsLeftText(), L"80");
}

TEST(ProgressPanelTest, ANewParentGivesTheBarTheKeptTaskbarSetting)
{
    TFakeClock clock;
    // Declared before the panel, as are both forms, so the panel is destroyed while they still
    // exist.
    TFakeTaskbarProgress taskbar;
    TForm first, second;
    first.SetBounds(10, 10, 400, 200);
    second.SetBounds(20, 20, 400, 200);
    first.EnsureCreated();
    second.EnsureCreated();
    TProgressPanel panel;
    panel.ProgressBar().SetTaskbar(taskbar);
    panel.SetParent(&first);
    panel.SetMax(10);
    panel.Show();
    EXPECT_EQ(taskbar.Button(first.Handle()).State, TBPF_NORMAL);
    // Off the form the setting is only kept; the next form takes it over.
    panel.SetParent(nullptr);
    panel.SetShowInTaskbar(false);
    panel.SetParent(&second);
    // Moves past the refresh limit, so that the step below would reach the taskbar if the setting
    // allowed it.
    clock.Advance(1000);
    panel.StepBy(5);
    EXPECT_EQ(taskbar.Button(second.Handle()).State, TBPF_NOPROGRESS);
    EXPECT_EQ(taskbar.Button(second.Handle()).Done, 0u);
    EXPECT_EQ(taskbar.Button(first.Handle()).State, TBPF_NOPROGRESS) << "the first form's button shows none again";
    panel.SetShowInTaskbar(true);
    clock.Advance(1000);
    panel.StepBy(1);
    EXPECT_EQ(taskbar.Button(second.Handle()).State, TBPF_NORMAL);
    // 5 + 1: the steps taken while the button showed no progress are still counted.
    EXPECT_EQ(taskbar.Button(second.Handle()).Done, 6u);
}

// The clock is a member of the fixture, so it is in place before a test creates its dialog and
// outlives it.
class ProgressDialogTest : public testing::Test {
protected:
    TFakeClock fClock;
};

TEST_F(ProgressDialogTest, AQuickOperationNeverShowsTheWindow)
{
    TProgressDialog dialog(L"Copying", {}, {}, 1000);
    dialog.SetMax(100);
    dialog.Show();
    for (int i = 0; i < 100; ++i) {
        // 100 steps of 5 ms take 500 ms, half of the 1,000 ms delay given to the dialog.
        fClock.Advance(5);
        dialog.StepIt();
    }
    dialog.Close();
    // The window exists although it was not shown, so a window that is not null says nothing about
    // being visible.
    ASSERT_NE(dialog.Window(), nullptr);
    EXPECT_FALSE(dialog.Window()->Visible());
}

TEST_F(ProgressDialogTest, AfterTheDelayItShowsUnlessMoreThanHalfIsDone)
{
    TProgressDialog dialog(L"Copying", {}, {}, 1000);
    dialog.SetMax(100);
    dialog.Show();
    fClock.Advance(1500);
    // The delay of 1,000 ms has passed, but 60 of 100 is more than half, so the window stays
    // hidden.
    dialog.StepBy(60);
    EXPECT_FALSE(dialog.Window()->Visible());
    dialog.StepBy(40);
    EXPECT_TRUE(dialog.Window()->Visible());
    dialog.Close();
    EXPECT_FALSE(dialog.Window()->Visible());
    // Unpausing after Close keeps the kept window hidden.
    dialog.SetPaused(true);
    dialog.SetPaused(false);
    EXPECT_FALSE(dialog.Window()->Visible());

    // Without a total, each step raises it, so the window shows once the delay has passed.
    TProgressDialog open(L"Counting", {}, {}, 1000);
    open.Show();
    open.StepBy(3);
    EXPECT_FALSE(open.Window()->Visible());
    fClock.Advance(1001);
    // The position is now 6 of 6; as with 100 of 100 above, standing at the total does not hold
    // the window back.
    open.StepBy(3);
    EXPECT_TRUE(open.Window()->Visible());
    open.Close();
}

TEST_F(ProgressDialogTest, CancelIsClickableAndTheOtherWindowsComeBackAfterwards)
{
    TForm other;
    other.SetBounds(10, 10, 200, 100);
    other.Show();
    TProgressDialog dialog;
    dialog.SetDisableCancelButton(true); // before a window exists the value is only kept
    dialog.SetDisableCancelButton(false);
    dialog.SetMax(10);
    dialog.Show();
    fClock.Advance(2000);
    dialog.StepIt();
    ASSERT_TRUE(dialog.Window()->Visible());
    // Once visible, the dialog acts as a modal one and disables the program's other window.
    EXPECT_FALSE(IsWindowEnabled(other.Handle()));
    ASSERT_NE(dialog.CancelButton(), nullptr);
    EXPECT_EQ(dialog.CancelButton()->Text(), L"Cancel");
    // A click that arrives while the operation keeps the main thread busy is served by the panel's refreshes.
    std::thread user([button = dialog.CancelButton()->Handle()] { PostMessageW(button, BM_CLICK, 0, 0); });
    // Waiting for the thread makes sure the click is in the queue before the first step.
    user.join();
    // Each pass moves the clock by 500 ms, beyond the refresh limit, so each step may refresh. The
    // positions stay below the total of 10, so none refreshes merely for being the last.
    for (int step = 0; step < 8 && !dialog.IsCancelled(); ++step) {
        fClock.Advance(500);
        dialog.SetPosition(step);
    }
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_FALSE(dialog.CancelButton()->Enabled());
    SaveWindowPicture(dialog.Handle(), ScreenshotPath(L"progress-dialog-96.png"));
    dialog.Close();
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
    // Paused while showing, then closed: the busy cursor goes with the window.
    dialog.Show();
    fClock.Advance(2000);
    dialog.StepIt();
    ASSERT_TRUE(dialog.Window()->Visible());
    dialog.SetPaused(true);
    dialog.Close();
    EXPECT_EQ(Application().ScreenCursor(), nullptr);

    // The border width keeps the panel off the frame, also when it changes while the window exists.
    const RECT panel = dialog.ProgressPanel().BoundsRect();
    EXPECT_EQ(panel.left, dialog.BorderWidth());
    EXPECT_EQ(panel.top, dialog.BorderWidth());
    // The panel's rectangle is relative to the window's client area, so the right margin is the
    // client width less the panel's right edge.
    EXPECT_EQ(dialog.Window()->ClientWidth() - panel.right, dialog.BorderWidth());
    dialog.SetBorderWidth(6);
    EXPECT_EQ(dialog.ProgressPanel().Left(), 6);

    // With a delay of 0, a single step 10 ms later is enough to show the window.
    TProgressDialog large(L"Copying", L"Files left", L"Files done", 0);
    large.SetMax(100);
    large.Show();
    large.Window()->ScaleToPpi(144);
    fClock.Advance(10);
    large.StepBy(10);
    EXPECT_TRUE(large.Window()->Visible());
    // Gives the window real time to paint before its picture is taken.
    PumpFor(std::chrono::milliseconds(100));
    SaveWindowPicture(large.Handle(), ScreenshotPath(L"progress-dialog-144.png"));
    large.Close();
}

TEST_F(ProgressDialogTest, AClickPostedDuringABusyLoopReachesCancelThroughTheSteps)
{
    TForm other;
    other.Show();
    TProgressDialog dialog;
    dialog.SetMax(1000);
    dialog.Show();
    fClock.Advance(2000);
    dialog.StepIt();
    ASSERT_TRUE(dialog.Window()->Visible());
    ASSERT_NE(dialog.CancelButton(), nullptr);
    // The click waits in the queue like a user's: only a step's refresh can deliver it.
    const HWND button = dialog.CancelButton()->Handle();
    const auto click = [button] {
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    };
    // Test programs share the display: one that takes the foreground between the press and the release takes the
    // focus, and with it the button's capture, so the press comes to nothing, as a user's would. A click during
    // which the dialog was deactivated is made again and counted from there.
    int deactivations = 0;
    // The handler refers to a local that is destroyed before the dialog, so it has to be taken off
    // again before the test ends.
    dialog.Window()->SetOnDeactivate([&](TWidget&) { ++deactivations; });
    click();
    // Posted messages wait until something reads the queue, so nothing has happened yet.
    EXPECT_FALSE(dialog.IsCancelled());
    // Both counts start at 1 for the step that brought the window up.
    int steps = 1;
    int stepsSinceClick = 1;
    // At most five clicks are made, and the loop gives up 100 steps after the latest one, so a
    // click that is lost for good fails the test instead of hanging it.
    for (int seen = 0, clicks = 1; !dialog.IsCancelled() && stepsSinceClick < 100; ++steps, ++stepsSinceClick) {
        if (deactivations != seen && clicks < 5) {
            seen = deactivations;
            ++clicks;
            click();
            stepsSinceClick = 0;
        }
        Sleep(1); // the work of one item
        // At 150 ms a step the limit of 400 ms is passed at the third step, 450 ms after the last
        // refresh. That is why more than two steps are expected, and fewer than ten since the
        // click.
        fClock.Advance(150);
        dialog.StepIt();
    }
    dialog.Window()->SetOnDeactivate({});
    EXPECT_TRUE(dialog.IsCancelled());
    EXPECT_GT(steps, 2) << "the refresh limit holds back the first steps";
    EXPECT_LT(stepsSinceClick, 10);
    dialog.Close();
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
}

TEST(ProgressDialogPropertiesTest, ThePanelsFiguresAndCaptionsAreTheDialogsOwn)
{
    TProgressDialog dialog(L"Copying", L"Files left", L"Files done", 0);
    EXPECT_EQ(dialog.CaptionLeft(), L"Files left");
    EXPECT_EQ(dialog.CaptionDone(), L"Files done");
    EXPECT_EQ(dialog.CaptionFrame(), L"Progress");
    EXPECT_EQ(dialog.Step(), 1);
    EXPECT_EQ(dialog.RefreshRate(), 400u);
    EXPECT_TRUE(dialog.ShowInTaskbar());
    EXPECT_TRUE(dialog.ShowModal());
    dialog.SetCaptionTimeLeft(L"Left");
    dialog.SetCaptionTimeNeeded(L"Taken");
    dialog.SetStep(5);
    dialog.SetRefreshRate(50);
    dialog.SetShowInTaskbar(false);
    dialog.SetShowModal(false);
    dialog.SetMax(100);
    dialog.SetMin(0);
    dialog.StepIt(); // the dialog steps by one; the panel by its Step
    dialog.ProgressPanel().StepIt();
    // 1 from the dialog's own step and 5 from the panel's: both move the same position.
    EXPECT_EQ(dialog.Position(), 6);
    EXPECT_EQ(dialog.ProgressPanel().CaptionTimeLeft(), L"Left");
    EXPECT_EQ(dialog.CaptionTimeNeeded(), L"Taken");
    EXPECT_EQ(dialog.ProgressPanel().RefreshRate(), 50u);
    EXPECT_FALSE(dialog.ProgressPanel().ShowInTaskbar());
    EXPECT_FALSE(dialog.ShowModal());
}

TEST(WinProgressDialogTest, AWrongOwnerIsRefused)
{
    try {
        // The cast gives the null pointer the type of a widget owner.
        TWinProgressDialog dialog(static_cast<TWidget*>(nullptr));
        // Reached only if the constructor accepted the null owner; it fails the test.
        FAIL();
    } catch (const EInvalidContainer& error) {
        EXPECT_EQ(error.Message(), L"Error: Component must be owned by TForm or descendent of TForm nil");
    }
}

TEST(WinProgressDialogTest, TheAutomaticLinesTellPositionAndTotalEvery500MsAtMost)
{
    TFakeClock clock;
    TForm owner;
    owner.Show();
    TWinProgressDialog dialog(&owner);
    dialog.SetStatusCaption(L"%pos% of %max% %unit%");
    dialog.SetMax(20000);
    ASSERT_TRUE(dialog.Execute(owner.Handle()));
    dialog.SetPosition(1400);
    clock.Advance(600);
    // The step brings the position to 1,500, and 600 ms have passed, so both lines are written
    // again: 20,000 - 1,500 leaves 18,500.
    dialog.StepIt(100, {}, {});
    EXPECT_EQ(dialog.TextLine1(), L"1,500 of 20,000 Items");
    EXPECT_EQ(dialog.TextLine2(), L"Items left: 18,500");
    clock.Advance(100);
    dialog.StepBy(500);
    // The position is 2,000 by now, but only 100 ms have passed since the lines were written.
    EXPECT_EQ(dialog.TextLine1(), L"1,500 of 20,000 Items") << "updated again within 500 ms";
    EXPECT_FALSE(dialog.IsCancelled());
    dialog.Close();
}

TEST(WinProgressDialogTest, ALineSetTwiceWithinTheDelayReachesTheShellOnce)
{
    TFakeClock clock;
    TForm owner;
    owner.Show();
    TWinProgressDialog dialog(&owner);
    dialog.SetCaption(L"Deleting");
    ASSERT_TRUE(dialog.Execute(owner.Handle()));
    HWND window = dialog.GetDialogHandle();
    ASSERT_NE(window, nullptr);
    // Looks for the text in the shell window's own controls, because TextLine1 tells what was set
    // and not what is displayed. The search travels through the LPARAM, as a callback for Windows
    // cannot capture.
    auto shows = [window](const wchar_t* pText) {
        struct TSearch {
            const wchar_t* text;
            bool found;
        } search{pText, false};
        EnumChildWindows(
            window,
            [](HWND pChild, LPARAM pData) -> BOOL {
                auto& search = *reinterpret_cast<TSearch*>(pData);
                wchar_t text[256]{};
                GetWindowTextW(pChild, text, 256);
                if (wcsstr(text, search.text))
                    search.found = true;
                // Goes on to the next child window even after a match; found stays set once it is
                // true.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    };
    dialog.SetTextLine1(L"first line");
    // This is real time for the shell to draw. The fake clock stands still, so the next line falls
    // within the delay.
    PumpFor(std::chrono::milliseconds(100));
    dialog.SetTextLine1(L"second line");
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(shows(L"first line"));
    EXPECT_FALSE(shows(L"second line"));
    // The held back line is still kept as the property's value, though the shell does not show it.
    EXPECT_EQ(dialog.TextLine1(), L"second line");
    clock.Advance(1100);
    dialog.SetTextLine1(L"third line");
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(shows(L"third line"));
    SaveWindowPicture(window, ScreenshotPathAtSystemDpi(L"shell-progress-dialog"));
    dialog.Close();
}

TEST(WinProgressDialogTest, TheLowerLayersDialogRunsOnTheMainThreadFromAWorker)
{
    InstallWinProgressDialogFactory();
    std::atomic<bool> done = false;
    // Both results start with values the checks below reject, so a worker that did not write them
    // fails the test.
    bool cancelled = true;
    int max = 0;
    std::thread worker([&] {
        std::shared_ptr<IZubProgressControl> progress =
            CreateWinProgressDialog(nullptr, true, TCommonAVI::aviCopyFiles);
        progress->SetMax(3);
        progress->Show();
        progress->StepIt(1, L"a.txt", L"C:\\To");
        cancelled = progress->IsCancelled();
        max = progress->GetMax();
        progress->Close();
        // The dialog is released before done is set, while the main thread is still pumping
        // messages for it.
        progress.reset();
        done = true;
    });
    // The main thread has to handle messages while the worker uses the dialog, so it pumps first.
    // Joining straight away would block the thread the dialog runs on.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(10000)));
    // The results are plain variables; the join makes it sound to read them here.
    worker.join();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(max, 3);
    // The factory is shared by the whole program, so it is taken out again; without one, creating
    // a dialog gives null.
    SetWinProgressDialogFactory(nullptr);
    EXPECT_EQ(CreateWinProgressDialog(nullptr, false, TCommonAVI::aviNone), nullptr);
}

} // namespace
} // namespace zub
