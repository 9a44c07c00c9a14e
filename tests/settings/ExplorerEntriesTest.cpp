// The Explorer verbs, the auto-start value and the uninstall, checked in the registry and through the system's
// own reg.exe.
#include "settings/SettingsFixture.h"

#include "foundation/core/ApplicationInfo.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Handle.h"

namespace zub {

namespace {

using ExplorerEntriesTest = SettingsTest;

/// What "reg query" prints for a key of the test root.
std::string RegQuery(const std::wstring& pKey)
{
    // Both pipe ends are created inheritable (the TRUE), since a child process can use a handle as
    // its output only if it inherits it.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return {};
    // The read end is taken out of inheritance again, so the child gets only the write end.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = write;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, so the text lives in a
    // modifiable string and is passed with data(). The /s makes reg.exe print the subkeys too,
    // which is how the values under a verb's command key get into the output.
    std::wstring command = L"reg.exe query \"HKCU\\" + pKey + L"\" /s";
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // This process has to give up its own write end before reading. While it stays open the pipe
    // never reports its end, and the loop below would wait forever after reg.exe has finished.
    CloseHandle(write);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // The pipe is drained before the wait for the process: a child with more output than the
        // pipe holds blocks until someone reads, so waiting first could stall both sides.
        while (ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            output.append(buffer, got);
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read);
    return output;
}

// Cuts each wide character to one char, which keeps ASCII text intact, enough to look up captions
// and paths in the output of reg.exe.
std::string Narrow(const std::wstring& pText)
{
    return std::string(pText.begin(), pText.end());
}

} // namespace

TEST_F(ExplorerEntriesTest, TheThreeVerbsGetCaptionCommandAndTheirMarks)
{
    TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(true, L"Brisklocate2", {}, {}, {}, true);
    const std::wstring caption = L"&" + ApplicationTitle();
    const std::wstring command = L"\"" + ParamStr(0) + L"\" \"%1\"";
    const std::wstring folder = L"Software\\Classes\\Directory\\shell\\Brisklocate2\\";
    const std::wstring drive = L"Software\\Classes\\Drive\\shell\\Brisklocate2\\";
    const std::wstring background = L"Software\\Classes\\Directory\\Background\\shell\\Brisklocate2\\";
    // Folders and drives get identical entries with "%1". The background entry is checked apart,
    // because it takes "%V" and carries no MultiSelectModel even though the last argument was
    // true.
    for (const std::wstring& key : {folder, drive}) {
        EXPECT_EQ(RootValue(key), caption) << key;
        EXPECT_EQ(RootValue(key + L"command\\"), command) << key;
        EXPECT_EQ(RootValue(key, L"MultiSelectModel"), L"Single") << key;
        EXPECT_EQ(RootValue(key, L"Icon"), L"") << key;
    }
    EXPECT_EQ(RootValue(background), caption);
    EXPECT_EQ(RootValue(background + L"command\\"), L"\"" + ParamStr(0) + L"\" \"%V\"");
    EXPECT_EQ(RootValue(background, L"MultiSelectModel"), L"");
    EXPECT_TRUE(TZUBDiskSpaceGlobalOptions::HasExplorerContextMenuEntry(L"Brisklocate2"));

    // A second look from outside the program's own registry code. The path goes without a hive, as
    // RegQuery puts HKCU in front of it.
    const std::string shown = RegQuery(fRootKey.Path() + L"\\Software\\Classes\\Directory\\Background\\shell");
    EXPECT_NE(shown.find("\"%V\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(Narrow(caption)), std::string::npos) << shown;

    // Now every text is given instead of left empty. The background command shows the placeholder
    // swapped inside a custom command, from app.exe "%1" /x to app.exe "%V" /x, the icon path
    // gains the index ",0", and the final false leaves MultiSelectModel out.
    TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(true, L"Brisklocate1", L"app.exe \"%1\" /x",
                                                            L"Search &here", L"C:\\app.exe", false);
    const std::wstring other = L"Software\\Classes\\Directory\\Background\\shell\\Brisklocate1\\";
    EXPECT_EQ(RootValue(other + L"command\\"), L"app.exe \"%V\" /x");
    EXPECT_EQ(RootValue(other, L"Icon"), L"C:\\app.exe,0");
    EXPECT_EQ(RootValue(L"Software\\Classes\\Drive\\shell\\Brisklocate1\\", L"MultiSelectModel"), L"");
}

TEST_F(ExplorerEntriesTest, UninstallRemovesTheRunValueAndTheVerbsAndLeavesTheNeighbours)
{
    // The neighbours sit in the same parent keys as the program's own entries, so an uninstall
    // that deleted a whole parent key would fail the checks at the end.
    TRegUtils::SetKeyString(L"Software\\Classes\\Directory\\shell\\Neighbour\\", L"Open with another", fRoot);
    TRegUtils::SetKeyString(TGlobalOptions::cRunKey, L"Other", L"other.exe", fRoot);
    TGlobalOptions::CreateAutoStartRegKey();
    TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(true, TGlobalOptions::cStartEntry, {}, {}, {}, false);
    TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(true, TGlobalOptions::cSearchFolderEntry, {}, {}, {}, true);
    EXPECT_EQ(RootValue(TGlobalOptions::cRunKey, ApplicationTitle()), L"\"" + ParamStr(0) + L"\" /tray");
    const std::string run = RegQuery(fRootKey.Path() + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    // The search text begins after the opening quote of the path and covers the closing quote and
    // the switch.
    EXPECT_NE(run.find(Narrow(ParamStr(0)) + "\" /tray"), std::string::npos) << run;

    int removedTasks = 0;
    // A counter takes the place of the task removal, so the test can tell that the uninstall asks
    // for it exactly once.
    TGlobalOptions::SetElevationTaskRemoval([&] { ++removedTasks; });
    TGlobalOptions::ProcessUninstall();
    // The callback refers to a local variable and is held statically, so it has to go before the
    // test returns.
    TGlobalOptions::SetElevationTaskRemoval({});

    EXPECT_EQ(removedTasks, 1);
    EXPECT_EQ(RootValue(TGlobalOptions::cRunKey, ApplicationTitle()), L"");
    EXPECT_EQ(RootValue(TGlobalOptions::cRunKey, L"Other"), L"other.exe");
    EXPECT_FALSE(TZUBDiskSpaceGlobalOptions::HasExplorerContextMenuEntry(TGlobalOptions::cStartEntry));
    EXPECT_FALSE(TZUBDiskSpaceGlobalOptions::HasExplorerContextMenuEntry(TGlobalOptions::cSearchFolderEntry));
    // Three parents times two entries give six keys. The keys themselves must be gone, so an
    // emptied key left behind fails too.
    for (const wchar_t* verbs : {L"Directory\\shell\\", L"Drive\\shell\\", L"Directory\\Background\\shell\\"})
        for (const std::wstring_view entry : {TGlobalOptions::cStartEntry, TGlobalOptions::cSearchFolderEntry})
            EXPECT_FALSE(
                TRegUtils::GetKeyExists(L"Software\\Classes\\" + std::wstring(verbs) + std::wstring(entry), fRoot))
                << verbs << std::wstring(entry);
    EXPECT_EQ(RootValue(L"Software\\Classes\\Directory\\shell\\Neighbour\\"), L"Open with another");
}

} // namespace zub
