/*
 * Runs a tray icon against a fake notification area that records the icons, tips and balloons it
 * is given. Calls on the icon are checked in that record; the way back is tested by sending the
 * icon's window the callback message it registered, as the shell would. The area is declared
 * before the icon in these tests and so outlives it, which matters because the icon removes itself
 * from the area when it is destroyed.
 */
#include "platform/widgets/TrayIcon.h"
#include "platform/widgets/PopupMenu.h"

#include "support/FakeNotifyArea.h"

#include <gtest/gtest.h>

namespace zub {

TEST(TrayIconTest, TheIconComesGoesAndFollowsItsHint)
{
    TFakeNotifyArea area;
    {
        TTrayIcon icon(area);
        icon.SetHint(L"Brisklocate");
        EXPECT_TRUE(area.Icons().empty()) << "not visible yet";
        icon.SetVisible(true);
        ASSERT_EQ(area.Icons().size(), 1u);
        EXPECT_EQ(area.Only().Tip, L"Brisklocate");
        EXPECT_EQ(area.Only().Version, static_cast<UINT>(NOTIFYICON_VERSION_4));
        EXPECT_NE(area.Only().CallbackMessage, 0u);
        EXPECT_NE(area.Only().Icon, nullptr) << "the application's icon, or the system's, when none is set";
        // The tip field of the shell's structure has room for 128 characters with the closing
        // null, so 127 of the 300 remain.
        icon.SetHint(std::wstring(300, L'x'));
        EXPECT_EQ(area.Only().Tip.size(), 127u) << "cut to what the notification area holds";
        icon.SetVisible(false);
        EXPECT_TRUE(area.Icons().empty());
        // Shown once more so that an icon is there when the scope ends; otherwise the empty area
        // below would say nothing about the destructor.
        icon.SetVisible(true);
    }
    EXPECT_TRUE(area.Icons().empty()) << "the icon goes with its object";
}

TEST(TrayIconTest, BalloonsShowOnlyOnAnIconThatIsThere)
{
    TFakeNotifyArea area;
    TTrayIcon icon(area);
    // This balloon is dropped and not saved for later: the count below is 4, one for each kind in
    // the loop.
    icon.ShowBalloon(L"Search finished", L"12 files found");
    EXPECT_TRUE(area.Icons().empty());
    icon.SetVisible(true);
    const struct {
        TTrayIcon::TBalloonIcon kind;
        DWORD flags;
    } kinds[] = {
        {TTrayIcon::TBalloonIcon::None, NIIF_NONE},
        {TTrayIcon::TBalloonIcon::Info, NIIF_INFO},
        {TTrayIcon::TBalloonIcon::Warning, NIIF_WARNING},
        {TTrayIcon::TBalloonIcon::Error, NIIF_ERROR},
    };
    for (const auto& [kind, flags] : kinds) {
        icon.ShowBalloon(L"Search finished", L"12 files found", kind, 5000);
        EXPECT_EQ(area.Only().BalloonFlags, flags);
    }
    EXPECT_EQ(area.Only().Balloons, 4);
    EXPECT_EQ(area.Only().BalloonTitle, L"Search finished");
    EXPECT_EQ(area.Only().BalloonText, L"12 files found");
    EXPECT_EQ(area.Only().BalloonTimeout, 5000u);
    // The title field holds 64 characters and the text field 256, each with its closing null,
    // hence 63 and 255.
    icon.ShowBalloon(std::wstring(100, L't'), std::wstring(400, L'b'));
    EXPECT_EQ(area.Only().BalloonTitle.size(), 63u);
    EXPECT_EQ(area.Only().BalloonText.size(), 255u);
}

TEST(TrayIconTest, ClicksReachTheHandlersAndARestartedShellGetsTheIconBack)
{
    TFakeNotifyArea area;
    // A refused icon still counts as wanted, so a later change of any setting, here the hint,
    // tries to add it again.
    area.SetRefuse(true);
    TTrayIcon icon(area);
    icon.SetVisible(true);
    EXPECT_TRUE(area.Icons().empty()) << "no notification area";
    area.SetRefuse(false);
    icon.SetHint(L"again");
    ASSERT_EQ(area.Icons().size(), 1u) << "the next change adds it";

    int clicks = 0, doubleClicks = 0, balloonClicks = 0, menuOpenings = 0;
    icon.SetOnClick([&] { ++clicks; });
    icon.SetOnDblClick([&] { ++doubleClicks; });
    icon.SetOnBalloonClick([&] { ++balloonClicks; });
    TPopupMenu menu;
    menu.SetOnPopup([&](TPopupMenu&) { ++menuOpenings; });
    menu.Items().Add(L"Exit");
    icon.SetPopupMenu(&menu);

    const HWND window = area.OnlyWindow();
    const UINT callback = area.Only().CallbackMessage;
    // Version 4: the event in the low word of lParam, the icon's anchor in wParam.
    for (const UINT event : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, NIN_BALLOONUSERCLICK, WM_MOUSEMOVE})
        SendMessageW(window, callback, MAKEWPARAM(10, 10), MAKELPARAM(event, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(balloonClicks, 1);
    // The menu runs its own message loop and would keep the next SendMessageW from returning. The
    // Escape already waiting in the queue closes it.
    PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageW(window, callback, MAKEWPARAM(10, 10), MAKELPARAM(WM_CONTEXTMENU, 1));
    EXPECT_EQ(menuOpenings, 1);

    area.Restart();
    // The shell broadcasts this registered message when it has made a new taskbar. The old icons
    // are gone by then, so the icon must add itself again with its current hint.
    SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_EQ(area.Icons().size(), 1u);
    EXPECT_EQ(area.Only().Tip, L"again");
}

} // namespace zub
