#include "FileOpsFixture.h"

#include "fileops/UndoScript.h"
#include "foundation/files/PathChecks.h"

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using TFlags = TFileOperationFlags;

namespace {

/// Runs the batch file with the system's command interpreter and waits for it.
DWORD RunScript(const std::wstring& pScript)
{
    std::wstring command = L"cmd.exe /c \"" + pScript + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return GetLastError();
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::vector<std::string> Lines(const std::string& pText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = pText.find("\r\n"); end != std::string::npos; end = pText.find("\r\n", start)) {
        lines.push_back(pText.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace

TEST(UndoScriptTest, AMovedTreeComesBackByteForByte)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring tree = scratch / L"a b & c";
    const std::vector<std::pair<std::wstring, std::string>> files = {
        {L"my file.txt", "first"},
        {L"R&D.txt", "second"},
        {L"100%.txt", "third"},
        {L"50%x%y.txt", "percent pair"},
        {L"sub & more\\deep 1.txt", "fourth"},
        {L"sub & more\\held.txt", "held open"},
    };
    for (const auto& [name, bytes] : files)
        WriteBytes(tree + L"\\" + name, bytes);
    const std::wstring script = scratch / L"undo.bat";
    const std::wstring target = scratch / L"target";
    ForceDirectoriesLong(target);
    TOperationErrors errors;
    {
        const TFileHandle held =
            CreateFileLong(tree + L"\\sub & more\\held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        TPaths list({tree});
        EXPECT_NE(TFileOperation::Execute(&list, target, foMove, {fofNoErrors, fofCreateDestination},
                                          TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr, 0, &errors, script,
                                          0),
                  0u);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadBytes(target + L"\\a b & c\\R&D.txt"), "second");

    const std::string text = ReadBytes(script);
    EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(text.find("held.txt"), std::string::npos) << "a file that stayed has no undo lines";
    EXPECT_EQ(text.find("Copy \"" + ToUtf8(target + L"\\a b & c") + "\""), std::string::npos)
        << "no line for the folder itself";
    EXPECT_NE(text.find("100%%.txt"), std::string::npos);

    RunScript(script);
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(ReadBytes(tree + L"\\" + name), bytes) << ToUtf8(name);
        EXPECT_FALSE(FileExistsLong(target + L"\\a b & c\\" + name)) << ToUtf8(name);
    }
}

TEST(UndoScriptTest, FilesComeBackIntoTheFoldersThatTheMoveRemoved)
{
    for (const TFlags pool : {TFlags{}, TFlags{fofMultiThreading}}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        WriteBytes(scratch / L"old place\\inner\\x 1.txt", "x");
        WriteBytes(scratch / L"old place\\y.txt", "y");
        ForceDirectoriesLong(scratch / L"new");
        TPaths list({scratch / L"old place\\inner\\x 1.txt", scratch / L"old place\\y.txt"});
        const std::wstring script = scratch / L"undo.bat";
        ASSERT_EQ(
            TFileOperation::Execute(&list, scratch / L"new", foMove, TFlags{fofNoErrors, fofDeleteEmptyFolders} + pool,
                                    TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr, 0, nullptr, script, 0),
            0u);
        ASSERT_FALSE(PathExists(scratch / L"old place"));
        RunScript(script);
        EXPECT_EQ(ReadBytes(scratch / L"old place\\inner\\x 1.txt"), "x");
        EXPECT_EQ(ReadBytes(scratch / L"old place\\y.txt"), "y");
        EXPECT_FALSE(FileExistsLong(scratch / L"new\\x 1.txt"));
        EXPECT_FALSE(FileExistsLong(scratch / L"new\\y.txt"));
    }
}

TEST(UndoScriptTest, TheScriptFollowsItsFormat)
{
    TFileScratch scratch;
    const std::wstring script = scratch / L"U.bat";
    const std::wstring longDestination = L"D:\\" + std::wstring(290, L'n') + L"\\x.txt";
    {
        TUndoScript undo(script);
        undo.WriteHeader();
        undo.AddEntry(L"C:\\a\\x.txt", L"D:\\b\\x.txt", foMove, {});
        undo.AddEntry(L"C:\\x.txt", longDestination, foMove, {});
        undo.AddEntry(L"C:\\a\\x.txt", L"D:\\b\\x.txt", foCopy, {});
        undo.AddEntry(L"C:\\a\\y.txt", L"D:\\b\\y.txt", foMove, {fofCreateShortCuts});
        undo.AddEntry(L"C:\\a\\z.txt", L"D:\\b\\z.txt", foDelete, {});
        undo.AddEntry(L"C:\\\u00dcbung\\\u65e5\u672c.txt", L"D:\\b\\\u65e5\u672c.txt", foCopy, {});
        undo.AddLinkEntry(L"C:\\old\\link", L"D:\\b\\link");
        undo.WriteFooter();
    }
    const std::vector<std::string> lines = Lines(ReadBytes(script));
    const std::string trash = ToUtf8(TUndoScript::GetMoveTrashFolder());
    const std::string longFolder = ToUtf8(TPath::ExtractDirectory(longDestination));
    const std::vector<std::string> expected = {
        "@echo off",
        "chcp 65001",
        "",
        "REM #############################",
        lines.size() > 4 ? lines[4] : "",
        lines.size() > 5 ? lines[5] : "",
        "REM #############################",
        "if not exist \"C:\\a\\\" md \"C:\\a\"",
        "Copy \"D:\\b\\x.txt\" \"C:\\a\\x.txt\"",
        "ROBOCOPY \"" + longFolder + "\" \"C:\\.\" \"x.txt\"",
        "if not exist \"C:\\a\\\" md \"C:\\a\"",
        "if exist \"C:\\a\\y.txt\" Del \"C:\\a\\y.txt\" /q",
        "Copy \"D:\\b\\y.txt\" \"C:\\a\\y.txt\"",
        "if not exist \"C:\\old\\\" md \"C:\\old\"",
        "if not exist \"C:\\old\\link\" Move \"D:\\b\\link\" \"C:\\old\\link\"",
        "Del \"C:\\a\\y.txt.LNK\" /q",
        "if exist \"C:\\a\\x.txt\" Del \"D:\\b\\x.txt\" /q",
        "if exist \"C:\\a\\y.txt\" Del \"D:\\b\\y.txt\" /q",
        "if exist \"C:\\\u00dcbung\\\u65e5\u672c.txt\" Del \"D:\\b\\\u65e5\u672c.txt\" /q",
        "if exist \"C:\\x.txt\" ROBOCOPY \"" + longFolder + "\" \"" + trash + "\" \"x.txt\" /MOVE",
        "DEL \"" + trash + "\\x.txt\" /q",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines[5].starts_with("REM Undo Script for move operation ("));
}

} // namespace zub
