/*
 * Runs the crash dialog while a TDialogDriver presses its buttons from a second thread, and checks
 * what reaches the services behind it. The fixture swaps those services for its own, which record
 * the report to be sent and count restarts and closes. A send blocks on an event that the test
 * controls, so the dialog can be observed, or closed, while a send is under way. The recorded
 * values are read once the send has reported progress or has ended.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"
#include "ui/dialogs/CrashDialog.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/DialogEnvironment.h"

#include "platform/runtime/Handle.h"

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
        // The call hands back the services in force before, which TearDown puts back. The new ones
        // capture the fixture and must not stay installed after it is gone.
        fPrevious = SetCrashDialogServices({
            .Send =
                [this](const TExceptionInfo& pException, const TSendProgress& pProgress) {
                    fSentClass = pException.ClassName;
                    fSentEmail = pException.Report.AdditionalField(L"zub_customer_email");
                    fSentName = pException.Report.HeaderField(L"contact name");
                    fSentReport = pException.Report.Text();
                    // Everything is recorded before this progress call. A test that sees
                    // "Connecting to server..." in the dialog therefore knows that the recorded
                    // fields are filled and that the send is about to block.
                    pProgress(TSendStage::ssConnecting);
                    // A send that takes its time until the test lets it end.
                    WaitForSingleObject(fSendMayEnd.Get(), 10000);
                    return fSendWorks.load();
                },
            .Restart = [this] { ++fRestarts; },
            .Close = [this] { ++fCloses; },
        });
    }
    void TearDown() override
    {
        // The order matters: the event frees a send that still blocks, the wait lets it finish,
        // and only then are the services that use this fixture replaced. The sender address lives
        // in global settings, and a test that expects it empty would fail if an earlier one left
        // it filled.
        SetEvent(fSendMayEnd.Get());
        WaitForPendingSends(std::chrono::seconds(10));
        SetCrashDialogServices(std::move(fPrevious));
        TExceptionLogUtils::Settings().SenderAddress.clear();
    }

    /// The send assistant over the crash dialog pDialog, once it shows.
    static HWND Assistant(HWND pDialog)
    {
        HWND assistant = nullptr;
        // The crash dialog is passed as the exception because both windows have the class
        // "#32770"; without it the search could return the dialog itself. The result is nullptr
        // when no second dialog shows within the wait.
        WaitFor([&] { return (assistant = TDialogDriver::FindDialog(L"#32770", pDialog)) != nullptr; });
        Sleep(150);
        return assistant;
    }
    /// Fills the assistant's forms and sends: name, e-mail, then on the second form the details.
    static void Answer(HWND pAssistant, const wchar_t* pName, const wchar_t* pEmail, const wchar_t* pDetails)
    {
        SetDlgItemTextW(pAssistant, 202, pName);
        SetDlgItemTextW(pAssistant, 204, pEmail);
        TDialogDriver::ClickButtonWithText(pAssistant, L"&Next >");
        // The click on "Next" is only posted, so the second form appears some time later. Its
        // details field becoming visible shows that the switch has happened.
        WaitFor([&] { return IsWindowVisible(GetDlgItem(pAssistant, 206)) != FALSE; });
        SetDlgItemTextW(pAssistant, 206, pDetails);
        TDialogDriver::ClickButtonWithText(pAssistant, L"&Send");
    }

    static std::wstring TextOf(HWND pDialog, int pId)
    {
        // Holds 4095 characters and the null; a longer text is cut. The time limit keeps a dialog
        // that doesn't answer from blocking the driver's thread, which the test joins.
        wchar_t text[4096]{};
        SendMessageTimeoutW(GetDlgItem(pDialog, pId), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            2000, nullptr);
        return text;
    }
    static bool WaitFor(const std::function<bool()>& pCondition)
    {
        // Tries up to 200 times with 20 ms between, about 4 seconds. The condition is evaluated
        // once more for the result, so it must bear being repeated, and variables assigned inside
        // it hold the last reading.
        for (int i = 0; i < 200 && !pCondition(); ++i)
            Sleep(20);
        return pCondition();
    }

    TExceptionInfo fException;
    TCrashDialogServices fPrevious;
    // Stays false in these tests, so each send ends as a failure. It is atomic because the send
    // reads it away from the test's thread.
    std::atomic<bool> fSendWorks = false;
    std::wstring fSentClass;
    std::wstring fSentEmail;
    std::wstring fSentName;
    std::wstring fSentReport;
    // A manual-reset event, unset at first. Once set it stays set, so any number of waits pass and
    // TearDown can set it again without harm.
    TKernelHandle fSendMayEnd{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    int fRestarts = 0;
    int fCloses = 0;
};

} // namespace

TEST_F(CrashDialogTest, ShowsTheReportToCopySendsItAndReportsAFailedSend)
{
    std::wstring caption, message, report, status, progress, assistantCaption, assistantTitle;
    bool reportShown = false;
    // The driver has to exist before RunCrashDialog, which blocks until the dialog closes. Its
    // thread only gathers texts into the locals above; the checks follow when the dialog has
    // returned.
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
        HWND assistant = Assistant(pDialog);
        assistantTitle = TextOf(assistant, 200);
        wchar_t heading[64]{};
        GetWindowTextW(assistant, heading, 64);
        assistantCaption = heading;
        SaveWindowPicture(assistant, ScreenshotPathAtSystemDpi(L"crash-send-assistant"));
        Answer(assistant, L"", L"user@example.org", L"I typed a pattern.");
        // The event is set only after this text has been read. Were the send free to end earlier,
        // the failure message could replace the progress text before it was seen.
        WaitFor([&] { return (progress = TextOf(pDialog, 102)).ends_with(L"Connecting to server..."); });
        SetEvent(fSendMayEnd.Get());
        WaitFor([&] { return (status = TextOf(pDialog, 102)) == L"Sorry, sending the bug report didn't work."; });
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
    EXPECT_EQ(assistantCaption, L"Send Assistant");
    EXPECT_EQ(assistantTitle, L"Contact Information");
    EXPECT_EQ(progress, L"Sending bug report... Connecting to server...");
    EXPECT_EQ(fSentName, L" ") << "an empty name is sent as one blank";
    EXPECT_EQ(fSentEmail, L"user@example.org");
    // The address typed into the assistant is kept in the settings although the send failed.
    EXPECT_EQ(TExceptionLogUtils::Settings().SenderAddress, L"user@example.org");
    EXPECT_NE(fSentReport.find(L"I typed a pattern."), std::wstring::npos);
}

TEST_F(CrashDialogTest, ACancelledAssistantSendsNothingAndASendNeverHoldsTheDialog)
{
    fSentClass.clear();
    const TDialogDriver cancel([&](HWND pDialog) {
        TDialogDriver::ClickButtonWithText(pDialog, L"send bug report");
        TDialogDriver::ClickButtonWithText(Assistant(pDialog), L"Cancel");
        // Continues only when the crash dialog is the sole visible dialog left, that is, when the
        // assistant has gone.
        WaitFor([&] { return TDialogDriver::FindDialog(L"#32770", pDialog) == nullptr; });
        TDialogDriver::ClickButtonWithText(pDialog, L"continue application");
    });
    EXPECT_EQ(RunCrashDialog(fException), TCrashDialogChoice::cdContinue);
    EXPECT_TRUE(fSentClass.empty());
    EXPECT_TRUE(TExceptionLogUtils::Settings().SenderAddress.empty());

    // The send waits for the test; closing the dialog meanwhile returns at once and the send ends on its own.
    const TDialogDriver driver([&](HWND pDialog) {
        TDialogDriver::ClickButtonWithText(pDialog, L"send bug report");
        Answer(Assistant(pDialog), L"Ann", L"", L"");
        // Makes sure that the send is really running before the dialog is closed; otherwise the
        // test could pass without covering that case.
        WaitFor([&] { return TextOf(pDialog, 102).ends_with(L"Connecting to server..."); });
        TDialogDriver::ClickButtonWithText(pDialog, L"continue application");
    });
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RunCrashDialog(fException), TCrashDialogChoice::cdContinue);
    // The time includes the driver's own pauses, hence the generous limit. It still tells the
    // cases apart, since a blocked send lasts up to 10 seconds and a dialog waiting for it would
    // exceed 5.
    EXPECT_LT(GetTickCount64() - start, 5000u) << "the dialog closed while the send still ran";
    // A wait of zero only asks for the state: false means that the send is still pending.
    EXPECT_FALSE(WaitForPendingSends(std::chrono::milliseconds(0)));
    SetEvent(fSendMayEnd.Get());
    EXPECT_TRUE(WaitForPendingSends(std::chrono::seconds(10)));
    EXPECT_EQ(fSentName, L"Ann");
    EXPECT_EQ(fSentEmail, TExceptionLogUtils::Settings().MailAddr) << "without the user's address, support's";
}

TEST_F(CrashDialogTest, RestartAndCloseAreCarriedOutByTheHook)
{
    const struct {
        const wchar_t* button;
        int restarts, closes;
    } cases[] = {{L"restart application", 1, 0}, {L"close application", 0, 1}};
    for (const auto& [button, restarts, closes] : cases) {
        fRestarts = fCloses = 0;
        // The driver lives for one pass of the loop. Its destructor joins the thread, so no click
        // meant for this dialog can reach the next.
        const TDialogDriver driver(
            [button = button](HWND pDialog) { TDialogDriver::ClickButtonWithText(pDialog, button); });
        ShowCrashDialog(fException);
        EXPECT_EQ(fRestarts, restarts) << button;
        EXPECT_EQ(fCloses, closes) << button;
    }
    TDialogEnvironment previous = SetDialogEnvironment({.NoGui = [] { return true; }});
    fRestarts = fCloses = 0;
    // No driver runs here, so a dialog that did appear would have nobody to close it and the call
    // would not return.
    ShowCrashDialog(fException);
    EXPECT_EQ(fRestarts + fCloses, 0) << "an automated run shows nothing and goes on";
    SetDialogEnvironment(std::move(previous));
}

} // namespace zub
