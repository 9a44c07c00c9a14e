/*
 * Drives real save dialogs through their window messages and checks the file name, type and check
 * box states that come back. A test fills a TZubSaveDialogProperties, creates a TDialogDriver
 * whose callback plays the user, and then makes the modal call, which returns once the callback
 * has closed the dialog. Play operates the file dialog and AnswerTheQuestion the overwrite
 * question that may follow. Two tests replace the shell's part with an override that returns typed
 * names, to reach the program's own handling of extensions and existing files. The operating
 * system flags choose between the shell's dialog and the classic one, so the fixture restores them
 * after each test.
 */
#include <gtest/gtest.h>

#include "foundation/core/OsFlags.h"
#include "foundation/text/Path.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/DialogService.h"

#include <filesystem>
#include <fstream>

namespace zub {

using test::TDialogDriver;

namespace {

using enum TFileFilter;

/// The user's side of a file dialog: the type chosen in the type list, the name typed, the button pressed.
struct TUser {
    /// The entry's text in the type list; empty keeps the proposed one.
    std::wstring Type;
    // Written over whatever the box holds, even when empty. A full path works as well as a bare
    // name.
    std::wstring Name;
    // False presses Cancel, after the type and the name have been entered all the same.
    bool Confirm = true;
    /// Clicked before confirming.
    std::vector<std::wstring> Buttons;
};

// Gives one line per child window with its class, control id and text. The tests attach it to
// their assertions, so a failure on a system with a different dialog layout shows which controls
// were there.
std::wstring Dump(HWND pDialog)
{
    std::wstring text;
    for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
        text += child.ClassName + L" " + std::to_wstring(GetDlgCtrlID(child.Handle)) + L" '" + child.Text + L"'\n";
    return text;
}

/// The file name box: the edit of the dialog (or of its combo box) that is not the type list's or the address's.
HWND NameBox(HWND pDialog)
{
    // The ids form the outer loop, so their order decides which box wins, not the order of the
    // child windows.
    for (const int id : {0x47c, 0x480, 0x47e})
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog)) {
            // Hidden controls with a matching id are passed over, since text set there would never
            // reach the dialog's result.
            if (GetDlgCtrlID(child.Handle) != id || !IsWindowVisible(child.Handle))
                continue;
            if (child.ClassName == L"Edit")
                return child.Handle;
            // In a combo box the text lives in a nested edit, so that one is returned instead of
            // the combo box.
            if (HWND edit = FindWindowExW(child.Handle, nullptr, L"Edit", nullptr))
                return edit;
        }
    return nullptr;
}

// Acts in a fixed order: dump, buttons, type, name, then OK or Cancel. It returns without waiting
// for the dialog to close, so a callback can go on to answer a question that the OK brings up.
void Play(HWND pDialog, const TUser& pUser, std::wstring& pDump)
{
    // Taken before anything is touched, so it describes the dialog as it opened.
    pDump = Dump(pDialog);
    for (const std::wstring& button : pUser.Buttons) {
        TDialogDriver::ClickButtonWithText(pDialog, button);
        Sleep(200);
    }
    if (!pUser.Type.empty())
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog)) {
            // The low two bits hold the combo box kind; only a pure drop-down list can be the type
            // list, which keeps the name and address boxes out.
            if (child.ClassName != L"ComboBox" || (child.Style & 3) != CBS_DROPDOWNLIST)
                continue;
            // CB_FINDSTRING compares the beginning of an entry and ignores case, and -1 starts at
            // the top. "CSV Files" therefore also finds "CSV Files (*.csv)", whether or not the
            // masks are shown.
            const LRESULT index =
                SendMessageW(child.Handle, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(pUser.Type.c_str()));
            if (index == CB_ERR)
                continue;
            SendMessageW(child.Handle, CB_SETCURSEL, index, 0);
            // CB_SETCURSEL does not notify the parent, so the selection change is reported by
            // hand. Without it the list would show the new type while the dialog still worked with
            // the old one.
            SendMessageW(GetParent(child.Handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child.Handle), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(child.Handle));
            Sleep(200);
        }
    // The name comes after the type because a file dialog may rewrite the name box when the type
    // changes.
    if (HWND name = NameBox(pDialog))
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pUser.Name.c_str()));
    Sleep(100);
    // Posted, not sent: sending would block here until the dialog had dealt with the OK, including
    // any question it opens, and the callback could then never answer that question.
    PostMessageW(pDialog, WM_COMMAND, MAKEWPARAM(pUser.Confirm ? IDOK : IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(pDialog, pUser.Confirm ? IDOK : IDCANCEL)));
}

/// Answers a question about replacing a file: the program's own (a task dialog or its message form) or the system's
/// message box; pAsking is the question's window, or nullptr to wait for one that is not pExcept. Its texts, joined.
std::wstring AnswerTheQuestion(HWND pAsking, bool pYes, HWND pExcept = nullptr)
{
    // Polls up to 200 times with 50 ms between, about ten seconds, and is skipped when the caller
    // already has the window. pExcept matters because the file dialog itself can have the class
    // #32770 and would otherwise be taken for the question.
    for (int i = 0; i < 200 && !pAsking; ++i) {
        Sleep(50);
        pAsking = TDialogDriver::FindDialog(L"#32770", pExcept);
        if (!pAsking)
            pAsking = TDialogDriver::FindDialog(L"TZubForm");
    }
    std::wstring question;
    // An empty text means that no question appeared in time; the tests rely on this to tell the
    // two outcomes apart.
    if (!pAsking)
        return question;
    for (const TDialogDriver::TChild& child : TDialogDriver::Children(pAsking))
        question += child.Text + L"|";
    // The shell's message box has buttons of its own; a task dialog is told by message.
    if (TDialogDriver::ClickButtonWithText(pAsking, pYes ? L"&Yes" : L"&No"))
        return question;
    // Tried when no button carries the expected caption, as with captions in another language. A
    // task dialog has no such child control and gets TDM_CLICK_BUTTON instead. Both are posted so
    // that the question can close without holding up this thread.
    if (HWND button = GetDlgItem(pAsking, pYes ? IDYES : IDNO))
        PostMessageW(button, BM_CLICK, 0, 0);
    else
        PostMessageW(pAsking, TDM_CLICK_BUTTON, pYes ? IDYES : IDNO, 0);
    return question;
}

/// The shell's dialog as a system answers that returns the name as typed: the program's own look at the final name
/// is all that stands between the chosen type's extension and an existing file.
struct TTypedNameSaveDialog : TZUBCheckBoxSaveDialog {
    using TZUBCheckBoxSaveDialog::TZUBCheckBoxSaveDialog;
    // Opens no window and reports success with the name untouched, so an extension or a question
    // seen in the test can only come from the code around this call.
    bool ExecuteShellDialog() override
    {
        SetFiles({Typed});
        SetFileName(Typed);
        SetFileTypeIndex(ChosenEntry);
        return true;
    }
    // Holds a full path, set by the test before Execute.
    std::wstring Typed;
    /// 1-based, as the shell reports it.
    int ChosenEntry = 1;
};

// Installs the dialog service around each test. GoogleTest builds a new fixture object per test,
// so the folder and the dump are not shared between tests.
class FileDialogsTest : public testing::Test {
protected:
    void SetUp() override { TDialogService::Install(); }
    void TearDown() override
    {
        TDialogService::Uninstall();
        // Some tests switch the flags to false to get the classic dialog. Left that way, the tests
        // after them would run against the wrong dialog.
        SetOsFlagsForTests(true, true, true);
    }

    // Returns a new value on each call: Text proposed out of Text and CSV, and no file name. Tests
    // change their copy and can call this again to get the untouched state for comparison.
    TZubSaveDialogProperties Properties() const
    {
        TZubSaveDialogProperties properties = TZubSaveDialogProperties::Create(L"Export the list");
        properties.FileFilters = {ffText, ffCsv};
        properties.FileFilterSelected = ffText;
        properties.FileName = L"";
        properties.CheckBoxCaption1 = L"&Open file after saving";
        properties.DefaultFolder = fFolder.Path();
        return properties;
    }

    // Serves as the dialog's starting folder, so a bare name typed by a test ends up here.
    TScratchFolder fFolder;
    // Passed to Play by the callbacks and streamed into the assertions of the tests.
    std::wstring fDump;
};

} // namespace

TEST_F(FileDialogsTest, TheSaveDialogKeepsTypeAndExtensionInStepWithItsBoxAndButton)
{
    TZubSaveDialogProperties properties = Properties();
    int actionRuns = 0;
    TAction action;
    action.SetCaption(L"&Preview");
    action.SetOnExecute([&](TBasicAction&) { ++actionRuns; });
    // Has to exist before the call below, which does not return while the dialog is open.
    const TDialogDriver driver([&](HWND pDialog) {
        SaveWindowPicture(pDialog, ScreenshotPathAtSystemDpi(L"save-dialog"));
        // Text was proposed and CSV is chosen, so the plain name "list" has to come back as
        // list.csv. The two buttons are the check box and the one made from the action.
        Play(pDialog, {L"CSV Files", L"list", true, {L"&Open file after saving", L"&Preview"}}, fDump);
    });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, &action)) << fDump;
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.csv")) << fDump;
    EXPECT_EQ(properties.FileFilterSelected, ffCsv);
    EXPECT_TRUE(properties.CheckState1);
    EXPECT_EQ(actionRuns, 1);
}

TEST_F(FileDialogsTest, ANameWithAnotherExtensionGetsTheChosenTypesAndCancelChangesNothing)
{
    TZubSaveDialogProperties properties = Properties();
    const TDialogDriver driver([&](HWND pDialog) { Play(pDialog, {L"CSV Files", L"list.txt"}, fDump); });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    // The chosen type's extension is appended, not exchanged: list.txt with CSV becomes
    // list.txt.csv.
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.txt.csv"));

    const TZubSaveDialogProperties before = Properties();
    TZubSaveDialogProperties cancelled = before;
    // Picks another type and types another name before cancelling, so a value written back in
    // spite of the cancel would show up below.
    const TDialogDriver cancel([&](HWND pDialog) { Play(pDialog, {L"CSV Files", L"other", false}, fDump); });
    EXPECT_FALSE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, cancelled, nullptr));
    EXPECT_EQ(cancelled.FileName, before.FileName);
    EXPECT_EQ(cancelled.FileFilterSelected, before.FileFilterSelected);
}

TEST_F(FileDialogsTest, TheFinalNameIsConfirmedBeforeAFileIsReplaced)
{
    // The shell's dialog asks itself; the classic one runs without its question, which is asked afterwards (as
    // older systems ask: in the program's own message form).
    std::ofstream(std::filesystem::path(fFolder.File(L"list.csv"))).put('x');
    // Runs once with the shell's dialog and once with the classic one; the flags are simply the
    // opposite of classic.
    for (const bool classic : {false, true}) {
        SetOsFlagsForTests(!classic, !classic, !classic);
        TZubSaveDialogProperties properties = Properties();
        properties.FileFilterSelected = ffCsv;
        // This option is what requests the question; the next test clears it and expects none.
        properties.Options = FOS_OVERWRITEPROMPT;
        std::wstring question;
        bool askedInOurForm = false;
        const TDialogDriver driver([&](HWND pDialog) {
            Play(pDialog, {std::wstring(), L"list"}, fDump);
            // Only finds out which kind of window asks. The system's message box ends the loop
            // with the flag still false, the program's form sets it; the question stays open for
            // the call after the loop.
            for (int i = 0; i < 200 && !askedInOurForm; ++i) {
                Sleep(50);
                if (TDialogDriver::FindDialog(L"#32770", pDialog))
                    break;
                askedInOurForm = TDialogDriver::FindDialog(L"TZubForm") != nullptr;
            }
            // Passes nullptr so that the still open question is found again, now to be read and
            // answered with No.
            question = AnswerTheQuestion(nullptr, false, pDialog);
            // A save dialog still open after its own question is cancelled.
            Sleep(500);
            if (IsWindowVisible(pDialog))
                PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
        });
        // No, followed by the cancel where the dialog is still open, has to count as not chosen.
        EXPECT_FALSE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
        EXPECT_FALSE(question.empty()) << classic;
        EXPECT_EQ(askedInOurForm, classic) << testing::PrintToString(question);
        EXPECT_EQ(properties.FileName, Properties().FileName);
    }
}

TEST_F(FileDialogsTest, ACallerThatAsksItsOwnQuestionGetsNoneFromTheShell)
{
    std::ofstream(std::filesystem::path(fFolder.File(L"list.csv"))).put('x');
    TZubSaveDialogProperties properties = Properties();
    properties.FileFilterSelected = ffCsv;
    properties.Options = 0;
    bool asked = false;
    const TDialogDriver driver([&](HWND pDialog) {
        Play(pDialog, {std::wstring(), L"list"}, fDump);
        // Watches for a second and a half for a question that should not come, and stops early
        // once the dialog has closed.
        for (int i = 0; i < 30 && !asked && IsWindow(pDialog); ++i) {
            Sleep(50);
            if (HWND asking = TDialogDriver::FindDialog(L"#32770", pDialog)) {
                asked = true;
                // Answers even though this already means failure, because an open question would
                // keep the modal call from returning.
                AnswerTheQuestion(asking, false);
            }
        }
        // Closes a dialog that did not accept the name, so the test fails at the assertion instead
        // of hanging.
        if (IsWindowVisible(pDialog))
            PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The existing list.csv is accepted without a word: with the option cleared, asking is left to
    // the caller.
    EXPECT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    EXPECT_FALSE(asked);
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.csv"));
}

TEST_F(FileDialogsTest, ANameTheTypesExtensionMakesIntoAnExistingFileIsConfirmedByTheProgram)
{
    // "list.txt" typed with CSV chosen becomes "list.txt.csv", which exists; the shell only saw "list.txt".
    std::ofstream(std::filesystem::path(fFolder.File(L"list.txt.csv"))).put('x');
    // A question is due only when the option is set, the extension changes the typed name, and the
    // changed name exists. The first two rows differ just in the answer, which decides whether
    // Execute succeeds.
    const struct {
        TFileDialogOptions options;
        const wchar_t* typed;
        bool replace, asked, chosen;
    } cases[] = {
        {FOS_OVERWRITEPROMPT, L"list.txt", false, true, false},
        {FOS_OVERWRITEPROMPT, L"list.txt", true, true, true},
        {0, L"list.txt", false, false, true},                    // the caller did not ask for the question
        {FOS_OVERWRITEPROMPT, L"other.txt", false, false, true}, // other.txt.csv does not exist
        {FOS_OVERWRITEPROMPT, L"list.csv", false, false, true},  // the name already fits the chosen type
    };
    for (const auto& [options, typed, replace, asked, chosen] : cases) {
        TZubSaveDialogProperties properties = Properties();
        properties.Options = options;
        TTypedNameSaveDialog dialog(nullptr, properties, nullptr);
        dialog.Typed = fFolder.File(typed);
        dialog.ChosenEntry = 2; // Text, then CSV
        std::wstring question;
        // The limit is shorter than elsewhere because three of the five rows expect no window at
        // all and have to wait it out.
        const TDialogDriver driver(
            [&, replace = replace](HWND pAsking) { question = AnswerTheQuestion(pAsking, replace); }, 1500);
        EXPECT_EQ(dialog.Execute(), chosen) << typed << " " << options;
        // Checks the absence of a question as well as its presence.
        EXPECT_EQ(driver.Found(), asked) << typed << " " << options;
        if (asked) {
            EXPECT_NE(question.find(L"list.txt.csv"), std::wstring::npos) << testing::PrintToString(question);
        }
        if (!chosen)
            continue;
        // The expected name depends on what was typed: list.csv stays as it is, other.txt becomes
        // other.txt.csv.
        const std::wstring final = TPath::EnsureFileExtension(dialog.Typed, L"csv");
        EXPECT_EQ(dialog.FileName(), final);
        // FileName and Files have to agree; a caller reading the list must not get the name
        // without its extension.
        EXPECT_EQ(dialog.Files(), std::vector<std::wstring>{final});
        EXPECT_EQ(dialog.FileType(), ffCsv);
    }
}

TEST_F(FileDialogsTest, NoToTheQuestionAboutTheFinalNameLeavesTheDialogOpenForAnotherName)
{
    // "list.txt" with CSV chosen would become "list.txt.csv", which exists.
    std::ofstream(std::filesystem::path(fFolder.File(L"list.txt.csv"))).put('x');
    // With No the user types "other" and ends with other.csv; with Yes the first name,
    // list.txt.csv, stands and the dialog closes.
    for (const bool replace : {false, true}) {
        TZubSaveDialogProperties properties = Properties();
        properties.Options = FOS_OVERWRITEPROMPT;
        std::wstring question;
        bool openAfterAnswer = false;
        int laterQuestions = 0;
        const TDialogDriver driver([&](HWND pDialog) {
            Play(pDialog, {L"CSV Files", L"list.txt"}, fDump);
            question = AnswerTheQuestion(nullptr, replace, pDialog);
            Sleep(500);
            // Read after a pause, since the answer is only posted and the dialog needs time to
            // close or to come back.
            openAfterAnswer = IsWindowVisible(pDialog) != FALSE;
            if (openAfterAnswer && !replace)
                Play(pDialog, {L"CSV Files", L"other"}, fDump);
            // Looks for another second for a repeated question, in either round.
            for (int i = 0; i < 20; ++i, Sleep(50))
                if (HWND asking = TDialogDriver::FindDialog(L"#32770", pDialog); asking && asking != pDialog) {
                    ++laterQuestions;
                    // Yes lets the dialog finish, so a repeated question shows up as a count and
                    // not as a hang.
                    AnswerTheQuestion(asking, true);
                    Sleep(300);
                }
        });
        ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
        EXPECT_FALSE(question.empty()) << replace; // the system's question where its dialog adds the extension itself
        EXPECT_EQ(openAfterAnswer, !replace) << replace;
        EXPECT_EQ(laterQuestions, 0) << "asked once: " << replace;
        EXPECT_EQ(properties.FileName, fFolder.File(replace ? L"list.txt.csv" : L"other.csv"));
    }
}

TEST_F(FileDialogsTest, TheProgramsQuestionComesAtTheShellsOkAndIsAskedOnce)
{
    // A shell that returns the name as typed leaves the extension to the program, which asks at the OK: No there
    // lets the user type another name, Yes is not asked again when the dialog has closed.
    struct TUserAtTheShell : TZUBCheckBoxSaveDialog {
        using TZUBCheckBoxSaveDialog::TZUBCheckBoxSaveDialog;
        // Plays a user at the shell's OK button: each name is offered to AcceptName, and a refused
        // one leads to the next, as in a dialog that stays open.
        bool ExecuteShellDialog() override
        {
            for (const std::wstring& name : Typed) {
                SetFileTypeIndex(2); // Text, then CSV
                if (!AcceptName(name, FileTypeIndex()))
                    continue;
                // Stores the name as typed, without the type's extension. Adding it again after
                // the dialog has closed is left to Execute, which must not repeat the question
                // then.
                SetFiles({name});
                SetFileName(name);
                return true;
            }
            // Running out of names counts as a cancel.
            return false;
        }
        std::vector<std::wstring> Typed;
    };
    std::ofstream(std::filesystem::path(fFolder.File(L"list.txt.csv"))).put('x');
    // In the first row list.txt leads to the existing list.txt.csv and is declined, then other.txt
    // leads to a free name, so a single question covers two typed names. In the second row Yes
    // settles it at once.
    const struct {
        bool replace;
        std::vector<const wchar_t*> typed;
        const wchar_t* final;
    } cases[] = {{false, {L"list.txt", L"other.txt"}, L"other.txt.csv"}, {true, {L"list.txt"}, L"list.txt.csv"}};
    for (const auto& [replace, typed, final] : cases) {
        TZubSaveDialogProperties properties = Properties();
        properties.Options = FOS_OVERWRITEPROMPT;
        TUserAtTheShell dialog(nullptr, properties, nullptr);
        for (const wchar_t* name : typed)
            dialog.Typed.push_back(fFolder.File(name));
        std::vector<std::wstring> questions;
        bool chosen = false;
        {
            // The inner block ends the driver's lifetime before the collected questions are
            // examined.
            const TDialogDriver driver([&, replace = replace](HWND pAsking) {
                questions.push_back(AnswerTheQuestion(pAsking, replace));
                // Keeps watching for a second and a half after the answer, because a repeated
                // question would come only once the first had closed.
                for (int i = 0; i < 30; ++i, Sleep(50))
                    if (HWND again = TDialogDriver::FindDialog(); again && again != pAsking) {
                        questions.push_back(AnswerTheQuestion(again, replace));
                        // Remembers the newest window so that one question is not counted twice
                        // while it is closing.
                        pAsking = again;
                    }
            });
            chosen = dialog.Execute();
        }
        EXPECT_TRUE(chosen) << replace;
        ASSERT_EQ(questions.size(), 1u) << replace;
        EXPECT_NE(questions.front().find(L"list.txt.csv"), std::wstring::npos)
            << testing::PrintToString(questions.front());
        EXPECT_EQ(dialog.FileName(), fFolder.File(final));
    }
}

TEST_F(FileDialogsTest, APromptConfirmsTheNameWithItsExtensionAndAnswersNothingWhenThatIsDeclined)
{
    // "notes" is typed and only "notes.txt" exists, so a question can only be about the final name (the system's
    // does not name the file); No followed by Cancel gives ''.
    std::ofstream(std::filesystem::path(fFolder.File(L"notes.txt"))).put('x');
    std::wstring question;
    const TDialogDriver driver([&](HWND pDialog) {
        // Types a full path, as the prompt takes no folder argument that would lead to the scratch
        // folder.
        Play(pDialog, {std::wstring(), fFolder.File(L"notes")}, fDump);
        question = AnswerTheQuestion(nullptr, false, pDialog);
        Sleep(500);
        if (IsWindowVisible(pDialog))
            PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(TDialog::PromptForFileName({ffText}, ffText, L"Save", {TOpenOption::ofOverwritePrompt}, true), L"");
    // Looks for an English word, so this check depends on the language of the question's text.
    EXPECT_NE(question.find(L"replace"), std::wstring::npos) << testing::PrintToString(question) << fDump;
}

TEST_F(FileDialogsTest, AllFilesAddNoWildcardExtensionAndTheSaveClassShowsASaveDialog)
{
    TZubSaveDialogProperties properties = Properties();
    // The extension belonging to ffAllFiles is "*"; appended like any other it would give
    // "notes.*", which is not a valid file name.
    properties.FileFilters = {ffAllFiles};
    properties.FileFilterSelected = ffAllFiles;
    const TDialogDriver driver([&](HWND pDialog) { Play(pDialog, {std::wstring(), L"notes"}, fDump); });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    EXPECT_EQ(properties.FileName, fFolder.File(L"notes"));

    // A name that does not exist is accepted only by a save dialog: an open dialog would refuse it.
    const TDialogDriver again([&](HWND pDialog) {
        Play(pDialog, {std::wstring(), L"report"}, fDump);
        // Gives the dialog time to close by itself. If it refused the name it is cancelled, and
        // the comparison below then fails.
        Sleep(1500);
        if (IsWindowVisible(pDialog))
            PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
    });
    const std::wstring chosen = TZUBCheckBoxSaveDialog::ShowDialog(L"Save", {ffAllFiles}, fFolder.Path(), {});
    EXPECT_EQ(chosen, fFolder.File(L"report")) << fDump;

    // An empty string is the only sign of a cancel here, as the function returns nothing but the
    // name.
    const TDialogDriver cancel([&](HWND pDialog) { Play(pDialog, {std::wstring(), L"report", false}, fDump); });
    EXPECT_EQ(TZUBCheckBoxSaveDialog::ShowDialog(L"Save", {ffAllFiles}, fFolder.Path(), {}), L"") << fDump;
}

TEST_F(FileDialogsTest, APromptAnswersNothingWhenCancelledAndAddsOnlyARealExtension)
{
    const TDialogDriver cancel([&](HWND pDialog) { Play(pDialog, {std::wstring(), L"notes", false}, fDump); });
    EXPECT_EQ(TDialog::PromptForFileName({ffText}, ffText, L"Save", {}, true), L"");
    const std::wstring path = fFolder.File(L"notes");
    // The file does not exist and the type has no real extension, so the path has to come back
    // exactly as typed, even with the last argument true.
    const TDialogDriver confirm([&](HWND pDialog) { Play(pDialog, {std::wstring(), path, true}, fDump); });
    EXPECT_EQ(TDialog::PromptForFileName({ffAllFiles}, ffAllFiles, L"Save", {}, true), path) << fDump;
}

TEST_F(FileDialogsTest, OlderSystemsRunTheClassicDialogWithItsCheckBoxes)
{
    // With all flags off the classic dialog is used instead of the shell's newer one.
    SetOsFlagsForTests(false, false, false);
    TZubSaveDialogProperties properties = Properties();
    properties.CheckBoxCaption2 = L"&Second";
    properties.FileFilterSelected = ffCsv;
    std::vector<std::wstring> boxes;
    const TDialogDriver driver([&](HWND pDialog) {
        // Collects the visible automatic check boxes before Play clicks anything. The button kind
        // sits in the low style bits, so it is masked out and compared as a whole instead of being
        // tested bit by bit.
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
            if (child.ClassName == L"Button" && (child.Style & BS_TYPEMASK) == BS_AUTOCHECKBOX &&
                IsWindowVisible(child.Handle))
                boxes.push_back(child.Text);
        SaveWindowPicture(pDialog, ScreenshotPathAtSystemDpi(L"classic-save-dialog"));
        // Clicks only the second box, so that CheckState2 is shown to follow its own box.
        Play(pDialog, {std::wstring(), L"list", true, {L"&Second"}}, fDump);
    });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"&Open file after saving", L"&Second"})) << fDump;
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.csv"));
    EXPECT_EQ(properties.FileFilterSelected, ffCsv);
    EXPECT_TRUE(properties.CheckState2);
}

// Works on the dialog object alone and opens no window, so it needs neither the fixture nor a
// driver.
TEST(FileDialogPropertiesTest, TypesAreOfferedWithTheProposedOneFirst)
{
    // The using declaration puts the method into a public section, so the test can call it without
    // executing the dialog.
    struct TProbe : TZUBCheckBoxSaveDialog {
        using TZUBCheckBoxOpenDialog::PrepareFileTypes;
    };
    TProbe bare;
    // With nothing configured the list still gets one usable entry.
    bare.PrepareFileTypes();
    EXPECT_EQ(bare.FileTypes(), (TFileTypeItems{{L"All Files", L"*.*"}})) << "ffUndefined makes no blank entry";

    TProbe dialog;
    EXPECT_TRUE(dialog.FileFilters().Contains(ffUndefined)) << "the constructor's FileType";
    // AssignTo carries type, extension and caption over to the dialog; the type proposed for the
    // export is Bitmap.
    TZubSaveDialogProperties::GraphicExport(L"chart", true).AssignTo(dialog);
    EXPECT_EQ(dialog.FileType(), ffBmp);
    EXPECT_EQ(dialog.DefaultExtension(), L"bmp");
    EXPECT_EQ(dialog.CheckBoxCaption1(), L"O&pen file after saving");
    dialog.PrepareFileTypes();
    std::vector<std::wstring> names;
    for (const TFileTypeItem& item : dialog.FileTypes())
        names.push_back(item.DisplayName);
    // Bitmap leads the list because it is the current type, and All Files closes it.
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"Bitmap Files", L"PNG Files", L"JPEG Files", L"GIF Files", L"All Files"}));
    // The current type, Bitmap, is not among the new filters, so it falls back to ffUndefined
    // instead of pointing at a type that is no longer offered.
    dialog.SetFileFilters({ffText, ffCsv});
    EXPECT_EQ(dialog.FileType(), ffUndefined);
    // The other way round the filters give way: setting a type that is not offered adds it to
    // them.
    dialog.SetFileType(ffXml);
    EXPECT_TRUE(dialog.FileFilters().Contains(ffXml));
}

} // namespace zub
