/*
 * Exercises details of single widgets by sending them the messages a user's actions would cause
 * and reading the state back from the native windows. Each test builds its own form, adds the
 * control and compares the wrapper's properties with what Windows reports. The taskbar is replaced
 * by a fake that records state and progress for each window. Several tests depend on when the
 * form's window is made, so the place of Show, HandleNeeded and the first Handle call matters.
 */
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"

#include "support/FakeTaskbarProgress.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// Runs a few rounds, since handling one message can post another.
void Pump()
{
    for (int i = 0; i < 5; ++i)
        Application().ProcessMessages();
}

// Goes through Handle(), so asking for a style can be what creates the window.
LONG_PTR StyleOf(TWidget& pControl, int pIndex = GWL_STYLE)
{
    return GetWindowLongPtrW(pControl.Handle(), pIndex);
}

} // namespace

TEST(ControlDetailsTest, AProgressBarMirrorsItselfOnItsFormsTaskbarButton)
{
    // Declared before the form, so that it outlives the bar that reports to it.
    TFakeTaskbarProgress taskbar;
    HWND window = nullptr;
    {
        TForm form;
        auto& bar = form.Add<TProgressBar>();
        bar.SetTaskbar(taskbar);
        bar.SetRange(0, 200);
        bar.SetPosition(50);
        bar.SetShowInTaskbar(true);
        // The range, position and taskbar flag were set before this point. The handle is kept
        // because it is the key for the fake's records.
        window = form.Handle();
        bar.SetPosition(150);
        EXPECT_EQ(taskbar.Button(window).State, TBPF_NORMAL);
        EXPECT_EQ(taskbar.Button(window).Done, 150u);
        EXPECT_EQ(taskbar.Button(window).Total, 200u);
        EXPECT_EQ(SendMessageW(bar.Handle(), PBM_GETPOS, 0, 0), 150);

        // Normal stands last so that the marquee checks below start from it and return to it.
        const struct {
            TProgressBar::TState state;
            TBPFLAG button;
        } states[] = {
            {TProgressBar::TState::Error, TBPF_ERROR},
            {TProgressBar::TState::Paused, TBPF_PAUSED},
            {TProgressBar::TState::Normal, TBPF_NORMAL},
        };
        for (const auto& [state, button] : states) {
            bar.SetState(state);
            EXPECT_EQ(bar.State(), state);
            EXPECT_EQ(taskbar.Button(window).State, button);
        }

        bar.SetMarquee(true);
        EXPECT_TRUE(StyleOf(bar) & PBS_MARQUEE);
        EXPECT_EQ(taskbar.Button(window).State, TBPF_INDETERMINATE);
        // The marquee is a style bit of the native window and would be lost with it, so the bar
        // has to apply it again to the new one.
        bar.RecreateWindow();
        EXPECT_TRUE(StyleOf(bar) & PBS_MARQUEE) << "a new window keeps the marquee";
        bar.SetMarquee(false);
        EXPECT_FALSE(StyleOf(bar) & PBS_MARQUEE);
        EXPECT_EQ(taskbar.Button(window).State, TBPF_NORMAL);

        bar.SetPosition(500);
        EXPECT_EQ(bar.Position(), 200) << "clamped to the range";
        bar.Hide();
        EXPECT_EQ(taskbar.Button(window).State, TBPF_NOPROGRESS);
        bar.Show();
        EXPECT_EQ(taskbar.Button(window).State, TBPF_NORMAL);
        // The bar goes before its form: the button must not keep its progress.
        bar.Free();
        // The reference to the bar is dead after Free. Only the form's window handle may be used
        // from here on.
        EXPECT_EQ(taskbar.Button(window).State, TBPF_NOPROGRESS);
    }
}

TEST(ControlDetailsTest, AStatusPanelIsDrawnAtOnceForANewTextAndNotAgainForTheSame)
{
    TForm form;
    form.SetBounds(0, 0, 400, 200);
    auto& status = form.Add<TStatusBar>();
    status.AddPanel({L"first", 100});
    status.AddPanel({L"hint", -1});
    status.SetBounds(0, 150, 400, 22);
    form.Show();
    // Lets the first paints pass before counting begins.
    Pump();
    // Static because a window procedure must be a lambda without captures, and such a lambda can
    // still reach a static variable.
    static int paints = 0;
    const auto counting = [](HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR,
                             DWORD_PTR) -> LRESULT {
        if (pMessage == WM_PAINT)
            ++paints;
        return DefSubclassProc(pWindow, pMessage, pWParam, pLParam);
    };
    SetWindowSubclass(status.Handle(), counting, 7, 0);
    paints = 0;
    status.SetPanelText(0, L"second");
    // No messages are pumped between the call and this check, so a merely requested paint would
    // not be counted.
    EXPECT_GE(paints, 1) << "drawn before the call returns";
    wchar_t text[32] = {};
    SendMessageW(status.Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"second");
    paints = 0;
    // The same text and the same width as before must cause no work. The pump that follows would
    // bring out a paint that was only requested.
    status.SetPanelText(0, L"second");
    status.SetPanelWidth(0, 100);
    Pump();
    EXPECT_EQ(paints, 0);
    // A real change of width must leave the text in place. SB_GETPARTS reports right edges, so the
    // edge of the first panel equals its width of 120.
    status.SetPanelWidth(0, 120);
    SendMessageW(status.Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"second");
    int edges[2] = {};
    SendMessageW(status.Handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], 120);
    // Removal needs the same procedure and the same number, 7, as the installation.
    RemoveWindowSubclass(status.Handle(), counting, 7);
}

TEST(ControlDetailsTest, AnEditShowsItsBalloonTipThroughTheControl)
{
    TForm form;
    auto& edit = form.Add<TEdit>();
    std::wstring title, text;
    // Starts at a value that is no tip icon, so a match proves that the message arrived.
    int icon = -1;
    int hidden = 0;
    // Copies the strings while the message is being handled, as the structure and its texts belong
    // to the sender.
    edit.AddMessageHook([&](TMessage& pMessage) {
        if (pMessage.Msg == EM_SHOWBALLOONTIP) {
            const auto& tip = *reinterpret_cast<const EDITBALLOONTIP*>(pMessage.LParam);
            title = tip.pszTitle;
            text = tip.pszText;
            icon = tip.ttiIcon;
        } else if (pMessage.Msg == EM_HIDEBALLOONTIP)
            ++hidden;
        return false;
    });
    edit.HideBalloonTip();
    EXPECT_EQ(hidden, 0) << "no window, no balloon to hide";
    // Showing a tip needs a native window, so this call creates it, while hiding one before did
    // not.
    edit.ShowBalloonTip(L"Invalid pattern", L"A regular expression stands between slashes.", TTI_ERROR);
    EXPECT_TRUE(edit.HandleAllocated());
    EXPECT_EQ(title, L"Invalid pattern");
    EXPECT_EQ(text, L"A regular expression stands between slashes.");
    EXPECT_EQ(icon, TTI_ERROR);
    edit.HideBalloonTip();
    EXPECT_EQ(hidden, 1);
}

TEST(ControlDetailsTest, AnEditableComboCompletesWhatIsTypedFromItsItems)
{
    TForm form;
    auto& combo = form.Add<TComboBox>(TComboBox::TStyle::DropDown);
    for (const wchar_t* item : {L"Object Name", L"Wildcard", L"Whole Word"})
        combo.AddItem(item);
    int changes = 0;
    combo.SetOnChange([&](TWidget&) { ++changes; });
    form.Show();
    // The structure must carry its size before the call. Its hwndItem is the edit field inside the
    // combo, which is where typed characters have to go.
    COMBOBOXINFO info{sizeof(info)};
    ASSERT_TRUE(GetComboBoxInfo(combo.Handle(), &info));
    const auto type = [&](wchar_t pChar) {
        SendMessageW(info.hwndItem, WM_CHAR, pChar, 1);
        Pump();
    };
    const auto selection = [&] {
        DWORD start = 0, end = 0;
        SendMessageW(combo.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair{start, end};
    };
    // Both Wildcard and Whole Word begin with this letter, ignoring case, and the first in the
    // list is taken. The selection runs from 1, after the typed letter, to 8, the length of the
    // word.
    type(L'w');
    EXPECT_EQ(combo.Text(), L"wildcard") << "the typed letters stay, the rest comes from the item";
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{1, 8})) << "the completion is selected, so typing replaces it";
    // The letter replaces the selected rest, which leaves "wh", and now only Whole Word fits.
    type(L'h');
    EXPECT_EQ(combo.Text(), L"whole Word");
    type(L'x');
    EXPECT_EQ(combo.Text(), L"whx") << "nothing completes what no item begins with";
    // One change for each typed letter; filling in the completion does not count as another.
    EXPECT_EQ(changes, 3);
    combo.SetAutoComplete(false);
    combo.SetText({});
    type(L'O');
    // With completion on, this letter would have brought up Object Name.
    EXPECT_EQ(combo.Text(), L"O");
}

TEST(ControlDetailsTest, BorderStylesGiveTheWindowTheirFrameAndIcons)
{
    constexpr TBorderIcons cAll = cBorderIconsDefault;
    // Each row lists style bits that must be present, bits that must be absent, and extended bits
    // that must be present. The style can overrule the icons: a dialog or a tool window gets no
    // maximize box although the default icons are asked for. Icon value 1 leaves the system menu
    // alone, and adding 8 gives a dialog its help button.
    const struct {
        TBorderStyle style;
        TBorderIcons icons;
        LONG_PTR set, clear, exSet;
    } cases[] = {
        {TBorderStyle::None, cAll, WS_POPUP, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0},
        {TBorderStyle::Single, cAll, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_THICKFRAME, 0},
        {TBorderStyle::Sizeable, cAll, WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0},
        {TBorderStyle::Sizeable, 1, WS_SYSMENU, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
        {TBorderStyle::Dialog, cAll | 8, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP},
        {TBorderStyle::ToolWindow, cAll, WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
        {TBorderStyle::SizeToolWin, cAll, WS_CAPTION | WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
    };
    for (const auto& [style, icons, set, clear, exSet] : cases) {
        TForm form;
        form.SetBorderStyle(style);
        form.SetBorderIcons(icons);
        form.SetClientSize(300, 200);
        // Must be read before StyleOf makes the window, as the later checks compare this forecast
        // with the real client area.
        const RECT predicted = form.ClientRect();
        const LONG_PTR windowStyle = StyleOf(form);
        const int index = static_cast<int>(style);
        // Compared with the whole mask, since WS_CAPTION consists of two bits and one of them
        // alone would pass a test for nonzero.
        EXPECT_EQ(windowStyle & set, set) << index;
        EXPECT_EQ(windowStyle & clear, 0) << index;
        EXPECT_EQ(StyleOf(form, GWL_EXSTYLE) & exSet, exSet) << index;
        // The frame foreseen before the window existed is the frame it has.
        EXPECT_EQ(form.ClientWidth(), predicted.right) << index;
        EXPECT_EQ(form.ClientHeight(), predicted.bottom) << index;
    }
    // Changing the style of a shown form makes its window again with the new frame.
    TForm form;
    // The window has to exist first; otherwise the new style would simply be used when it is
    // created.
    form.HandleNeeded();
    form.SetBorderStyle(TBorderStyle::Dialog);
    EXPECT_FALSE(StyleOf(form) & WS_THICKFRAME);
}

TEST(ControlDetailsTest, AScrollBoxMovesItsChildrenAndReportsScrolling)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto& box = form.Add<TScrollBox>();
    box.SetBounds(0, 0, 200, 100);
    auto& child = box.Add<TPanel>();
    child.SetBounds(10, 250, 50, 20);
    box.SetVertRange(400);
    box.SetHorzRange(150);
    form.Show();
    std::vector<int> scrolled;
    box.SetOnVertScroll([&](TWidget&, int pPosition) { scrolled.push_back(pPosition); });

    // Taken from the live control, because a frame or scroll bar may make the client area smaller
    // than the 100 set above.
    const int page = box.ClientHeight();
    SCROLLINFO info{sizeof(info), SIF_ALL};
    GetScrollInfo(box.Handle(), SB_VERT, &info);
    // The native maximum is inclusive, so a range of 400 runs from 0 to 399.
    EXPECT_EQ(info.nMax, 399);
    EXPECT_EQ(static_cast<int>(info.nPage), page);
    // Either there is no scroll bar data, or its page covers the range. The range of 150 fits into
    // the box's width of 200.
    EXPECT_FALSE(GetScrollInfo(box.Handle(), SB_HORZ, &info) && info.nMax >= static_cast<int>(info.nPage))
        << "a range the client holds needs no bar";

    const auto scroll = [&](WORD pRequest, int pTrack = 0) {
        SendMessageW(box.Handle(), WM_VSCROLL, MAKEWPARAM(pRequest, pTrack), 0);
    };
    scroll(SB_LINEDOWN);
    // One line is 16 pixels, and the child's own Top moves up by the same amount.
    EXPECT_EQ(box.VertPosition(), 16);
    EXPECT_EQ(child.Top(), 250 - 16);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(box.VertPosition(), 16 + page);
    scroll(SB_BOTTOM);
    EXPECT_EQ(box.VertPosition(), 400 - page) << "the last page ends at the range";
    scroll(SB_TOP);
    EXPECT_EQ(child.Top(), 250);
    // One report for each request that moved the content, carrying the new position.
    EXPECT_EQ(scrolled, (std::vector<int>{16, 16 + page, 400 - page, 0}));

    box.ScrollInView(child);
    // The child spans 250 to 270 in the content. If the page were 100, the box would stop at 170
    // and the child's lower edge would touch the bottom.
    EXPECT_EQ(child.Top() + child.Height(), page) << "scrolled just far enough";
    // Without tracking the content waits for the thumb's release.
    box.SetVertPosition(0);
    box.SetTracking(false);
    // Puts the native thumb at the start without redrawing, so that the tracking request begins
    // from a known place.
    SetScrollPos(box.Handle(), SB_VERT, 0, FALSE);
    scroll(SB_THUMBTRACK, 100);
    EXPECT_EQ(box.VertPosition(), 0);
    // A shrinking range pulls the position back.
    box.SetVertPosition(200);
    box.SetVertRange(150);
    // With a page of 100, for example, a range of 150 allows positions up to 50, so 200 has to
    // come back to 50.
    EXPECT_EQ(box.VertPosition(), 150 - page);
}

TEST(ControlDetailsTest, ASplitterResizesTheControlBeforeItAndStopsAtTheMinimum)
{
    TForm form;
    form.SetClientSize(400, 200);
    auto& left = form.Add<TPanel>();
    left.SetAlign(TAlign::Left);
    left.SetWidth(100);
    auto& splitter = form.Add<TSplitter>();
    splitter.SetMinSize(40);
    auto& rest = form.Add<TPanel>();
    rest.SetAlign(TAlign::Client);
    int moved = 0;
    splitter.SetOnMoved([&](TWidget&) { ++moved; });
    form.Show();
    ASSERT_EQ(splitter.ResizedControl(), &left);
    EXPECT_EQ(splitter.Left(), 100);

    // Performs a whole drag with messages to the splitter's own window. Coordinates are counted
    // from its left edge, and 100 is where it stood at first.
    const auto drag = [&](int pFromX, int pToX) {
        const HWND bar = splitter.Handle();
        SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pFromX, 10));
        // While dragging the splitter moves with the control: the point is relative to where it is now.
        const int now = pToX - (splitter.Left() - 100);
        // The casts keep the low 16 bits of a negative coordinate, which the receiver reads back
        // as signed. The second drag sends -260: the splitter then stands at 160, so 60 is taken
        // off -200.
        SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(static_cast<short>(now)), 10));
        SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(now)), 10));
    };
    // From 1 to 61 is 60 to the right, which widens the panel from 100 to 160.
    drag(1, 61);
    EXPECT_EQ(left.Width(), 160);
    EXPECT_EQ(splitter.Left(), 160) << "the splitter follows the control's edge";
    // The remaining panel begins after the splitter, which is 3 wide: 160 + 3.
    EXPECT_EQ(rest.Left(), 163);
    drag(1, -200);
    EXPECT_EQ(left.Width(), 40) << "not below the minimum";
    // One notice for each drag, including the one that was stopped at the minimum.
    EXPECT_EQ(moved, 2);
}

} // namespace zub
