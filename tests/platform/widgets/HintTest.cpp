/*
 * Sends mouse moves straight to three controls, then compares what the hint callback recorded with
 * the state of the tooltip window. Two helpers ask Windows itself, one counting tooltips by class
 * and owner, the other reading a tooltip's first tool. The application object outlives the form,
 * so the callback and the hint are both reset.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"

namespace zub {

namespace {

int HintWindowsOfTheApplication()
{
    int count = 0;
    // The callback captures nothing, so that it converts to a plain function pointer; the counter
    // travels through the LPARAM instead.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND pWindow, LPARAM pCount) {
            wchar_t className[64]{};
            GetClassNameW(pWindow, className, 64);
            if (std::wstring_view(className) == TOOLTIPS_CLASSW &&
                GetWindow(pWindow, GW_OWNER) == Application().Handle())
                ++*reinterpret_cast<int*>(pCount);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

std::wstring ToolText(HWND pHintWindow)
{
    wchar_t text[80]{};
    TTTOOLINFOW tool{sizeof(tool)};
    tool.lpszText = text;
    // Index 0 asks for the first tool; a tooltip without tools gives an empty string.
    if (!SendMessageW(pHintWindow, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)))
        return {};
    return text;
}

} // namespace

TEST(HintTest, TheHintFollowsTheControlUnderTheMouseInOneToolTip)
{
    TForm form;
    auto& name = form.Add<TEdit>();
    name.SetHint(L"Part of the file name");
    auto& mute = form.Add<TEdit>();
    mute.SetHint(L"Only in the status bar");
    mute.SetShowHint(false);
    auto& size = form.Add<TCheckBox>(L"Size");
    size.SetHint(L"Compare sizes");
    form.HandleNeeded();
    std::vector<std::wstring> shown;
    Application().SetOnHint([&] { shown.push_back(Application().Hint()); });

    // Four moves but three expected hints: the second move over the same check box must not report
    // again.
    for (TWidget* control : {static_cast<TWidget*>(&name), static_cast<TWidget*>(&mute), static_cast<TWidget*>(&size),
                             static_cast<TWidget*>(&size)})
        SendMessageW(control->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));

    // The handler refers to a local vector, so it must go before the test returns.
    Application().SetOnHint(nullptr);
    EXPECT_EQ(shown,
              (std::vector<std::wstring>{L"Part of the file name", L"Only in the status bar", L"Compare sizes"}));
    ASSERT_NE(Application().HintWindow(), nullptr);
    EXPECT_EQ(HintWindowsOfTheApplication(), 1);
    EXPECT_EQ(SendMessageW(Application().HintWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ToolText(Application().HintWindow()), L"Compare sizes");
    Application().SetHint({});
}

} // namespace zub
