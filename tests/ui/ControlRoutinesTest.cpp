/*
 * Tests the balloon tips shown at edit fields, and the helpers for pixel scaling and shift-key
 * texts. The tip routines share one current tip and its owner: showing a tip for another edit
 * closes the one before, and hiding it resets both. The first test reads that state through
 * CurrentBalloonTip and CurrentBalloonTipOwner and compares it with the windows that really exist.
 */
#include "ui/ControlRoutines.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"

#include "support/ControlHost.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// The balloon tips that exist now, owned by pForm's window.
int TipWindows(HWND pForm)
{
    struct TCount {
        HWND fOwner;
        int fCount = 0;
    } count{pForm};
    // The callback captures nothing, so that it converts to a plain function pointer; the counter
    // travels through the LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND pWindow, LPARAM pData) -> BOOL {
            auto* state = reinterpret_cast<TCount*>(pData);
            wchar_t name[64]{};
            GetClassNameW(pWindow, name, 64);
            // The owner and the balloon style keep out other forms' tips and ordinary hints, which
            // have the same window class.
            if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(pWindow, GW_OWNER) == state->fOwner &&
                (GetWindowLongW(pWindow, GWL_STYLE) & TTS_BALLOON))
                ++state->fCount;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.fCount;
}

TEST(ControlRoutinesTest, OneBalloonTipAtATime)
{
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    auto& first = form.Add<TEdit>();
    auto& second = form.Add<TEdit>();
    second.SetBounds(0, 40, 120, 23);
    form.Show();
    SetForegroundWindow(form.Handle());
    test::TControlHost::Pump();
    // Windows may refuse to bring the form to the foreground, and an inactive form gets no tip, so
    // the checks below would fail.
    if (Application().ActiveForm() != &form)
        GTEST_SKIP() << "the window manager did not activate the form";

    ShowSingleEditBalloonTip(first, L"Pattern", L"Not a valid mask", TBalloonIcon::Error, 300);
    const HWND firstTip = CurrentBalloonTip();
    EXPECT_TRUE(IsWindow(firstTip));
    EXPECT_EQ(CurrentBalloonTipOwner(), &first);
    EXPECT_TRUE(first.Focused());
    // Asking again for the same edit changes nothing.
    ShowSingleEditBalloonTip(first, L"Pattern", L"Again", TBalloonIcon::Error, 300);
    EXPECT_EQ(CurrentBalloonTip(), firstTip);

    ShowSingleEditBalloonTip(second, L"Pattern", L"Other", TBalloonIcon::Warning, 300);
    test::TControlHost::Pump();
    EXPECT_FALSE(IsWindow(firstTip));
    EXPECT_EQ(CurrentBalloonTipOwner(), &second);
    EXPECT_EQ(TipWindows(form.Handle()), 1);

    HideEditBalloonTip(second);
    test::TControlHost::Pump();
    EXPECT_EQ(TipWindows(form.Handle()), 0);
    // No tip is marked by INVALID_HANDLE_VALUE, not by null, while the missing owner is null.
    EXPECT_EQ(CurrentBalloonTip(), static_cast<HWND>(INVALID_HANDLE_VALUE));
    EXPECT_EQ(CurrentBalloonTipOwner(), nullptr);
    HideEditBalloonTip(second);
    EXPECT_EQ(CurrentBalloonTip(), static_cast<HWND>(INVALID_HANDLE_VALUE));

    // An edit of a form that is not active gets no tip.
    TForm other;
    auto& away = other.Add<TEdit>();
    other.HandleNeeded();
    ShowSingleEditBalloonTip(away, L"Pattern", L"Hidden", TBalloonIcon::None, 300);
    EXPECT_EQ(CurrentBalloonTipOwner(), nullptr);
}

TEST(ControlRoutinesTest, ScalingAndShiftTexts)
{
    // The value is meant for 96 dpi: 10 * 144 / 96 = 15.
    EXPECT_EQ(ScaleForPixelsPerInch(10, 144), 15);
    EXPECT_EQ(ScaleForPixelsPerInch(10, 96), 10);
    EXPECT_EQ(ScaleForPixelsPerInch(1, 144), 2); // 1.5 rounds to even
    EXPECT_EQ(ScaleForPixelsPerInch(5, 120), 6); // 6.25
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ScaleForDpi(nullptr, 96), pixelsPerInch);

    // The order of the names is fixed, whatever the order of the flags, and each name ends with a
    // semicolon.
    EXPECT_EQ(ShiftStateToText(TShift::Ctrl | TShift::Alt | TShift::Shift), L"Alt;Shift;Ctrl;");
    EXPECT_EQ(ShiftStateToText(static_cast<TShiftState>(TShift::Ctrl)), L"Ctrl;");
    EXPECT_EQ(ShiftStateToText(0), L"");
}

} // namespace
} // namespace zub
