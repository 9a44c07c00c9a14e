/*
 * Checks the detection of installed programs and of the PowerShell version against keys written to
 * HKEY_LOCAL_MACHINE, so the process needs write access there. Probe keys live as long as a scoped
 * object, while the PowerShell values are saved first and written back at the end.
 */
#include "foundation/drives/SystemSoftware.h"
#include "foundation/drives/RegUtils.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// A key made in one registry view of this test's prefix, removed afterwards.
class TViewKey {
public:
    TViewKey(std::wstring pPath, REGSAM pView) : fPath(std::move(pPath)), fView(pView)
    {
        HKEY key = nullptr;
        // The view flag in the access mask selects the 64-bit or 32-bit branch; the destructor
        // must pass the same one to reach this key.
        fMade = RegCreateKeyExW(HKEY_LOCAL_MACHINE, fPath.c_str(), 0, nullptr, 0, KEY_WRITE | fView, nullptr, &key,
                                nullptr) == ERROR_SUCCESS;
        if (fMade)
            RegCloseKey(key);
    }
    ~TViewKey() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, fPath.c_str(), fView, 0); }
    bool Made() const noexcept { return fMade; }

private:
    std::wstring fPath;
    REGSAM fView;
    bool fMade = false;
};

TEST(SystemSoftwareTest, FindsSetupKeysInBothRegistryViews)
{
    const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // The process number keeps the probe apart from real programs and from test processes running
    // at the same time.
    const std::wstring name = L"ZubProbe" + std::to_wstring(GetCurrentProcessId());
    EXPECT_FALSE(TSystemSoftware::CheckIfProgramIsInstalled(name));
    {
        TViewKey key(uninstall + name + L"_is1", KEY_WOW64_64KEY);
        ASSERT_TRUE(key.Made());
        EXPECT_TRUE(TSystemSoftware::CheckIfProgramIsInstalled(name));
    }
    {
        // The 64-bit key went with the scope above, so a hit can now come only from the 32-bit
        // view.
        TViewKey key(uninstall + name + L"_is1", KEY_WOW64_32KEY);
        ASSERT_TRUE(key.Made());
        EXPECT_TRUE(TSystemSoftware::CheckIfProgramIsInstalled(name));
    }
    // Without the setup suffix the key is not the one looked for.
    TViewKey plain(uninstall + name, KEY_WOW64_64KEY);
    EXPECT_FALSE(TSystemSoftware::CheckIfProgramIsInstalled(name));
}

TEST(SystemSoftwareTest, ReadsThePowerShellEngineVersion)
{
    const std::wstring three = L"SOFTWARE\\Microsoft\\PowerShell\\3\\PowerShellEngine\\PowerShellVersion";
    const std::wstring one = L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine\\PowerShellVersion";
    const std::wstring savedThree = TRegUtils::GetKeyString(three, HKEY_LOCAL_MACHINE);
    const std::wstring savedOne = TRegUtils::GetKeyString(one, HKEY_LOCAL_MACHINE);
    TRegUtils::SetKeyString(three, L"", HKEY_LOCAL_MACHINE);
    TRegUtils::SetKeyString(one, L"", HKEY_LOCAL_MACHINE);
    // These checks are EXPECT and not ASSERT, because a failure must still reach the lines that
    // restore the saved values.
    EXPECT_EQ(TSystemSoftware::GetPowerShellVersion(), TVersion());
    TRegUtils::SetKeyString(one, L"1.0", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(TSystemSoftware::GetPowerShellVersion(), TVersion(1, 0, 0, 0));
    // The value under 1 still holds 1.0, so this shows that the one under 3 wins when both are
    // filled.
    TRegUtils::SetKeyString(three, L"5.1.19041.1", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(TSystemSoftware::GetPowerShellVersion(), TVersion(5, 1, 19041, 1));
    TRegUtils::SetKeyString(three, savedThree, HKEY_LOCAL_MACHINE);
    TRegUtils::SetKeyString(one, savedOne, HKEY_LOCAL_MACHINE);
}

} // namespace
} // namespace zub
