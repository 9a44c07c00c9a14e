#include <gtest/gtest.h>

#include "platform/runtime/Timer.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/MenuBar.h"
#include "platform/widgets/MessageDialog.h"
#include "platform/widgets/StdControls.h"
#include "support/DesktopLock.h"

#include <optional>

namespace zub {

namespace {

/// Gives a key's effect five seconds: the machine may be busy with other builds and tests.
bool PumpUntil(const std::function<bool()>& pDone, ULONGLONG pMilliseconds = 5000)
{
    const ULONGLONG end = GetTickCount64() + pMilliseconds;
    while (!pDone() && GetTickCount64() < end) {
        Application().ProcessMessages();
        Sleep(1);
    }
    return pDone();
}

void PostKey(WORD pKey, HWND pTarget = nullptr)
{
    HWND target = pTarget ? pTarget : GetFocus();
    PostMessageW(target, WM_KEYDOWN, pKey, 1);
    PostMessageW(target, WM_KEYUP, pKey, static_cast<LPARAM>(0xC0000001));
}

/// A dialog as the program builds them: a labelled edit, a check box, OK and Cancel in a bottom panel.
struct TDialogForm : TForm {
    TDialogForm()
    {
        SetCaption(L"Keys");
        SetBorderStyle(TBorderStyle::Dialog);
        SetClientSize(300, 120);
        SetKeyPreview(true);
        auto& buttons = Add<TPanel>();
        buttons.SetAlign(TAlign::Bottom);
        buttons.SetHeight(40);
        buttons.SetBevelOuter(TBevel::None);
        label = &Add<TLabel>(L"&Name:");
        label->SetBounds(10, 12, 50, 16);
        edit = &Add<TEdit>();
        edit->SetBounds(70, 10, 200, 23);
        check = &Add<TCheckBox>(L"&Active");
        check->SetBounds(70, 40, 100, 20);
        ok = &buttons.Add<TButton>(L"OK");
        ok->SetBounds(120, 8, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = &buttons.Add<TButton>(L"Cancel");
        cancel->SetBounds(205, 8, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
    }
    TLabel* label;
    TEdit* edit;
    TCheckBox* check;
    TButton* ok;
    TButton* cancel;
};

} // namespace

TEST(KeyboardTest, TabOrderMnemonicEnterEscapeAndShortCut)
{
    TDialogForm form;
    TActionList actions;
    int refreshes = 0;
    auto& refresh = actions.Add(L"Refresh", ShortCut(VK_F5, 0));
    refresh.SetOnExecute([&](TBasicAction&) { ++refreshes; });
    form.AddActionList(actions);
    std::vector<TWidget*> focusOrder;
    TModalResult escapeResult = mrNone;
    form.edit->SetOnEnter([&](TWidget& pSender) { focusOrder.push_back(&pSender); });
    form.check->SetOnEnter([&](TWidget& pSender) { focusOrder.push_back(&pSender); });
    form.ok->SetOnEnter([&](TWidget& pSender) { focusOrder.push_back(&pSender); });
    form.Show();
    // Keyboard tests share one display with other test programs running at the same time. One that takes the
    // foreground, even for a moment, leaves this thread without focus: a key sent meanwhile goes to no control, or
    // moves from none, and the foreground may well be back by the time the result is looked at. So each step starts
    // from its control with the form in the foreground, and one during which the form was deactivated is made
    // again from there; a step that kept the keyboard throughout and still failed is a fault.
    int deactivations = 0;
    form.SetOnDeactivate([&](TWidget&) { ++deactivations; });
    const auto ownsKeyboard = [&] { return GetForegroundWindow() == form.HandleIfAllocated(); };
    const auto keyStep = [&](TWidget& pFrom, const std::function<void(HWND)>& pPress,
                             const std::function<bool()>& pDone) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            SetForegroundWindow(form.Handle());
            pFrom.SetFocus();
            if (!PumpUntil([&] { return ownsKeyboard() && pFrom.Focused(); }))
                continue;
            const int before = deactivations;
            pPress(pFrom.Handle());
            // A deactivation ends the wait early; keys still waiting in the queue are served before the step
            // counts as lost, so that making it again can't press them twice.
            PumpUntil([&] { return pDone() || deactivations != before; });
            const bool done = pDone() || PumpUntil(pDone, deactivations != before ? 500 : 0);
            if (done || (deactivations == before && ownsKeyboard()))
                return std::optional<bool>(done);
        }
        return std::optional<bool>();
    };
#define ZUB_EXPECT_KEYS(from, press, condition)                                                                        \
    if (const std::optional<bool> done = keyStep(from, press, [&] { return condition; }); !done)                       \
        GTEST_SKIP() << "other programs kept taking the keyboard";                                                     \
    else                                                                                                               \
        ASSERT_TRUE(*done) << #condition
    const auto key = [](WORD pKey) { return [pKey](HWND pTarget) { PostKey(pKey, pTarget); }; };
    ZUB_EXPECT_KEYS(*form.edit, key(VK_TAB), form.check->Focused());
    ZUB_EXPECT_KEYS(*form.check, key(VK_TAB), form.ok->Focused());
    EXPECT_GE(focusOrder.size(), 3u);
    EXPECT_EQ(focusOrder.back(), form.ok);

    // Alt+A presses the check box "&Active".
    ZUB_EXPECT_KEYS(
        *form.ok, [](HWND pTarget) { PostMessageW(pTarget, WM_SYSCHAR, 'a', 1 << 29); }, form.check->Checked());
    // F5 is the action's shortcut.
    ZUB_EXPECT_KEYS(*form.edit, key(VK_F5), refreshes == 1);
    // Enter in the edit presses the default button.
    int okClicks = 0;
    form.ok->SetOnClick([&](TWidget&) { ++okClicks; });
    ZUB_EXPECT_KEYS(*form.edit, key(VK_RETURN), okClicks == 1);
    form.SetOnDeactivate({});
    form.Hide();

    // Escape in a modal loop presses Cancel, whose modal result ends the loop.
    form.SetOnShow([&](TWidget&) { PostKey(VK_ESCAPE, form.Handle()); });
    escapeResult = form.ShowModal();
    EXPECT_EQ(escapeResult, mrCancel);
#undef ZUB_EXPECT_KEYS
}

TEST(KeyboardTest, OpeningAndClosingAFormLeavesNoWindowsOrGdiObjects)
{
    const auto counts = [] {
        return std::pair{GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                         GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)};
    };
    const auto threadWindows = [] {
        int count = 0;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND, LPARAM pCount) {
                ++*reinterpret_cast<int*>(pCount);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    {
        TDialogForm warmUp;
        warmUp.Show();
        Application().ProcessMessages();
    }
    Application().ProcessMessages();
    const auto before = counts();
    const int windowsBefore = threadWindows();
    int windowsWhileOpen = 0;
    for (int i = 0; i < 200; ++i) {
        TDialogForm form;
        form.SetOnShow([&](TWidget&) {
            windowsWhileOpen = threadWindows();
            PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
    Application().ProcessMessages();
    const auto after = counts();
    EXPECT_GT(windowsWhileOpen, windowsBefore);
    EXPECT_EQ(threadWindows(), windowsBefore);
    EXPECT_LE(after.first, before.first + 2) << "window manager objects " << before.first << " -> " << after.first;
    EXPECT_LE(after.second, before.second + 2) << "GDI objects " << before.second << " -> " << after.second;
    std::printf("USER objects %lu -> %lu, GDI objects %lu -> %lu, top-level windows %d\n", before.first, after.first,
                before.second, after.second, windowsBefore);
}

TEST(KeyboardTest, MessageDialogAnswersWithThePressedButton)
{
    static constexpr TMsgDlgButton cAll[] = {TMsgDlgButton::Yes,      TMsgDlgButton::No,    TMsgDlgButton::Ok,
                                             TMsgDlgButton::Cancel,   TMsgDlgButton::Abort, TMsgDlgButton::Retry,
                                             TMsgDlgButton::Ignore,   TMsgDlgButton::All,   TMsgDlgButton::NoToAll,
                                             TMsgDlgButton::YesToAll, TMsgDlgButton::Help,  TMsgDlgButton::Close};
    // Every kind of button gives its own result and shows its own caption.
    TMessageForm all(L"Replace the file?", TMsgDlgType::Confirmation, cAll, TMsgDlgButton::No);
    std::vector<TModalResult> results;
    for (const TMsgDlgButton kind : cAll) {
        ASSERT_NE(all.Button(kind), nullptr);
        EXPECT_EQ(all.Button(kind)->Text(), MessageButtonCaption(kind));
        results.push_back(MessageButtonResult(kind));
    }
    std::ranges::sort(results);
    EXPECT_EQ(std::adjacent_find(results.begin(), results.end()), results.end());
    EXPECT_EQ(all.DefaultButton(), all.Button(TMsgDlgButton::No));
    EXPECT_EQ(all.CancelButton(), all.Button(TMsgDlgButton::Cancel));

    // Enter presses the default, Escape the cancel button.
    static constexpr TMsgDlgButton cYesNoCancel[] = {TMsgDlgButton::Yes, TMsgDlgButton::No, TMsgDlgButton::Cancel};
    const struct {
        WORD key;
        TModalResult expected;
    } cases[] = {{VK_RETURN, mrNo}, {VK_ESCAPE, mrCancel}};
    for (const auto& [key, expected] : cases) {
        TMessageForm form(L"Keep the changes?", TMsgDlgType::Warning, cYesNoCancel, TMsgDlgButton::No);
        form.SetOnShow([&form, key = key](TWidget&) { PostKey(key, form.Handle()); });
        EXPECT_EQ(form.ShowModal(), expected) << key;
        for (TWidget* child : form.Children())
            EXPECT_LE(child->BoundsRect().right, form.ClientWidth());
    }
}

TEST(KeyboardTest, MenuBarByAltAndF10)
{
    TForm form;
    form.SetClientSize(300, 100);
    auto& bar = form.Add<TMenuBar>();
    auto& file = bar.Items().Add(L"&File");
    int opened = 0;
    int exits = 0;
    file.SetOnPopup([&](TMenuItem&) { ++opened; });
    file.Add(L"E&xit", [&](TMenuItem&) { ++exits; });
    bar.Items().Add(L"&Edit").Add(L"&Copy");
    bar.Items().Add(L"&Help").Add(L"&About");
    form.SetMenuBar(&bar);
    form.Show();
    bar.Rebuild();
    HWND window = form.Handle();
    const auto post = [&](UINT pMessage, WPARAM pKey, LPARAM pFlags = 0) {
        PostMessageW(window, pMessage, pKey, pFlags);
        Application().ProcessMessages();
    };
    EXPECT_EQ(bar.VisibleItemCount(), 3);
    post(WM_SYSKEYDOWN, VK_F10, 1 << 29);
    EXPECT_TRUE(bar.InMenuMode());
    EXPECT_EQ(bar.HotItem(), 0);
    post(WM_KEYDOWN, VK_RIGHT);
    post(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(bar.HotItem(), 2);
    post(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(bar.HotItem(), 0); // wraps round
    post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(bar.InMenuMode());
    // Alt pressed and released alone enters the bar; Alt with another key does not.
    post(WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    post(WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000000u | (1u << 29)));
    EXPECT_TRUE(bar.InMenuMode());
    post(WM_KEYDOWN, VK_ESCAPE);
    post(WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    post(WM_SYSKEYDOWN, 'Q', 1 << 29);
    post(WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000000u | (1u << 29)));
    EXPECT_FALSE(bar.InMenuMode());

    // Alt+F opens the File menu; the menu closes from a timer while it is open.
    TTimer closer([] { EndMenu(); }, 200);
    post(WM_SYSCHAR, 'f', 1 << 29);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(bar.InMenuMode());
    EXPECT_EQ(exits, 0);
}

TEST(KeyboardTest, MenuBarArrowsOpenAndCloseSubmenusBeforeMovingOn)
{
    TForm form;
    form.SetClientSize(300, 100);
    auto& bar = form.Add<TMenuBar>();
    auto& file = bar.Items().Add(L"&File");
    std::vector<std::wstring> clicks;
    const auto record = [&](TMenuItem& pItem) { clicks.push_back(pItem.Caption()); };
    auto& create = file.Add(L"&New");
    create.Add(L"&Folder", record);
    file.Add(L"E&xit", record);
    bar.Items().Add(L"&Edit").Add(L"&Copy", record);
    form.SetMenuBar(&bar);
    form.Show();
    bar.Rebuild();
    const struct {
        std::initializer_list<WORD> keys;
        const wchar_t* chosen;
    } cases[] = {
        {{VK_DOWN, VK_RIGHT, VK_RETURN}, L"&Folder"},                 // Right opens the submenu
        {{VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, L"E&xit"}, // Left closes it again
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, L"&Copy"}, // on a plain item Right moves on
    };
    for (const auto& [keys, chosen] : cases) {
        clicks.clear();
        // A menu left open by a wrong key closes after a while instead of hanging the test.
        TTimer closer([] { EndMenu(); }, 2000);
        PostMessageW(form.Handle(), WM_SYSCHAR, 'f', 1 << 29);
        for (const WORD key : keys) {
            PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 1);
            PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
        }
        Application().ProcessMessages();
        EXPECT_EQ(clicks, std::vector<std::wstring>{chosen}) << chosen;
        EXPECT_FALSE(bar.InMenuMode());
    }
}

TEST(KeyboardTest, AMouseMoveInAnOpenMenuOpensTheBarsMenuUnderThePointerOnly)
{
    const test::TDesktopLock mouse(test::TDesktopPart::Mouse);
    TForm form;
    form.SetClientSize(300, 100);
    auto& bar = form.Add<TMenuBar>();
    bar.Items().Add(L"&File").Add(L"E&xit");
    auto& edit = bar.Items().Add(L"&Edit");
    edit.Add(L"&Copy");
    int editOpened = 0;
    edit.SetOnPopup([&](TMenuItem&) { ++editOpened; });
    form.SetMenuBar(&bar);
    form.Show();
    bar.Rebuild();
    RECT editButton{};
    SendMessageW(bar.Handle(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&editButton));
    MapWindowPoints(bar.Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&editButton), 2);
    const POINT overEdit{(editButton.left + editButton.right) / 2, (editButton.top + editButton.bottom) / 2};
    const POINT farAway{GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5};
    // The move carries the point over "Edit" in its own coordinates, which are the open menu's; only where the
    // pointer is counts.
    const struct {
        POINT pointer;
        int opened;
    } cases[] = {{farAway, 0}, {overEdit, 1}};
    for (const auto& [pointer, opened] : cases) {
        editOpened = 0;
        SetCursorPos(pointer.x, pointer.y);
        TTimer closer([] { EndMenu(); }, 1500);
        PostMessageW(form.Handle(), WM_SYSCHAR, 'f', 1 << 29);
        PostThreadMessageW(GetCurrentThreadId(), WM_MOUSEMOVE, 0, MAKELPARAM(overEdit.x, overEdit.y));
        Application().ProcessMessages();
        EXPECT_EQ(editOpened, opened) << pointer.x << "," << pointer.y;
        EXPECT_FALSE(bar.InMenuMode());
    }
}

} // namespace zub
