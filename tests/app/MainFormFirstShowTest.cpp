// The main window's first show: the search box gets the focus through a click of its own, the search progress
// bar's marquee steps every 60 ms, and captions beside icons take the window's font.
#include "app/MainWindowFixture.h"

#include "platform/widgets/Application.h"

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

} // namespace
} // namespace zub
