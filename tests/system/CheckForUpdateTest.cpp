// The update check against a version service on a loopback port: what it asks, how it answers every reply, the
// interval of the automatic check on a fake clock, and how fast a stalled check lets the action go.
#include "system/CheckForUpdateAction.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Maker.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "support/FakeClock.h"
#include "support/FakeEventLog.h"
#include "support/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/RecordingDialogs.h"
#include "system/Process.h"
#include "system/ProductNumber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace zub {

namespace {

using namespace std::chrono_literals;

// The request and download tests spell this number out in their URLs as "product=42", so a change
// here has to be made there as well.
constexpr int cProductNumber = 42;
constexpr double cDay = 1.0;

// Built anew from the current title at each call, so the path changes as soon as SetUp or TearDown
// changes the title.
std::wstring SettingsKey()
{
    return L"SOFTWARE\\" + std::wstring(cMakerName) + L"\\" + ApplicationTitle();
}

class CheckForUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings key is named by the title; test processes running beside each other keep their own.
        fTitle = Application().Title();
        Application().SetTitle(fTitle + L" " + std::to_wstring(GetCurrentProcessId()));
        CreateGlobalThreadPool();
        // A process id can come back, so values left by an earlier run are removed: a test starts
        // with no last check and no refusal stored.
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey().c_str());
        // The replies are measured against this own version, 2.0.3 with build 332. The delays are
        // cut to milliseconds, while the wait for the main form stays at three seconds so that a
        // test can look at a check that is still waiting. The lambda holds the fixture, which is
        // why TearDown has to replace these services.
        SetUpdateCheckServices({.OwnVersion = [] { return TVersion(2, 0, 3, 332); },
                                .MainFormReady = [this] { return fMainFormReady.load(); },
                                .StartDelayMs = 20,
                                .MainFormWaitMs = 3000,
                                .MainFormPollMs = 20,
                                .CheckDelayMs = 20});
        // Instead of opening a browser the starter notes the address and reports success, which
        // lets the tests compare the download link.
        SetShellStarter([this](SHELLEXECUTEINFOW& pInfo) {
            fOpened = pInfo.lpFile;
            return true;
        });
        SetProductNumber(cProductNumber);
    }
    // The callbacks that hold the fixture are replaced before its members go. The key is deleted
    // while the title still carries the process id; after the title is restored, SettingsKey would
    // name the key of the plain title.
    void TearDown() override
    {
        SetProductNumber(-1);
        SetShellStarter(nullptr);
        SetUpdateCheckServices({});
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey().c_str());
        FreeGlobalThreadPool();
        Application().SetTitle(fTitle);
    }

    /// An action without its automatic check, for the checks the user asks for.
    std::unique_ptr<TCheckForUpdateAction> UserAction()
    {
        // The constructor starts the automatic check when there is a product number, and zero
        // counts as none. The number comes back right after construction because the later query
        // has to carry it.
        SetProductNumber(0);
        auto action = std::make_unique<TCheckForUpdateAction>();
        SetProductNumber(cProductNumber);
        return action;
    }
    // Writes the bare bytes of the TDateTime, the form StoredLastCheck reads back. Tests pass 1.0,
    // a date so long ago that the automatic check is due at once.
    void StoreLastCheck(TDateTime pTime)
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExW(key, L"LastAutoCheck", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&pTime), sizeof pTime);
        RegCloseKey(key);
    }
    // Gives nullopt when the value is missing, is not binary or is larger than a TDateTime, so a
    // test can tell "never stored" from a stored zero.
    std::optional<TDateTime> StoredLastCheck() const
    {
        TDateTime value = 0;
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), L"LastAutoCheck", RRF_RT_REG_BINARY, nullptr, &value,
                         &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }

    std::wstring fTitle;
    TLoopbackHttpServer fServer;
    // Needs the server's port, so it must stay declared after fServer. Members are destroyed in
    // reverse order, so the proxy setting goes before the server it points to.
    TLoopbackProxySetting fProxy{fServer.Port()};
    TRecordingDialogs fDialogs;
    TFakeEventLog fEventLog;
    // Atomic because the MainFormReady callback may read it on another thread while the test sets
    // it.
    std::atomic<bool> fMainFormReady = true;
    std::wstring fOpened;
};

} // namespace

TEST_F(CheckForUpdateTest, AsksTheServiceForTheProductWithoutTheCache)
{
    fServer.SetReply(200, "2.03");
    UserAction()->Execute();
    ASSERT_EQ(fServer.Requests().size(), 1u);
    const std::string request = fServer.Requests()[0];
    // The request goes through a proxy, so its first line names the full address and not just the
    // path. That is how a loopback server can see which host was meant.
    EXPECT_TRUE(request.starts_with("GET http://www.brisklocate.example")) << request;
    EXPECT_NE(request.find("/version?product=42&full=1 HTTP/1.1\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("User-Agent: " + ToUtf8(ApplicationTitle()) + "\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("Pragma: no-cache\r\n"), std::string::npos) << request;
}

TEST_F(CheckForUpdateTest, EveryReplyGetsExactlyItsAnswer)
{
    const std::wstring unable = L"Unable to connect to the server.";
    const std::wstring upToDate =
        L"There are no updates available.\r\nYou are already using the latest version of " + ApplicationTitle() + L".";
    const auto newer = [](const wchar_t* pVersion) {
        return L"A newer version (V" + std::wstring(pVersion) + L") of " + ApplicationTitle() +
               L" is now available.\r\nDo you want to download the latest version?";
    };
    const struct {
        const char* reply; // nullptr: the connection is closed without an answer
        const wchar_t* result;
        std::wstring kind, title, text;
        bool logged;
        bool major;
    } cases[] = {
        {"2.1", L"2.1", L"Task", L"Update Available", newer(L"2.1"), false, false},
        {" 2.04\r\n", L"2.0.4", L"Task", L"Update Available", newer(L"2.0.4"), false, false},
        {"3", L"3.0", L"Task", L"Update Available", newer(L"3.0"), false, true},
        {"2.03", L"", L"Task", L"Your version is up to date", upToDate, false, false},
        {"2", L"", L"Task", L"Your version is up to date", upToDate, false, false},
        {"", L"", L"Show", L"", unable, false, false},
        {nullptr, L"", L"Show", L"", unable, false, false},
        {"2.0.3.400", L"", L"Show", L"",
         unable + L"\r\nFor more details please take a look in your Windows event log (category \"Application\").",
         true, false},
        {"<html>Bad Gateway</html>", L"", L"Show", L"",
         unable + L"\r\nFor more details please take a look in your Windows event log (category \"Application\").",
         true, false},
    };
    for (const auto& testCase : cases) {
        const std::string label = testCase.reply ? testCase.reply : "(closed)";
        if (testCase.reply)
            fServer.SetReply(200, testCase.reply);
        else
            fServer.SetBehaviour(TLoopbackHttpServer::TBehaviour::bClose);
        fDialogs.Clear();
        // The log keeps the entries of the earlier cases, so a case is judged by how many it adds.
        const size_t logged = fEventLog.Written().size();
        auto action = UserAction();
        EXPECT_EQ(TCheckForUpdateAction::QueryLatestVersion(*action, false, true), testCase.result) << label;
        const auto shown = fDialogs.Shown();
        ASSERT_EQ(shown.size(), 1u) << label;
        EXPECT_EQ(shown[0].Kind, testCase.kind) << label;
        EXPECT_EQ(shown[0].Title, testCase.title) << label;
        EXPECT_EQ(shown[0].Text, testCase.text) << label;
        EXPECT_EQ(action->NextUpdateIsMajor(), testCase.major) << label;
        const auto written = fEventLog.Written();
        // Must stop the test on a mismatch: otherwise back() below could read the entry of an
        // earlier case, or an empty list.
        ASSERT_EQ(written.size(), logged + (testCase.logged ? 1 : 0)) << label;
        if (testCase.logged) {
            // The reply is quoted in the entry, so a row marked as logged needs a reply that is
            // not null.
            EXPECT_EQ(written.back().Text,
                      L"Error while performing \"Check for Update\":\r\n" + unable + L"\r\n" + FromUtf8(testCase.reply))
                << label;
        }
    }
}

TEST_F(CheckForUpdateTest, TheDialogsOfferTheDownloadAndRememberTheCheckBox)
{
    fServer.SetReply(200, "2.1");
    auto action = UserAction();
    // The answer 100 makes the dialog open the download page and return true; 104, further down,
    // opens nothing and returns false.
    fDialogs.TaskAnswer = 100;
    // The box says "check regularly", so the stored flag is its opposite: an unchecked box sets
    // AutoCheckDeactivatedByUser and writes "1".
    fDialogs.CheckBoxAnswer = false;
    EXPECT_TRUE(TCheckForUpdateAction::ShowUpdateAvailableDialog(*action, L"2.1"));
    EXPECT_EQ(fOpened, L"https://www.brisklocate.example/download?product=42&language=EN");
    const auto shown = fDialogs.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].CustomButtons, (std::vector<std::wstring>{L"&Go to Download Site", L"C&ancel"}));
    EXPECT_EQ(shown[0].CheckBox, L"&Check for updates regularly");
    EXPECT_TRUE(action->AutoCheckDeactivatedByUser());
    wchar_t stored[4] = {};
    DWORD size = sizeof stored;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), L"AutoCheckDeactivatedByUser", RRF_RT_REG_SZ,
                           nullptr, stored, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(stored, L"1");

    // Without the automatic check the dialogs have no check box, and the answer is not kept.
    fDialogs.Clear();
    fOpened.clear();
    fDialogs.TaskAnswer = 104;
    // The opposite of the answer before. Had it been taken over, the flag would be cleared, so the
    // last expectation would fail.
    fDialogs.CheckBoxAnswer = true;
    action->SetAutomaticCheck(false);
    EXPECT_FALSE(TCheckForUpdateAction::ShowUpdateAvailableDialog(*action, L"2.1"));
    TCheckForUpdateAction::ShowUpToDateDialog(*action);
    EXPECT_EQ(fOpened, L"");
    ASSERT_EQ(fDialogs.Shown().size(), 2u);
    EXPECT_EQ(fDialogs.Shown()[0].CheckBox, L"");
    EXPECT_EQ(fDialogs.Shown()[1].CheckBox, L"");
    EXPECT_TRUE(action->AutoCheckDeactivatedByUser());
}

// Three actions follow one another on the same stored time: one with nothing stored, one exactly
// 14 days later and one a minute after that. Only the third may reach the server.
TEST_F(CheckForUpdateTest, TheAutomaticCheckComesOnlyAfterTheInterval)
{
    TFakeClock clock;
    fServer.SetReply(200, "2.1");
    // Never checked: the interval starts now, and that is remembered.
    {
        TCheckForUpdateAction action;
        EXPECT_TRUE(PumpUntil([&] { return !action.AutoCheckRunning(); }));
        ASSERT_TRUE(StoredLastCheck());
        // The tolerance is in days: 1e-6 of a day is about 0.09 seconds.
        EXPECT_NEAR(*StoredLastCheck(), ClockNow(), 1e-6);
    }
    const TDateTime start = *StoredLastCheck();
    // Exactly 14 days is not yet enough; the interval has to be exceeded.
    clock.Advance(14 * 86400000ull);
    {
        TCheckForUpdateAction action;
        EXPECT_TRUE(PumpUntil([&] { return !action.AutoCheckRunning(); }));
    }
    EXPECT_EQ(fServer.Requests().size(), 0u);
    // Compared exactly, because a check that is not due must leave the stored time untouched.
    // Rewriting it at every start would put the check off for ever.
    EXPECT_EQ(*StoredLastCheck(), start);

    // One more minute passes the limit. The new time stored is start + 14 + 60/86400, about start
    // + 14.0007.
    clock.Advance(60000);
    TCheckForUpdateAction action;
    EXPECT_TRUE(PumpUntil([&] { return !action.AutoCheckRunning(); }));
    EXPECT_EQ(fServer.Requests().size(), 1u);
    EXPECT_NEAR(*StoredLastCheck(), start + 14 * cDay + 60.0 / 86400, 1e-6);
    // Only the newer version reaches the user.
    const auto shown = fDialogs.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, L"Update Available");
}

TEST_F(CheckForUpdateTest, NoAutomaticCheckWithoutAProductNumberOrWhileTheUserSaysNo)
{
    // Makes the check overdue, so that the missing requests below cannot be put down to the
    // interval.
    StoreLastCheck(1.0);
    // Read from the version information: this test program's names no number, which counts as none.
    SetProductNumber(-1);
    EXPECT_EQ(GetProductNumber(), 0);
    {
        TCheckForUpdateAction action;
        // Without a product number the check is not even started, so there is nothing to wait for.
        EXPECT_FALSE(action.AutoCheckRunning());
    }
    SetProductNumber(cProductNumber);
    {
        TCheckForUpdateAction action;
        // The check has been under way since the constructor, so the refusal has to be noticed by
        // a running check before it asks the server.
        action.SetAutoCheckDeactivatedByUser(true);
        EXPECT_TRUE(PumpUntil([&] { return !action.AutoCheckRunning(); }));
    }
    fMainFormReady = false;
    {
        TCheckForUpdateAction action;
        // Far longer than the start and check delays of 20 ms, yet well within the 3000 ms allowed
        // for the main form: the check must still be waiting.
        PumpFor(300ms);
        EXPECT_TRUE(action.AutoCheckRunning());
    }
    EXPECT_EQ(fServer.Requests().size(), 0u);
    EXPECT_TRUE(fDialogs.Shown().empty());
}

TEST_F(CheckForUpdateTest, AStalledCheckLetsTheActionGoWithinThreeSeconds)
{
    StoreLastCheck(1.0);
    fServer.SetBehaviour(TLoopbackHttpServer::TBehaviour::bStall);
    auto action = std::make_unique<TCheckForUpdateAction>();
    // The request has to be at the server before the action is destroyed, or the destructor would
    // not meet a check stuck in its connection.
    ASSERT_TRUE(PumpUntil([&] { return !fServer.Requests().empty(); }));
    const auto before = std::chrono::steady_clock::now();
    action.reset();
    const auto took = std::chrono::steady_clock::now() - before;
    // The destructor gives the stuck check about three seconds and then leaves it behind. The
    // upper limit allows half a second for a slow machine; the lower one shows that the check
    // really was given its time.
    EXPECT_LT(took, 3500ms);
    EXPECT_GE(took, 2900ms);
    // The abandoned request ends with the server and shows nothing.
    fServer.SetReply(200, "9.9");
    // Version 9.9 would be offered as an update if the late answer still counted, so the time
    // spent here gives a dialog the chance to appear.
    PumpFor(300ms);
    EXPECT_TRUE(fDialogs.Shown().empty());
}

TEST_F(CheckForUpdateTest, AnAbandonedCheckLeavesTheEventLogAlone)
{
    // Abandoned work touches only its own state: the program may be past the end of its event log by then.
    StoreLastCheck(1.0);
    fServer.SetBehaviour(TLoopbackHttpServer::TBehaviour::bStall);
    auto action = std::make_unique<TCheckForUpdateAction>();
    ASSERT_TRUE(PumpUntil([&] { return !fServer.Requests().empty(); }));
    action.reset();
    // A reply that is no version makes a live check write to the event log, as the HTML page does
    // above. Here that entry must not come.
    fServer.SetReply(200, "no number");
    PumpFor(500ms);
    EXPECT_TRUE(fEventLog.Written().empty());
    EXPECT_TRUE(fDialogs.Shown().empty());
}

} // namespace zub
