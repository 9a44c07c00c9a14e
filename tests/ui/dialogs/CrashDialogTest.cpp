#include <gtest/gtest.h>

#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"
#include "ui/dialogs/CrashDialog.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/DialogEnvironment.h"

#include <atomic>

namespace zub {

using test::TDialogDriver;

namespace {

class CrashDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        fException.ClassName = L"EAccessViolation";
        fException.Message = L"Access violation at address 0000000000401000.";
        fException.Report.SetHeaderField(L"exception class", fException.ClassName);
        fException.Report.SetAdditionalField(L"zub_subject", L"Brisklocate Error Log V1.0.0");
        fPrevious = SetCrashDialogServices({
            .Send =
                [this](const TExceptionInfo& pException) {
                    fSentClass = pException.ClassName;
                    return fSendWorks.load();
                },
            .Restart = [this] { ++fRestarts; },
            .Close = [this] { ++fCloses; },
        });
    }
    void TearDown() override { SetCrashDialogServices(std::move(fPrevious)); }

    static std::wstring TextOf(HWND pDialog, int pId)
    {
        wchar_t text[4096]{};
        SendMessageTimeoutW(GetDlgItem(pDialog, pId), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            2000, nullptr);
        return text;
    }
    static bool WaitFor(const std::function<bool()>& pCondition)
    {
        for (int i = 0; i < 200 && !pCondition(); ++i)
            Sleep(20);
        return pCondition();
    }

    TExceptionInfo fException;
    TCrashDialogServices fPrevious;
    std::atomic<bool> fSendWorks = false;
    std::wstring fSentClass;
    int fRestarts = 0;
    int fCloses = 0;
};

} // namespace

TEST_F(CrashDialogTest, ShowsTheReportToCopySendsItAndReportsAFailedSend)
{
    std::wstring caption, message, report, status;
    bool reportShown = false;
    const TDialogDriver driver([&](HWND pDialog) {
        wchar_t title[256]{};
        SendMessageTimeoutW(pDialog, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(title), SMTO_NORMAL, 2000, nullptr);
        caption = title;
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
            if (child.ClassName == L"Static" && child.Text.starts_with(L"An error occurred"))
                message = child.Text;
        TDialogDriver::ClickButtonWithText(pDialog, L"show bug report");
        WaitFor([&] { return (reportShown = IsWindowVisible(GetDlgItem(pDialog, 103)) != FALSE); });
        report = TextOf(pDialog, 103);
        SaveWindowPicture(pDialog, ScreenshotPathAtSystemDpi(L"crash-dialog"));
        TDialogDriver::ClickButtonWithText(pDialog, L"send bug report");
        WaitFor([&] { return !(status = TextOf(pDialog, 102)).empty() && status != L"Sending bug report..."; });
        TDialogDriver::ClickButtonWithText(pDialog, L"continue application");
    });
    EXPECT_EQ(RunCrashDialog(fException), TCrashDialogChoice::cdContinue);
    EXPECT_TRUE(driver.Found());
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(caption.find(L"%appname%"), std::wstring::npos);
    EXPECT_NE(message.find(L"click on \"show bug report\" and press CTRL+C."), std::wstring::npos);
    EXPECT_TRUE(reportShown);
    EXPECT_NE(report.find(L"EAccessViolation"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_EQ(fSentClass, L"EAccessViolation");
    EXPECT_EQ(status, L"Sorry, sending the bug report didn't work.");
}

TEST_F(CrashDialogTest, RestartAndCloseAreCarriedOutByTheHook)
{
    const struct {
        const wchar_t* button;
        int restarts, closes;
    } cases[] = {{L"restart application", 1, 0}, {L"close application", 0, 1}};
    for (const auto& [button, restarts, closes] : cases) {
        fRestarts = fCloses = 0;
        const TDialogDriver driver([&](HWND pDialog) { TDialogDriver::ClickButtonWithText(pDialog, button); });
        ShowCrashDialog(fException);
        EXPECT_EQ(fRestarts, restarts) << button;
        EXPECT_EQ(fCloses, closes) << button;
    }
    TDialogEnvironment previous = SetDialogEnvironment({.NoGui = [] { return true; }});
    fRestarts = fCloses = 0;
    ShowCrashDialog(fException);
    EXPECT_EQ(fRestarts + fCloses, 0) << "an automated run shows nothing and goes on";
    SetDialogEnvironment(std::move(previous));
}

} // namespace zub
