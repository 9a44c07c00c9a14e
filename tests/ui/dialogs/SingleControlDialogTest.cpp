/*
 * Runs the dialog that shows one control with a prompt and its buttons, and checks the returned
 * result, the layout and what is left on a caller's window. Each test creates a TDialogDriver for
 * the form's window class and then makes the modal call; the driver's callback measures the open
 * dialog and presses a button, which lets the call return. Values measured in the callback are
 * kept in local variables and compared only after that. When a caller passes its own form, that
 * form is shown as the dialog, so its title, help and show handler have to survive.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Picture.h"
#include "platform/widgets/StdControls.h"
#include "support/Screenshots.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/SingleControlDialog.h"

namespace zub {

using test::TDialogDriver;

namespace {

// The drivers look for this class because the dialog is one of the program's forms, not a system
// dialog.
constexpr wchar_t cFormClass[] = L"TZubForm";

// Stays all zeros if the window is already gone, which makes the size comparisons fail instead of
// reading random values.
RECT ClientOf(HWND pWindow)
{
    RECT client{};
    GetClientRect(pWindow, &client);
    return client;
}

} // namespace

TEST(SingleControlDialogTest, TheListBoxDialogReturnsTheSelectionAlsoWhenCancelled)
{
    // Starts without a selection, so the 1 expected at the end can only come from the click played
    // below.
    int index = -1;
    std::vector<std::wstring> buttons;
    const TDialogDriver driver(
        [&](HWND pDialog) {
            SaveWindowPicture(pDialog, ScreenshotPath(L"single-control-dialog-96.png"));
            for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
                if (child.ClassName == L"Button")
                    buttons.push_back(child.Text);
            HWND list = TDialogDriver::Child(pDialog, L"ListBox");
            SendMessageW(list, LB_SETCURSEL, 1, 0);
            // LB_SETCURSEL sends no notification, so the change is reported to the list's parent
            // by hand, as a real click would do.
            SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            TDialogDriver::ClickButtonWithText(pDialog, L"Cancel");
        },
        10000, cFormClass);
    EXPECT_EQ(TSingleControlDialog::ShowListBoxDialog({L"Text", L"CSV", L"XML"}, index,
                                                      L"Choose the format of the list that is written:", L"Export",
                                                      nullptr),
              mrCancel);
    // The index is written back in spite of mrCancel, so a caller has to look at the result before
    // using it.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(buttons, (std::vector<std::wstring>{L"OK", L"Cancel"}));
}

TEST(SingleControlDialogTest, AtHighResolutionTheLayoutGrowsWithTheFont)
{
    TForm window;
    // 144 is one and a half times the usual 96 pixels per inch; the dialog takes its scale from
    // the window handed over.
    window.ScaleToPpi(144);
    int index = 0;
    RECT list{};
    RECT client{};
    const TDialogDriver driver(
        [&](HWND pDialog) {
            SaveWindowPicture(pDialog, ScreenshotPath(L"single-control-dialog-144.png"));
            // These are screen coordinates while the client area starts at 0, so only the widths
            // are compared further down.
            GetWindowRect(TDialogDriver::Child(pDialog, L"ListBox"), &list);
            GetClientRect(pDialog, &client);
            TDialogDriver::ClickButtonWithText(pDialog, L"OK");
        },
        10000, cFormClass);
    EXPECT_EQ(TSingleControlDialog::ShowListBoxDialog({L"Text", L"CSV"}, index, L"Format:", L"Export", &window), mrOk);
    EXPECT_EQ(index, 0);
    EXPECT_GT(client.right, list.right - list.left) << "the list box fits with its margins";
}

TEST(SingleControlDialogTest, WithoutACancelCaptionTheCommitButtonStandsAtTheRightEdge)
{
    TForm caller;
    caller.SetCaption(L"Caller's window");
    caller.SetHelpContext(7);
    int callerShows = 0;
    // Counts calls, to show that the dialog's own work at the show does not displace this handler.
    caller.SetOnShow([&](TWidget&) { ++callerShows; });
    auto& edit = caller.Add<TEdit>(L"*.tmp");
    edit.SetBounds(0, 0, 120, 23);
    // Differs from the form's 7, so the later check notices if the control's help context were
    // copied to the form.
    edit.SetHelpContext(42);
    RECT commit{};
    RECT client{};
    std::wstring title;
    const TDialogDriver driver(
        [&](HWND pDialog) {
            client = ClientOf(pDialog);
            HWND button = TDialogDriver::Child(pDialog, L"Button");
            GetWindowRect(button, &commit);
            // Converts both corners from screen to client coordinates in one call, so the right
            // edge can be set against the client width.
            MapWindowPoints(nullptr, pDialog, reinterpret_cast<POINT*>(&commit), 2);
            wchar_t text[128]{};
            // The time limit of two seconds keeps the callback from hanging if the form does not
            // answer.
            SendMessageTimeoutW(pDialog, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, nullptr);
            title = text;
            // Posted so that the callback can end while the form handles the click and closes.
            PostMessageW(button, BM_CLICK, 0, 0);
        },
        10000, cFormClass);
    // The empty last argument leaves out the Cancel button, so the first button found is the
    // commit button.
    EXPECT_EQ(TSingleControlDialog::ShowDialog(&edit, L"Pattern:", std::wstring(), &caller, L"&Apply", std::wstring()),
              mrOk);
    EXPECT_EQ(client.right - commit.right, 14) << "at the right edge";
    // The width is reckoned for two buttons even when one is shown: a button 75 wide asks for at
    // least 2 * 75 + 56 = 206.
    EXPECT_GE(client.right, 2 * (commit.right - commit.left) + 56) << "never narrower than two buttons and 56";
    EXPECT_EQ(title, L"Caller's window") << "an empty title keeps the caller's";
    EXPECT_EQ(caller.HelpContext(), 7) << "a caller's window keeps its help";
    EXPECT_EQ(callerShows, 1) << "the caller's own handler runs at the show";
    ASSERT_TRUE(caller.OnShow());
    // Calls the handler directly. Had the dialog left its own in place, this would run code
    // belonging to an object that no longer exists.
    caller.OnShow()(caller); // the dialog object is gone: only the caller's handler is left
    EXPECT_EQ(callerShows, 2);
}

TEST(SingleControlDialogTest, ACallersWindowKeepsItsOwnShowHandlerAndGetsItsMinimumSize)
{
    TForm caller;
    int shows = 0;
    caller.SetOnShow([&](TWidget&) { ++shows; });
    auto& edit = caller.Add<TEdit>(L"*.tmp");
    edit.SetBounds(0, 0, 120, 23);
    const TDialogDriver driver(
        [](HWND pDialog) { PostMessageW(TDialogDriver::Child(pDialog, L"Button"), BM_CLICK, 0, 0); }, 10000,
        cFormClass);
    // Unlike the previous test it passes no button captions and relies on the defaults.
    EXPECT_EQ(TSingleControlDialog::ShowDialog(&edit, L"Pattern:", L"Edit", &caller), mrOk);
    EXPECT_EQ(shows, 1);
    // The minimum size is set on the caller's form and is still there after the dialog has closed.
    EXPECT_GT(caller.Constraints().MinWidth, 0);
    EXPECT_GT(caller.Constraints().MinHeight, 0);
    // Shows the form again as an ordinary window, which has to run the handler exactly once more.
    caller.Show();
    EXPECT_EQ(shows, 2) << "the handler is still the caller's";
    caller.Hide();
}

} // namespace zub
