// The main road through the real program: a folder of the command line ticks its drive, the fill ends, the rows
// appear; typing into the search box searches again after the delay; a picture of each state is taken.
#include "e2e/ProductProcess.h"
#include "e2e/WindowFinder.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Utf.h"
#include "support/DesktopLock.h"
#include "support/HostCommand.h"
#include "support/TestDrive.h"
#include "support/TopWindows.h"

#include <commctrl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zub {
namespace {

using e2e::ChildrenOfClass;
using e2e::TextOf;

class MainWindowTest : public TDriveTest {
protected:
    void SetUp() override
    {
        TDriveTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        WriteSettings({});
    }
    /// A store of its own: no drive ticked from an earlier run, and pLines.
    void WriteSettings(const std::string& pLines)
    {
        std::ofstream(std::filesystem::path(SettingsFile()), std::ios::binary | std::ios::trunc)
            << "<GlobalOptions Version=\"2\" AppVersion=\"1\" Type=\"TGlobalOptions\">\n"
               "  <SearchDrives Type=\"TStringList\"/>\n"
            << pLines << "</GlobalOptions>\n";
    }
    /// The result list: the taller of the window's two lists.
    HWND ResultList() const
    {
        const std::vector<HWND> lists = e2e::ListsByHeight(fProduct.Window);
        return lists.empty() ? nullptr : lists.front();
    }
    int RowCount() const { return e2e::ItemCountOf(ResultList()); }
    std::wstring StatusText() const { return e2e::StatusTextOf(fProduct.Window); }
    void Screenshot(const std::wstring& pName)
    {
        wchar_t folder[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"ZUB_SCREENSHOTS", folder, MAX_PATH) == 0)
            return;
        PumpFor(std::chrono::milliseconds(300));
        RunOnHost({L"import", L"-window", L"root", std::wstring(folder) + L"/" + pName + L".png"});
    }

    std::wstring SettingsFile() const
    {
        return TProgramFolders::GetAppDataPath(L"Brisklocate", false, true) + L"Settings.xml";
    }
    /// Hands a copy-data record to the window as a second start does, with at most pBytes of pText.
    LRESULT CopyData(const void* pData, DWORD pBytes)
    {
        COPYDATASTRUCT record{0, pBytes, const_cast<void*>(pData)};
        DWORD_PTR result = 0;
        SendMessageTimeoutW(fProduct.Window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 5000,
                            &result);
        return static_cast<LRESULT>(result);
    }
    std::string SettingsText() const
    {
        std::ifstream file{std::filesystem::path(SettingsFile())};
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    bool Alive() const { return WaitForSingleObject(fProduct.Process.Get(), 0) == WAIT_TIMEOUT; }
    DWORD ProcessId() const { return GetProcessId(fProduct.Process.Get()); }
    /// The open menu of the program, once it is there.
    HWND OpenMenu() const
    {
        HWND menu = nullptr;
        PumpUntil(
            [&] {
                for (HWND window : TopWindowsOf(ProcessId(), L"#32768"))
                    if (IsWindowVisible(window))
                        menu = window;
                return menu != nullptr;
            },
            std::chrono::seconds(10));
        return menu;
    }
    /// Chooses the item of the open menu whose mnemonic is pKey, as the keyboard does.
    void ChooseInMenu(wchar_t pKey)
    {
        const HWND menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << "no menu opened";
        PostMessageW(menu, WM_CHAR, pKey, 1);
    }
    /// The program's exit code once it has ended by itself; 99 when it does not end.
    DWORD ExitCode()
    {
        if (WaitForSingleObject(fProduct.Process.Get(), 20000) != WAIT_OBJECT_0)
            return 99;
        DWORD code = 99;
        GetExitCodeProcess(fProduct.Process.Get(), &code);
        return code;
    }
    /// Every text that the windows of pDialog show, one line each.
    static std::wstring DialogText(HWND pDialog)
    {
        std::wstring text = TextOf(pDialog);
        EnumChildWindows(
            pDialog,
            [](HWND pChild, LPARAM pText) -> BOOL {
                *reinterpret_cast<std::wstring*>(pText) += L"\n" + TextOf(pChild);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&text));
        return text;
    }

    TStartedProduct fProduct;
};

TEST_F(MainWindowTest, AFolderOfTheCommandLineAndTypingGiveTheirRows)
{
    const std::wstring folder = Drive().Root() + L"Documents";
    ASSERT_TRUE(StartProduct(fProduct, L"/LIMITTODIR \"" + folder + L"\""));
    ASSERT_TRUE(PumpUntil([&] { return RowCount() > 0; }, std::chrono::seconds(40))) << ToUtf8(StatusText());
    // Readme.txt, the report, Notes.txt and its hard link.
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 4; }, std::chrono::seconds(5))) << RowCount();
    EXPECT_TRUE(StatusText().starts_with(L"Search Results:    4 Files found")) << ToUtf8(StatusText());
    const std::vector<HWND> boxes = ChildrenOfClass(fProduct.Window, L"ComboBox");
    ASSERT_FALSE(boxes.empty());
    const std::vector<HWND> edits = ChildrenOfClass(boxes.front(), L"Edit");
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(TextOf(edits.front()), folder + L"\\*");
    Screenshot(L"MainWindowTest-LimitToDir");

    // Typing, key by key, over the selected text: the window translates each key into its character.
    SendMessageTimeoutW(edits.front(), EM_SETSEL, 0, -1, SMTO_NORMAL, 5000, nullptr);
    for (const wchar_t letter : std::wstring_view(L"INSIDE")) {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(letter, MAPVK_VK_TO_VSC)) << 16;
        // The character that the key down turns into is queued behind what is queued already: the key up waits.
        PostMessageW(edits.front(), WM_KEYDOWN, letter, 1 | scan);
        PumpFor(std::chrono::milliseconds(150));
        PostMessageW(edits.front(), WM_KEYUP, letter, 1 | scan | 0xC0000000);
    }
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 1; }, std::chrono::seconds(20))) << RowCount();
    EXPECT_TRUE(StatusText().starts_with(L"Search Results:    1 Files found")) << ToUtf8(StatusText());
    EXPECT_EQ(TextOf(edits.front()), L"inside");
    Screenshot(L"MainWindowTest-Typed");
    EXPECT_EQ(CloseProduct(fProduct), 0u);
    // The ticked drive and the history are kept for the next start.
    const std::string settings = SettingsText();
    const size_t drives = settings.find("<SearchDrives");
    ASSERT_NE(drives, std::string::npos);
    EXPECT_NE(settings.find(ToUtf8(Drive().Root()), drives), std::string::npos) << settings.substr(drives, 300);
    EXPECT_NE(settings.find("inside"), std::string::npos);
}

TEST_F(MainWindowTest, ASecondStartsRecordIsReadNoFurtherThanItsSize)
{
    ASSERT_TRUE(StartProduct(fProduct));
    const std::wstring folder = Drive().Root() + L"Documents";
    const std::wstring commandLine = L"\"B.exe\" /LIMITTODIR \"" + folder + L"\"";
    const auto bytes = static_cast<DWORD>(commandLine.size() * sizeof(wchar_t));
    std::vector<wchar_t> huge(40000, L'x');
    // No data, an odd size, an oversized record: refused, and the program lives on.
    EXPECT_EQ(CopyData(nullptr, 12), 0);
    EXPECT_EQ(CopyData(commandLine.c_str(), bytes - 1), 0);
    EXPECT_EQ(CopyData(huge.data(), static_cast<DWORD>(huge.size() * sizeof(wchar_t))), 0);
    EXPECT_TRUE(Alive());
    // Without its terminating null, the record counts as far as its size says.
    EXPECT_EQ(CopyData(commandLine.c_str(), bytes), 1);
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 4; }, std::chrono::seconds(40))) << ToUtf8(StatusText());
    EXPECT_EQ(CloseProduct(fProduct), 0u);
}

TEST_F(MainWindowTest, ASecondStartWhileADialogIsOpenHandsItsFolderToTheMainWindow)
{
    ASSERT_TRUE(StartProduct(fProduct));
    // Alt+H opens "&Help", and "a" chooses "&About...", as the keyboard does.
    PostMessageW(fProduct.Window, WM_SYSCHAR, L'h', 1 << 29);
    ChooseInMenu(L'a');
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            dialog = FindWindowW(nullptr, L"About Brisklocate");
            DWORD process = 0;
            GetWindowThreadProcessId(dialog, &process);
            return dialog && process == ProcessId() && IsWindowVisible(dialog);
        },
        std::chrono::seconds(10)))
        << "the about box did not open";
    ASSERT_FALSE(IsWindowEnabled(fProduct.Window)) << "the dialog is modal";

    const std::wstring folder = Drive().Root() + L"Documents";
    TStartedProduct second;
    ASSERT_TRUE(LaunchProduct(second, L"/LIMITTODIR \"" + folder + L"\""));
    EXPECT_EQ(ExitCodeOf(second), 0u);
    const std::vector<HWND> boxes = ChildrenOfClass(fProduct.Window, L"ComboBox");
    ASSERT_FALSE(boxes.empty());
    const std::vector<HWND> edits = ChildrenOfClass(boxes.front(), L"Edit");
    ASSERT_FALSE(edits.empty());
    EXPECT_TRUE(PumpUntil([&] { return TextOf(edits.front()) == folder + L"\\*"; }, std::chrono::seconds(10)))
        << ToUtf8(TextOf(edits.front()));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    Screenshot(L"MainWindowTest-HandedOverBehindADialog");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, std::chrono::seconds(10)));
    // The folder's drive was ticked and searched.
    EXPECT_TRUE(PumpUntil([&] { return RowCount() == 4; }, std::chrono::seconds(40))) << ToUtf8(StatusText());
    EXPECT_EQ(CloseProduct(fProduct), 0u);
}

TEST_F(MainWindowTest, InTrayModeClosingHidesTheWindowTheHotKeyBringsItBackAndTheSwitchIsNotSaved)
{
    // The default key, Ctrl+Shift+U: no setting chooses it.
    ASSERT_TRUE(StartProduct(fProduct, L"/TRAY"));
    // Started for the tray, the window is hidden once it has loaded: its first show may come late on a busy
    // machine, and may also be over before it is seen.
    PumpUntil([&] { return IsWindowVisible(fProduct.Window) != FALSE; }, std::chrono::seconds(10));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(fProduct.Window); }, std::chrono::seconds(20)));
    {
        // The keys go to the whole desktop, where a neighbour's click would read Ctrl and Shift as held: the tests
        // that click hold the same lock.
        const test::TDesktopLock exclusive(test::TDesktopPart::Mouse);
        keybd_event(VK_CONTROL, 0, 0, 0);
        keybd_event(VK_SHIFT, 0, 0, 0);
        keybd_event('U', 0, 0, 0);
        keybd_event('U', 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(fProduct.Window) != FALSE; }, std::chrono::seconds(10)));
    Screenshot(L"MainWindowTest-BackFromTheTray");
    PostMessageW(fProduct.Window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(fProduct.Window); }, std::chrono::seconds(10)));
    EXPECT_TRUE(Alive());
    // The end of the Windows session is the exit command.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(fProduct.Window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer);
    EXPECT_EQ(answer, TRUE);
    ASSERT_EQ(WaitForSingleObject(fProduct.Process.Get(), 20000), WAIT_OBJECT_0);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("<RunAsTrayIcon>False</RunAsTrayIcon>"), std::string::npos) << settings.substr(0, 2000);
}

TEST_F(MainWindowTest, ExitInTheFileMenuEndsTheProgramAndKeepsItsSettings)
{
    ASSERT_TRUE(StartProduct(fProduct));
    // Alt+F opens "&File", and "x" chooses "E&xit", as the keyboard does.
    PostMessageW(fProduct.Window, WM_SYSCHAR, L'f', 1 << 29);
    ChooseInMenu(L'x');
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_NE(SettingsText().find("<SearchDrives"), std::string::npos) << "the settings were written at the exit";
}

TEST_F(MainWindowTest, ExitInTheTrayMenuEndsTheProgramAlsoInTrayMode)
{
    WriteSettings("  <ActivateShortcut>1</ActivateShortcut>\n");
    ASSERT_TRUE(StartProduct(fProduct, L"/TRAY"));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(fProduct.Window); }, std::chrono::seconds(10)));
    // The notification area tells the icon's window of a right click; its menu opens, and "x" chooses "E&xit".
    constexpr UINT cTrayCallback = WM_APP + 0x201;
    const std::vector<HWND> trays = TopWindowsOf(ProcessId(), L"TZubMessageWindow");
    ASSERT_FALSE(trays.empty());
    for (HWND tray : trays)
        PostMessageW(tray, cTrayCallback, 0, MAKELPARAM(WM_CONTEXTMENU, 1));
    ChooseInMenu(L'x');
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_NE(SettingsText().find("<RunAsTrayIcon>False</RunAsTrayIcon>"), std::string::npos);
}

TEST_F(MainWindowTest, AFillThatFailsSaysWhyUnticksItsDriveAndLeavesTheWindowUsable)
{
    // The system's own drive claims to be NTFS and can't be read raw: its fill fails.
    wchar_t windows[MAX_PATH] = {};
    GetSystemWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = std::wstring(windows, 3) + L"windows";
    ASSERT_TRUE(StartProduct(fProduct, L"/LIMITTODIR \"" + folder + L"\""));
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (HWND window : TopWindowsOf(ProcessId(), L"#32770"))
                if (IsWindowVisible(window) && window != fProduct.Window)
                    dialog = window;
            return dialog != nullptr;
        },
        std::chrono::seconds(40)))
        << "no message";
    const std::wstring text = DialogText(dialog);
    EXPECT_NE(text.find(L"You need administrator rights to perform a search with Brisklocate."), std::wstring::npos)
        << ToUtf8(text);
    EXPECT_NE(text.find(L"Error Message: "), std::wstring::npos) << ToUtf8(text);
    Screenshot(L"MainWindowTest-FillFailed");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, std::chrono::seconds(10)));
    // The drive is unticked, and the window answers and ends as usual.
    const auto lists = ChildrenOfClass(fProduct.Window, L"SysListView32");
    HWND drives = nullptr;
    for (HWND list : lists)
        if (list != ResultList())
            drives = list;
    ASSERT_NE(drives, nullptr);
    DWORD_PTR count = 0;
    SendMessageTimeoutW(drives, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
    EXPECT_GT(count, 0u);
    for (WPARAM row = 0; row < count; ++row) {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(drives, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK, SMTO_NORMAL, 5000, &state);
        EXPECT_EQ(state & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1)) << "row " << row << " is still ticked";
    }
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(fProduct.Window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    EXPECT_EQ(CloseProduct(fProduct), 0u);
}

} // namespace
} // namespace zub
