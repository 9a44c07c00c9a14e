// The main window in the notification area: the one-time balloon, the hot-key choices and their hint, and "/TRAY"
// as a choice of one run.
#include "app/MainForm.h"

#include "app/MainWindowFixture.h"
#include "app/TrayIcon.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "support/PumpUntil.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

#include <functional>

namespace zub {
namespace {

class MainFormTrayTest : public TMainWindowTest {};

/// A notification area that, as the shell's may, takes sent messages while it adds an icon: a second start hands
/// its command line over then, to a main window whose creation steps are still running.
class THandOverArea final : public INotifyArea {
public:
    THandOverArea(INotifyArea& pArea, std::wstring pText) : fArea(pArea), fText(std::move(pText)) {}
    LRESULT Answer = 0;

    bool Notify(DWORD pMessage, const NOTIFYICONDATAW& pData) override
    {
        if (pMessage == NIM_ADD && !fSent) {
            fSent = true;
            COPYDATASTRUCT record{0, static_cast<DWORD>((fText.size() + 1) * sizeof(wchar_t)), fText.data()};
            Answer = SendMessageW(MainWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
        }
        return fArea.Notify(pMessage, pData);
    }

private:
    /// The main window of this thread, found by its class as a second start finds it.
    static HWND MainWindow()
    {
        struct TSearch {
            std::wstring Class;
            HWND Found = nullptr;
        } search{Application().Title().empty() ? L"Brisklocate" : Application().Title()};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND pWindow, LPARAM pSearch) {
                auto& wanted = *reinterpret_cast<TSearch*>(pSearch);
                wchar_t name[256] = {};
                GetClassNameW(pWindow, name, 256);
                if (wanted.Class != name)
                    return TRUE;
                wanted.Found = pWindow;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }

    INotifyArea& fArea;
    std::wstring fText;
    bool fSent = false;
};

TEST_F(MainFormTrayTest, ACommandLineHandedOverWhileTheWindowIsMadeIsAppliedAfterItsFirstShow)
{
    std::string whyNot;
    const std::optional<TTestDrive> drive = TTestDrive::Find(L"basic", TDriveNeed::Raw, &whyNot);
    if (!drive)
        GTEST_SKIP() << whyNot;
    // Tray mode stored: the creation steps add the tray icon.
    Options().SetRunAsTrayIcon(true);
    Options().SetShowTrayIconOnMinimizeOnly(false);
    Options().WriteOptions();
    THandOverArea area(fArea, L"/LIMITTODIR \"" + drive->Root() + L"Documents\"");
    const TScopeGuard release([&] { fForm.reset(); });
    fForm = std::make_unique<TMainForm>(L"\"B.exe\"", area);
    fForm->EnsureCreated();
    EXPECT_EQ(area.Answer, 1);
    EXPECT_FALSE(IsWindowVisible(fForm->Handle())) << "the window was shown before its first show";
    fForm->Show();
    EXPECT_TRUE(PumpUntil([&] { return fForm->Results().RowCount() == 4; }, std::chrono::seconds(40)))
        << fForm->Results().RowCount();
    EXPECT_EQ(fForm->Controls().SearchComboBox->Text(), drive->Root() + L"Documents\\*");
    EXPECT_TRUE(IsWindowVisible(fForm->Handle()));
}

TEST_F(MainFormTrayTest, TheBalloonComesOnceUntilTrayModeIsSwitchedOffAndOnAgain)
{
    TMainForm& form = Open();
    TMainFormTray& tray = form.Tray();
    tray.SetRunAsTrayIcon(true);
    ASSERT_EQ(fArea.Icons().size(), 1u);
    form.Close();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(fArea.Only().Balloons, 1);
    EXPECT_EQ(fArea.Only().BalloonText, L"Brisklocate has been minimized to the tray.");
    tray.ToggleMainWindow();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    form.Close();
    EXPECT_EQ(fArea.Only().Balloons, 1);
    tray.ToggleMainWindow();
    tray.ToggleRunAsTrayIcon();
    EXPECT_TRUE(fArea.Icons().empty());
    tray.ToggleRunAsTrayIcon();
    // A minimise of the system menu goes to the tray too, and the icon added again shows the balloon again.
    form.Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(fArea.Only().Balloons, 1);
}

TEST_F(MainFormTrayTest, TrayModeStoredFromAnEarlierRunShowsTheIcon)
{
    const struct {
        bool onMinimizeOnly;
        size_t iconsAtStart;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& [onMinimizeOnly, iconsAtStart] : cases) {
        Options().SetRunAsTrayIcon(true);
        Options().SetShowTrayIconOnMinimizeOnly(onMinimizeOnly);
        Options().WriteOptions();
        TMainForm& form = Open();
        EXPECT_TRUE(form.Tray().TrayMode());
        EXPECT_EQ(fArea.Icons().size(), iconsAtStart) << onMinimizeOnly;
        // Closing hides the window, and an icon is there to bring it back.
        form.Close();
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
        EXPECT_EQ(fArea.Icons().size(), 1u) << onMinimizeOnly;
        CloseAndForget();
        EXPECT_TRUE(fArea.Icons().empty());
    }
}

TEST_F(MainFormTrayTest, AHotKeyChoiceIsKeptAndNamedInTheHint)
{
    TMainForm& form = Open();
    TMainFormTray& tray = form.Tray();
    tray.SetRunAsTrayIcon(true);
    const struct {
        int choice, stored;
        const wchar_t* hint;
    } cases[] = {
        {0, 0, L"Brisklocate - Double click to open\r\nor use Ctrl+U"},
        {4, 4, L"Brisklocate - Double click to open"},
        {3, 3, L"Brisklocate - Double click to open\r\nor use Win+Shift+U"},
        {9, 3, L"Brisklocate - Double click to open\r\nor use Win+Shift+U"},
    };
    for (const auto& [choice, stored, hint] : cases) {
        tray.RegisterShortcut(choice);
        EXPECT_EQ(Options().ActivateShortcut(), stored) << choice;
        EXPECT_EQ(tray.Icon().Hint(), hint) << choice;
    }
}

TEST_F(MainFormTrayTest, TheTraySwitchHoldsForTheRunAndIsNotSaved)
{
    Options().SetRunAsTrayIcon(false);
    TMainForm& form = Open(L"\"B.exe\" /TRAY");
    EXPECT_TRUE(form.Tray().TrayMode());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(form.Handle()); }, std::chrono::seconds(5)));
    form.SaveSettings();
    EXPECT_FALSE(Options().RunAsTrayIcon());
    // Toggled by the user, the choice is the user's.
    form.Tray().ToggleRunAsTrayIcon();
    form.Tray().ToggleRunAsTrayIcon();
    form.SaveSettings();
    EXPECT_TRUE(Options().RunAsTrayIcon());
}

TEST_F(MainFormTrayTest, EveryWayBackFromTheTrayOrTheMinimisedStateLaysTheWindowOut)
{
    TMainForm& form = Open();
    TMainFormTray& tray = form.Tray();
    TStatusBar& status = *form.Controls().StatusBar;
    const int height = status.Height();
    ASSERT_GT(height, 5);
    tray.SetRunAsTrayIcon(true);
    // A second start without a folder: nothing is searched, the window only comes back.
    const std::wstring commandLine = L"\"B.exe\"";
    const struct {
        const char* way;
        std::function<void()> away, back;
    } cases[] = {
        {"the system menu's restore", [&] { ShowWindow(form.Handle(), SW_MINIMIZE); },
         [&] { form.Perform(WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {"the tray icon", [&] { form.Close(); }, [&] { tray.ToggleMainWindow(); }},
        {"a second start", [&] { form.Close(); },
         [&] {
             COPYDATASTRUCT record{0, static_cast<DWORD>(commandLine.size() * sizeof(wchar_t)),
                                   const_cast<wchar_t*>(commandLine.c_str())};
             EXPECT_EQ(SendMessageW(form.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 1);
         }},
    };
    for (const auto& [way, away, back] : cases) {
        away();
        PumpFor(std::chrono::milliseconds(50));
        status.SetHeight(5);
        back();
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(IsWindowVisible(form.Handle())) << way;
        EXPECT_FALSE(IsIconic(form.Handle())) << way;
        EXPECT_EQ(status.Height(), height) << way;
    }
}

} // namespace
} // namespace zub
