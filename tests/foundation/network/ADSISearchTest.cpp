#include "foundation/network/ADSISearch.h"

#include "platform/runtime/DateTime.h"

#include "support/FakeDirectory.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

constexpr wchar_t cBase[] = L"LDAP://DC=corp,DC=example";

std::vector<std::wstring> Texts(const TStringList& pRow)
{
    std::vector<std::wstring> texts;
    for (int index = 0; index < pRow.Count(); ++index)
        texts.push_back(pRow[index]);
    return texts;
}

struct ADSISearchTest : ::testing::Test {
    ADSISearchTest()
    {
        TFakeDirectoryObject& base = directory.Add(cBase);
        base.fRows.push_back({{L"cn", ADSTYPE_CASE_IGNORE_STRING, {L"Bob"}},
                              {L"memberOf", ADSTYPE_DN_STRING, {L"CN=A", L"CN=B", L"CN=C"}},
                              {L"instanceType", ADSTYPE_INTEGER, {}, {4}},
                              {L"secret", ADSTYPE_CASE_IGNORE_STRING, {L"x"}, {}, {}, true}});
        base.fRows.push_back({{L"cn", ADSTYPE_CASE_IGNORE_STRING, {L"Eve"}},
                              {L"uSNChanged", ADSTYPE_LARGE_INTEGER, {}, {-5000000000}},
                              {L"isDeleted", ADSTYPE_BOOLEAN, {}, {1}},
                              {L"mail", ADSTYPE_CASE_IGNORE_STRING, {}},
                              {L"blob", ADSTYPE_OCTET_STRING, {}, {0}}});
    }
    TFakeDirectoryObject& Base() { return *std::addressof(directory.Add(cBase)); }
    TFakeDirectory directory;
};

TEST_F(ADSISearchTest, RowsCarryNamedAndIndexedValues)
{
    {
        TADSISearch search;
        search.SetBasePath(cBase);
        EXPECT_THROW(search.GetFirstRow(), EADSISearchException);
        search.Search();
        const auto first = search.GetFirstRow();
        ASSERT_TRUE(first);
        // The unreadable column is left out.
        EXPECT_EQ(Texts(*first), (std::vector<std::wstring>{L"cn=Bob", L"memberOf[0]=CN=A", L"memberOf[1]=CN=B",
                                                            L"memberOf[2]=CN=C", L"instanceType=4"}));
        const auto second = search.GetNextRow();
        ASSERT_TRUE(second);
        EXPECT_EQ(Texts(*second), (std::vector<std::wstring>{L"cn=Eve", L"uSNChanged=-5000000000", L"isDeleted=1",
                                                             L"mail=", L"blob=(unknown data type 8)"}));
        EXPECT_FALSE(search.GetNextRow());
        EXPECT_FALSE(search.GetNextRow());
        EXPECT_EQ(Base().fFreedColumns, 8u);
        EXPECT_TRUE(Base().fAllAttributes);
        EXPECT_EQ(Base().fFilter, L"(objectClass=*)");
    }
    // Destruction closed the handle and released both interfaces.
    EXPECT_EQ(Base().fOpenHandles, 0);
    EXPECT_EQ(Base().fReferences, 0);
}

TEST_F(ADSISearchTest, PreferencesFilterAndAttributesReachTheDirectory)
{
    TADSISearch search;
    search.SetBasePath(cBase);
    search.SetObjectClass(L"user");
    search.SetFilter(L"cn=B*");
    search.SetAttributes(L"cn,\"memberOf\"");
    search.SetMaxRows(5);
    search.SetMaxRows(-1);
    search.SetPageSize(-3);
    search.SetChaseReferrals(true);
    search.SetSearchScope(TSearchScope::scOneLevel);
    search.Search();
    EXPECT_EQ(Base().fFilter, L"(&(objectClass=user)(cn=B*))");
    EXPECT_EQ(Base().fAttributes, (std::vector<std::wstring>{L"cn", L"memberOf"}));
    const auto& preferences = Base().fPreferences;
    ASSERT_EQ(preferences.size(), 4u);
    EXPECT_EQ(preferences[0].dwSearchPref, ADS_SEARCHPREF_SIZE_LIMIT);
    EXPECT_EQ(preferences[0].vValue.Integer, 5u);
    EXPECT_EQ(preferences[1].dwSearchPref, ADS_SEARCHPREF_CHASE_REFERRALS);
    EXPECT_EQ(preferences[1].vValue.dwType, ADSTYPE_BOOLEAN);
    EXPECT_EQ(preferences[1].vValue.Boolean, 1u);
    EXPECT_EQ(preferences[2].dwSearchPref, ADS_SEARCHPREF_SEARCH_SCOPE);
    EXPECT_EQ(preferences[2].vValue.Integer, 1u);
    EXPECT_EQ(preferences[3].dwSearchPref, ADS_SEARCHPREF_PAGESIZE);
    EXPECT_EQ(preferences[3].vValue.Integer, 100u);
    const auto row = search.GetFirstRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Count(), 4);

    // Changing the class returns to the unsearched state; '' stands for every class.
    search.SetObjectClass(L"");
    EXPECT_EQ(search.ObjectClass(), L"*");
    EXPECT_FALSE(search.SearchExecuted());
    EXPECT_THROW(search.GetNextRow(), EADSISearchException);
    search.SetFilter(L"");
    search.Search();
    EXPECT_EQ(Base().fFilter, L"(objectClass=*)");
    // The second search closed the first one's handle.
    EXPECT_EQ(Base().fOpenHandles, 1);
}

TEST_F(ADSISearchTest, FailuresRaiseWithTheirResultCode)
{
    const auto message = [](TADSISearch& pSearch) {
        try {
            pSearch.Search();
        } catch (const EADSISearchException& error) {
            return error.Message();
        }
        return std::wstring(L"no exception");
    };
    TADSISearch missing;
    missing.SetBasePath(L"LDAP://nowhere");
    EXPECT_EQ(message(missing), L"Could not bind to object LDAP://nowhere (80072030)");

    directory.Add(L"WinNT://PC").fSearchable = false;
    TADSISearch plain;
    plain.SetBasePath(L"WinNT://PC");
    EXPECT_EQ(message(plain), L"Could not obtain IDirectorySearch interface for WinNT://PC (0)");

    TADSISearch search;
    search.SetBasePath(cBase);
    Base().fPreferenceResult = E_ADS_BAD_PARAMETER;
    EXPECT_EQ(message(search), L"Setting the max row limit failed (80005008)");
    Base().fPreferenceResult = S_OK;
    Base().fExecuteResult = E_FAIL;
    EXPECT_EQ(message(search), L"Search in ADSI failed (result code 80004005)");
    EXPECT_FALSE(search.SearchExecuted());
    Base().fExecuteResult = S_OK;
    search.Search();
    Base().fCloseResult = E_ADS_BAD_PARAMETER;
    EXPECT_EQ(message(search), L"Could not free search handle (80005008)");
    Base().fCloseResult = S_OK;
}

TEST_F(ADSISearchTest, CheckIfExistsKeepsTheSettings)
{
    TADSISearch search;
    search.SetBasePath(cBase);
    search.SetMaxRows(50);
    search.SetAttributes(L"cn");
    EXPECT_TRUE(search.CheckIfExists());
    EXPECT_EQ(Base().fAttributes, (std::vector<std::wstring>{L"instanceType"}));
    EXPECT_EQ(Base().fPreferences[0].vValue.Integer, 1u);
    EXPECT_EQ(search.MaxRows(), 50);
    EXPECT_EQ(search.Attributes(), L"cn");

    Base().fRows.clear();
    EXPECT_FALSE(search.CheckIfExists());
    TADSISearch missing;
    missing.SetBasePath(L"LDAP://nowhere");
    EXPECT_FALSE(missing.CheckIfExists());
}

TEST(ADSISearchSystemTest, AFailedBindingOfTheSystemRaises)
{
    // The system's own binding: a provider that cannot serve the path answers with a failure, which the search
    // reports with its code.
    TADSISearch search;
    search.SetBasePath(L"WinNT://nowhere.example/nobody");
    try {
        search.Search();
        GTEST_SKIP() << "the directory answered";
    } catch (const EADSISearchException& error) {
        EXPECT_TRUE(error.Message().starts_with(L"Could not bind to object WinNT://nowhere.example/nobody (") ||
                    error.Message().starts_with(L"Could not obtain IDirectorySearch interface"))
            << error.Message();
    }
    EXPECT_FALSE(search.SearchExecuted());
    EXPECT_FALSE(search.CheckIfExists());
}

TEST_F(ADSISearchTest, UtcTimesUseTheDateTimeText)
{
    ADSVALUE value{};
    value.dwType = ADSTYPE_UTC_TIME;
    value.UTCTime = {2024, 3, 0, 5, 14, 30, 15, 0};
    EXPECT_EQ(DirectoryValueText(value), DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15)));
    value.dwType = ADSTYPE_INTEGER;
    value.Integer = 0xFFFFFFFF;
    EXPECT_EQ(DirectoryValueText(value), L"4294967295");
}

} // namespace
} // namespace zub
