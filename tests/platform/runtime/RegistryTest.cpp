/*
 * Checks the registry wrapper and its INI-style view against the live registry, so the tests write
 * real keys. The fixture gives each test a path of its own under the current user, and TearDown
 * deletes that tree even when an ASSERT or a skip ends the test early. Most checks write through
 * one object and read back through the same or a second one, which shows what is really stored.
 * The machine-key test also writes under HKEY_LOCAL_MACHINE, outside TearDown's reach, and
 * therefore cleans up after itself.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Registry.h"
#include "platform/runtime/RegistryIniFile.h"

namespace zub {

namespace {

/// A key of its own below HKEY_CURRENT_USER\Software, deleted with everything in it afterwards.
class RegistryTest : public testing::Test {
protected:
    // The process number and tick count keep test processes running side by side apart. The path
    // has no leading backslash; tests add one where it must count from the root key instead of the
    // current key.
    const std::wstring fPath = L"Software\\Brisklocate tests\\runtime " + std::to_wstring(GetCurrentProcessId()) +
                               L"-" + std::to_wstring(GetTickCount64());
    void TearDown() override
    {
        TRegistry registry;
        // DeleteKey takes the subkeys along, whereas the plain RegDeleteKeyW below refuses a key
        // that still has any.
        registry.DeleteKey(L"\\" + fPath);
        // The parent only when empty: tests in other processes may be using it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Brisklocate tests");
    }
};

// Takes int because literals do not convert to std::byte implicitly; the cast keeps only the low
// eight bits.
std::vector<std::byte> Bytes(std::initializer_list<int> pValues)
{
    std::vector<std::byte> bytes;
    for (const int value : pValues)
        bytes.push_back(static_cast<std::byte>(value));
    return bytes;
}

} // namespace

TEST_F(RegistryTest, TypedValuesRoundTrip)
{
    TRegistry registry(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    // The second argument says whether to create the key. The refusal here also proves that the
    // path is new, so no old values can disturb the count at the end.
    ASSERT_FALSE(registry.OpenKey(fPath, false));
    ASSERT_TRUE(registry.OpenKey(fPath, true));
    EXPECT_EQ(registry.CurrentPath(), fPath);

    // Must be set in this process before ReadExpandedString runs, since the expansion takes its
    // value from the environment.
    SetEnvironmentVariableW(L"ZUB_RT_IO", L"expanded");
    const std::wstring multi[] = {L"one", L"two words"};
    registry.WriteString(L"Text", L"Grüße");
    registry.WriteString(L"Empty", L"");
    registry.WriteExpandString(L"Expand", L"%ZUB_RT_IO%\\x");
    registry.WriteInteger(L"Number", -5);
    registry.WriteInt64(L"Big", 0x123456789ALL);
    registry.WriteFloat(L"Float", 2.5);
    registry.WriteBinaryData(L"Binary", Bytes({1, 2}));
    registry.WriteMultiString(L"Multi", multi);
    registry.WriteBool(L"Flag", true);
    // An empty name addresses the key's default value.
    registry.WriteString(L"", L"default value");

    EXPECT_EQ(registry.ReadString(L"Text"), L"Grüße");
    EXPECT_EQ(registry.ReadString(L"Empty"), L"");
    EXPECT_EQ(registry.ReadString(L"Missing"), L"");
    // ReadString returns the stored text with its percent signs; only ReadExpandedString
    // substitutes the variable.
    EXPECT_EQ(registry.ReadString(L"Expand"), L"%ZUB_RT_IO%\\x");
    EXPECT_EQ(registry.ReadExpandedString(L"Expand"), L"expanded\\x");
    EXPECT_EQ(registry.ReadInteger(L"Number"), -5);
    EXPECT_EQ(registry.ReadInt64(L"Big"), 0x123456789ALL);
    EXPECT_EQ(registry.ReadFloat(L"Float"), 2.5);
    EXPECT_EQ(registry.ReadBinaryData(L"Binary"), Bytes({1, 2}));
    EXPECT_EQ(registry.ReadMultiString(L"Multi"), std::vector<std::wstring>(std::begin(multi), std::end(multi)));
    EXPECT_TRUE(registry.ReadBool(L"Flag"));
    EXPECT_EQ(registry.ReadString(L""), L"default value");
    EXPECT_EQ(registry.GetDataType(L"Big"), TRegDataType::rdInt64);
    EXPECT_EQ(registry.GetDataSize(L"Binary"), 2);
    // A missing value reports -1, so it cannot be mistaken for a value of zero bytes.
    EXPECT_EQ(registry.GetDataSize(L"Missing"), -1);
    EXPECT_EQ(registry.ReadRawData(L"Number").Type, static_cast<DWORD>(REG_DWORD));

    // Asking for the wrong kind, or for a number that is missing, raises; a missing text is empty.
    EXPECT_THROW(registry.ReadString(L"Number"), ERegistryError);
    EXPECT_THROW(registry.ReadInteger(L"Text"), ERegistryError);
    EXPECT_THROW(registry.ReadInteger(L"Missing"), ERegistryError);
    EXPECT_THROW(registry.ReadFloat(L"Binary"), ERegistryError); // two bytes are no double
    EXPECT_THROW(registry.ReadBinaryData(L"Text"), ERegistryError);
    // The same call was just shown to throw, so the catch block is sure to run; it checks the text
    // and the reported class name, which differs from the C++ type name.
    try {
        registry.ReadInteger(L"Text");
    } catch (const ERegistryError& error) {
        EXPECT_EQ(error.Message(), L"Invalid data type for 'Text'");
        EXPECT_EQ(error.ClassName(), L"ERegistryException");
    }

    EXPECT_TRUE(registry.RenameValue(L"Text", L"Renamed"));
    EXPECT_FALSE(registry.ValueExists(L"Text"));
    EXPECT_EQ(registry.ReadString(L"Renamed"), L"Grüße");
    EXPECT_TRUE(registry.DeleteValue(L"Renamed"));
    EXPECT_FALSE(registry.DeleteValue(L"Renamed"));
    // Ten values were written and one was renamed and then deleted, which leaves nine. The unnamed
    // default value is among them.
    EXPECT_EQ(registry.GetValueNames().size(), 9u);
}

TEST_F(RegistryTest, KeysNestDeleteAndOpenRelative)
{
    TRegistry registry;
    // Creates the missing levels a and b on the way to c.
    registry.CreateKey(L"\\" + fPath + L"\\a\\b\\c");
    ASSERT_TRUE(registry.OpenKey(L"\\" + fPath, false));
    EXPECT_TRUE(registry.KeyExists(L"a\\b"));
    EXPECT_TRUE(registry.HasSubKeys());
    ASSERT_TRUE(registry.OpenKey(L"a", false)); // relative to the current key
    EXPECT_EQ(registry.CurrentPath(), fPath + L"\\a");
    registry.WriteString(L"v", L"1");
    // Only direct children are listed: c lies below b and does not appear.
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::wstring>{L"b"});

    TRegistry other;
    // Opening this way switches the object's access to KEY_READ, which is why the write below
    // raises.
    ASSERT_TRUE(other.OpenKeyReadOnly(fPath + L"\\a"));
    EXPECT_EQ(other.Access(), static_cast<REGSAM>(KEY_READ));
    EXPECT_EQ(other.ReadString(L"v"), L"1");
    EXPECT_THROW(other.WriteString(L"v", L"2"), ERegistryError);

    // The current key is the one about to be deleted, so it is closed first. The other object
    // still holds it open; Windows then marks the key as deleted and refuses to open it again.
    registry.CloseKey();
    EXPECT_TRUE(registry.DeleteKey(L"\\" + fPath + L"\\a"));
    EXPECT_FALSE(registry.KeyExists(L"\\" + fPath + L"\\a"));
    EXPECT_FALSE(registry.DeleteKey(L"\\" + fPath + L"\\a"));
    EXPECT_TRUE(registry.KeyExists(L"\\" + fPath));
}

// Uses the machine key because Software under HKEY_CURRENT_USER is shared by both views and would
// show no difference.
TEST_F(RegistryTest, TheTwoViewsOfTheMachineKeyStayApart)
{
    TRegistry view32(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    // Creating a key here normally needs elevated rights; without them the test is skipped, not
    // failed.
    if (!view32.OpenKey(fPath, true))
        GTEST_SKIP() << "no write access to HKEY_LOCAL_MACHINE";
    view32.WriteString(L"View", L"32");
    view32.CloseKey();

    const TRegistry view64(HKEY_LOCAL_MACHINE, KEY_READ | KEY_WOW64_64KEY);
    EXPECT_FALSE(view64.KeyExists(fPath));
    // Inserts the node that holds the 32-bit view after the first 8 characters: Software\X becomes
    // Software\Wow6432Node\X.
    const std::wstring redirected = L"Software\\Wow6432Node" + fPath.substr(std::wstring_view(L"Software").size());
    EXPECT_TRUE(view64.KeyExists(redirected));

    EXPECT_TRUE(view32.DeleteKey(L"\\" + fPath));
    EXPECT_FALSE(view64.KeyExists(redirected));
    // TearDown only cleans the current user's tree, so the parent is removed here, in the 32-bit
    // view where it was created. The call fails harmlessly while other subkeys remain.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brisklocate tests", KEY_WOW64_32KEY, 0);
}

TEST_F(RegistryTest, IniFileViewHasSectionsAsSubKeys)
{
    {
        // The inner block closes the writing object before the key is opened again for reading.
        TRegistryIniFile ini(fPath);
        ASSERT_TRUE(ini.IsOpen());
        ini.WriteString(L"General", L"Name", L"value");
        ini.WriteInteger(L"General", L"Count", 5);
        ini.WriteBool(L"General", L"On", true);
        // A backslash in a section name leads to nested subkeys, while an empty section name means
        // the base key itself.
        ini.WriteFloat(L"Nested\\Deeper", L"Ratio", 0.25);
        ini.WriteString(L"", L"AtBase", L"x");
    }
    TRegistryIniFile ini(fPath, KEY_READ);
    EXPECT_EQ(ini.ReadString(L"General", L"Name", L"default"), L"value");
    EXPECT_EQ(ini.ReadString(L"General", L"Missing", L"default"), L"default");
    EXPECT_EQ(ini.ReadString(L"NoSection", L"Name", L"default"), L"default");
    EXPECT_EQ(ini.ReadInteger(L"General", L"Count", 0), 5);
    EXPECT_EQ(ini.ReadInteger(L"General", L"Name", 7), 7); // text that is no number
    EXPECT_TRUE(ini.ReadBool(L"General", L"On", false));
    EXPECT_EQ(ini.ReadFloat(L"Nested\\Deeper", L"Ratio", 0), 0.25);
    EXPECT_EQ(ini.ReadFloat(L"Nested\\Deeper", L"Missing", 1.5), 1.5);
    EXPECT_EQ(ini.ReadString(L"", L"AtBase", L""), L"x");
    EXPECT_EQ(ini.Registry().ReadString(L"AtBase"), L"x");

    // Integers and Booleans are text, as in an INI file.
    TRegistry raw;
    ASSERT_TRUE(raw.OpenKey(fPath + L"\\General", false));
    EXPECT_EQ(raw.ReadString(L"Count"), L"5");
    EXPECT_EQ(raw.ReadString(L"On"), L"1");
    // A real DWORD written by other means is accepted by ReadInteger as well as number text.
    raw.WriteInteger(L"Dword", 9);
    EXPECT_EQ(ini.ReadInteger(L"General", L"Dword", 0), 9);

    // The result is optional: a section that does not exist gives no list at all. Names are sorted
    // because the registry promises no order.
    auto names = ini.ReadSection(L"General");
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::wstring>{L"Count", L"Dword", L"Name", L"On"}));
    EXPECT_FALSE(ini.ReadSection(L"NoSection"));
    auto sections = ini.ReadSections();
    std::sort(sections.begin(), sections.end());
    // Deeper is missing because only the first level counts, and AtBase because it is a value.
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"General", L"Nested"}));
    EXPECT_TRUE(ini.SectionExists(L"Nested\\Deeper"));
    EXPECT_TRUE(ini.ValueExists(L"General", L"Name"));
    EXPECT_THROW(ini.WriteString(L"General", L"Name", L"x"), ERegistryError); // opened for reading

    TRegistryIniFile writable(fPath);
    // Despite its name this removes a single value, as in INI terms; EraseSection removes a whole
    // subkey with everything below it.
    writable.DeleteKey(L"General", L"Name");
    EXPECT_FALSE(writable.ValueExists(L"General", L"Name"));
    writable.EraseSection(L"Nested");
    EXPECT_FALSE(writable.SectionExists(L"Nested\\Deeper"));

    // With read access a missing key is not created. The object stays closed and every read shown
    // returns the caller's default.
    const TRegistryIniFile missing(fPath + L"\\never", KEY_READ);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.ReadInteger(L"a", L"b", 3), 3);
}

} // namespace zub
