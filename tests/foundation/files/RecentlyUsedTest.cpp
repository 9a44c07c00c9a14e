#include "foundation/files/RecentlyUsed.h"

#include "foundation/core/Exceptions.h"
#include "platform/widgets/PopupMenu.h"
#include "support/FakeClock.h"
#include "support/MemoryOptionsStore.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(RecentlyUsedTest, KeepsItsBoundAndRenewsPresentEntries)
{
    TFakeClock clock;
    TRecentlyUsedStrings list(3);
    EXPECT_EQ(list.GetOldest(), L"");
    EXPECT_EQ(list.GetNewest(), L"");
    for (const wchar_t* text : {L"a", L"b", L"c", L"d"}) {
        list.Add(text);
        clock.Advance(1000);
    }
    EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{L"b", L"c", L"d"}));
    list.Add(L"B");
    EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{L"b", L"c", L"d"}));
    EXPECT_EQ(list.GetNewest(), L"b");
    EXPECT_EQ(list.GetOldest(), L"c");
    list.Add(L"");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_THROW(list.FillMenuItem(), ENotImplemented);
}

TEST(RecentlyUsedTest, RoundTripsThroughAStore)
{
    TFakeClock clock;
    TRecentlyUsedStrings list(3);
    list.Add(L"first search");
    clock.Advance(60000);
    list.Add(L"zweite Suche");
    TMemoryOptionsStore store;
    list.WriteProperties(store, L"History");
    EXPECT_EQ(store.Depth(), 0u);

    TRecentlyUsedStrings readBack(3);
    readBack.Add(L"to be replaced");
    readBack.ReadProperties(store, L"History");
    EXPECT_EQ(readBack.Entries(), list.Entries());
    for (const std::wstring& text : list.Entries())
        EXPECT_EQ(readBack.TimeStamp(text), list.TimeStamp(text)) << text;
    ASSERT_TRUE(store.MoveToChildSection(L"History", false));
    EXPECT_EQ(store.ReadObjectType(), L"TRecentlyUsedStrings");
    store.MoveToParentSection();

    readBack.ReadProperties(store, L"Missing");
    EXPECT_EQ(readBack.GetCount(), 0);
    EXPECT_EQ(store.Depth(), 0u);
}

TEST(RecentlyUsedTest, ReadingKeepsAllUntilTheNextAdd)
{
    TFakeClock clock;
    TRecentlyUsedStrings five(10);
    for (const wchar_t* text : {L"1", L"2", L"3", L"4", L"5"}) {
        five.Add(text);
        clock.Advance(1000);
    }
    TMemoryOptionsStore store;
    five.WriteProperties(store, L"");
    TRecentlyUsedStrings list(3);
    list.ReadProperties(store, L"");
    EXPECT_EQ(list.GetCount(), 5);
    list.Add(L"6");
    EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{L"4", L"5", L"6"}));
}

TEST(RecentlyUsedTest, PathsAreCanonicalAndFreshOnesMustExist)
{
    TFakeClock clock;
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"recent-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    TRecentlyUsedPaths list(10);
    list.Add(L"");
    list.Add(folder + L"\\missing.txt");
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(folder + L"\\sub\\..\\");
    EXPECT_EQ(list.Entries(), (std::vector<std::wstring>{folder + L"\\"}));
    list.Add(L"\\\\srv\\share\\gone");
    list.Add(L"C:\\gone\\*.txt");
    EXPECT_EQ(list.GetCount(), 3);

    // A day-old entry read back stays although its file is gone.
    list.AddWithTimeStamp(folder + L"\\deleted.txt", 1.0);
    EXPECT_EQ(list.GetCount(), 4);
    list.Delete(folder + L"\\.\\deleted.txt");
    EXPECT_EQ(list.GetCount(), 3);
    RemoveDirectoryW(folder.c_str());
}

TEST(RecentlyUsedTest, FillsAMenuWithOneActionPerEntry)
{
    TFakeClock clock;
    auto list = std::make_unique<TRecentlyUsedStrings>(5);
    list->Add(L"first");
    list->Add(L"second");
    TMenuItem client;
    client.Add(L"put there by someone else");
    std::vector<std::wstring> chosen;
    const auto onClick = [&chosen](const std::wstring& pPath) { chosen.push_back(pPath); };

    list->FillActionClient(client, onClick);
    list->Add(L"third");
    list->FillActionClient(client, onClick);
    ASSERT_EQ(client.Count(), 3u);
    for (size_t index = 0; index < client.Count(); ++index)
        EXPECT_EQ(client.Item(index).Caption(), list->Entries()[index]);
    client.Item(1).Click();
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"second"}));
    EXPECT_TRUE(client.Item(2).Action()->Execute());

    // The actions go with the list, and their items with them.
    client.Add(L"kept");
    list.reset();
    ASSERT_EQ(client.Count(), 1u);
    EXPECT_EQ(client.Item(0).Caption(), L"kept");
}

} // namespace
} // namespace zub
