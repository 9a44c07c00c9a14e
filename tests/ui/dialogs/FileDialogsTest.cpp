#include <gtest/gtest.h>

#include "foundation/core/OsFlags.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"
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
    std::wstring Name;
    bool Confirm = true;
    /// Clicked before confirming.
    std::vector<std::wstring> Buttons;
};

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
    for (const int id : {0x47c, 0x480, 0x47e})
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog)) {
            if (GetDlgCtrlID(child.Handle) != id || !IsWindowVisible(child.Handle))
                continue;
            if (child.ClassName == L"Edit")
                return child.Handle;
            if (HWND edit = FindWindowExW(child.Handle, nullptr, L"Edit", nullptr))
                return edit;
        }
    return nullptr;
}

void Play(HWND pDialog, const TUser& pUser, std::wstring& pDump)
{
    pDump = Dump(pDialog);
    for (const std::wstring& button : pUser.Buttons) {
        TDialogDriver::ClickButtonWithText(pDialog, button);
        Sleep(200);
    }
    if (!pUser.Type.empty())
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog)) {
            if (child.ClassName != L"ComboBox" || (child.Style & 3) != CBS_DROPDOWNLIST)
                continue;
            const LRESULT index =
                SendMessageW(child.Handle, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(pUser.Type.c_str()));
            if (index == CB_ERR)
                continue;
            SendMessageW(child.Handle, CB_SETCURSEL, index, 0);
            SendMessageW(GetParent(child.Handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child.Handle), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(child.Handle));
            Sleep(200);
        }
    if (HWND name = NameBox(pDialog))
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pUser.Name.c_str()));
    Sleep(100);
    PostMessageW(pDialog, WM_COMMAND, MAKEWPARAM(pUser.Confirm ? IDOK : IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(pDialog, pUser.Confirm ? IDOK : IDCANCEL)));
}

class FileDialogsTest : public testing::Test {
protected:
    void SetUp() override { TDialogService::Install(); }
    void TearDown() override
    {
        TDialogService::Uninstall();
        SetOsFlagsForTests(true, true, true);
    }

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

    TScratchFolder fFolder;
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
    const TDialogDriver driver([&](HWND pDialog) {
        SaveWindowPicture(pDialog, ScreenshotPathAtSystemDpi(L"save-dialog"));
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
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.txt.csv"));

    const TZubSaveDialogProperties before = Properties();
    TZubSaveDialogProperties cancelled = before;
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
    for (const bool classic : {false, true}) {
        SetOsFlagsForTests(!classic, !classic, !classic);
        TZubSaveDialogProperties properties = Properties();
        properties.FileFilterSelected = ffCsv;
        properties.Options = FOS_OVERWRITEPROMPT;
        std::wstring question;
        bool askedInOurForm = false;
        const TDialogDriver driver([&](HWND pDialog) {
            Play(pDialog, {std::wstring(), L"list"}, fDump);
            for (int i = 0; i < 200 && question.empty(); ++i) {
                Sleep(50);
                HWND asking = TDialogDriver::FindDialog(L"#32770", pDialog);
                if (!asking && (asking = TDialogDriver::FindDialog(L"TZubForm")) != nullptr)
                    askedInOurForm = true;
                if (!asking)
                    continue;
                for (const TDialogDriver::TChild& child : TDialogDriver::Children(asking))
                    question += child.Text + L"|";
                // The shell's message box has a No button of its own; a task dialog is told by message.
                if (TDialogDriver::ClickButtonWithText(asking, L"&No"))
                    continue;
                if (HWND no = GetDlgItem(asking, IDNO))
                    PostMessageW(no, BM_CLICK, 0, 0);
                else
                    PostMessageW(asking, TDM_CLICK_BUTTON, IDNO, 0);
            }
            // A save dialog still open after its own question is cancelled.
            Sleep(500);
            if (IsWindowVisible(pDialog))
                PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
        EXPECT_FALSE(question.empty()) << classic;
        EXPECT_EQ(askedInOurForm, classic) << testing::PrintToString(question);
        EXPECT_EQ(properties.FileName, Properties().FileName);
    }
}

TEST_F(FileDialogsTest, AllFilesAddNoWildcardExtensionAndTheSaveClassShowsASaveDialog)
{
    TZubSaveDialogProperties properties = Properties();
    properties.FileFilters = {ffAllFiles};
    properties.FileFilterSelected = ffAllFiles;
    const TDialogDriver driver([&](HWND pDialog) { Play(pDialog, {std::wstring(), L"notes"}, fDump); });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    EXPECT_EQ(properties.FileName, fFolder.File(L"notes"));

    // A name that does not exist is accepted only by a save dialog: an open dialog would refuse it.
    const TDialogDriver again([&](HWND pDialog) {
        Play(pDialog, {std::wstring(), L"report"}, fDump);
        Sleep(1500);
        if (IsWindowVisible(pDialog))
            PostMessageW(pDialog, WM_COMMAND, IDCANCEL, 0);
    });
    const std::wstring chosen = TZUBCheckBoxSaveDialog::ShowDialog(L"Save", {ffAllFiles}, fFolder.Path(), {});
    EXPECT_EQ(chosen, fFolder.File(L"report")) << fDump;
}

TEST_F(FileDialogsTest, APromptAnswersNothingWhenCancelledAndAddsOnlyARealExtension)
{
    const TDialogDriver cancel([&](HWND pDialog) { Play(pDialog, {std::wstring(), L"notes", false}, fDump); });
    EXPECT_EQ(TDialog::PromptForFileName({ffText}, ffText, L"Save", {}, true), L"");
    const std::wstring path = fFolder.File(L"notes");
    const TDialogDriver confirm([&](HWND pDialog) { Play(pDialog, {std::wstring(), path, true}, fDump); });
    EXPECT_EQ(TDialog::PromptForFileName({ffAllFiles}, ffAllFiles, L"Save", {}, true), path) << fDump;
}

TEST_F(FileDialogsTest, OlderSystemsRunTheClassicDialogWithItsCheckBoxes)
{
    SetOsFlagsForTests(false, false, false);
    TZubSaveDialogProperties properties = Properties();
    properties.CheckBoxCaption2 = L"&Second";
    properties.FileFilterSelected = ffCsv;
    std::vector<std::wstring> boxes;
    const TDialogDriver driver([&](HWND pDialog) {
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog))
            if (child.ClassName == L"Button" && (child.Style & BS_TYPEMASK) == BS_AUTOCHECKBOX &&
                IsWindowVisible(child.Handle))
                boxes.push_back(child.Text);
        Play(pDialog, {std::wstring(), L"list", true, {L"&Second"}}, fDump);
    });
    ASSERT_TRUE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr)) << fDump;
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"&Open file after saving", L"&Second"})) << fDump;
    EXPECT_EQ(properties.FileName, fFolder.File(L"list.csv"));
    EXPECT_EQ(properties.FileFilterSelected, ffCsv);
    EXPECT_TRUE(properties.CheckState2);
}

TEST(FileDialogPropertiesTest, TypesAreOfferedWithTheProposedOneFirst)
{
    struct TProbe : TZUBCheckBoxSaveDialog {
        using TZUBCheckBoxOpenDialog::PrepareFileTypes;
    };
    TProbe bare;
    bare.PrepareFileTypes();
    EXPECT_EQ(bare.FileTypes(), (TFileTypeItems{{L"All Files", L"*.*"}})) << "ffUndefined makes no blank entry";

    TProbe dialog;
    EXPECT_TRUE(dialog.FileFilters().Contains(ffUndefined)) << "the constructor's FileType";
    TZubSaveDialogProperties::GraphicExport(L"chart", true).AssignTo(dialog);
    EXPECT_EQ(dialog.FileType(), ffBmp);
    EXPECT_EQ(dialog.DefaultExtension(), L"bmp");
    EXPECT_EQ(dialog.CheckBoxCaption1(), L"O&pen file after saving");
    dialog.PrepareFileTypes();
    std::vector<std::wstring> names;
    for (const TFileTypeItem& item : dialog.FileTypes())
        names.push_back(item.DisplayName);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"Bitmap Files", L"PNG Files", L"JPEG Files", L"GIF Files", L"All Files"}));
    dialog.SetFileFilters({ffText, ffCsv});
    EXPECT_EQ(dialog.FileType(), ffUndefined);
    dialog.SetFileType(ffXml);
    EXPECT_TRUE(dialog.FileFilters().Contains(ffXml));
}

} // namespace zub
