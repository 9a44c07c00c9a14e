/*
 * Runs the group enumerators against a fake directory and fake join information, so no real domain
 * is needed. A test puts rows into the fake domain object, lets an enumerator search it, then
 * reads back the filter the search left there. The later tests cover failing searches, the
 * recursive membership check of TUser built on these enumerators, and the parsing of distinguished
 * names that turns a memberof value into a group name.
 */
#include "enumerators/DirectoryGroupEnumerators.h"

#include "platform/runtime/Utf.h"
#include "support/FakeDirectory.h"
#include "support/FakeNetworkShares.h"
#include "system/User.h"
#include "system/UserServices.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

std::vector<std::wstring> Names(IHierarchicalEnumerator& pEnumerator)
{
    std::vector<std::wstring> names;
    while (pEnumerator.Next())
        names.push_back(pEnumerator.GetObjectName());
    return names;
}

class DirectoryGroupEnumeratorsTest : public testing::Test {
protected:
    DirectoryGroupEnumeratorsTest()
    {
        fShares.fJoinName = L"corp.example";
        fShares.fJoinStatus = 3;
    }
    // Tests set rows through one call and read the filter through another, so this relies on Add
    // giving the same object for the same path.
    TFakeDirectoryObject& Domain() { return fDirectory.Add(L"LDAP://corp.example"); }
    TFakeNetworkShares fShares;
    TFakeDirectory fDirectory;
};

TEST_F(DirectoryGroupEnumeratorsTest, ListsTheCommonNamesOfTheGroupsSortedAndOnce)
{
    // Five values give three names: "admins" repeats "Admins" in another case, and "OU=Nobody"
    // does not start with a common name. The escaped comma stays part of "Sales, EU", and \C3\BC
    // is the UTF-8 form of ü.
    Domain().fRows.push_back(
        {{L"memberof",
          ADSTYPE_DN_STRING,
          {L"CN=Sales\\, EU,OU=Groups,DC=corp,DC=example", L"CN=Admins,OU=Groups,DC=corp",
           L"CN=admins,OU=Other,DC=corp", L"OU=Nobody,DC=corp", L"CN=J\\C3\\BCrgens Team,DC=corp"}}});
    // With an empty domain name the search goes to the joined domain, corp.example.
    TUserGroupsEnumerator groups(L"ann", L"");
    EXPECT_EQ(Names(groups), (std::vector<std::wstring>{L"Admins", L"J\u00FCrgens Team", L"Sales, EU"}));
    EXPECT_EQ(Domain().fFilter, L"(&(objectClass=*)(&(objectClass=user)(sAMAccountName=ann)))");
    EXPECT_EQ(Domain().fAttributes, std::vector<std::wstring>{L"memberof"});
    groups.Reset();
    ASSERT_TRUE(groups.Next());
    EXPECT_EQ(groups.GetFullPath(), L"Admins");
    EXPECT_EQ(groups.GetAttributes(), TAttributes{0});
    EXPECT_FALSE(groups.GetChildHierachicalEnumerator());
}

TEST_F(DirectoryGroupEnumeratorsTest, NamesEnterTheFilterEscaped)
{
    Domain();
    // Unescaped, this name would close its own condition and add a second one that matches every
    // account.
    TADGroupGroupsEnumerator groups(L"*)(sAMAccountName=*", L"corp.example");
    EXPECT_EQ(groups.Filter(), L"(&(objectClass=group)(sAMAccountName=\\2a\\29\\28sAMAccountName=\\2a))");
    EXPECT_FALSE(groups.Next());
    EXPECT_EQ(Domain().fFilter,
              L"(&(objectClass=*)(&(objectClass=group)(sAMAccountName=\\2a\\29\\28sAMAccountName=\\2a)))");
    EXPECT_EQ(EscapeLdapFilterValue(L"a\\b"), L"a\\5cb");
}

TEST_F(DirectoryGroupEnumeratorsTest, OutsideADomainOrWhenTheSearchFailsTheListIsEmpty)
{
    {
        // No object was added for other.example, so the search fails: an empty list by default, an
        // exception once raising is switched on.
        TUserGroupsEnumerator unknown(L"ann", L"other.example");
        EXPECT_FALSE(unknown.Next());
        TUserGroupsEnumerator raising(L"ann", L"other.example");
        raising.SetRaiseADSIException(true);
        EXPECT_THROW(raising.Next(), EADSISearchException);
    }
    // A directory that fails after the first row gives no part of the result.
    Domain().fRows = {{{L"memberof", ADSTYPE_DN_STRING, {L"CN=Admins,DC=corp"}}},
                      {{L"memberof", ADSTYPE_DN_STRING, {L"CN=Staff,DC=corp"}}}};
    Domain().fNextRowResult = E_FAIL;
    TUserGroupsEnumerator broken(L"ann", L"corp.example");
    EXPECT_FALSE(broken.Next());
    TUserGroupsEnumerator brokenRaising(L"ann", L"corp.example");
    brokenRaising.SetRaiseADSIException(true);
    EXPECT_THROW(brokenRaising.Next(), EADSISearchException);
    Domain().fNextRowResult = S_OK;
    // Clearing the old filter gives the last check its meaning: if it is still empty, no search
    // was made, although a matching row is waiting.
    Domain().fFilter.clear();

    fShares.fJoinStatus = 2;
    Domain().fRows = {{{L"memberof", ADSTYPE_DN_STRING, {L"CN=Admins,DC=corp"}}}};
    TUserGroupsEnumerator outside(L"ann", L"corp.example");
    EXPECT_FALSE(outside.Next());
    EXPECT_EQ(Domain().fFilter, L"");
}

TEST_F(DirectoryGroupEnumeratorsTest, TheAccountRoutinesWalkGroupsThroughTheseEnumerators)
{
    // ann is in Staff, Staff in "Sales, EU", and "Sales, EU" in Staff again.
    const auto memberOf = [](std::vector<std::wstring> pNames) {
        return std::vector<TFakeRow>{{{L"memberof", ADSTYPE_DN_STRING, std::move(pNames)}}};
    };
    // Rows are picked by a part of the filter, so each account or group gets its own memberships.
    Domain().fRowsWhenFilterHas = {
        {L"(objectClass=user)(sAMAccountName=ann)", memberOf({L"CN=Staff,OU=Groups,DC=corp", L"CN=staff,OU=x"})},
        {L"(objectClass=group)(sAMAccountName=Staff)", memberOf({L"CN=Sales\\, EU,OU=Groups,DC=corp"})},
        {L"(objectClass=group)(sAMAccountName=Sales, EU)", memberOf({L"CN=Staff,OU=Groups,DC=corp"})},
    };
    SetGroupsOf(DirectoryGroupsOf());
    // Sales, EU is reached only through Staff, so this needs the second level as well as the
    // wildcard.
    EXPECT_TRUE(TUser::IsInGroup(L"ann", std::vector<std::wstring>{L"Sales*"}));
    EXPECT_TRUE(TUser::IsInGroup(L"ann", std::vector<std::wstring>{L"nobody", L"staff"}));
    // Nothing matches, so the whole circle is walked. That it ends, with Sales, EU as the last
    // group asked for, shows that Staff is not searched a second time.
    EXPECT_FALSE(TUser::IsInGroup(L"ann", std::vector<std::wstring>{L"Admins*"}));
    EXPECT_EQ(Domain().fFilter, L"(&(objectClass=*)(&(objectClass=group)(sAMAccountName=Sales, EU)))");
    // The lookup outlives the test, so it is taken out again; without it ann has no groups.
    SetGroupsOf({});
    EXPECT_FALSE(TUser::IsInGroup(L"ann", std::vector<std::wstring>{L"Sales*"}));
}

TEST(DistinguishedNameTest, TheFirstValueIsCutAtAnUnescapedCommaAndUnescaped)
{
    // A backslash before two hex digits stands for one byte, so \5c gives a backslash and \c3\bc
    // together give ü. Before another character it only protects that character, and at the very
    // end it is kept as it is.
    const struct {
        const wchar_t *text, *value;
    } cases[] = {
        {L"Sales,OU=Groups", L"Sales"},     {L"Sales\\, EU,OU=Groups", L"Sales, EU"},
        {L"A\\5cB,OU=x", L"A\\B"},          {L"\\#1 \\+ \\\"q\\\",DC=x", L"#1 + \"q\""},
        {L"J\\c3\\bcrgen", L"J\u00FCrgen"}, {L"trailing\\", L"trailing\\"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(FirstDistinguishedNameValue(text), value) << ToUtf8(text);
}

} // namespace
} // namespace zub
