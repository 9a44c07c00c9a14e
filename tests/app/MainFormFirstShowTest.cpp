// The main window's first show: the search box gets the focus through a click of its own, the search progress
// bar's marquee steps every 60 ms, captions beside icons take the window's font, and the wheel over the search box
// picks no history entry.
#include "app/MainWindowFixture.h"

#include "platform/widgets/Application.h"
#include "ui/ComboBox.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class MainFormFirstShowTest : public TMainWindowTest {};

TEST_F(MainFormFirstShowTest, TheSearchBoxIsClickedAndTheWindowsFontServesTheIcons)
{
    fForm = std::make_unique<TMainForm>(L"\"B.exe\"", fArea);
    std::vector<UINT> clicks;
    fForm->Controls().SearchComboBox->AddMessageHook([&clicks](TMessage& pMessage) {
        if (pMessage.Msg == WM_LBUTTONDOWN || pMessage.Msg == WM_LBUTTONUP)
            clicks.push_back(pMessage.Msg);
        return false;
    });
    fForm->EnsureCreated();
    fForm->Show();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(clicks, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(fForm->Controls().SearchProgressBar->MarqueeInterval(), 60);
    EXPECT_TRUE(Application().IconFont() == fForm->Font());
    fForm.reset();
    // Without the window the system's icon font is back.
    LOGFONTW system{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(system), &system, 0));
    EXPECT_EQ(Application().IconFont().Name(), system.lfFaceName);
}

TEST_F(MainFormFirstShowTest, TheWheelOverTheSearchBoxLeavesItsText)
{
    TMainForm& form = Open();
    TZubComboBox& box = *form.Controls().SearchComboBox;
    for (const wchar_t* text : {L"first", L"second", L"third"})
        box.AddItem(text);
    COMBOBOXINFO info{sizeof(info)};
    ASSERT_TRUE(GetComboBoxInfo(box.Handle(), &info));
    SetFocus(info.hwndItem);
    PumpFor(std::chrono::milliseconds(50));
    box.SetItemIndex(1);
    ASSERT_EQ(box.ItemIndex(), 1);
    const std::wstring before = box.Text();
    // One notch towards the user, sent where the wheel goes: to the focused edit field and to the box.
    SendMessageW(info.hwndItem, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    SendMessageW(box.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(box.Text(), before);
}

} // namespace
} // namespace zub
