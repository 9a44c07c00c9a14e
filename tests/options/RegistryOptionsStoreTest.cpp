// The registry store's own forms and its way to an older installation's key.
#include <gtest/gtest.h>

#include "options/OptionsFixtures.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "options/XmlServices.h"
#include "platform/runtime/StringList.h"

namespace zub {

// The values go in through the store and come out through a plain TRegistry, so the stored form
// itself is checked. A write and a read that were wrong in the same way would pass a simple round
// trip but fail here.
TEST(RegistryOptionsStoreTest, StoresNumbersAsTextAndFloatsAsEightBytes)
{
    const TTestRegistryKey key;
    TRegistryOptionsReaderWriter store(false, HKEY_CURRENT_USER, key.Path(), {});
    ASSERT_TRUE(store.MoveToChildSection(L"Section", true));
    store.WriteInteger(L"Count", 5);
    store.WriteBool(L"Flag", true);
    store.WriteInt64(L"Big", -7);
    store.WriteFloat(L"Ratio", 1.25, true);
    store.WriteObjectType(L"TThing");

    TRegistry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKeyReadOnly(key.Path() + L"\\Section"));
    EXPECT_EQ(registry.ReadString(L"Count"), L"5");
    EXPECT_EQ(registry.ReadString(L"Flag"), L"1");
    EXPECT_EQ(registry.ReadString(L"Big"), L"-7");
    EXPECT_EQ(registry.ReadFloat(L"Ratio"), 1.25);
    EXPECT_EQ(registry.ReadString(L"ClassName"), L"TThing");

    store.WriteStrings(TStringList{L"x"});
    EXPECT_EQ(store.ReadObjectType(), IOptionsReaderWriter::cNoClassName) << "erased with the section";
}

// Dropping the nine characters of "Software\" turns Software\X into Software\Wow6432Node\X, the
// twin key. The store is given the plain path, finds no key there and must report the twin as its
// RegPath.
TEST(RegistryOptionsStoreTest, FindsTheKeyUnderWow6432NodeAndNamesIt)
{
    const TTestRegistryKey key;
    // The test key's path starts with "Software\"; its twin lies under "Software\Wow6432Node\".
    const std::wstring twin = L"Software\\Wow6432Node\\" + key.Path().substr(9);
    {
        // The block ends this writer before the store looks for the key.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(twin, true));
        registry.WriteString(L"Where", L"old installation");
    }
    TRegistryOptionsReaderWriter store(true, HKEY_CURRENT_USER, key.Path(), {});
    EXPECT_EQ(store.ReadString(L"Where", {}), L"old installation");
    EXPECT_EQ(store.RegPath(), twin);
    TRegistry registry;
    // The twin lies outside key.Path(), so the test deletes it itself.
    registry.DeleteKey(L"\\" + twin);
    EXPECT_FALSE(registry.KeyExists(L"\\" + key.Path())) << "a read-only store creates nothing";
}

// Opening succeeds even though the key is absent: reads fall back to the caller's default, and the
// failure shows first on a write.
TEST(RegistryOptionsStoreTest, AReadOnlyStoreOverAMissingKeyReadsDefaultsAndRefusesWrites)
{
    const TTestRegistryKey key;
    TRegistryOptionsReaderWriter store(true, HKEY_CURRENT_USER, key.Path(), {});
    EXPECT_EQ(store.ReadInteger(L"Count", 3), 3);
    EXPECT_FALSE(store.SectionExists({}));
    EXPECT_THROW(store.WriteInteger(L"Count", 4), ERegistryError);
}

TEST(RegistryOptionsStoreTest, ConversionErrorsGoToTheEventLogByDefault)
{
    const TTestRegistryKey key;
    std::vector<std::wstring> entries;
    // No handler is set on the store, so the failed conversion takes the default way to this
    // service.
    SetXmlServices({.WriteEventLog = [&](TXmlEventType, const std::wstring& pText) { entries.push_back(pText); }});
    TRegistryOptionsReaderWriter store(false, HKEY_CURRENT_USER, key.Path(), {});
    store.WriteString(L"Count", L"abc");
    EXPECT_EQ(store.ReadInteger(L"Count", 7), 7);
    // The services are shared by the whole program and the lambda refers to the local entries.
    // They are reset before the ASSERT, which could leave the test early.
    SetXmlServices({});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].starts_with(L"Error while reading settings form registry.\r\n")) << entries[0];
    EXPECT_TRUE(entries[0].ends_with(L"\r\nProperty name: Count")) << entries[0];
}

TEST(RegistryOptionsStoreTest, ARemoteHostIsTakenOnlyAsABareServerName)
{
    const TTestRegistryKey key;
    TRegistryOptionsReaderWriter store(false, HKEY_CURRENT_USER, key.Path(), {});
    // A share after the server name makes this a path, so the host stays empty.
    store.SetRemoteHost(L"\\\\server\\share");
    EXPECT_EQ(store.RemoteHost(), L"");
    store.SetRemoteHost(L"\\\\no-such-computer-here");
    EXPECT_EQ(store.RemoteHost(), L"") << "the connection failed";
    EXPECT_FALSE(store.IsRemote());
}

} // namespace zub
