// The main window's commands: the include options that never leave both kinds out, sorting with the first direction
// of each column, the items of the menus, the size units, and the separator of a saved list.
#include "app/MainCommands.h"

#include "app/MainWindowFixture.h"
#include "app/StartUpRoad.h"
#include "options/MediaSettings.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zub {
namespace {

class MainCommandsTest : public TMainWindowTest {};

TEST_F(MainCommandsTest, FilesAndFoldersAreNeverBothLeftOut)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    commands.SetIncludeOption(false, true);
    EXPECT_TRUE(Options().IncludeFiles());
    EXPECT_TRUE(Options().IncludeFolders());
    commands.SetIncludeOption(true, false);
    EXPECT_FALSE(Options().IncludeFiles());
    EXPECT_TRUE(Options().IncludeFolders());
    commands.SetIncludeOption(false, false);
    EXPECT_TRUE(Options().IncludeFiles());
    EXPECT_FALSE(Options().IncludeFolders());
    EXPECT_TRUE(form.Controls().IncludeFilesCheckBox->Checked());
    EXPECT_FALSE(form.Controls().IncludeFoldersCheckBox->Checked());
}

TEST_F(MainCommandsTest, ANewSortColumnTakesItsFirstDirectionAndAClickOnItFlipsIt)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    const TVirtualStringTree& list = *form.Controls().ResultTree;
    const struct {
        int column;
        TSortDirection direction;
    } clicks[] = {{2, TSortDirection::sdDescending},
                  {2, TSortDirection::sdAscending},
                  {0, TSortDirection::sdAscending},
                  {8, TSortDirection::sdDescending},
                  {6, TSortDirection::sdAscending}};
    for (const auto& [column, direction] : clicks) {
        commands.SortByColumn(column);
        EXPECT_EQ(list.SortColumn(), column);
        EXPECT_EQ(list.SortDirection(), direction) << column;
    }
    commands.SetSortDirection(1);
    EXPECT_EQ(list.SortDirection(), TSortDirection::sdDescending);
    EXPECT_EQ(list.SortColumn(), 6);
}

/// The captions of a menu, its separators as "-".
std::vector<std::wstring> Captions(const TMenuItem& pMenu)
{
    std::vector<std::wstring> captions;
    for (size_t i = 0; i < pMenu.Count(); ++i)
        captions.push_back(pMenu.Item(i).Action() ? pMenu.Item(i).Action()->Caption() : pMenu.Item(i).Caption());
    return captions;
}

const TMenuItem& Submenu(const TMenuItem& pBar, std::wstring_view pCaption)
{
    for (size_t i = 0; i < pBar.Count(); ++i)
        if (pBar.Item(i).Caption() == pCaption)
            return pBar.Item(i);
    throw EException(L"no menu " + std::wstring(pCaption));
}

TEST_F(MainCommandsTest, TheMenusHoldTheShellCommandsAndTheServicesOfTheSystem)
{
    TMainForm& form = Open();
    const TMenuItem& bar = form.Controls().MainMenuBar->Items();
    using TCaptions = std::vector<std::wstring>;
    EXPECT_EQ(Captions(Submenu(bar, L"&Edit")),
              (TCaptions{L"&Copy", L"Cu&t", L"-", L"Select &All", L"&Invert Selection"}));
    EXPECT_EQ(Captions(Submenu(bar, L"&Help")), (TCaptions{L"&Help", L"Check for &Update...", L"&About..."}));
    const TCaptions list = Captions(form.Commands().SearchListPopupMenu().Items());
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ((TCaptions{list.begin(), list.begin() + 4}),
              (TCaptions{L"&Open Containing Folder", L"Copy &Full Path to Clipboard", L"&Rename", L"-"}));
    ASSERT_NE(form.Commands().RenameItemMenuItem(), nullptr);
    EXPECT_EQ(form.Commands().RenameItemMenuItem()->Name(), L"RenameItemMenuItem");

    // The about box and the update check are there to run; without rows there is nothing to copy.
    for (const wchar_t* name : {L"AboutAction", L"CheckForUpdateAction"}) {
        form.Commands().Action(name).Update();
        EXPECT_TRUE(form.Commands().Action(name).Enabled()) << name;
    }
    TAction& copy = form.Commands().Action(L"CopySearchResultsAction");
    copy.Update();
    EXPECT_FALSE(copy.Enabled());
}

TEST_F(MainCommandsTest, ItemsNamedApartFromTheirActionsKeepTheirCaptionsThroughTheUpdates)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    const TMenuItem& bar = form.Controls().MainMenuBar->Items();
    const TMenuItem& toolbar = Submenu(Submenu(bar, L"&View"), L"&Options Toolbar");
    const TMenuItem& options = Submenu(bar, L"&Options");
    const TMenuItem& popup = commands.ToolBarPopupMenu().Items();
    const auto caption = [](const TMenuItem& pMenu, std::wstring_view pAction) {
        for (size_t i = 0; i < pMenu.Count(); ++i)
            if (pMenu.Item(i).Action() && pMenu.Item(i).Action()->Name() == pAction)
                return pMenu.Item(i).Caption();
        return std::wstring(L"no item");
    };
    // Each round changes the check marks that the idle updates set.
    for (int round = 0; round < 2; ++round) {
        commands.Action(L"ShowOptionsToolbarAction").Execute();
        commands.Action(L"RunAsTrayIconAction").Execute();
        for (const wchar_t* name : {L"ShowOptionsToolbarAction", L"RunAsTrayIconAction", L"ResetToolbarsAction"})
            commands.Action(name).Update();
        EXPECT_EQ(caption(toolbar, L"ShowOptionsToolbarAction"), L"&Show") << round;
        EXPECT_EQ(caption(toolbar, L"ResetToolbarsAction"), L"&Reset") << round;
        EXPECT_EQ(caption(options, L"RunAsTrayIconAction"), L"&Minimize to a System Tray Icon") << round;
        EXPECT_EQ(caption(popup, L"ShowOptionsToolbarAction"), L"&Hide Toolbar") << round;
        EXPECT_EQ(caption(popup, L"ResetToolbarsAction"), L"Reset") << round;
    }
}

TEST_F(MainCommandsTest, TheSortItemOfAHiddenColumnIsHidden)
{
    TMainForm& form = Open();
    const TMenuItem& sort = Submenu(form.Controls().MainMenuBar->Items(), L"Sort &by");
    const auto itemOf = [&](std::wstring_view pCaption) -> TAction& {
        for (size_t i = 0; i < sort.Count(); ++i)
            if (TAction* action = sort.Item(i).Action(); action && action->Caption() == pCaption)
                return *action;
        throw EException(L"no item " + std::wstring(pCaption));
    };
    TAction& access = itemOf(L"Last &Access");
    access.Update();
    EXPECT_FALSE(access.Visible()) << "hidden at the first start";
    form.Controls().ResultTree->SetColumnVisible(4, true);
    access.Update();
    EXPECT_TRUE(access.Visible());
    TAction& name = itemOf(L"&Name");
    name.Update();
    EXPECT_TRUE(name.Visible());
}

TEST_F(MainCommandsTest, AnUnknownSizeUnitIsRefused)
{
    TMainForm& form = Open();
    form.Commands().ChangeSizeUnit(TSizeUnit::suMega);
    EXPECT_EQ(Options().SizeUnit(), TSizeUnit::suMega);
    EXPECT_THROW(form.Commands().ChangeSizeUnit(TSizeUnit::suTera), EException);
    EXPECT_EQ(Options().SizeUnit(), TSizeUnit::suMega);
}

TEST_F(MainCommandsTest, TheElevationTaskIsMadeBesideTheWindowWhichGoesOnAnswering)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    // A tool that takes its time, as the Task Scheduler's may: it ends when the test lets it.
    const auto exists = std::make_shared<std::atomic<bool>>(false);
    const auto release = std::make_shared<TKernelHandle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const auto calls = std::make_shared<std::atomic<int>>(0);
    commands.Services().ElevationTaskAvailable = [] { return true; };
    commands.Services().ElevationTaskExists = [exists] { return exists->load(); };
    commands.Services().SetElevationTask = [exists, release, calls](bool pCreate) {
        ++*calls;
        WaitForSingleObject(release->Get(), 10000);
        *exists = pCreate;
    };
    TAction& action = commands.Action(L"SkipUACAction");
    action.Update();
    ASSERT_TRUE(action.Enabled());
    EXPECT_FALSE(action.Checked());

    const ULONGLONG before = GetTickCount64();
    action.Execute();
    EXPECT_LT(GetTickCount64() - before, 1000u) << "the window waited for the tool";
    EXPECT_TRUE(commands.ElevationTaskBusy());
    // Meanwhile the window answers, and a second click starts nothing.
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(form.Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer));
    action.Update();
    EXPECT_FALSE(action.Enabled());
    commands.ToggleElevationTask();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(calls->load(), 1);

    SetEvent(release->Get());
    EXPECT_TRUE(PumpUntil([&] { return !commands.ElevationTaskBusy(); }, std::chrono::milliseconds(5000)));
    EXPECT_TRUE(action.Enabled());
    EXPECT_TRUE(action.Checked()) << "the menu shows the task that now exists";
}

TEST_F(MainCommandsTest, AWindowThatGoesWaitsForTheElevationTasksTool)
{
    TMainForm& form = Open();
    TCommandServices& services = form.Commands().Services();
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    services.ElevationTaskAvailable = [] { return true; };
    services.ElevationTaskExists = [] { return false; };
    services.SetElevationTask = [ended](bool) {
        Sleep(300);
        *ended = true;
    };
    form.Commands().ToggleElevationTask();
    EXPECT_FALSE(ended->load());
    fForm.reset();
    EXPECT_TRUE(ended->load()) << "the tool's thread outlived the window";
}

TEST_F(MainCommandsTest, TheMenusExplorerEntriesAreTheOnesTheStartUpSwitchesWrite)
{
    TMainForm& form = Open();
    const std::wstring program = ParamStr(0);
    const struct {
        const wchar_t* action;
        std::wstring_view entry;
        std::wstring command;
    } cases[] = {
        // Started from this entry the program has no arguments, as with the entry of the switch.
        {L"ShowStartContextMenuEntry", TGlobalOptions::cStartEntry, L"\"" + program + L"\""},
        {L"ShowSearchContextMenuEntry", TGlobalOptions::cSearchFolderEntry, L"\"" + program + L"\" /LIMITTODIR \"%1\""},
    };
    for (const auto& [action, entry, command] : cases) {
        const std::wstring verb = std::wstring(TGlobalOptions::cFolderVerbs) + std::wstring(entry) + L"\\command\\";
        TAction& toggle = form.Commands().Action(action);
        toggle.Execute();
        EXPECT_EQ(RootValue(verb), command) << ToUtf8(action);
        EXPECT_EQ(ExplorerEntryCommand(entry, program), command) << "the switch's command";
        toggle.Update();
        EXPECT_TRUE(toggle.Checked());
        toggle.Execute();
        EXPECT_EQ(RootValue(verb), L"<missing>") << ToUtf8(action);
    }
}

TEST(SaveSeparatorTest, TheFileTypeChoosesTheSeparator)
{
    TMediaOptions media;
    media.Settings(TMediaType::cmText).SetListSeparator(L"\t");
    const std::wstring decimal(1, TFormatSettings::FromLocale().DecimalSeparator);
    media.Settings(TMediaType::cmCSV).SetListSeparator(L"|");
    EXPECT_EQ(SaveSeparator(L"C:\\List.TXT", media), L"\t");
    EXPECT_EQ(SaveSeparator(L"C:\\List.csv", media), L"|");
    EXPECT_EQ(SaveSeparator(L"C:\\List.html", media), L"");
    media.Settings(TMediaType::cmCSV).SetListSeparator(decimal);
    EXPECT_EQ(SaveSeparator(L"C:\\List.csv", media), L";");
}

} // namespace
} // namespace zub
