// A real child process, started with real switches, writes its options or leaves them unwritten as its command
// line says.
#include "settings/SettingsFixture.h"

#include "foundation/files/Files.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/ChildProgram.h"

namespace zub {

namespace {

/// Runs the child beside the test program on pFolder with pSwitches; its exit code.
DWORD RunChild(const std::wstring& pFolder, std::wstring_view pSwitches)
{
    return RunChildProgram(L"settings_child.exe", L"\"" + pFolder + L"\" " + std::wstring(pSwitches));
}

} // namespace

TEST(SaveDecisionTest, AChildWritesItsSettingsOnlyWhenItsSwitchesAllowIt)
{
    const struct {
        const wchar_t* switches;
        bool written;
    } cases[] = {
        {L"", true},
        {L"/TRAY", true},
        {L"/NOGUI", false},
        {L"-nogui", false},
        {L"/NOGUI /SaveSettings", true},
        {L"/INSTALL", false},
        {L"/ForgetSettings", false},
        {L"/forgetsettings -savesettings", true},
    };
    for (const auto& [switches, written] : cases) {
        const TScratchFolder folder;
        EXPECT_EQ(RunChild(folder.Path(), switches), written ? 1u : 0u) << switches;
        const std::wstring file = folder.File(L"Settings.xml");
        EXPECT_EQ(FileExistsLong(file), written) << switches;
    }
}

} // namespace zub
