/*
 * Checks the registry helpers by writing values and reading them back, where a path's last part
 * may name either a value or a sub-key. The tests share one fixture, which derives a key from the
 * running test's name and deletes it before and after the body, so no test sees another's values.
 * Most writes go through the helpers themselves, while the typed values are stored through the
 * registry class directly. One test also compares the result with what the system's reg command
 * prints.
 */
#include "foundation/drives/RegUtils.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zub {
namespace {

/// Starts and ends with an empty key of its own under HKEY_CURRENT_USER of this test's prefix; tests run side by side.
class RegUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Test names are C++ identifiers in plain ASCII, so widening them character by character
        // is exact, and the name holds no backslash that would split the key.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        fBase = L"Software\\ZubRegUtilsTest\\" + std::wstring(name.begin(), name.end());
        // TearDown does not run when the process is ended midway, so leftovers of such a run are
        // deleted here as well.
        TRegistry(HKEY_CURRENT_USER, KEY_ALL_ACCESS).DeleteKey(fBase);
    }
    void TearDown() override { TRegistry(HKEY_CURRENT_USER, KEY_ALL_ACCESS).DeleteKey(fBase); }
    std::wstring Path(std::wstring_view pRest) const { return fBase + L"\\" + std::wstring(pRest); }

    std::wstring fBase;
};

/// What the system's own registry tool prints.
std::string RegQuery(const std::wstring& pArguments)
{
    // The arguments are not quoted, so a path passed here must hold no spaces.
    FILE* pipe = _wpopen((L"reg query " + pArguments).c_str(), L"rt");
    if (!pipe)
        return {};
    std::string output;
    char buffer[512];
    // A line longer than 511 characters arrives in several pieces, which the appending joins
    // again.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    _pclose(pipe);
    return output;
}

TEST_F(RegUtilsTest, WritesCreateKeysAndShowInTheRegistryTool)
{
    // The last part is the value's name: this creates the keys New and Deeper and stores Name in
    // Deeper.
    TRegUtils::SetKeyString(Path(L"New\\Deeper\\Name"), L"Wert äöü", HKEY_CURRENT_USER);
    // The path may start with a backslash; fBase has none, so both spellings are covered.
    TRegUtils::SetKeyValue(L"\\" + Path(L"New\\Count"), 42, HKEY_CURRENT_USER);
    TRegUtils::SetKeyBool(Path(L"New\\Flag"), true, HKEY_CURRENT_USER);
    TRegUtils::SetKeyString(Path(L"New"), L"Ident", L"apart", HKEY_CURRENT_USER);

    EXPECT_TRUE(TRegUtils::GetKeyExists(Path(L"New\\Deeper\\Name"), HKEY_CURRENT_USER));
    EXPECT_TRUE(TRegUtils::GetKeyExists(L"\\" + Path(L"New\\Deeper"), HKEY_CURRENT_USER)) << "a sub-key counts";
    EXPECT_FALSE(TRegUtils::GetKeyExists(Path(L"New\\Absent"), HKEY_CURRENT_USER));
    EXPECT_FALSE(TRegUtils::GetKeyExists(Path(L"Absent\\Name"), HKEY_CURRENT_USER));
    EXPECT_EQ(TRegUtils::GetKeyString(Path(L"New\\Deeper\\Name"), HKEY_CURRENT_USER), L"Wert äöü");
    EXPECT_EQ(TRegUtils::GetKeyString(Path(L"New"), L"Ident", L"default", HKEY_CURRENT_USER), L"apart");
    EXPECT_TRUE(TRegUtils::GetKeyBool(Path(L"New\\Flag"), HKEY_CURRENT_USER));

    const std::string shown = RegQuery(L"HKCU\\" + Path(L"New"));
    EXPECT_NE(shown.find("Count"), std::string::npos) << shown;
    EXPECT_NE(shown.find("REG_DWORD"), std::string::npos) << shown;
    // The tool prints numbers in hexadecimal: 42 is 2 * 16 + 10, hence 0x2a.
    EXPECT_NE(shown.find("0x2a"), std::string::npos) << shown;
    EXPECT_NE(shown.find("apart"), std::string::npos) << shown;
}

TEST_F(RegUtilsTest, ValuesOfEveryTypeReadAsNumbersAndTexts)
{
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(fBase, true));
    registry.WriteInteger(L"Dword", 5);
    registry.WriteString(L"Twelve", L"12");
    registry.WriteString(L"Letters", L"abc");
    registry.WriteString(L"Empty", L"");
    // Read as a little-endian number these bytes give 1 + 2 * 256 = 513, as the table below
    // expects.
    const std::byte twoBytes[] = {std::byte{1}, std::byte{2}};
    registry.WriteBinaryData(L"Binary", twoBytes);
    // Only the low 32 bits survive the reading as int32_t: 0x100000007 becomes 7.
    registry.WriteInt64(L"Qword", 0x100000007LL);
    registry.CloseKey();

    // The default -7 equals no stored value, so it shows exactly when it was used: for empty text
    // and a missing value. Text that is no number gives 0 instead.
    const struct {
        const wchar_t* name;
        int32_t number;
    } numbers[] = {
        {L"Dword", 5},    {L"Twelve", 12}, {L"Letters", 0},  {L"Empty", -7},
        {L"Binary", 513}, {L"Qword", 7},   {L"Missing", -7},
    };
    for (const auto& [name, number] : numbers)
        EXPECT_EQ(TRegUtils::GetKeyValue(Path(name), -7, HKEY_CURRENT_USER), number) << name;
    EXPECT_EQ(TRegUtils::GetKeyValue(L"Software\\ZubRegUtilsTest\\Absent\\Dword", -7, HKEY_CURRENT_USER), -7);

    EXPECT_EQ(TRegUtils::GetKeyString(fBase, L"Missing", L"default", HKEY_CURRENT_USER), L"")
        << "the default is for a missing key only";
    EXPECT_EQ(TRegUtils::GetKeyString(L"Software\\ZubRegUtilsTest\\Absent", L"Missing", L"default", HKEY_CURRENT_USER),
              L"default");
    EXPECT_THROW(TRegUtils::GetKeyString(Path(L"Dword"), HKEY_CURRENT_USER), ERegistryError);
}

TEST_F(RegUtilsTest, DeletionsTakeTheValueFirstThenTheKey)
{
    // Both now becomes a value of fBase and, through the next line, also a sub-key of it.
    TRegUtils::SetKeyString(Path(L"Both"), L"value", HKEY_CURRENT_USER);
    TRegUtils::SetKeyString(Path(L"Both\\Inner"), L"x", HKEY_CURRENT_USER);
    TRegUtils::DeleteKey(Path(L"Both"), HKEY_CURRENT_USER);
    // The value is gone but fBase exists, so the result is empty text and not the default "gone".
    EXPECT_EQ(TRegUtils::GetKeyString(fBase, L"Both", L"gone", HKEY_CURRENT_USER), L"");
    EXPECT_TRUE(TRegUtils::GetKeyExists(Path(L"Both\\Inner"), HKEY_CURRENT_USER));
    // With no value of that name left, the same call now removes the key, including Inner.
    TRegUtils::DeleteKey(Path(L"Both"), HKEY_CURRENT_USER);
    EXPECT_FALSE(TRegUtils::GetKeyExists(Path(L"Both"), HKEY_CURRENT_USER));

    TRegUtils::SetKeyString(Path(L"Full\\Inner\\Value"), L"x", HKEY_CURRENT_USER);
    TRegUtils::SetKeyString(Path(L"Empty\\Placeholder"), L"x", HKEY_CURRENT_USER);
    // This removes only the value and leaves the key Empty behind with nothing in it, which
    // DeleteHiveIfEmpty needs to remove it. Full keeps its sub-key and so survives.
    TRegUtils::DeleteKey(Path(L"Empty\\Placeholder"), HKEY_CURRENT_USER);
    TRegUtils::DeleteHiveIfEmpty(Path(L"Full"), HKEY_CURRENT_USER);
    TRegUtils::DeleteHiveIfEmpty(Path(L"Empty"), HKEY_CURRENT_USER);
    EXPECT_TRUE(TRegUtils::GetKeyExists(Path(L"Full"), HKEY_CURRENT_USER));
    EXPECT_FALSE(TRegUtils::GetKeyExists(Path(L"Empty"), HKEY_CURRENT_USER));
    TRegUtils::DeleteHive(Path(L"Full"), HKEY_CURRENT_USER);
    EXPECT_FALSE(TRegUtils::GetKeyExists(Path(L"Full"), HKEY_CURRENT_USER));
}

TEST_F(RegUtilsTest, AnUnreachableHostGivesTheDefault)
{
    // The value exists locally, so getting the default below proves that the local registry was
    // not read in place of the host's.
    TRegUtils::SetKeyString(Path(L"Here"), L"local", HKEY_CURRENT_USER);
    EXPECT_EQ(TRegUtils::GetKeyString(fBase, L"Here", L"default", HKEY_CURRENT_USER, L"\\\\nohost.invalid"),
              L"default");
    EXPECT_FALSE(TRegUtils::HasAccess(fBase, KEY_READ, HKEY_CURRENT_USER, L"\\\\nohost.invalid"));
    EXPECT_TRUE(TRegUtils::HasAccess(L"\\" + std::wstring(fBase), KEY_READ, HKEY_CURRENT_USER));
    EXPECT_FALSE(TRegUtils::HasAccess(Path(L"Absent"), KEY_READ, HKEY_CURRENT_USER));
}

TEST_F(RegUtilsTest, IniFileListsValueNamesWhole)
{
    TZubRegIniFile file(fBase);
    file.WriteString(L"Section", L"A", L"1");
    // The longest name of the section: the registry reports name lengths without the terminating
    // null, so a buffer lacking room for it would fail on just this name.
    file.WriteString(L"Section", L"FifteenLetters1", L"2");
    file.WriteFloat(L"Section", L"Float", 2.5);
    // The old entry must vanish, as ReadSection replaces the list and does not append to it.
    std::vector<std::wstring> names{L"stale"};
    ASSERT_TRUE(file.ReadSection(L"Section", names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"FifteenLetters1", L"Float"}));
    EXPECT_EQ(file.ReadFloat(L"Section", L"Float", 0), 2.5);
    EXPECT_FALSE(file.ReadSection(L"Absent", names));
}

} // namespace
} // namespace zub
