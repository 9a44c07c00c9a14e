// What the settings tests share: folders and a command line of their own, and a registry root below a test key in
// place of the current user's, for the Explorer entries and the auto-start value.
#pragma once

#include "foundation/drives/RegUtils.h"
#include "options/OptionsEnvironment.h"
#include "options/OptionsFixtures.h"
#include "options/XmlStoreFactory.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"

#include <gtest/gtest.h>

namespace zub {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetXmlStoreFactory(nullptr);
        SetOptionsFolders(fProgramFolder.Path(), fUserFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
        TZUBCommonGlobalOptions::ResetAutomatedStart();
        Application().SetShowMainForm(true);
        // The registry path of old settings follows the title: each test process gets a path of its own.
        fTitle = Application().Title();
        Application().SetTitle(L"Brisklocate test " + std::to_wstring(GetCurrentProcessId()));
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, fRootKey.Path().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &fRoot, nullptr),
                  ERROR_SUCCESS);
        TZUBDiskSpaceGlobalOptions::SetUserRegistryRoot(fRoot);
    }
    void TearDown() override
    {
        TZUBDiskSpaceGlobalOptions::SetUserRegistryRoot(nullptr);
        RegCloseKey(fRoot);
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
        TZUBCommonGlobalOptions::ResetAutomatedStart();
        Application().SetTitle(fTitle);
    }
    /// A value of the test root: a path ending in "\" names the key's default value.
    std::wstring RootValue(std::wstring_view pPath, std::wstring_view pName = {}) const
    {
        return TRegUtils::GetKeyString(pPath, pName, L"<missing>", fRoot);
    }

    TOptionsFolder fProgramFolder, fUserFolder;
    TTestRegistryKey fRootKey;
    HKEY fRoot = nullptr;
    std::wstring fTitle;
};

} // namespace zub
