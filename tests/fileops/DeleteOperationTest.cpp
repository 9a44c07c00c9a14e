/*
 * Deletes files, folders and links, permanently or through the recycle bin, and checks that the
 * result code, error map, log and dialogs agree with what is left on disk. Most calls go through
 * the Delete helper into TFileOperation::Execute. Scripted dialogs answer the program's own
 * questions, TDialogAnswer answers the shell's box, and replaceable factories stand in for the
 * progress display and the shell call. Paths too long for the shell are parked in the temp folder
 * under their own name while it works, so several tests check that they return or are reported.
 */
#include "FileOpsFixture.h"

#include "fileops/FileDeletion.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/ProgressControl.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellDialogs.h"
#include "support/DialogAnswer.h"
#include "support/TestDrive.h"

#include <shellapi.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using TFlags = TFileOperationFlags;

namespace {

constexpr auto cKeep = TFileCollisionBehavior::fcbKeepExisting;

uint32_t Delete(TZubFileOperationPathList& pList, TFlags pFlags, const std::wstring& pLog = {},
                TOperationErrors* pErrors = nullptr)
{
    return TFileOperation::Execute(&pList, {}, foDelete, pFlags, cKeep, {}, pLog, nullptr, 0, pErrors, {}, 0);
}

// Searching resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& pText, const std::string& pPart)
{
    size_t count = 0;
    for (size_t at = pText.find(pPart); at != std::string::npos; at = pText.find(pPart, at + 1))
        ++count;
    return count;
}

// Share mode 0 makes other attempts to open, delete or rename the file fail with 32 until the
// returned handle is closed.
TFileHandle HoldOpen(const std::wstring& pPath)
{
    return CreateFileLong(pPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
}

// Builds the path of a recycled file in the host's trash folder, with forward slashes because it
// is handed to the host's /bin/cat and not to a Windows call.
std::string TrashFile(const std::wstring& pName)
{
    wchar_t data[MAX_PATH]{};
    GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
    return ToUtf8(data) + "/Trash/files/" + ToUtf8(pName);
}

} // namespace

TEST(DeleteOperationTest, AnEarlierFailureIsTheResultAndTheLogAgrees)
{
    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        // The logs folder is not created here, so the operation has to make it before it can
        // write.
        const std::wstring log = scratch / L"logs\\delete.log";
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"})
            Touch(scratch / name);
        TOperationErrors errors;
        {
            const TFileHandle held = HoldOpen(scratch / L"a.txt");
            TPaths list({scratch / L"a.txt", scratch / L"b.txt", scratch / L"c.txt"});
            // a.txt fails first while b.txt and c.txt succeed after it; the result must remain 32
            // (ERROR_SHARING_VIOLATION).
            EXPECT_EQ(Delete(list, TFlags{fofNoErrors, fofNoConfirmations} + pool, log, &errors), 32u);
        }
        EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
        EXPECT_FALSE(FileExistsLong(scratch / L"b.txt"));
        EXPECT_FALSE(FileExistsLong(scratch / L"c.txt"));
        EXPECT_EQ(errors, (TOperationErrors{{scratch / L"a.txt", 32}}));

        // The handle is closed by now, so the same file can go. The second run uses the same log
        // and has to append to it.
        TPaths again({scratch / L"a.txt"});
        EXPECT_EQ(Delete(again, {fofNoErrors, fofNoConfirmations}, log), 0u);
        const std::string bytes = ReadBytes(log);
        EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
        // A second run that wrote its own byte order mark would leave one in the middle of the
        // text.
        EXPECT_EQ(Count(bytes, "\xEF\xBB\xBF"), 1u);
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(Count(bytes, "\n"), Count(bytes, "\r\n"));
        // The first run deleted b.txt and c.txt and failed on a.txt, hence 2 and 1; the second run
        // deleted a.txt alone. Finding each line once shows that the runs are counted separately.
        EXPECT_EQ(Count(bytes, "Affected objects: 2 | Failed objects: 1 | Invalid objects: 0\r\n"), 1u) << bytes;
        EXPECT_EQ(Count(bytes, "Affected objects: 1 | Failed objects: 0 | Invalid objects: 0\r\n"), 1u) << bytes;
        EXPECT_EQ(Count(bytes, "Deleting the following objects:\r\n"), 2u);
        EXPECT_TRUE(dialogs.Asked.empty());
    }
}

namespace {

/// A progress display that adds up its steps.
class TCountingProgress final : public IZubProgressControl {
public:
    // Atomic because pool threads may report their steps at the same time.
    std::atomic<int> Steps{0};
    int Max = 0;
    int GetMax() override { return Max; }
    void SetMax(int pMax) override { Max = pMax; }
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { ++Steps; }
    void StepIt(int pCount, std::wstring_view, std::wstring_view) override { Steps += pCount; }
    void StepBy(int pCount) override { Steps += pCount; }
    void Show() override {}
    void Close() override {}
    bool IsCancelled() override { return Cancelled; }
    bool Cancelled = false;
};

} // namespace

TEST(DeleteOperationTest, TheProgressEndsAtItsLengthWithAndWithoutThePool)
{
    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        auto progress = std::make_shared<TCountingProgress>();
        SetWinProgressDialogFactory([progress](HWND, bool, TCommonAVI) { return progress; });
        // The display belongs to this pass; the guard removes its factory before the next pass
        // installs another.
        const TScopeGuard uninstall([] { SetWinProgressDialogFactory(nullptr); });
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"})
            Touch(scratch / name);
        TPaths list({scratch / L"a.txt", scratch / L"b.txt", scratch / L"c.txt"});
        EXPECT_EQ(Delete(list, TFlags{fofNoErrors, fofNoConfirmations} + pool), 0u);
        EXPECT_EQ(progress->Max, 3);
        // Three paths make a length of 3, and the steps must add up to exactly that: a sum of 2
        // would leave the bar short, and 4 would mean an object was counted twice.
        EXPECT_EQ(progress->Steps.load(), 3) << (pool.IsEmpty() ? "" : "pooled");
    }
}

TEST(DeleteOperationTest, AReadOnlyFileGoesOnlyWithForce)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring file = scratch / L"locked.txt";
    Touch(file);
    AddFileAttributes(file, FILE_ATTRIBUTE_READONLY);
    TPaths list({file});
    // fofSilent also rules out the question about forcing, so the read-only file simply fails with
    // access denied and stays.
    EXPECT_EQ(Delete(list, {fofSilent}), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(FileExistsLong(file));
    EXPECT_EQ(Delete(list, {fofSilent, fofForce}), 0u);
    EXPECT_FALSE(FileExistsLong(file));
}

TEST(DeleteOperationTest, TheForcedRetryIsOfferedAfterTheConfirmation)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring file = scratch / L"locked.txt";
    Touch(file);
    AddFileAttributes(file, FILE_ATTRIBUTE_READONLY);
    TPaths list({file});
    // The answers are used in order: the first confirms the deletion, the second agrees to force
    // it once the read-only attribute has made the plain attempt fail.
    dialogs.Answers = {TZubDialogResult::drYes, TZubDialogResult::drYes};
    // fofNoErrors hides error messages but not questions, so both dialogs still appear.
    EXPECT_EQ(Delete(list, {fofNoErrors}), 0u);
    EXPECT_FALSE(FileExistsLong(file));
    ASSERT_EQ(dialogs.Asked.size(), 2u);
    EXPECT_NE(dialogs.Asked[0].find(L"Are you sure you want to delete permanently \"locked.txt\"?"),
              std::wstring::npos);
    EXPECT_NE(dialogs.Asked[1].find(L"Press \"Yes\" if you want to force the deletion."), std::wstring::npos);

    // Refused: nothing happens and the result says so.
    Touch(file);
    // A single No to the confirmation ends the operation with 1223 (ERROR_CANCELLED).
    dialogs.Answers = {TZubDialogResult::drNo};
    EXPECT_EQ(Delete(list, {}), 1223u);
    EXPECT_TRUE(FileExistsLong(file));
}

TEST(DeleteOperationTest, ACancelledDeleteIsNotOfferedForce)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    auto progress = std::make_shared<TCountingProgress>();
    // Set before the operation starts, so the deletion finds itself cancelled before a.txt is
    // removed.
    progress->Cancelled = true;
    SetWinProgressDialogFactory([progress](HWND, bool, TCommonAVI) { return progress; });
    const TScopeGuard uninstall([] { SetWinProgressDialogFactory(nullptr); });
    WriteBytes(scratch / L"tree\\a.txt", "a");
    TPaths list({scratch / L"tree"});
    // Covers the confirmation alone; any further question would show up in the count of dialogs
    // below.
    dialogs.Answers = {TZubDialogResult::drYes};
    EXPECT_EQ(Delete(list, {}), 1223u);
    // Only the confirmation: the user's Cancel is not answered with a question about forcing.
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_NE(dialogs.Asked[0].find(L"Are you sure you want to delete permanently"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(scratch / L"tree\\a.txt"), "a");
}

TEST(DeleteOperationTest, AFolderLinkIsRemovedWithoutItsTarget)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    Touch(scratch / L"target\\keep.txt", L"kept");
    MakeHostLink(scratch / L"target", scratch / L"link");
    // The link is seen as an ordinary folder, so a deletion that just walked folders would reach
    // keep.txt through it.
    ASSERT_TRUE(LongPathDirectoryExists(scratch / L"link"));
    TPaths list({scratch / L"link"});
    const uint32_t result = Delete(list, {fofSilent});
    // Windows removes the link; Wine refuses to remove a link as a link (4390), which must not count as done.
    ASSERT_TRUE(result == 0 || result == ERROR_NOT_A_REPARSE_POINT) << result;
    // The link is gone exactly when the call reports success; a refusal has to come with the link
    // still in place.
    EXPECT_EQ(IsReparsePoint(scratch / L"link"), result != 0);
    // Touch writes a UTF-8 byte order mark before the text, which is why the expected bytes start
    // with it.
    EXPECT_EQ(ReadBytes(scratch / L"target\\keep.txt"), "\xEF\xBB\xBFkept");
}

TEST(DeleteOperationTest, ArgumentsAreCheckedFirst)
{
    TScriptedDialogs dialogs;
    TZubFileOperationPathList empty;
    // A null list gives 13 and an empty one 2. No flag silences dialogs in these calls, so the
    // empty list of questions at the end shows that bad arguments are turned down before the user
    // is asked anything.
    EXPECT_EQ(TFileOperation::Execute(nullptr, {}, foDelete, {}, cKeep, {}, {}, nullptr, 0, std::wstring()), 13u);
    EXPECT_EQ(Delete(empty, {}), 2u);
    // This file need not exist: the copy without a destination is refused with 267 before its
    // sources matter.
    TPaths list({L"C:\\nothing-here.txt"});
    EXPECT_EQ(TFileOperation::Execute(&list, {}, foCopy, {}, cKeep, {}, {}, nullptr, 0, std::wstring()), 267u);
    EXPECT_TRUE(dialogs.Asked.empty());
}

TEST(DeleteOperationTest, AFileGoneBeforeItsTurnIsLoggedNotAsked)
{
    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        Touch(scratch / L"here.txt");
        TOperationErrors errors;
        TPaths list({scratch / L"gone.txt", scratch / L"here.txt"});
        const std::string what = pool.IsEmpty() ? "" : "pooled";
        // Errors are not silenced here, yet a file that is already gone raises no dialog. It still
        // sets the result to 2 and is logged, and here.txt after it is deleted.
        EXPECT_EQ(Delete(list, TFlags{fofNoConfirmations} + pool, scratch / L"log.txt", &errors), 2u) << what;
        EXPECT_EQ(errors, (TOperationErrors{{scratch / L"gone.txt", 2}})) << what;
        EXPECT_FALSE(FileExistsLong(scratch / L"here.txt")) << what;
        EXPECT_TRUE(dialogs.Asked.empty()) << what;
        EXPECT_NE(ReadBytes(scratch / L"log.txt").find("Error for object \"" + ToUtf8(scratch / L"gone.txt") + "\": "),
                  std::string::npos)
            << what;
    }
}

TEST(RecycleBinTest, FilesAndFoldersReachTheBinWithTheirBytes)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    // The process id keeps the names unique in a bin that outlives the test. On a clash the bin
    // could store the file under another name, and TrashFile would then look in the wrong place.
    const std::wstring fileName = L"recycled-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring folderName = L"recycled-folder-" + std::to_wstring(GetCurrentProcessId());
    WriteBytes(scratch / fileName, "bytes of the file");
    WriteBytes(scratch / (folderName + L"\\inner.txt"), "inner bytes");
    TOperationErrors errors;
    TPaths list({scratch / fileName, scratch / folderName});
    EXPECT_EQ(Delete(list, {fofDeleteToRecycleBin, fofSilent}, {}, &errors), 0u);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(PathExists(scratch / fileName));
    EXPECT_FALSE(PathExists(scratch / folderName));
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof(bin);
    ASSERT_EQ(SHQueryRecycleBinW(nullptr, &bin), S_OK);
    // A lower bound, because the bin may already hold other items; the folder counts as one item
    // together with its content.
    EXPECT_GE(bin.i64NumItems, 2);
    EXPECT_EQ(Host({"/bin/cat", TrashFile(fileName)}), "bytes of the file");
    EXPECT_EQ(Host({"/bin/cat", TrashFile(folderName) + "/inner.txt"}), "inner bytes");
}

TEST(RecycleBinTest, TheShellGetsOneUndoableDeleteAndItsRefusalIsAFailure)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"a.txt", "a");
    WriteBytes(scratch / L"b.txt", "b");
    std::vector<std::pair<UINT, FILEOP_FLAGS>> calls;
    std::vector<std::wstring> from;
    SetShellFileOperationRunner([&](SHFILEOPSTRUCTW& pOperation) {
        calls.emplace_back(pOperation.wFunc, pOperation.fFlags);
        from.clear();
        // pFrom holds paths that each end in a null, with one more null after the last, so the
        // loop stops at the empty string: a.txt and b.txt give two entries.
        for (const wchar_t* path = pOperation.pFrom; *path; path += wcslen(path) + 1)
            from.emplace_back(path);
        // Stands for the shell refusing the work. Nothing is deleted, so both files must survive
        // and the operation must report a failure.
        return ERROR_ACCESS_DENIED;
    });
    // The runner refers to this test's local variables, so it must not stay installed after the
    // test returns.
    const TScopeGuard restore([] { SetShellFileOperationRunner(nullptr); });
    const struct {
        TFlags flags;
        FILEOP_FLAGS shellFlags;
    } cases[] = {
        {{fofDeleteToRecycleBin}, FOF_ALLOWUNDO},
        // Silent work asks nothing and shows no error.
        {{fofDeleteToRecycleBin, fofSilent}, FOF_ALLOWUNDO | FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI},
    };
    for (const auto& [flags, shellFlags] : cases) {
        calls.clear();
        TOperationErrors errors;
        TPaths list({scratch / L"a.txt", scratch / L"b.txt"});
        const uint32_t result = Delete(list, flags, {}, &errors);
        // A single call with both paths, not one per file, so the shell treats the deletion as one
        // action to undo.
        EXPECT_EQ(calls, (std::vector<std::pair<UINT, FILEOP_FLAGS>>{{FO_DELETE, shellFlags}}));
        EXPECT_EQ(from, (std::vector<std::wstring>{scratch / L"a.txt", scratch / L"b.txt"}));
        EXPECT_NE(result, 0u);
        EXPECT_EQ(ReadBytes(scratch / L"a.txt"), "a");
        EXPECT_TRUE(errors.contains(scratch / L"a.txt"));
    }
}

TEST(RecycleBinTest, NoInTheShellsBoxCancelsAndALongPathReturnsToItsPlace)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    // Two folder names of 120 characters push the path past 260, the length the shell's file
    // operation can handle, so the file has to be parked while the shell asks.
    const std::wstring deep = scratch / (std::wstring(120, L'd') + L"\\" + std::wstring(120, L'e') + L"\\z.txt");
    ASSERT_GT(deep.size(), 260u);
    WriteBytes(deep, "deep bytes");
    WriteBytes(scratch / L"plain.txt", "plain");
    TOperationErrors errors;
    TPaths list({deep, scratch / L"plain.txt"});
    uint32_t result = 0;
    {
        // Lives just for the duration of the call. fofSilent is left out so that the shell really
        // shows its box.
        TDialogAnswer answerer(IDNO);
        result = Delete(list, {fofDeleteToRecycleBin}, {}, &errors);
        EXPECT_TRUE(answerer.Answered());
    }
    EXPECT_EQ(result, 1223u);
    // No must undo the parking as well: the file is back at its long path, not left in the temp
    // folder.
    EXPECT_EQ(ReadBytes(deep), "deep bytes");
    EXPECT_EQ(ReadBytes(scratch / L"plain.txt"), "plain");
}

TEST(RecycleBinTest, AParkedFileThatCannotGoBackIsReportedWhereItIs)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring name = L"stranded-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring deep = scratch / (std::wstring(130, L's') + L"\\" + std::wstring(130, L't') + L"\\" + name);
    WriteBytes(deep, "deep bytes");
    // The place where the file is expected while the shell works: the temp folder plus its own
    // file name.
    const std::wstring parked = TPath::IncludeTrailingPathDelimiter(TProgramFolders::GetTempPath()) + name;
    TOperationErrors errors;
    TPaths list({deep});
    // Declared outside the block so that the file stays held after the answerer is gone, through
    // the attempt to move it back.
    TFileHandle held;
    uint32_t result = 0;
    {
        // While the shell asks, the parked file is held open, so it cannot be moved back after No.
        TDialogAnswer answerer(IDNO, [&] { held = HoldOpen(parked); });
        result = Delete(list, {fofDeleteToRecycleBin}, scratch / L"log.txt", &errors);
        ASSERT_TRUE(answerer.Answered());
    }
    ASSERT_TRUE(held) << "the file was not parked";
    // Released before the parked file is read and moved, since share mode 0 would block both.
    held = {};
    EXPECT_EQ(result, 1223u);
    ASSERT_TRUE(errors.contains(deep));
    // The operation as a whole was cancelled and returns 1223, while the file's own entry holds
    // the 32 from the failed move back.
    EXPECT_EQ(errors[deep], 32);
    EXPECT_NE(ReadBytes(scratch / L"log.txt").find("Error while deleting file \"" + ToUtf8(parked) + "\"."),
              std::string::npos);
    EXPECT_EQ(ReadBytes(parked), "deep bytes");
    // Moves the file to its old place, so that the temp folder does not keep it after the test.
    EXPECT_EQ(MoveFileCreatingFolder(parked, deep), 0u);
}

TEST(RecycleBinTest, AFolderWithALongPathIsParkedAndRecycled)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring name = L"long-folder-" + std::to_wstring(GetCurrentProcessId());
    // The folder's own path is already too long, so it is parked as a whole and its inner file
    // travels with it.
    const std::wstring folder = scratch / (std::wstring(130, L'p') + L"\\" + std::wstring(130, L'q') + L"\\" + name);
    ASSERT_GT(folder.size(), 260u);
    WriteBytes(folder + L"\\inner.txt", "inner bytes");
    TOperationErrors errors;
    TPaths list({folder});
    EXPECT_EQ(Delete(list, {fofDeleteToRecycleBin, fofSilent}, {}, &errors), 0u);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(PathExists(folder));
    // The bin holds the folder under its own name, without the long parent folders.
    EXPECT_EQ(Host({"/bin/cat", TrashFile(name) + "/inner.txt"}), "inner bytes");
}

TEST(RecycleBinTest, ADriveRootThatStaysKeepsItsCode)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"held.txt", "held");
    TOperationErrors errors;
    // The root comes first, so its code is already set when the shell later fails on the held
    // file.
    TPaths list({L"Q:\\", scratch / L"held.txt"});
    uint32_t result = 0;
    {
        const TFileHandle held = HoldOpen(scratch / L"held.txt");
        result = Delete(list, {fofDeleteToRecycleBin, fofSilent}, {}, &errors);
    }
    // The root's question was answered No: the shell's own error for the held file does not replace 1127.
    EXPECT_EQ(result, 1127u);
    // The question about the root is asked in spite of fofSilent.
    ASSERT_FALSE(dialogs.Asked.empty());
    EXPECT_NE(dialogs.Asked.back().find(L"\"Q:\\\""), std::wstring::npos);
    // The held file still gets an entry of its own, even though its error does not become the
    // result.
    ASSERT_TRUE(errors.contains(scratch / L"held.txt"));
    EXPECT_NE(errors[scratch / L"held.txt"], 0);
    EXPECT_EQ(ReadBytes(scratch / L"held.txt"), "held");
}

TEST(RecycleBinTest, WhatStaysIsAFailureWithACode)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    // The two long names alone come to 276 characters, so this path must be parked, while held.txt
    // is short and is refused because it is open.
    const std::wstring deep = scratch / (L"z" + std::wstring(140, L'q') + L"\\" + std::wstring(130, L'r') + L".txt");
    WriteBytes(deep, "deep bytes");
    WriteBytes(scratch / L"held.txt", "held");
    TOperationErrors errors;
    TPaths list({deep, scratch / L"held.txt"});
    uint32_t result = 0;
    {
        const TFileHandle held = HoldOpen(scratch / L"held.txt");
        result = Delete(list, {fofDeleteToRecycleBin, fofSilent}, {}, &errors);
    }
    EXPECT_NE(result, 0u);
    EXPECT_TRUE(FileExistsLong(scratch / L"held.txt"));
    ASSERT_TRUE(errors.contains(scratch / L"held.txt"));
    EXPECT_NE(errors[scratch / L"held.txt"], 0);
    // The long path went to the bin or came back: it is never left in the parking place and counted as gone.
    EXPECT_FALSE(FileExistsLong(TProgramFolders::GetTempPath() + TPath::ExtractFileName(deep)));
    // Both endings are accepted, but the error map must match the disk: a file that came back has
    // a code, and one that went to the bin has no entry.
    if (FileExistsLong(deep))
        EXPECT_NE(errors[deep], 0);
    else
        EXPECT_FALSE(errors.contains(deep));
}

TEST(RecycleBinTest, ADriveRootIsOnlyEmptiedAfterConsent)
{
    TScriptedDialogs dialogs;
    // One No is enough: the call returns false and does not ask again.
    dialogs.Answers = {TZubDialogResult::drNo};
    EXPECT_FALSE(DeleteFileOrFolder(L"Q:\\", true, false));
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_NE(dialogs.Asked[0].find(L"You are trying to delete all content on drive \"Q:\\\"!"), std::wstring::npos);
}

} // namespace zub
