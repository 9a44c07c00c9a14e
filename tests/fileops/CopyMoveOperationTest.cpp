/*
 * Copies and moves real files in scratch folders through TFileOperation::Execute and compares the
 * result code, the error map, the dialogs and the bytes on disk. Several tests run the same case
 * directly and with fofMultiThreading, because both ways must give the same outcome. Files held
 * open with share mode 0 provoke failures, and host links provoke walks that could run in circles.
 * The later tests cover shortcuts with their undo script, asynchronous work that outlasts its
 * call, and cancelling while the pool is busy.
 */
#include "FileOpsFixture.h"

#include "fileops/OperationSteps.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/ProgressControl.h"
#include "platform/runtime/ScopeGuard.h"

#include <algorithm>
#include <atomic>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TFileCollisionBehavior;
using TFlags = TFileOperationFlags;

namespace {

uint32_t RunOperation(TFileOperationType pType, TZubFileOperationPathList& pList, const std::wstring& pDestination,
                      TFlags pFlags, TFileCollisionBehavior pCollision, TOperationErrors* pErrors = nullptr,
                      const std::wstring& pUndo = {}, int pLevel = 0)
{
    return TFileOperation::Execute(&pList, pDestination, pType, pFlags, pCollision, {}, {}, nullptr, 0, pErrors, pUndo,
                                   pLevel);
}

// A missing file yields a marker instead of an exception, so one comparison checks both presence
// and bytes, and an empty file stays distinct from a missing one.
std::string Content(const std::wstring& pPath)
{
    return FileExistsLong(pPath) ? ReadBytes(pPath) : std::string("<none>");
}

// Counts backslashes, which for a path without a trailing one is the number of folders below the
// drive including the last name: C:\T\Data gives 2.
int Depth(const std::wstring& pPath)
{
    return static_cast<int>(std::count(pPath.begin(), pPath.end(), L'\\'));
}

} // namespace

TEST(CopyMoveOperationTest, CollisionModesWithAndWithoutThePool)
{
    // Each case starts with a.txt "old" and a.bak0.txt "older" at the destination. Keeping refuses
    // with 80 (ERROR_FILE_EXISTS). Renaming first shifts "older" to bak1, then "old" to bak0, and
    // puts "new" in place. Replacing overwrites a.txt and leaves the backups untouched.
    const struct {
        TFileCollisionBehavior collision;
        uint32_t result;
        const char *target, *bak0, *bak1;
    } cases[] = {
        {fcbKeepExisting, 80, "old", "older", "<none>"},
        {fcbRenameExisting, 0, "new", "old", "older"},
        {fcbReplaceExisting, 0, "new", "older", "<none>"},
    };
    for (const TFileOperationType type : {foCopy, foMove})
        for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}})
            for (const auto& [collision, result, target, bak0, bak1] : cases) {
                TFileScratch scratch;
                TScriptedDialogs dialogs;
                WriteBytes(scratch / L"src\\a.txt", "new");
                WriteBytes(scratch / L"dst\\a.txt", "old");
                WriteBytes(scratch / L"dst\\a.bak0.txt", "older");
                TOperationErrors errors;
                TPaths list({scratch / L"src\\a.txt"});
                // Goes into each failure message, since one test body covers twelve combinations.
                const std::string what =
                    ToUtf8(EnumName(type)) + " " + ToUtf8(EnumName(collision)) + (pool.IsEmpty() ? "" : " pooled");
                EXPECT_EQ(RunOperation(type, list, scratch / L"dst", TFlags{fofNoErrors} + pool, collision, &errors),
                          result)
                    << what;
                EXPECT_EQ(Content(scratch / L"dst\\a.txt"), target) << what;
                EXPECT_EQ(Content(scratch / L"dst\\a.bak0.txt"), bak0) << what;
                EXPECT_EQ(Content(scratch / L"dst\\a.bak1.txt"), bak1) << what;
                // A move gives up its source only when it succeeded; after a refusal with 80 the
                // source must still be there.
                const bool sourceStays = type == foCopy || result != 0;
                EXPECT_EQ(Content(scratch / L"src\\a.txt"), sourceStays ? "new" : "<none>") << what;
                EXPECT_EQ(errors.size(), result ? 1u : 0u) << what;
            }
}

TEST(CopyMoveOperationTest, ABackupThatFailsLeavesTheExistingFile)
{
    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        WriteBytes(scratch / L"src\\a.txt", "new");
        WriteBytes(scratch / L"dst\\a.txt", "old");
        WriteBytes(scratch / L"dst\\a.bak0.txt", "older");
        TOperationErrors errors;
        TPaths list({scratch / L"src\\a.txt"});
        uint32_t result = 0;
        {
            // The previous backup cannot move up, so backup 0 cannot be made.
            const TFileHandle held =
                CreateFileLong(scratch / L"dst\\a.bak0.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
            // Without fofNoErrors the failed backup is allowed to show its message, which is then
            // counted below.
            result = RunOperation(foCopy, list, scratch / L"dst", pool, fcbRenameExisting, &errors);
        }
        const std::string what = pool.IsEmpty() ? "" : "pooled";
        // The backup's error is shown once, even though the log has it too.
        ASSERT_EQ(dialogs.Asked.size(), 1u) << what;
        EXPECT_NE(dialogs.Asked[0].find(L"Error while creating backup file"), std::wstring::npos) << what;
        EXPECT_EQ(result, 80u) << what;
        // The source is recorded with the collision's 80, not with the sharing violation that
        // stopped the backup from moving up.
        EXPECT_EQ(errors, (TOperationErrors{{scratch / L"src\\a.txt", 80}})) << what;
        EXPECT_EQ(Content(scratch / L"dst\\a.txt"), "old") << what;
        EXPECT_EQ(Content(scratch / L"dst\\a.bak0.txt"), "older") << what;
    }
}

TEST(CopyMoveOperationTest, AnEarlierFailureInAFolderIsTheResult)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    // The walk's order is the file system's: with twenty files after it, the held one is rarely the last.
    WriteBytes(scratch / L"T\\held.txt", "held");
    for (int i = 0; i < 20; ++i)
        WriteBytes(scratch / (L"T\\f" + std::to_wstring(i) + L".txt"), "f");
    ForceDirectoriesLong(scratch / L"out");
    TOperationErrors errors;
    TPaths list({scratch / L"T"});
    uint32_t result = 0;
    {
        // Share mode 0 makes other opens of the file fail until the handle is closed, so this one
        // file cannot be moved while its neighbours can.
        const TFileHandle held = CreateFileLong(scratch / L"T\\held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        result =
            RunOperation(foMove, list, scratch / L"out", {fofNoErrors, fofCreateDestination}, fcbKeepExisting, &errors);
    }
    // 32 is ERROR_SHARING_VIOLATION. The files moved after the held one succeed, and their success
    // must not reset the result to 0.
    EXPECT_EQ(result, 32u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"T\\held.txt", 32}}));
    // Shows that the walk went on after the failure instead of stopping at the held file.
    EXPECT_EQ(Content(scratch / L"out\\T\\f19.txt"), "f");
    EXPECT_EQ(Content(scratch / L"T\\held.txt"), "held");
}

TEST(CopyMoveOperationTest, TwoSourcesOfOneNameLoseNothing)
{
    for (const TFileOperationType type : {foCopy, foMove})
        for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}})
            for (const TFileCollisionBehavior collision : {fcbKeepExisting, fcbRenameExisting, fcbReplaceExisting}) {
                TFileScratch scratch;
                TScriptedDialogs dialogs;
                WriteBytes(scratch / L"one\\a.txt", "one");
                WriteBytes(scratch / L"two\\a.txt", "two");
                // Both sources aim at dst\a.txt, which does not exist yet, so the collision arises
                // within the operation itself.
                TPaths list({scratch / L"one\\a.txt", scratch / L"two\\a.txt"});
                ForceDirectoriesLong(scratch / L"dst");
                const uint32_t result =
                    RunOperation(type, list, scratch / L"dst", TFlags{fofNoErrors} + pool, collision);
                std::vector<std::string> found;
                // Collects the contents from each place where a file may have ended up. Under the
                // pool either source may arrive first, so the test asks whether both contents
                // still exist and not where they are.
                for (const wchar_t* path : {L"one\\a.txt", L"two\\a.txt", L"dst\\a.txt", L"dst\\a.bak0.txt"})
                    if (FileExistsLong(scratch / path))
                        found.push_back(ReadBytes(scratch / path));
                const std::string what = ToUtf8(EnumName(type)) + " " + ToUtf8(EnumName(collision));
                EXPECT_NE(std::find(found.begin(), found.end(), "one"), found.end()) << what;
                EXPECT_NE(std::find(found.begin(), found.end(), "two"), found.end()) << what;
                // Replacing means files that were there before: the second source does not replace the first.
                EXPECT_EQ(result, collision == fcbRenameExisting ? 0u : 80u) << what;
            }
}

TEST(CopyMoveOperationTest, TreesArriveWholeAndTheLevelKeepsItsFolders)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"Data\\Sub\\a.txt", "a");
    WriteBytes(scratch / L"Data\\Sub\\deeper\\b.txt", "b");
    const std::wstring item = scratch / L"Data\\Sub\\a.txt";
    const std::wstring backup = scratch / L"Backup";
    // With the scratch folder at C:\T the item is C:\T\Data\Sub\a.txt. Without the flag just the
    // file name is kept. With the flag and level 0 the whole folder path is rebuilt under the
    // backup. With level 2, the depth of C:\T\Data, the folders T and Data are dropped and
    // Sub\a.txt remains.
    const struct {
        TFlags flags;
        int level;
        std::wstring expected;
    } cases[] = {
        {{}, 0, backup + L"\\a.txt"},
        {{fofPreserveDirStructure}, 0, backup + L"\\" + TPath::RemoveDriveIndicatorChar(item)},
        // The level counts the folders below the drive: all of them up to Data leaves Sub.
        {{fofPreserveDirStructure}, Depth(scratch / L"Data"), backup + L"\\Sub\\a.txt"},
    };
    for (const auto& [flags, level, expected] : cases) {
        TPaths list({item});
        EXPECT_EQ(RunOperation(foCopy, list, backup, flags + TFlags{fofCreateDestination, fofNoErrors}, fcbKeepExisting,
                               nullptr, {}, level),
                  0u)
            << ToUtf8(expected);
        EXPECT_EQ(Content(expected), "a") << ToUtf8(expected);
    }

    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        // Each pass gets its own destination, because fcbKeepExisting would refuse the files left
        // there by the pass before.
        const std::wstring target = scratch / (pool.IsEmpty() ? L"moved" : L"moved-pooled");
        TPaths copyList({scratch / L"Data"});
        ASSERT_EQ(
            RunOperation(foCopy, copyList, target, TFlags{fofCreateDestination, fofNoErrors} + pool, fcbKeepExisting),
            0u);
        EXPECT_EQ(Content(target + L"\\Data\\Sub\\deeper\\b.txt"), "b");
        // The copy must leave the tree whole, as the next pass and the move below use it again.
        EXPECT_EQ(Content(scratch / L"Data\\Sub\\deeper\\b.txt"), "b");
    }
    // The move comes last because it uses up the source tree.
    TPaths moveList({scratch / L"Data"});
    ASSERT_EQ(RunOperation(foMove, moveList, scratch / L"final", {fofCreateDestination, fofNoErrors}, fcbKeepExisting),
              0u);
    EXPECT_EQ(Content(scratch / L"final\\Data\\Sub\\a.txt"), "a");
    EXPECT_EQ(Content(scratch / L"final\\Data\\Sub\\deeper\\b.txt"), "b");
    // Moving the files is not enough: the emptied source folders have to go as well.
    EXPECT_FALSE(PathExists(scratch / L"Data"));
}

TEST(CopyMoveOperationTest, RefusalsAreRecordedOnce)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"A\\x.txt", "x");
    TOperationErrors errors;
    TPaths same({scratch / L"A\\x.txt"});
    // Source and target are the same file here, so replacing would destroy the very bytes to be
    // copied. It is refused with 32 even under fcbReplaceExisting, and without a dialog although
    // no flag silences errors.
    EXPECT_EQ(RunOperation(foCopy, same, scratch / L"A", {}, fcbReplaceExisting, &errors), 32u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"A\\x.txt", 32}}));
    EXPECT_TRUE(dialogs.Asked.empty());

    errors.clear();
    ForceDirectoriesLong(scratch / L"A\\B");
    TPaths into({scratch / L"A"});
    // The destination lies inside the folder being moved, so the move is refused as a whole and A
    // keeps its content.
    EXPECT_EQ(RunOperation(foMove, into, scratch / L"A\\B", {}, fcbKeepExisting, &errors), 32u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"A", 32}}));
    EXPECT_EQ(Content(scratch / L"A\\x.txt"), "x");

    // A missing source is invalid and leaves the result alone.
    errors.clear();
    TPaths missing({scratch / L"gone.txt", scratch / L"A\\x.txt"});
    ForceDirectoriesLong(scratch / L"out");
    EXPECT_EQ(RunOperation(foCopy, missing, scratch / L"out", {}, fcbKeepExisting, &errors), 0u);
    // 2 is ERROR_FILE_NOT_FOUND. The missing source appears in the error map while the operation
    // still returns 0 and goes on to x.txt; a delete, by contrast, returns 2 for a missing file.
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"gone.txt", 2}}));
    EXPECT_EQ(Content(scratch / L"out\\x.txt"), "x");
}

TEST(CopyMoveOperationTest, ALinkIsEnteredOnlyWhenItLeadsOutOfTheWalk)
{
    // The top folder C:\A, then the targets of the links entered on the way down.
    const std::vector<std::wstring> entered = {L"C:\\A", L"C:\\B"};
    const struct {
        const wchar_t* target;
        bool leadsBack;
    } cases[] = {
        {L"C:\\C", false},      {L"C:\\AB", false},    {L"C:\\B", true}, {L"c:\\b\\", true},
        {L"C:\\A\\x\\y", true}, {L"C:\\B\\sub", true}, {L"C:\\", true},  {L"", true},
    };
    for (const auto& [target, leadsBack] : cases)
        EXPECT_EQ(LinkLeadsBackInto(target, entered), leadsBack) << ToUtf8(target);
}

TEST(CopyMoveOperationTest, ACopyOverLinksThatLeadBackEnds)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"A\\a.txt", "a");
    WriteBytes(scratch / L"B\\b.txt", "b");
    // A\L leads out of the walk to B, but B\M points to B itself and A\Up to A. Following each
    // link would descend through A\Up\Up or A\L\M\M without end.
    MakeHostLink(scratch / L"B", scratch / L"A\\L");
    MakeHostLink(scratch / L"B", scratch / L"B\\M");
    MakeHostLink(scratch / L"A", scratch / L"A\\Up");
    ForceDirectoriesLong(scratch / L"out");
    TPaths list({scratch / L"A"});
    EXPECT_EQ(RunOperation(foCopy, list, scratch / L"out", {fofNoErrors, fofCreateDestination}, fcbKeepExisting), 0u);
    EXPECT_EQ(Content(scratch / L"out\\A\\a.txt"), "a");
    // Neither link that leads back may have been entered, so no copied file may appear beneath
    // them.
    EXPECT_FALSE(PathExists(scratch / L"out\\A\\Up\\a.txt"));
    EXPECT_FALSE(PathExists(scratch / L"out\\A\\L\\M\\b.txt"));
}

TEST(CopyMoveOperationTest, AMovedFolderLinkIsRenamedNotEmptied)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"target\\keep.txt", "kept");
    MakeHostLink(scratch / L"target", scratch / L"link");
    ForceDirectoriesLong(scratch / L"dst");
    TPaths list({scratch / L"link"});
    const uint32_t result = RunOperation(foMove, list, scratch / L"dst", {fofNoErrors}, fcbKeepExisting);
    // Windows renames the link; Wine would move its target, and the move is refused.
    ASSERT_TRUE(result == 0 || result == ERROR_NOT_A_REPARSE_POINT) << result;
    // The link is in exactly one place: at the destination after a success, at its old place after
    // the refusal.
    EXPECT_EQ(IsReparsePoint(scratch / L"dst\\link"), result == 0);
    EXPECT_EQ(IsReparsePoint(scratch / L"link"), result != 0);
    // Holds for both results. A move that walked through the link would have taken this file out
    // of the target folder.
    EXPECT_EQ(Content(scratch / L"target\\keep.txt"), "kept");
}

} // namespace zub

namespace zub {

TEST(CopyMoveOperationTest, AMovedFileLeavesAShortcutThatTheScriptRemoves)
{
    using enum TFileOperationFlag;
    for (const TFileOperationFlags pool : {TFileOperationFlags{}, TFileOperationFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        WriteBytes(scratch / L"src\\a.txt", "a");
        ForceDirectoriesLong(scratch / L"dst");
        TPaths list({scratch / L"src\\a.txt"});
        // Called directly because this test needs both the shortcut flag and an undo script, and
        // has no use for an error map.
        EXPECT_EQ(TFileOperation::Execute(&list, scratch / L"dst", TFileOperationType::foMove,
                                          TFileOperationFlags{fofCreateShortCuts, fofNoErrors} + pool,
                                          TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr, 0, nullptr,
                                          scratch / L"undo.bat", 0),
                  0u);
        EXPECT_EQ(ReadBytes(scratch / L"dst\\a.txt"), "a");
        EXPECT_TRUE(FileExistsLong(scratch / L"src\\a.txt.lnk"));
        // This search is exact, so it needs the upper-case extension the script uses, while the
        // file check above works in either case because Windows ignores case in file names.
        EXPECT_NE(ReadBytes(scratch / L"undo.bat").find("Del \"" + ToUtf8(scratch / L"src\\a.txt.LNK") + "\" /q"),
                  std::string::npos);
    }
}

} // namespace zub

#include "support/PumpUntil.h"

namespace zub {

TEST(CopyMoveOperationTest, AnAsynchronousCopyOutlivesItsCallAndKeepsItsLog)
{
    using enum TFileOperationFlag;
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    TZubFileOperationPathList list;
    for (int i = 0; i < 20; ++i) {
        WriteBytes(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"), std::to_string(i));
        list.Add(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"));
    }
    ForceDirectoriesLong(scratch / L"dst");
    const std::wstring log = scratch / L"async.log";
    // With fofAsync a 0 does not mean that the files have arrived, so everything below has to wait
    // for the log to be closed.
    EXPECT_EQ(TFileOperation::Execute(
                  &list, scratch / L"dst", TFileOperationType::foCopy, {fofMultiThreading, fofAsync, fofNoErrors},
                  TFileCollisionBehavior::fcbKeepExisting, {}, log, nullptr, 0, nullptr, scratch / L"async.bat", 0),
              0u);
    // The log shares nothing while it is open: once it can be read, it is closed.
    const auto closed = [&] {
        // A log that cannot be read yet makes ReadBytes throw, which counts as not finished. The
        // blank line at the end is required too, so a log that is readable but incomplete is not
        // taken for the final one.
        try {
            return ReadBytes(log).ends_with("\r\n\r\n");
        } catch (const EException&) {
            return false;
        }
    };
    // Has to be an assertion: if the wait runs out, the checks below would read files that are
    // still being written.
    ASSERT_TRUE(PumpUntil(closed, std::chrono::seconds(30)));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReadBytes(scratch / (L"dst\\f" + std::to_wstring(i) + L".txt")), std::to_string(i));
    const std::string text = ReadBytes(log);
    // The asynchronous log carries no line of totals, unlike the log of a pooled operation that is
    // waited for.
    EXPECT_EQ(text.find("Affected objects"), std::string::npos);
    EXPECT_NE(text.find("f19.txt"), std::string::npos);
    // The undo script is written for asynchronous work too, and undoes a copy by deleting what was
    // created.
    EXPECT_NE(ReadBytes(scratch / L"async.bat").find("Del "), std::string::npos);
}

TEST(CopyMoveOperationTest, AnAsynchronousCallReportsWhatItRefusesItself)
{
    using enum TFileOperationFlag;
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"A\\x.txt", "x");
    TPaths list({scratch / L"A\\x.txt", scratch / L"gone.txt"});
    TOperationErrors errors;
    // Neither object can be started: x.txt would be copied onto itself and gone.txt does not
    // exist. Both are therefore reported through the call's own result and error map despite
    // fofAsync. As with a synchronous copy, the missing file does not affect the 32.
    EXPECT_EQ(TFileOperation::Execute(&list, scratch / L"A", TFileOperationType::foCopy,
                                      {fofMultiThreading, fofAsync, fofNoErrors},
                                      TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr, 0, &errors, {}, 0),
              32u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"A\\x.txt", 32}, {scratch / L"gone.txt", 2}}));
    EXPECT_TRUE(dialogs.Asked.empty());
}

namespace {

/// A progress display whose Cancel is pressed as soon as the first object is done.
class TCancelAfterFirstStep final : public IZubProgressControl {
public:
    // Atomic because a step may be reported on one thread while another asks whether the user has
    // cancelled.
    std::atomic<bool> Stepped = false;
    int GetMax() override { return 0; }
    void SetMax(int) override {}
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { Stepped = true; }
    void StepIt(int, std::wstring_view, std::wstring_view) override { Stepped = true; }
    void StepBy(int) override { Stepped = true; }
    void Show() override {}
    void Close() override {}
    bool IsCancelled() override { return Stepped; }
};

} // namespace

TEST(CopyMoveOperationTest, CancelWhileThePoolWorksStopsWhatHasNotStarted)
{
    using enum TFileOperationFlag;
    // Large enough that work is still waiting when the first finished file triggers the cancel.
    // With a handful of files the pool could be through before that, and the upper bound on moved
    // would fail.
    constexpr int cFiles = 200;
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    auto progress = std::make_shared<TCancelAfterFirstStep>();
    SetWinProgressDialogFactory([progress](HWND, bool, TCommonAVI) { return progress; });
    // Without this, later operations in the same process would get this display, which by then
    // reports itself as cancelled.
    const TScopeGuard uninstall([] { SetWinProgressDialogFactory(nullptr); });
    TZubFileOperationPathList list;
    for (int i = 0; i < cFiles; ++i) {
        WriteBytes(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"), std::to_string(i));
        list.Add(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"));
    }
    ForceDirectoriesLong(scratch / L"dst");
    const std::wstring log = scratch / L"op.log";
    EXPECT_EQ(TFileOperation::Execute(&list, scratch / L"dst", TFileOperationType::foMove, {fofMultiThreading},
                                      TFileCollisionBehavior::fcbKeepExisting, {}, log, nullptr, 0, nullptr, {}, 0),
              1223u);
    int moved = 0;
    for (int i = 0; i < cFiles; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        const bool there = FileExistsLong(scratch / (L"dst\\" + name));
        moved += there ? 1 : 0;
        // Each file is whole in exactly one place.
        EXPECT_NE(there, FileExistsLong(scratch / (L"src\\" + name))) << i;
    }
    // At least one file has moved, because the cancel follows a completed step; fewer than all
    // have, because the waiting ones must be dropped.
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, cFiles);
    // The log must agree with the disk, including files that were under way at the cancel and
    // still finished. The bar in the search text keeps a count of 4 from matching 40.
    EXPECT_NE(ReadBytes(log).find("Affected objects: " + std::to_string(moved) + " |"), std::string::npos)
        << ReadBytes(log);
}

TEST(CopyMoveOperationTest, DestinationThatCannotBeCreatedGives161)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"src\\a.txt", "a");
    // A file stands where the destination's parent folder would have to be, so creating the folder
    // must fail even though fofCreateDestination asks for it.
    WriteBytes(scratch / L"blocker", "a file, not a folder");
    const std::wstring target = scratch / L"blocker\\out";
    TPaths list({scratch / L"src\\a.txt"});
    // 161 is ERROR_BAD_PATHNAME. The failure is met before any source is touched and is shown in a
    // single dialog.
    EXPECT_EQ(RunOperation(foCopy, list, target, {fofCreateDestination}, fcbKeepExisting), 161u);
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_NE(dialogs.Asked[0].find(L"Unable to create directory \"" + target + L"\""), std::wstring::npos);
    EXPECT_EQ(ReadBytes(scratch / L"src\\a.txt"), "a");
}

} // namespace zub
