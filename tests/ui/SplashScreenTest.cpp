// The splash screen: the switches that suppress it, when it goes, its see-through icon surroundings, and its look.
#include <gtest/gtest.h>

#include "foundation/core/OsFlags.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Picture.h"
#include "support/PumpUntil.h"
#include "support/Screenshots.h"
#include "ui/ControlRoutines.h"
#include "ui/SplashScreen.h"
#include "ui/ZUBForm.h"

#include <atomic>
#include <vector>

namespace zub {
namespace {

class SplashScreenTest : public testing::Test {
protected:
    // A command line of the program name alone keeps the test runner's own arguments from deciding
    // whether the splash appears.
    void SetUp() override { TSplashScreen::SetArguments(std::vector<std::wstring>{L"Brisklocate.exe"}); }
    void TearDown() override
    {
        // The window is static state, so one left by a test is removed before the next test
        // starts.
        TSplashScreen::Finalize();
        TSplashScreen::SetArguments(std::nullopt);
    }
};

TEST_F(SplashScreenTest, TheSwitchesThatSuppressItLeaveNoWindow)
{
    for (const wchar_t* argument : {L"/NOGUI", L"-nosplash", L"/InstallCertificate"}) {
        TSplashScreen::SetArguments(std::vector<std::wstring>{L"Brisklocate.exe", argument});
        TSplashScreen::InitSplashScreen();
        TSplashScreen::Show();
        EXPECT_EQ(TSplashScreen::Form(), nullptr) << argument;
        // Hiding must also be harmless when a switch kept the window from being made.
        TSplashScreen::Hide(150);
    }
    // This switch differs from the three above: the form is created but stays invisible.
    TSplashScreen::SetArguments(std::vector<std::wstring>{L"Brisklocate.exe", L"/TRAY"});
    TSplashScreen::InitSplashScreen();
    ASSERT_NE(TSplashScreen::Form(), nullptr);
    EXPECT_FALSE(TSplashScreen::Form()->Visible());
}

TEST_F(SplashScreenTest, ADelayedHideRestartsOnlyForAnotherDelayAndZeroFreesAtOnce)
{
    TSplashScreen::Show();
    ASSERT_NE(TSplashScreen::Form(), nullptr);
    // The timer belongs to the form, so this reference is good only until the form is freed; the
    // checks below use it before the pump lets the count run out.
    TTimer& timer = TSplashScreen::Form()->DestructionTimer();
    TSplashScreen::Hide(150);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 150u);
    TSplashScreen::Hide(150); // the same delay leaves the count running
    EXPECT_EQ(timer.Interval(), 150u);
    TSplashScreen::Hide(500);
    EXPECT_EQ(timer.Interval(), 500u);
    EXPECT_TRUE(PumpUntil([] { return TSplashScreen::Form() == nullptr; }));

    TSplashScreen::Show();
    TSplashScreen::Hide(150);
    TSplashScreen::Hide(0);
    EXPECT_EQ(TSplashScreen::Form(), nullptr);
    PumpFor(std::chrono::milliseconds(250)); // the stopped count never fires on a freed window
    // Another hide with no window left, this time with a negative delay, must change nothing.
    TSplashScreen::Hide(-1);
    EXPECT_EQ(TSplashScreen::Form(), nullptr);
}

TEST_F(SplashScreenTest, ShowingABaseFormTakesTheSplashAwayAfterItsDelay)
{
    TSplashScreen::Show();
    TZUBForm form;
    form.Show();
    // Showing the form only starts the delay, so the splash is still there right after Show and
    // goes once messages are pumped.
    ASSERT_NE(TSplashScreen::Form(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return TSplashScreen::Form() == nullptr; }));
}

TEST_F(SplashScreenTest, TheLinkOpensWithItsOwnAddressAfterTheWindowIsFreed)
{
    TSplashScreen::Show();
    ASSERT_NE(TSplashScreen::Form(), nullptr);
    // The address is copied now because the form is gone by the time it is compared.
    const std::wstring expected = TSplashScreen::Form()->URL();
    // A manual-reset event, not signalled at first. It holds the opener back until Hide(0) has
    // freed the window, which makes the order of the two certain.
    const TKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The opener sets this last, after storing the address, so once the test reads true the
    // address is complete.
    std::atomic<bool> opened = false;
    std::wstring address;
    TSplashScreen::SetLinkOpener([&](const std::wstring& pUrl) {
        WaitForSingleObject(release.Get(), 5000); // the window goes while the shell is still at work
        address = pUrl;
        opened = true;
    });
    // The double click goes straight to the panel's window, so neither the mouse position nor the
    // focus matters.
    SendMessageW(TSplashScreen::Form()->PanelUrlClick().Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    TSplashScreen::Hide(0);
    ASSERT_EQ(TSplashScreen::Form(), nullptr);
    SetEvent(release.Get());
    EXPECT_TRUE(PumpUntil([&] { return opened.load(); }));
    TSplashScreen::SetLinkOpener(nullptr);
    EXPECT_EQ(address, expected);
    EXPECT_TRUE(expected.starts_with(L"https://")) << expected;
}

TEST(SplashPictureTest, OnlyTheWhiteAroundAnIconBecomesSeeThrough)
{
    constexpr std::uint32_t W = 0x00FFFFFF, M = 0x00FF00FF, R = 0x000000FF;
    // Four columns: all white, a dot in the middle with white above and below, white inside a ring, none white.
    std::vector<std::uint32_t> pixels = {W, W, R, R, //
                                         W, R, W, R, //
                                         W, W, R, R, //
                                         W, W, W, R};
    // Take the second column, W R W W from the top: the white above the dot and the two below it
    // are keyed. In the third, R W R W, the white between the two R stays and only the bottom one
    // changes.
    MagentaWhiteSurroundings(pixels, 4, 4);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{M, M, R, R, //
                                                  M, R, W, R, //
                                                  M, M, R, R, //
                                                  M, M, M, R}));
}

TEST(SplashPictureTest, AtItsOwnSizeTheIconStandsAsItIsElseItsWhiteSurroundingsAreKeyedAway)
{
    if (ScaleForDpi(nullptr, 128) != 128)
        GTEST_SKIP() << "the icon is shown at its own size at 96 dots per inch only";
    const auto cornerAlpha = [](const TDecodedPicture& pPicture) {
        std::uint32_t pixel = 0;
        BITMAPINFO info{};
        // A header for one 32-bit pixel, so GetDIBits fills exactly the four bytes of the
        // variable.
        info.bmiHeader = {sizeof info.bmiHeader, 1, -1, 1, 32, BI_RGB};
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, static_cast<HBITMAP>(pPicture.Bitmap.Get()), 0, 1, &pixel, &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        // The alpha is the top byte: an opaque fuchsia pixel 0xFFFF00FF gives 255, an all-zero one
        // gives 0.
        return pixel >> 24;
    };
    const struct {
        bool win7;
        bool keepsAlpha;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& [win7, keepsAlpha] : cases) {
        // The flag has to be set before the form is constructed, because the icon is checked
        // straight after construction and nothing loads it again.
        SetOsFlagsForTests(true, win7, false);
        TSplashForm splash;
        const TDecodedPicture& picture = splash.ApplicationIcon().Picture();
        ASSERT_FALSE(splash.ApplicationIcon().Empty()) << win7;
        EXPECT_EQ(picture.Width, 128);
        EXPECT_EQ(picture.HasAlpha, keepsAlpha) << win7;
        // As it stands the icon's empty corner is see-through by its alpha; drawn on white it is opaque fuchsia.
        EXPECT_EQ(cornerAlpha(picture), keepsAlpha ? 0u : 255u) << win7;
    }
    // The flags are shared by the process, so the values from the loop must not stay for later
    // tests.
    SetOsFlagsForTests(true, true, true);
}

TEST(SplashPictureTest, TheWindowShowsTitleVersionAndIconOnItsCard)
{
    // This test runs without the fixture and so sets the arguments itself and gives them back at
    // the end.
    TSplashScreen::SetArguments(std::vector<std::wstring>{L"Brisklocate.exe"});
    Application().SetTitle(L"Brisklocate");
    TSplashScreen::Show();
    TSplashForm* splash = TSplashScreen::Form();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Title(), L"Brisklocate");
    EXPECT_EQ(splash->StatusMessage(), L"Loading...");
    EXPECT_TRUE(splash->LabelVersion().Text().starts_with(L"Version: "));
    EXPECT_FALSE(splash->ApplicationIcon().Empty());
    EXPECT_EQ(splash->Width(), 512);
    splash->SetStatusMessage(L"Reading the drives...");
    // Messages are pumped for a moment so that the window has painted before its picture is saved.
    PumpFor(std::chrono::milliseconds(200));
    SaveWindowPicture(splash->Handle(), ScreenshotPath(L"splash-96.png"));
    TSplashScreen::Finalize();

    TSplashForm large;
    large.ScaleToPpi(144);
    large.Show();
    PumpFor(std::chrono::milliseconds(200));
    // 144 dots per inch is one and a half times 96, and 512 * 1.5 = 768.
    EXPECT_EQ(large.Width(), 768);
    SaveWindowPicture(large.Handle(), ScreenshotPath(L"splash-144.png"));
    TSplashScreen::SetArguments(std::nullopt);
}

} // namespace
} // namespace zub
