#include "app/StartUpRoad.h"

#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zub {
namespace {

constexpr wchar_t cProgram[] = L"C:\\Program Files\\Brisklocate\\Brisklocate.exe";

/// A platform of given rights, task and instances; it records the steps taken and keeps the "parameters" file.
class TFakeStartUpSystem final : public IStartUpSystem {
public:
    bool Administrator = true;
    bool LimitedAdministrator = false;
    bool Vista = true;
    std::wstring CommandLine = L"\"" + std::wstring(cProgram) + L"\"";
    bool OtherInstance = false;
    bool TaskExists = false;
    bool TaskRuns = true;
    std::optional<std::wstring> ParameterFile;
    std::vector<std::wstring> Steps;

    bool Took(std::wstring_view pStep) const { return std::ranges::find(Steps, pStep) != Steps.end(); }

    bool IsAdministrator() override { return Administrator; }
    bool HasLimitedAdministratorToken() override { return LimitedAdministrator; }
    bool IsVistaOrLater() override { return Vista; }
    std::wstring ProcessCommandLine() override { return CommandLine; }
    void ShowElevationError() override { Steps.emplace_back(L"elevation error"); }
    void Uninstall() override { Steps.emplace_back(L"uninstall"); }
    bool StandardSwitch = false; ///< a certificate or mail switch that ends the start
    bool HandleStandardSwitches() override
    {
        if (StandardSwitch)
            Steps.emplace_back(L"standard");
        return StandardSwitch;
    }
    bool HandOverToRunningInstance() override
    {
        Steps.emplace_back(L"instance");
        return OtherInstance;
    }
    void ReleaseInstance() override { Steps.emplace_back(L"release"); }
    bool ElevationTaskExists() override { return TaskExists; }
    bool RunElevationTask() override
    {
        Steps.emplace_back(L"run task");
        return TaskRuns;
    }
    void DeleteTask(std::wstring_view pTaskName) override
    {
        Steps.push_back(L"delete task " + std::wstring(pTaskName));
    }
    bool WriteParameterFile(std::wstring_view pCommandLine) override
    {
        ParameterFile = std::wstring(pCommandLine);
        return true;
    }
    std::wstring TakeParameterFile() override
    {
        std::wstring text;
        if (ParameterFile)
            text = *ParameterFile;
        ParameterFile.reset();
        return text;
    }
    void DeleteParameterFile() override { ParameterFile.reset(); }
    bool StartElevated(std::wstring_view pParameters) override
    {
        Steps.push_back(L"prompt" + std::wstring(pParameters));
        return true;
    }
    void CreateAutoStart() override { Steps.emplace_back(L"autostart on"); }
    void DeleteAutoStart() override { Steps.emplace_back(L"autostart off"); }
    void SetExplorerEntry(bool pCreate, std::wstring_view pKey, std::wstring_view pCommand, std::wstring_view pCaption,
                          std::wstring_view, bool) override
    {
        std::wstring step = pCreate ? L"entry on " : L"entry off ";
        step += pKey;
        for (const std::wstring_view part : {pCommand, pCaption})
            if (!part.empty()) {
                step += L' ';
                step += part;
            }
        Steps.push_back(step);
    }
    std::wstring ProgramPath() override { return cProgram; }
    void InitSplashScreen() override { Steps.emplace_back(L"splash made"); }
    void ShowSplashScreen() override { Steps.emplace_back(L"splash shown"); }
    void RequestBackupPrivilege() override { Steps.emplace_back(L"backup"); }
};

std::wstring WithArguments(std::wstring_view pArguments)
{
    return L"\"" + std::wstring(cProgram) + L"\" " + std::wstring(pArguments);
}

std::string Joined(const std::vector<std::wstring>& pSteps)
{
    std::wstring text;
    for (const std::wstring& step : pSteps)
        text += (text.empty() ? L"" : L" | ") + step;
    return ToUtf8(text);
}

TEST(StartUpRoadTest, RightsTaskAndItsResultChooseTheWay)
{
    using enum TStartUpExit;
    const struct {
        bool administrator, limited, task, taskRuns;
        const wchar_t* arguments;
        TStartUpExit exit;
        bool fileLeft;
    } cases[] = {
        {true, false, false, false, L"", srMainWindow, false},
        {true, false, true, true, L"/LIMITTODIR C:\\", srMainWindow, false},
        // An administrator's filtered token takes the task, which starts the program without arguments.
        {false, true, true, true, L"/LIMITTODIR C:\\", srRelaunchedByTask, true},
        // A task that fails falls back to the prompt and leaves no file behind.
        {false, true, true, false, L"/LIMITTODIR C:\\", srRelaunchedByPrompt, false},
        // A standard user's task instance would lack rights again: the prompt instead.
        {false, false, true, true, L"/LIMITTODIR C:\\", srRelaunchedByPrompt, false},
        {false, true, false, true, L"", srRelaunchedByPrompt, false},
        {false, true, true, true, L"/DO_NOT_ELEVATE", srElevationError, false},
        {true, false, false, false, L"/DO_NOT_ELEVATE", srMainWindow, false},
        {false, false, false, false, L"/INSTALL_AUTOSTART", srSwitchesApplied, false},
        {true, false, true, true, L"-uninstall_all", srUninstalled, false},
        {false, true, true, true, L"/uninstall_all", srUninstalled, false},
        // Only a separate switch argument uninstalls.
        {true, false, false, false, L"\"/UNINSTALL_ALL x\"", srMainWindow, false},
    };
    for (const auto& c : cases) {
        TFakeStartUpSystem system;
        system.Administrator = c.administrator;
        system.LimitedAdministrator = c.limited;
        system.TaskExists = c.task;
        system.TaskRuns = c.taskRuns;
        system.CommandLine = WithArguments(c.arguments);
        const TStartUpResult result = RunStartUpRoad(system);
        const std::string trace =
            ToUtf8(c.arguments) + " admin " + std::to_string(c.administrator) + ": " + Joined(system.Steps);
        EXPECT_EQ(result.Exit, c.exit) << trace;
        EXPECT_EQ(system.ParameterFile.has_value(), c.fileLeft) << trace;
        if (c.fileLeft) {
            EXPECT_EQ(*system.ParameterFile, system.CommandLine);
        }
        // Whoever relaunches closes its mutex first, so that the new instance makes it.
        if (c.exit == srRelaunchedByTask || c.exit == srRelaunchedByPrompt) {
            const auto release = std::ranges::find(system.Steps, L"release");
            ASSERT_NE(release, system.Steps.end()) << trace;
            EXPECT_TRUE(std::find_if(release, system.Steps.end(),
                                     [](const std::wstring& s) {
                                         return s == L"run task" || s.starts_with(L"prompt");
                                     }) != system.Steps.end())
                << trace;
        }
        if (c.exit == srRelaunchedByPrompt) {
            EXPECT_TRUE(system.Took(L"prompt" + std::wstring(c.arguments) + L" /DO_NOT_ELEVATE")) << trace;
        }
    }
}

TEST(StartUpRoadTest, OnAnOlderSystemOnlyAnAdministratorRuns)
{
    TFakeStartUpSystem system;
    system.Vista = false;
    system.Administrator = false;
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srElevationError);
    EXPECT_FALSE(system.Took(L"instance"));
    system.Administrator = true;
    system.Steps.clear();
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srMainWindow);
}

TEST(StartUpRoadTest, AMailOrCertificateSwitchEndsTheStartFirstOfAllAlsoWithoutRights)
{
    // The copy that an elevated instance starts for a mail runs without rights and beside the running instance.
    TFakeStartUpSystem system;
    system.StandardSwitch = true;
    system.Administrator = false;
    system.OtherInstance = true;
    system.CommandLine = WithArguments(L"/DO_NOT_ELEVATE /UNINSTALL_ALL");
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srStandardSwitches);
    EXPECT_EQ(Joined(system.Steps), "standard");
}

TEST(StartUpRoadTest, ASecondStartHandsOverBeforeAnythingElse)
{
    TFakeStartUpSystem system;
    system.OtherInstance = true;
    system.Administrator = false;
    system.LimitedAdministrator = true;
    system.TaskExists = true;
    system.CommandLine = WithArguments(L"/LIMITTODIR \"C:\\$Data\"");
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srHandedOver);
    EXPECT_EQ(Joined(system.Steps), "instance");
    EXPECT_FALSE(system.ParameterFile);
}

TEST(StartUpRoadTest, TheHandOverFileServesOneStartWithoutArgumentsOnly)
{
    // The launcher without rights writes the file; the task's instance reads it once and removes it.
    TFakeStartUpSystem system;
    system.ParameterFile = WithArguments(L"/INSTALL_SEARCH_CONTEXT_MENU /TRAY");
    system.CommandLine = WithArguments(L"/MINIMIZED");
    TStartUpResult result = RunStartUpRoad(system);
    EXPECT_EQ(result.CommandLine, system.CommandLine);
    EXPECT_EQ(result.WindowState, TStartWindowState::swNormal);
    EXPECT_TRUE(system.ParameterFile) << "a start with arguments leaves it alone";

    system.CommandLine = L"\"" + std::wstring(cProgram) + L"\"";
    system.Steps.clear();
    result = RunStartUpRoad(system);
    EXPECT_EQ(result.Exit, TStartUpExit::srMainWindow);
    EXPECT_EQ(result.CommandLine, WithArguments(L"/INSTALL_SEARCH_CONTEXT_MENU /TRAY"));
    EXPECT_EQ(result.WindowState, TStartWindowState::swMinimized);
    EXPECT_FALSE(system.ParameterFile) << "gone after one use";
    EXPECT_TRUE(system.Took(L"entry on Brisklocate2 \"" + std::wstring(cProgram) +
                            L"\" /LIMITTODIR \"%1\" Search with Brisklocate"));
    EXPECT_FALSE(system.Took(L"splash made"));

    // A leftover that would end each start without a window does so once at most.
    system.ParameterFile = WithArguments(L"/INSTALL_AUTOSTART");
    system.Steps.clear();
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srSwitchesApplied);
    system.Steps.clear();
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srMainWindow);
    EXPECT_FALSE(system.Took(L"autostart on"));

    // A process without rights never takes it.
    system.ParameterFile = WithArguments(L"/INSTALL_AUTOSTART");
    system.Administrator = false;
    system.Steps.clear();
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srRelaunchedByPrompt);
    EXPECT_TRUE(system.ParameterFile);
}

TEST(StartUpRoadTest, SwitchesApplyTheirEntriesAndSomeEndWithoutAWindow)
{
    const struct {
        const wchar_t* arguments;
        const char* steps;
        TStartUpExit exit;
    } cases[] = {
        {L"", "instance | splash made | splash shown | backup", TStartUpExit::srMainWindow},
        {L"/DisableRightsElevation /tray", "instance", TStartUpExit::srMainWindow},
        {L"/INSTALL_AUTOSTART /DELETE_AUTOSTART", "instance | autostart on", TStartUpExit::srSwitchesApplied},
        {L"-delete_autostart", "instance | autostart off", TStartUpExit::srSwitchesApplied},
        {L"/INSTALL_CONTEXT_MENU", "instance", TStartUpExit::srSwitchesApplied},
        {L"/DELETE_CONTEXT_MENU", "instance", TStartUpExit::srSwitchesApplied},
        {L"/INSTALL_APPSTART_CONTEXT_MENU /DELETE_APPSTART_CONTEXT_MENU /MINIMIZED",
         "instance | entry on Brisklocate1 \"C:\\Program Files\\Brisklocate\\Brisklocate.exe\" Start Brisklocate | "
         "backup",
         TStartUpExit::srMainWindow},
        {L"/DELETE_SEARCH_CONTEXT_MENU /DELETE_APPSTART_CONTEXT_MENU /TRAY",
         "instance | entry off Brisklocate2 | entry off Brisklocate1 | backup", TStartUpExit::srMainWindow},
        {L"/DELETE_OLD_TASKS /INSTALL_CONTEXT_MENU",
         "instance | delete task SkipUAC | delete task autostart | delete task shortcut | entry off Brisklocate",
         TStartUpExit::srSwitchesApplied},
    };
    for (const auto& [arguments, steps, exit] : cases) {
        TFakeStartUpSystem system;
        system.CommandLine = WithArguments(arguments);
        EXPECT_EQ(RunStartUpRoad(system).Exit, exit) << ToUtf8(arguments);
        EXPECT_EQ(Joined(system.Steps), steps) << ToUtf8(arguments);
    }
}

TEST(StartUpRoadTest, WithoutRightsTheSwitchesApplyBeforeThePrompt)
{
    TFakeStartUpSystem system;
    system.Administrator = false;
    system.CommandLine = WithArguments(L"/INSTALL_SEARCH_CONTEXT_MENU");
    EXPECT_EQ(RunStartUpRoad(system).Exit, TStartUpExit::srRelaunchedByPrompt);
    EXPECT_EQ(Joined(system.Steps),
              "instance | entry on Brisklocate2 \"C:\\Program Files\\Brisklocate\\Brisklocate.exe\" /LIMITTODIR "
              "\"%1\" Search with Brisklocate | splash made | release | prompt/INSTALL_SEARCH_CONTEXT_MENU "
              "/DO_NOT_ELEVATE");
}

} // namespace
} // namespace zub
