/*
 * Checks the folder dialogs and the shell file operation. Options and paths are tested on dialog
 * objects that are never shown. The tests that do show a dialog block inside Execute, so they set
 * up a timer first, which reads the window and answers it from within the dialog's message loop.
 * The last chosen folder is shared by the whole process, and the dialog fixture resets it before
 * and after its tests. File operations run once against a recorder in place of the shell and then
 * on real files.
 */
#include "shell/ShellDialogs.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellFixture.h"
#include "support/DialogTimer.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>
#include <shobjidl.h>

namespace zub {

namespace {

using enum TZubBrowseFlag;
using enum TZubShowOption;
using test::TDialogTimer;

std::wstring Text(TZubBrowseFlags pFlags)
{
    return pFlags.ToString();
}

/// Stands in for the shell's file operation and keeps what it was given.
struct TRecordingRunner {
    UINT Function = 0;
    FILEOP_FLAGS Flags = 0;
    std::wstring From;
    std::wstring To;
    std::wstring Title;
    // Answer and Aborted go the other way: a test sets them, and the next operation receives them
    // as the shell's result.
    int Answer = 0;
    BOOL Aborted = FALSE;

    TRecordingRunner()
    {
        // The hook is global and holds a pointer to this object, so the recorder has to stay in
        // place and alive while operations run. The destructor takes it out again.
        SetShellFileOperationRunner([this](SHFILEOPSTRUCTW& pOperation) {
            Function = pOperation.wFunc;
            Flags = pOperation.fFlags;
            // The strings belong to the operation, so they are copied while the call is still
            // running.
            From = Block(pOperation.pFrom);
            To = Block(pOperation.pTo);
            Title = pOperation.lpszProgressTitle ? pOperation.lpszProgressTitle : L"";
            pOperation.fAnyOperationsAborted = Aborted;
            return Answer;
        });
    }
    ~TRecordingRunner() { SetShellFileOperationRunner({}); }

    /// The characters up to and with the first two zeros in a row.
    static std::wstring Block(const wchar_t* pBlock)
    {
        // Stops at the first of two zeros in a row and then takes both along. For a, 0, b, 0, 0
        // the length reaches 3 and the result has 5 characters. The block must not be null and has
        // to end in two zeros, or the loop would run on.
        size_t length = 0;
        while (pBlock[length] != 0 || pBlock[length + 1] != 0)
            ++length;
        return std::wstring(pBlock, length + 2);
    }
};

// A folder's path may come back with a trailing delimiter, which is dropped so that the comparison
// depends on the folder alone.
std::wstring FullPath(const std::wstring& pPath)
{
    return TPath::ExcludeTrailingPathDelimiter(pPath);
}

} // namespace

TEST(BrowseForFolderTest, OptionsKeepTheNewStyleOnlyWithTheEditBox)
{
    // The result depends on what was set before. Asking for the new style alone adds the edit box
    // when nothing was set, but clears both when both were set, as that request takes the edit box
    // away. Browsing for computers also drops the new style, even when the edit box is asked for.
    const struct {
        TZubBrowseFlags before, asked, result;
    } cases[] = {
        {{bfNewDialogStyle, bfEditBox}, {bfNewDialogStyle}, {}},
        {{}, {bfNewDialogStyle}, {bfNewDialogStyle, bfEditBox}},
        {{bfNewDialogStyle, bfEditBox},
         {bfNewDialogStyle, bfBrowseForComputer, bfEditBox},
         {bfBrowseForComputer, bfEditBox}},
        {{}, {bfFileSystemOnly, bfReturnInvalidPath}, {bfFileSystemOnly, bfReturnInvalidPath}},
    };
    for (const auto& [before, asked, result] : cases) {
        TZubBrowseForFolder dialog;
        // A new dialog starts with default options, so they are cleared first and "before" begins
        // from an empty set.
        dialog.SetOptions(TZubBrowseFlags{});
        dialog.SetOptions(before);
        dialog.SetOptions(asked);
        EXPECT_EQ(Text(dialog.Options()), Text(result)) << Text(before) << " then " << Text(asked);
    }
    TZubBrowseForFolder fresh;
    EXPECT_EQ(fresh.Options(), TZubBaseBrowseDialog::cDefaultOptions);
    EXPECT_EQ(fresh.Version(), L"TZubBrowseForFolder V1.0.0.0");
    // The flags add up as 0x40 for the new style, 0x10 for the edit box and 0x1 for file-system
    // folders only.
    EXPECT_EQ(BrowseInfoFlags({bfNewDialogStyle, bfFileSystemOnly, bfEditBox}), 0x51u);
}

TEST(BrowseForFolderTest, TheItemDialogLetsAnInvalidPathThroughOnlyWhenAsked)
{
    // The open dialog's own defaults already demand existing paths.
    constexpr DWORD cDefaults = FOS_OVERWRITEPROMPT | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
    constexpr DWORD cMustExist = FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
    // "set" lists the bits that have to be on and "cleared" those that have to be off; other bits
    // are not checked, except the one below.
    const struct {
        TZubBrowseFlags options;
        DWORD set, cleared;
    } cases[] = {
        {{}, FOS_PICKFOLDERS | cMustExist, FOS_FORCEFILESYSTEM},
        {{bfReturnInvalidPath}, FOS_PICKFOLDERS, cMustExist},
        {{bfReturnInvalidPath, bfBrowseIncludeFiles, bfFileSystemOnly},
         FOS_FORCEFILESYSTEM,
         cMustExist | FOS_PICKFOLDERS},
    };
    // Starting from 0 shows that the required bits are added, and starting from the real defaults
    // shows that the unwanted ones are removed. Either start alone would miss one of the two.
    for (const auto& [options, set, cleared] : cases)
        for (const DWORD defaults : {cDefaults, DWORD{0}}) {
            const DWORD result = ItemDialogOptions(defaults, options);
            EXPECT_EQ(result & set, set) << Text(options);
            EXPECT_EQ(result & cleared, 0u) << Text(options);
            // This bit serves as a sample: it has to come out just as it went in.
            EXPECT_EQ(result & FOS_NOCHANGEDIR, defaults & FOS_NOCHANGEDIR) << "the dialog's other defaults stay";
        }
}

TEST(BrowseForFolderTest, ChoosesTheClassicDialogWhereTheItemDialogCannotServe)
{
    TZubBrowseForFolder dialog;
    EXPECT_TRUE(dialog.UsesItemDialog());
    // A root folder is enough to choose the classic dialog, even one that does not exist.
    dialog.SetRootedAtFileSystemFolder(L"C:\\does\\not\\exist");
    EXPECT_EQ(dialog.RootedAt(), TZubShellFolder::SF_FILESYSTEMFOLDER);
    EXPECT_FALSE(dialog.UsesItemDialog());

    TZubBrowseForFolder files;
    // Showing files leads to the classic dialog although the new style is on.
    files.SetOptions({bfNewDialogStyle, bfEditBox, bfBrowseIncludeFiles});
    EXPECT_FALSE(files.UsesItemDialog());
    TZubBrowseForFolder oldStyle;
    // Without the new style the classic dialog is used; later tests rely on this to get it.
    oldStyle.SetOptions({bfEditBox});
    EXPECT_FALSE(oldStyle.UsesItemDialog());
}

TEST(BrowseForFolderTest, PathAndSpecialFolderGoThroughTheItemIdList)
{
    TFileScratch scratch;
    TZubBrowseForFolder dialog;
    dialog.SetPath(scratch.Path());
    EXPECT_EQ(FullPath(dialog.Path()), scratch.Path());
    EXPECT_FALSE(dialog.ItemIdList()->IsInvalid());
    // An empty path stands for the computer folder, not for "no folder".
    dialog.SetPath(L"");
    EXPECT_EQ(dialog.SpecialFolder(), TZubShellFolder::SF_DRIVES);
    dialog.SetSpecialFolder(TZubShellFolder::SF_DESKTOP);
    EXPECT_EQ(dialog.SpecialFolder(), TZubShellFolder::SF_DESKTOP);
    // A path that cannot be parsed leaves an invalid item list, which callers can test for.
    dialog.SetPath(L"Q:\\::not a path::");
    EXPECT_TRUE(dialog.ItemIdList()->IsInvalid());
}

/// The folder dialogs shown for real, answered by a timer of the main thread.
class BrowseForFolderDialogTest : public testing::Test {
protected:
    // A new dialog starts at the folder chosen last, so a choice left over from another test would
    // change where these begin.
    void SetUp() override { TZubBaseBrowseDialog::ResetLastChosenFolder(); }
    void TearDown() override { TZubBaseBrowseDialog::ResetLastChosenFolder(); }

    TFileScratch fScratch;
};

TEST_F(BrowseForFolderDialogTest, ItemDialogStartsAtThePathAndReturnsTheChoice)
{
    const std::wstring folder = fScratch / L"Chosen";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    TZubBrowseForFolder dialog;
    ASSERT_TRUE(dialog.UsesItemDialog());
    // The dialog starts in the parent, which makes the bare name typed below resolve to the new
    // folder.
    dialog.SetPath(fScratch.Path());
    int shown = 0, closed = 0;
    dialog.SetOnShow([&](TZubBaseDialog&) { ++shown; });
    dialog.SetOnClose([&](TZubBaseDialog&) { ++closed; });
    // A name alone is taken in the folder that the dialog shows.
    TDialogTimer answer([](HWND pDialog) { TDialogTimer::ChooseName(pDialog, L"Chosen"); });
    // Execute returns only when the dialog is closed, so the timer that answers it has to exist
    // before this call.
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(FullPath(dialog.Path()), folder);
    // Both events are raised exactly once per run.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);

    // The next dialog of the process starts where this one ended.
    TZubBrowseForFolder next;
    EXPECT_EQ(FullPath(next.Path()), folder);
}

TEST_F(BrowseForFolderDialogTest, ItemDialogCancelLeavesNoFolder)
{
    TZubBrowseForFolder dialog;
    dialog.SetPath(fScratch.Path());
    TDialogTimer answer(&TDialogTimer::PressCancel);
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_TRUE(answer.Answered());
    // Cancelling also drops the path set before the dialog was shown.
    EXPECT_TRUE(dialog.ItemIdList()->IsInvalid());
    // An error code of 0 tells a cancel apart from a dialog that failed.
    EXPECT_EQ(GetLastError(), 0u);
    // A cancelled dialog does not become the starting point of the next one.
    EXPECT_TRUE(TZubBaseBrowseDialog::LastChosenFolder()->IsInvalid());
}

TEST_F(BrowseForFolderDialogTest, ClassicDialogSelectsThePathBelowItsRoot)
{
    const std::wstring sub = fScratch / L"Inner";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    TZubBrowseForFolder dialog;
    // The root also makes this the classic dialog, as the item dialog is not used with one.
    dialog.SetRootedAtFileSystemFolder(fScratch.Path());
    dialog.SetPath(sub);
    dialog.SetWindowTitle(L"Pick one");
    dialog.SetDialogButtonCaption(L"Take");
    std::wstring caption, button;
    // The caption and the button text are read here because the window no longer exists once
    // Execute has returned. Pressing OK comes last, since it closes the dialog.
    TDialogTimer answer([&](HWND pDialog) {
        wchar_t text[64]{};
        GetWindowTextW(pDialog, text, 64);
        caption = text;
        GetDlgItemTextW(pDialog, IDOK, text, 64);
        button = text;
        TDialogTimer::PressOk(pDialog);
    });
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(FullPath(dialog.Path()), sub);
    EXPECT_EQ(caption, L"Pick one");
    EXPECT_EQ(button, L"Take");
    // The handle is reset after closing, so it never refers to a destroyed window here.
    EXPECT_EQ(dialog.DialogHandle(), nullptr);
    EXPECT_EQ(FullPath(TZubBaseBrowseDialog::LastChosenFolder()->Path()), sub);
}

TEST_F(BrowseForFolderDialogTest, ClassicDialogSelectsAFolderWhoseFoldersChangedSinceItWasSet)
{
    // A file-system item of a list carries its folder's times. A folder on the path whose times changed after the
    // path was set (a file came or went in it: another program's in the temporary folder, a download), and that the
    // system then marks as read when the dialog reads it, must not keep the dialog from selecting the folder. First
    // the dialog's root itself, then a folder between the root and the one to select.
    for (const wchar_t* changed : {L"", L"Outer"}) {
        const TFileScratch scratch;
        const std::wstring sub = scratch / L"Outer\\Inner";
        ASSERT_TRUE(CreateDirectoryW((scratch / L"Outer").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
        TZubBrowseForFolder dialog;
        dialog.SetOptions({bfEditBox});
        dialog.SetRootedAtFileSystemFolder(scratch.Path());
        // The path is set before the times are changed, so the dialog works with an item list that
        // still carries the old times. The other way round the test would check nothing.
        dialog.SetPath(sub);
        {
            // The empty entry of the loop stands for the root itself, "Outer" for the folder
            // between the root and the selection.
            const std::wstring folder = *changed ? scratch / changed : scratch.Path();
            // A folder can be opened with CreateFileW only with the backup flag, and the right to
            // write attributes is enough to set its times. The handle lives in its own block, so
            // it is closed before the dialog opens.
            const TFileHandle handle(CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(handle);
            const FILETIME longAgo{0x256D4000, 0x01BF53EB}; // 2000-01-01
            // The creation time is passed as null and stays as it is; only the access and write
            // times change.
            ASSERT_TRUE(SetFileTime(handle.Get(), nullptr, &longAgo, &longAgo));
        }
        TDialogTimer answer(&TDialogTimer::PressOk);
        ASSERT_TRUE(dialog.Execute(nullptr));
        EXPECT_EQ(FullPath(dialog.Path()), sub) << "changed: " << (*changed ? changed : L"the root");
    }
}

TEST_F(BrowseForFolderDialogTest, ClassicDialogOpensWhereItIsPlaced)
{
    // A position of -1 asks for the centre of the screen, while other values are taken as they
    // are.
    const struct {
        int left, top;
        bool centred;
    } cases[] = {{-1, -1, true}, {100, 100, false}};
    const std::wstring sub = fScratch / L"Placed";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    for (const auto& [left, top, centred] : cases) {
        TZubBrowseForFolder dialog;
        dialog.SetOptions({bfEditBox});
        dialog.SetRootedAtFileSystemFolder(fScratch.Path());
        dialog.SetPath(sub);
        dialog.SetDialogLeft(left);
        dialog.SetDialogTop(top);
        RECT bounds{};
        int readLeft = 0;
        TDialogTimer answer([&](HWND pDialog) {
            GetWindowRect(pDialog, &bounds);
            // While the dialog is open, DialogLeft gives the real position of the window. After it
            // closes, the value that was set comes back, so -1 is still -1 at the end of the loop.
            readLeft = dialog.DialogLeft();
            TDialogTimer::PressOk(pDialog);
        });
        ASSERT_TRUE(dialog.Execute(nullptr));
        EXPECT_EQ(readLeft, bounds.left);
        if (centred) {
            // Whole pixels, as the dialog is placed.
            const int left = GetSystemMetrics(SM_CXSCREEN) / 2 - (bounds.right - bounds.left) / 2;
            const int top = GetSystemMetrics(SM_CYSCREEN) / 2 - (bounds.bottom - bounds.top) / 2;
            // One pixel of tolerance covers the rounding of the halved sizes.
            EXPECT_NEAR(bounds.left, left, 1);
            EXPECT_NEAR(bounds.top, top, 1);
        } else {
            EXPECT_EQ(bounds.left, 100);
            EXPECT_EQ(bounds.top, 100);
        }
        EXPECT_EQ(dialog.DialogLeft(), left);
        EXPECT_EQ(FullPath(dialog.Path()), sub);
    }
}

TEST_F(BrowseForFolderDialogTest, ClassicDialogReportsChangesAndCancels)
{
    // Rooted at the scratch folder, the tree holds little to enumerate.
    const std::wstring sub = fScratch / L"Inner";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    TZubBrowseForFolder dialog;
    dialog.SetOptions({bfEditBox, bfFileSystemOnly});
    dialog.SetRootedAtFileSystemFolder(fScratch.Path());
    dialog.SetPath(sub);
    int changes = 0;
    std::wstring changedTo;
    // The selection of the start folder is the first change the dialog reports once it is shown; the user cancels
    // then. The tree may report a selection of its own while the dialog is still being set up, which the dialog
    // ignores: there is no window yet to cancel.
    dialog.SetOnChange([&](TZubBaseBrowseDialog& pSender) {
        ++changes;
        // The second condition keeps the cancel from being posted again when more changes follow.
        if (pSender.DialogHandle() && changedTo.empty()) {
            changedTo = pSender.Path();
            // Posting lets this callback return before the dialog starts to close.
            PostMessageW(pSender.DialogHandle(), WM_COMMAND, IDCANCEL, 0);
        }
    });
    // Only a dialog of this thread: the tests of other programs show theirs on the same desktop.
    const UINT_PTR fallback = SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) {
        // If no change is ever reported, nothing would cancel the dialog and Execute would not
        // return. After 20 seconds this closes it, and the checks below then fail instead of the
        // test hanging.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND pWindow, LPARAM) -> BOOL {
                wchar_t name[16]{};
                GetClassNameW(pWindow, name, 16);
                // #32770 is the window class of standard dialogs. Other windows of the thread are
                // left alone.
                if (std::wstring_view(name) == L"#32770")
                    PostMessageW(pWindow, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            },
            0);
    });
    const bool chosen = dialog.Execute(nullptr);
    // Read straight after Execute, since KillTimer may change the thread's last error.
    const DWORD error = GetLastError();
    KillTimer(nullptr, fallback);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(error, 0u) << "a cancel leaves no error behind";
    // The tree may report a selection of its own first, so the exact number is left open.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(FullPath(changedTo), sub);
    EXPECT_TRUE(dialog.OKButtonEnabled());
    EXPECT_TRUE(dialog.ItemIdList()->IsInvalid());
    EXPECT_TRUE(TZubBaseBrowseDialog::LastChosenFolder()->IsInvalid());
}

TEST(FileOperationTest, HandsTheShellItsRecord)
{
    // Installed before the first Execute, so no operation in this test reaches the real shell.
    TRecordingRunner runner;
    TZubFileOperation operation;
    EXPECT_TRUE(operation.Enabled());
    operation.SetOperation(TZubOperationType::otDelete);
    operation.SetOptions({soAllowUndo, soNoConfirmation});
    operation.SourceFiles().Add(L"C:\\b\\two.txt");
    operation.SourceFiles().Add(L"C:\\a\\one.txt");
    operation.SetTitle(L"Removing");
    EXPECT_TRUE(operation.Execute(nullptr));
    EXPECT_EQ(runner.Function, static_cast<UINT>(FO_DELETE));
    // 0x50 is 0x40 for allowing undo plus 0x10 for no confirmation.
    EXPECT_EQ(runner.Flags, 0x50);
    // The files were added as b, a and arrive sorted. Each name has 12 characters, so with one
    // zero after the first and two after the second the block has 12 + 1 + 12 + 2 = 27. The length
    // is given because the text contains zeros and would otherwise end at the first.
    EXPECT_EQ(runner.From, std::wstring(L"C:\\a\\one.txt\0C:\\b\\two.txt\0\0", 27));
    // With no destination the field is an empty block of two zeros, not null.
    EXPECT_EQ(runner.To, std::wstring(L"\0\0", 2));
    EXPECT_EQ(runner.Title, L"Removing");

    operation.SetOperation(TZubOperationType::otMove);
    operation.SetDestination(L"D:\\target");
    // A result other than 0 makes Execute return false and is kept as the last error code. The
    // abort flag is carried over separately.
    runner.Answer = ERROR_ACCESS_DENIED;
    runner.Aborted = TRUE;
    EXPECT_FALSE(operation.Execute(nullptr));
    EXPECT_EQ(runner.Function, static_cast<UINT>(FO_MOVE));
    // Nine characters of path and two closing zeros make 11.
    EXPECT_EQ(runner.To, std::wstring(L"D:\\target\0\0", 11));
    EXPECT_EQ(operation.LastErrorCode(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(operation.OperationAborted());

    const struct {
        TZubShowOptions options;
        FILEOP_FLAGS flags;
    } flagCases[] = {
        {{soFilesOnly, soNoConfirmMkDir}, FOF_FILESONLY | FOF_NOCONFIRMMKDIR},
        {{soNoErrorUI, soRenameCollision}, FOF_NOERRORUI | FOF_RENAMEONCOLLISION},
        {{soSilent, soSimpleProgress}, FOF_SILENT | FOF_SIMPLEPROGRESS},
    };
    // Each case combines two options, so a flag that is missing or one too many shows up in the
    // exact comparison.
    for (const auto& [options, flags] : flagCases)
        EXPECT_EQ(ShellOperationFlags(options), flags) << options.ToString();
    EXPECT_EQ(ShellOperationCode(TZubOperationType::otCopy), static_cast<UINT>(FO_COPY));
    EXPECT_EQ(ShellOperationCode(TZubOperationType::otRename), static_cast<UINT>(FO_RENAME));
}

TEST(FileOperationTest, CopiesAndRecyclesRealFiles)
{
    TFileScratch scratch;
    const std::wstring source = scratch / L"source";
    const std::wstring target = scratch / L"target";
    ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
    Touch(source + L"\\first.txt", L"one");
    Touch(source + L"\\second.txt", L"two");

    TZubFileOperation copy;
    // Nobody is there to answer a question. The target folder does not exist yet, so without these
    // options a prompt to create it could hold up the run.
    copy.SetOptions({soNoConfirmation, soNoConfirmMkDir, soSilent, soNoErrorUI});
    copy.SourceFiles().Add(source + L"\\first.txt");
    copy.SourceFiles().Add(source + L"\\second.txt");
    // No operation type is set before this runs, so the test also relies on copying being the
    // default. The source file checked below has to be still there.
    copy.SetDestination(target);
    ASSERT_TRUE(copy.Execute(nullptr)) << copy.LastErrorCode();
    EXPECT_TRUE(PathExists(target + L"\\first.txt"));
    EXPECT_TRUE(PathExists(target + L"\\second.txt"));
    EXPECT_TRUE(PathExists(source + L"\\first.txt"));

    TZubFileOperation recycle;
    recycle.SetOperation(TZubOperationType::otDelete);
    // Allowing undo is what sends the file to the recycle bin instead of deleting it for good.
    recycle.SetOptions({soAllowUndo, soNoConfirmation, soSilent, soNoErrorUI});
    recycle.SourceFiles().Add(target + L"\\first.txt");
    ASSERT_TRUE(recycle.Execute(nullptr)) << recycle.LastErrorCode();
    EXPECT_FALSE(PathExists(target + L"\\first.txt"));
    // The file that was not named stays, so the operation did not take the whole folder.
    EXPECT_TRUE(PathExists(target + L"\\second.txt"));
    // The prefix's recycle bin lies under its own XDG_DATA_HOME.
    wchar_t dataHome[MAX_PATH]{};
    // The bin is inspected only where this variable is set; elsewhere the test ends with the
    // checks above.
    if (GetEnvironmentVariableW(L"XDG_DATA_HOME", dataHome, MAX_PATH) > 0) {
        const std::string trashed = Host({"/bin/sh", "-c", "ls \"$XDG_DATA_HOME/Trash/files\""});
        // Only part of the name is searched for, so a changed ending in the bin does not matter.
        EXPECT_NE(trashed.find("first"), std::string::npos) << trashed;
    }
}

} // namespace zub
