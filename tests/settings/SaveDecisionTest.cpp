// A real child process, started with real switches, writes its options or leaves them unwritten as its command
// line says.
#include "settings/SettingsFixture.h"

#include "foundation/files/Files.h"
#include "platform/runtime/ScratchFolder.h"

namespace zub {

namespace {

/// Runs the child beside the test program on pFolder with pSwitches; its exit code.
DWORD RunChild(const std::wstring& pFolder, std::wstring_view pSwitches)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring child(self);
    child = child.substr(0, child.find_last_of(L'\\') + 1) + L"settings_child.exe";
    std::wstring command = L"\"" + child + L"\" \"" + pFolder + L"\" " + std::wstring(pSwitches);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return GetLastError() + 1000;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 2;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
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
