/*
 * Opens real dialogs through TDialog and checks the answers, check states, captions and log
 * entries that come back. A dialog call blocks until it is answered, so a test first sets up a
 * TDialogDriver whose callback receives the dialog's window and clicks or presses keys in it while
 * the call waits. The fixture puts its own environment under the dialog service, so a test can
 * turn windows off through fNoGui and read the web addresses that would have been opened.
 * Questions asked on a worker thread need the test to pump messages meanwhile, because they are
 * shown on the main thread.
 */
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Picture.h"
#include "settings/CommonGlobalOptions.h"
#include "support/FakeEventLog.h"
#include "support/PumpUntil.h"
#include "support/Screenshots.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/DialogEnvironment.h"
#include "ui/dialogs/DialogService.h"

#include <thread>

namespace zub {

using test::TDialogDriver;

namespace {

using enum TZubDialogButton;
using enum TZubDialogResult;

/// The dialog's picture once the system has finished drawing it: its buttons come after the window shows.
void Picture(HWND pDialog, const wchar_t* pStem)
{
    // The wait runs inside the driver's callback, before the callback answers, so the dialog is
    // still open and unanswered when the picture is taken.
    Sleep(300);
    SaveWindowPicture(pDialog, ScreenshotPathAtSystemDpi(pStem));
}

// Gives each test an installed dialog service over an injected environment, and puts the shared
// title, command line and system flags back afterwards.
class TaskDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The application object is shared by the tests, so its title is kept before it is
        // overwritten and is put back in TearDown.
        fTitle = Application().Title();
        Application().SetTitle(L"Brisklocate");
        Application().SetShowMainForm(true);
        // A command line without switches, so that a -nogui given to the test program itself has
        // no say here.
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
        // The call returns the environment that was in force, which is kept for TearDown. NoGui
        // reads fNoGui each time it is asked, so a test may change the field after SetUp has run.
        fEnvironment = SetDialogEnvironment({.NoGui = [this] { return fNoGui; },
                                             .OpenAddress =
                                                 [this](const std::wstring& pAddress) {
                                                     // The address is recorded instead of being opened in
                                                     // a browser, and true reports to the service that
                                                     // opening worked.
                                                     fOpened.push_back(pAddress);
                                                     return true;
                                                 }});
        TDialogService::Install();
    }
    void TearDown() override
    {
        TDialogService::Uninstall();
        // The injected functions hold a pointer to this fixture, so they have to be replaced
        // before the fixture is destroyed.
        SetDialogEnvironment(std::move(fEnvironment));
        SetOptionsCommandLine(std::nullopt);
        // Done after every test, so a test that turned the flags off can't pass the emulated
        // dialog on to the next one, even when it ends early.
        SetOsFlagsForTests(true, true, true);
        Application().SetTitle(fTitle);
    }

    static bool IsCommandLink(const TDialogDriver::TChild& pChild)
    {
        // The button type is a number in the low bits and not a set of flags, so it is masked out
        // and compared as a whole. A command link that is the default button has a type of its own
        // (0x0F instead of 0x0E), and both must count.
        const LONG type = pChild.Style & BS_TYPEMASK;
        return pChild.ClassName == L"Button" && (type == BS_COMMANDLINK || type == BS_DEFCOMMANDLINK);
    }

    bool fNoGui = false;
    // Addresses handed to OpenAddress, in the order of the calls.
    std::vector<std::wstring> fOpened;
    // The environment that was in force before SetUp.
    TDialogEnvironment fEnvironment;
    std::wstring fTitle;
};

} // namespace

// The record form of the call: the answer is the return value, while the state of the check box
// comes back in the record itself.
TEST_F(TaskDialogsTest, CommandLinksAndTheCheckBoxAreReadBackAndEnterGivesTheRequestedDefault)
{
    TTaskDialogProperties properties = TTaskDialogProperties::Create(L"Replace the file?");
    properties.MessageText = L"list.csv exists.";
    properties.DialogCaption = L"Export";
    properties.IconType = TZubDialogIcon::diInformation;
    properties.CommonButtons = {dbCancel};
    // The last argument is the id that the dialog returns for this button. The description is what
    // turns the button into a command link.
    properties.CustomButtons()->Add(L"&Replace", L"The old list goes.", 100);
    properties.CustomButtons()->Add(L"&Keep both", L"The new list gets another name.", 101);
    properties.CheckBoxMessage = L"&Always";
    // The second link is made the default, so that Enter giving 101 can't be confused with Enter
    // simply taking the first link, which would give 100.
    properties.DefaultButton = 101;
    int links = 0;
    const TDialogDriver driver([&](HWND pDialog) {
        // The child windows exist while the dialog is open, so they are counted here and compared
        // after the call has returned.
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
            links += IsCommandLink(child) ? 1 : 0;
        Picture(pDialog, L"task-dialog");
        // TRUE ticks the box, and FALSE leaves the keyboard focus where it was, so that the Enter
        // that follows still reaches the default button and not the check box.
        SendMessageW(pDialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
        TDialogDriver::PressEnter(pDialog);
    });
    EXPECT_EQ(TDialog::ShowTaskDialog(properties), 101);
    EXPECT_TRUE(driver.Found());
    EXPECT_EQ(links, 2) << "described custom buttons are command links";
    EXPECT_TRUE(properties.CheckState);
}

TEST_F(TaskDialogsTest, EnterAnswersTheDefaultCommonButton)
{
    const struct {
        TZubDialogButtons buttons;
        // The first two cases have the same buttons and differ in the default, so an answer fixed
        // by the button set alone would fail one of them.
        TZubDialogResult defaultButton;
    } cases[] = {{{dbYes, dbNo}, drNo}, {{dbYes, dbNo}, drYes}, {{dbOk, dbCancel, dbRetry}, drRetry}};
    for (const auto& [buttons, defaultButton] : cases) {
        bool checked = false;
        const TDialogDriver driver([](HWND pDialog) { TDialogDriver::PressEnter(pDialog); });
        EXPECT_EQ(TDialog::ShowTaskDialog(L"Delete 3 files?", L"Delete", L"Brisklocate", TZubDialogIcon::diWarning,
                                          buttons, defaultButton, {}, checked),
                  defaultButton)
            << buttons.ToString();
        // The message dialog keeps to the same default.
        const TDialogDriver second([&, first = &buttons == &cases[0].buttons](HWND pDialog) {
            // The loop binds its names by reference, so comparing addresses tells whether this is
            // the first case. One picture is enough, and a copy of the element would never compare
            // equal.
            if (first)
                Picture(pDialog, L"message-dialog");
            TDialogDriver::PressEnter(pDialog);
        });
        // Show takes the heading first and the text second, the other way round from
        // ShowTaskDialog above.
        EXPECT_EQ(TDialog::Show(L"Delete", L"Delete 3 files?", TZubDialogType::dtConfirmation, buttons, defaultButton),
                  defaultButton);
    }
}

TEST_F(TaskDialogsTest, AWorkersQuestionRunsOnTheMainThreadAndGetsTheAnswerOrTheException)
{
    // Atomic because the worker sets it while the main thread polls it. The plain answer variable
    // needs no such care: it is written before the flag and read after the join.
    std::atomic<bool> done = false;
    TZubDialogResult answer = drNone;
    DWORD shownOn = 0;
    const TDialogDriver driver([&](HWND pDialog) {
        shownOn = GetWindowThreadProcessId(pDialog, nullptr);
        // The default is drYes, so an answer of drNo can only come from this click.
        SendMessageW(pDialog, TDM_CLICK_BUTTON, IDNO, 0);
    });
    std::thread worker([&] {
        answer = TDialog::Show(L"Stop the search?", TZubDialogType::dtConfirmation, {dbYes, dbNo}, drYes);
        done = true;
    });
    // The dialog is shown on this thread, so it must go on handling messages while the worker
    // waits. Joining at once would leave both threads waiting for each other.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer, drNo);
    EXPECT_EQ(shownOn, TMainThread::Id());

    std::wstring error;
    // Without the reset, the second wait would end at once on the first worker's result.
    done = false;
    std::thread failing([&] {
        try {
            // The value 7 is no known dialog type. The exception has to arrive in the worker that
            // asked, where it can be caught.
            TDialog::Show(L"?", static_cast<TZubDialogType>(7), {dbOk}, drOk);
        } catch (const EUnknownEnumException& pError) {
            error = pError.Message();
        }
        // Set after the catch, so the wait ends whether or not the call threw.
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    failing.join();
    EXPECT_EQ(error, L"TZubDialogType not known");
}

TEST_F(TaskDialogsTest, WithoutAWindowEachFamilyLogsOneEntryAndAnswersItsDefault)
{
    // Takes effect at once, because the environment installed in SetUp reads this field on each
    // query.
    fNoGui = true;
    TFakeEventLog log;
    bool checked = false;
    TTaskDialogProperties record = TTaskDialogProperties::Create(L"Title");
    record.MessageText = L"Text";
    record.IconType = TZubDialogIcon::diError;
    record.DefaultButton = mrCancel;
    const struct {
        // The dialog functions return different types, so each call is wrapped to give an int and
        // all of them fit into one table.
        std::function<int()> call;
        int answer;
        const wchar_t* text;
        WORD type;
    } cases[] = {
        {[] {
             // A confirmation is logged as an error entry, although the question icon further down
             // gives an information entry. Heading and text are joined by one line break here.
             return int(TDialog::Show(L"Up", L"Low", TZubDialogType::dtConfirmation, {dbYes, dbNo}, drNo));
         },
         int(drNo), L"Up\r\nLow", EVENTLOG_ERROR_TYPE},
        {[] { return int(TDialog::Show(L"Low", TZubDialogType::dtWarning, {dbOk}, drOk)); }, int(drOk), L"Low",
         EVENTLOG_WARNING_TYPE},
        {[] {
             // This form takes the text before the title, yet the entry has the title first.
             return int(TDialog::ShowDoNotAskAgainDialog(L"Text", L"Title", TZubDialogIcon::diQuestion, {dbYes, dbNo},
                                                         drYes, L"key"));
         },
         int(drYes), L"Title\r\nText", EVENTLOG_INFORMATION_TYPE},
        {[&] { return TDialog::ShowTaskDialog(record); }, mrCancel, L"Title\r\n\r\nText", EVENTLOG_ERROR_TYPE},
        {[&] {
             // No heading is given, so the entry consists of the text alone, and the default id 1
             // comes back as the answer.
             return TDialog::ShowCheckBoxDialog(L"Text", TZubDialogIcon::diWarning, {dbOk}, 1, L"Box", checked, nullptr,
                                                true);
         },
         1, L"Text", EVENTLOG_WARNING_TYPE},
    };
    for (const auto& [call, answer, text, type] : cases) {
        // The log keeps growing over the cases, so each case is measured against the count before
        // its call.
        const size_t before = log.Written().size();
        EXPECT_EQ(call(), answer) << text;
        // Stops the test here when nothing was written, because back() on an empty list is
        // undefined.
        ASSERT_EQ(log.Written().size(), before + 1) << text;
        EXPECT_EQ(log.Written().back().Text, text);
        EXPECT_EQ(log.Written().back().Type, type) << text;
    }
    EXPECT_EQ(TDialogDriver::FindDialog(), nullptr);
}

TEST_F(TaskDialogsTest, TheOptionsFlagAndAHiddenMainWindowKeepQuestionsQuiet)
{
    // The default environment: the options' flag counts, also when set in code after the start.
    const TDialogEnvironment injected = SetDialogEnvironment({});
    // There are no options yet and the command line has no switch, so neither source asks for
    // silence.
    EXPECT_FALSE(DialogEnvironment().NoGui());
    {
        // The options live in this block alone. Once they are gone, the command line decides
        // again.
        auto options = CreateGlobalOptions<TZubGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                              L"Settings.xml", 0, false);
        options->SetNOGUI(true);
        EXPECT_TRUE(DialogEnvironment().NoGui());
        options->SetNOGUI(false);
        EXPECT_FALSE(DialogEnvironment().NoGui());
    }
    SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe", L"-nogui"});
    EXPECT_TRUE(DialogEnvironment().NoGui()) << "without options, the switch";
    SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
    // The injected environment comes back with fNoGui still false, so the silence checked below
    // must come from the hidden window.
    SetDialogEnvironment(injected);

    // Without NOGUI, a main window that exists but is hidden (in the tray) gets no question either.
    Application().SetShowMainForm(true);
    TForm mainForm;
    // Creates the window without showing it, which is the state under test: the main window has a
    // handle but isn't visible.
    mainForm.HandleNeeded();
    TForm* previous = Application().MainForm();
    Application().SetMainForm(&mainForm);
    TFakeEventLog log;
    EXPECT_EQ(TDialog::Show(L"Delete", L"Delete 3 files?", TZubDialogType::dtConfirmation, {dbYes, dbNo}, drNo), drNo);
    // Put back before the assertion that may leave the test, because mainForm is a local object
    // and the application must not keep a pointer to it.
    Application().SetMainForm(previous);
    ASSERT_EQ(log.Written().size(), 1u);
    EXPECT_EQ(log.Written().back().Text, L"Delete\r\nDelete 3 files?");
    EXPECT_EQ(log.Written().back().Type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(TDialogDriver::FindDialog(), nullptr);
}

TEST_F(TaskDialogsTest, TheHelpButtonSearchesForTheEncodedAnonymisedMessage)
{
    const TDialogDriver driver([](HWND pDialog) {
        Picture(pDialog, L"error-dialog");
        // The button with id 100 is the help button here. It opens the address and ends the dialog
        // with drHelp.
        SendMessageW(pDialog, TDM_CLICK_BUTTON, 100, 0);
    });
    // The quoted path holds characters with a meaning in an address (&, #, %), followed by a line
    // break and letters outside ASCII.
    const std::wstring message = L"Cannot open \"C:\\Data\\a&b #1 100%.txt\":\r\nAccess denied. Größe";
    EXPECT_EQ(TDialog::ShowError(L"Export", message, TZubDialogType::dtWarning, {dbClose}, drClose), drHelp);
    ASSERT_EQ(fOpened.size(), 1u);
    const std::wstring& address = fOpened.front();
    EXPECT_TRUE(address.starts_with(L"https://")) << testing::PrintToString(address);
    const std::wstring query = address.substr(address.find(L"/help/search?product="));
    // The quoted path has become <var>, encoded as %3Cvar%3E, so none of its characters reach the
    // address. The line break turns into one %20, and the letters are encoded as UTF-8 bytes: ö as
    // %C3%B6 and ß as %C3%9F.
    EXPECT_NE(query.find(L"&text=Cannot%20open%20%3Cvar%3E%3A%20Access%20denied.%20Gr%C3%B6%C3%9Fe"),
              std::wstring::npos)
        << testing::PrintToString(query);
    // Quotes alone don't get a text replaced: "a_b" becomes <var> while "plain" stays. A lone line
    // feed becomes a space too.
    EXPECT_EQ(TDialogService::AnonymizeErrorText(L"Key \"a_b\" and \"plain\"\nend"), L"Key <var> and \"plain\" end");

    // An error without a title of its own carries the program's title, not the executable's name.
    const std::wstring title = Application().Title();
    Application().SetTitle(L"Brisklocate");
    std::wstring caption;
    {
        const TDialogDriver closing([&caption](HWND pDialog) {
            wchar_t text[64] = {};
            GetWindowTextW(pDialog, text, 64);
            caption = text;
            SendMessageW(pDialog, TDM_CLICK_BUTTON, IDCLOSE, 0);
        });
        // This form takes an error code and no title, so the caption read in the callback shows
        // what is filled in for it.
        EXPECT_EQ(TDialog::ShowError(ERROR_ACCESS_DENIED, L"N:\\x"), drClose);
    }
    Application().SetTitle(title);
    EXPECT_EQ(caption, L"Brisklocate");
}

TEST_F(TaskDialogsTest, ARememberedAnswerSurvivesARestartThroughTheSettingsFile)
{
    TScratchFolder folder;
    SetOptionsFolders(folder.Path(), folder.Path() + L"\\user");
    // A folder of a killed earlier run may come back under a reused process id: start without its settings.
    DeleteFileW(folder.File(L"Settings.xml").c_str());
    DeleteFileW((folder.Path() + L"\\user\\Settings.xml").c_str());
    // Both runs ask with the same key and the same default, so a different outcome can only come
    // from the remembered answer.
    const auto ask = [] {
        return TDialog::ShowDoNotAskAgainDialog(L"Delete to the recycle bin?", L"Delete", TZubDialogIcon::diQuestion,
                                                {dbYes, dbNo, dbCancel}, drNo, L"DeleteQuestion");
    };
    {
        auto options = CreateGlobalOptions<TZUBCommonGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                                    L"Settings.xml", 0, true);
        const TDialogDriver cancelled([](HWND pDialog) {
            SendMessageW(pDialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
            SendMessageW(pDialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
        });
        // The caller still gets drCancel. What is stored under the key is the default, drNo, so a
        // later question would not be cancelled unseen.
        EXPECT_EQ(ask(), drCancel);
        EXPECT_EQ(options->DoNotAskAgainList().TryGetValue(L"DeleteQuestion"), int32_t(drNo))
            << "a ticked Cancel is remembered as the default answer";
        // Otherwise the next question would be answered from the list and the second driver would
        // find no window.
        options->DoNotAskAgainList().Clear();
        const TDialogDriver yes([](HWND pDialog) {
            SendMessageW(pDialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
            SendMessageW(pDialog, TDM_CLICK_BUTTON, IDYES, 0);
        });
        EXPECT_EQ(ask(), drYes);
        // Written before this options object goes out of scope, so that the next one finds the
        // answer in the file.
        options->WriteOptions();
    }
    // A new options object stands in for the restarted program: it has to get the answer from
    // Settings.xml.
    auto options = CreateGlobalOptions<TZUBCommonGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                                L"Settings.xml", 0, true);
    EXPECT_EQ(ask(), drYes);
    EXPECT_EQ(TDialogDriver::FindDialog(), nullptr) << "answered without a window";
    EXPECT_FALSE(options->DoNotAskAgainList().ContainsKey(L"deletequestion")) << "keys keep their case";
    // The scratch folder belongs to this test, so the options must not go on pointing to it.
    SetOptionsFolders({}, {});
}

TEST_F(TaskDialogsTest, OlderSystemsShowTheEmulatedDialogWithNumberedCustomButtons)
{
    // With the flags off, the dialog is drawn by the emulation. The driver sends it the same task
    // dialog messages, so the emulation must understand them.
    SetOsFlagsForTests(false, false, false);
    // Captions come without ids here. They are numbered from 100 in list order, so &First is 100
    // and &Second is 101.
    const IList<std::wstring> captions = TListIntf<std::wstring>::Create();
    captions->AddRange({L"&First", L"&Second"});
    bool checked = false;
    std::vector<std::wstring> texts;
    const TDialogDriver driver([&](HWND pDialog) {
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
            texts.push_back(child.Text);
        Picture(pDialog, L"emulated-dialog");
        SendMessageW(pDialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
        // The default is 100, so an answer of 101 proves that the click was taken.
        SendMessageW(pDialog, TDM_CLICK_BUTTON, 101, 0);
    });
    EXPECT_EQ(TDialog::ShowTaskDialog(L"Body", L"Heading", L"Caption", TZubDialogIcon::diError, {dbOk},
                                      std::make_shared<TZubDialogCustomButtons>(captions, nullptr), 100, L"&Box",
                                      checked),
              101);
    EXPECT_TRUE(checked);
    EXPECT_NE(std::ranges::find(texts, L"Body"), texts.end()) << "the list form shows the text without the title";
    EXPECT_EQ(std::ranges::find(texts, L"Heading"), texts.end());
    EXPECT_THROW(TDialog::ShowCheckBoxDialog(L"x", TZubDialogIcon::diStop, {dbOk}, drOk, L"", checked, true),
                 EUnknownEnumException);
}

TEST_F(TaskDialogsTest, ACheckBoxDialogClosedByEscapeStillWritesTheCheckStateBack)
{
    bool checked = false;
    const TDialogDriver driver([](HWND pDialog) {
        SendMessageW(pDialog, TDM_CLICK_VERIFICATION, TRUE, FALSE);
        // Posted rather than sent, so the callback returns without waiting for the dialog to
        // close. The tick before it was sent and has been handled by then.
        PostMessageW(pDialog, WM_CLOSE, 0, 0);
    });
    std::atomic<bool> done = false;
    TModalResult answer = 0;
    std::thread worker([&] {
        const IList<std::wstring> captions = TListIntf<std::wstring>::Create();
        captions->AddRange({L"&Skip", L"&Overwrite"});
        // The default is 101, the second caption, so a close that was answered with the default
        // would show up in the check below.
        answer = TDialog::ShowCheckBoxDialog(L"a.txt exists.", TZubDialogIcon::diWarning, captions, 101,
                                             L"Do this for &all", checked, true);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    // Closing gives IDCANCEL, although the dialog was asked for with two custom captions and no
    // cancel button.
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(checked) << "copied back to the worker's variable";
}

} // namespace zub
