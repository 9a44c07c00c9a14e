/*
 * Drives TUser's group checks, account texts and logons against fake account services, a fake
 * group directory and a fake clock. TUser keeps results in two shared caches, for user information
 * and for tokens, which would otherwise carry over from one test to the next. The tests count
 * lookups and logons to tell a cached answer from a fresh one, and move the clock forward to make
 * entries expire. The last test has no fixture and asks the real system.
 */
#include "system/User.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/System.h"
#include "support/FakeAccountServices.h"
#include "support/FakeClock.h"
#include "system/Security.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// Each test starts and ends with empty caches; the fakes are installed for its whole length.
class UserTest : public ::testing::Test {
protected:
    UserTest()
    {
        TUser::UserCache().Clear();
        TUser::TokenCache().Clear();
    }
    ~UserTest() override
    {
        // This body runs before the fakes are destroyed, so cached tokens are still closed through
        // fServices.
        TUser::UserCache().Clear();
        TUser::TokenCache().Clear();
    }

    TFakeClock fClock;
    TFakeAccountServices fServices;
    TFakeGroupDirectory fDirectory;
};

TEST_F(UserTest, FindsNestedGroupsByPatternAndEndsCycles)
{
    fDirectory.SetUserGroups(L"jdoe", {L"Staff", L"Printers"});
    fDirectory.SetGroupGroups(L"Staff", {L"Team Leads"});
    fDirectory.SetGroupGroups(L"Team Leads", {L"Admins EU"});
    // A loop: Printers is a member of Devices, which is a member of Printers.
    fDirectory.SetGroupGroups(L"Printers", {L"Devices"});
    fDirectory.SetGroupGroups(L"Devices", {L"Printers"});

    // jdoe reaches Admins EU through Staff and Team Leads, so the first case matches at the third
    // level. One matching pattern of a list is enough. Admins without a wildcard matches no group,
    // so that case walks the whole graph and returns only if the loop is cut.
    const struct {
        const wchar_t* user;
        std::vector<std::wstring> patterns;
        bool member;
    } cases[] = {
        {L"jdoe", {L"Admins*"}, true}, {L"CORP\\jdoe", {L"nothing", L"Team ?eads"}, true},
        {L"jdoe", {L"Staff"}, true},   {L"jdoe", {L"Admins"}, false},
        {L"nobody", {L"*"}, false},
    };
    for (const auto& [user, patterns, member] : cases)
        EXPECT_EQ(TUser::IsInGroup(user, patterns), member) << user << L" " << patterns.back();

    // An account of this computer is not looked up.
    const int lookups = fDirectory.Lookups();
    // jdoe has groups that the pattern would match, so the false comes from the computer name
    // alone, given here in lower case.
    EXPECT_FALSE(TUser::IsInGroup(AsciiLowerCase(TSystem::GetComputerName()) + L"\\jdoe", L"*"));
    EXPECT_EQ(fDirectory.Lookups(), lookups);

    fServices.SetSelf(L"jdoe");
    EXPECT_TRUE(TUser::IsLoggedOnInGroup(L"Admins EU"));
    EXPECT_TRUE(TSecurity::IsLoggedOnUserInGroup(L"*Leads"));
    EXPECT_FALSE(TUser::IsLoggedOnInGroup(std::vector<std::wstring>{L"Guests"}));
}

TEST_F(UserTest, DomainAdministratorsAreSearchedWithAnEscapedName)
{
    const std::wstring group = L"CN=Admins (EU)*,DC=corp,DC=example";
    // The first search turns the SID into the group's distinguished name. Its row is trimmed and
    // split at the first equals sign only, as the name contains more of them. The second search
    // lists the members.
    fDirectory.SetSearchRows(L"(&(objectSID=S-1-5-32-544)(objectclass=group))",
                             {{L" distinguishedName=" + group + L" "}});
    fDirectory.SetSearchRows(L"(&(memberOf=CN=Admins \\28EU\\29\\2a,DC=corp,DC=example)(objectclass=user))",
                             {{L"sAMAccountName=root"}, {L"sAMAccountName=JDoe"}});
    EXPECT_TRUE(TUser::IsDomainAdmin(L"jdoe"));
    EXPECT_FALSE(TUser::IsDomainAdmin(L"mallory"));
    // Two searches for each of the two calls: nothing is kept between them.
    ASSERT_EQ(fDirectory.Filters().size(), 4u);
    EXPECT_EQ(EscapeLdapFilterValue(std::wstring(L"a\\b*", 4) + L'\0'), L"a\\5cb\\2a\\00");
}

TEST_F(UserTest, FullNamesAreCachedForADay)
{
    fServices.AddAccount({L"CORP", L"jdoe", L"", {L"John Doe", L"Builds things"}});
    EXPECT_EQ(TUser::GetUserFullName(L"CORP\\jdoe"), L"John Doe");
    EXPECT_EQ(TUser::GetUserComment(L"corp\\JDOE"), L"Builds things");
    // One lookup filled both texts, and the second call found the entry although its name is in
    // another case.
    EXPECT_EQ(fServices.InfoLookups(), 1);
    // A failure is remembered as empty texts.
    EXPECT_EQ(TUser::GetUserFullName(L"ghost"), L"");
    EXPECT_EQ(TUser::GetUserFullName(L"ghost"), L"");
    EXPECT_EQ(fServices.InfoLookups(), 2);
    // 86400000 ms are 24 hours; an entry of exactly that age is already stale.
    fClock.Advance(86400000);
    EXPECT_EQ(TUser::GetUserFullName(L"ghost"), L"");
    EXPECT_EQ(fServices.InfoLookups(), 3);

    TUserInfoRecord info;
    EXPECT_FALSE(TUser::GetUserInfoFromSystem(L"ghost", info));
    EXPECT_EQ(GetLastError(), 2221u);
    EXPECT_EQ(TUser::GetUserExtendedInfo(L"jdoe", TExtendedUserInfo::uiComment), L"Builds things");
    // Unlike GetUserFullName, this call finds nothing for a name with a domain and gives an empty
    // text.
    EXPECT_EQ(TUser::GetUserExtendedInfo(L"CORP\\jdoe", TExtendedUserInfo::uiFullName), L"");
    EXPECT_THROW(TUser::GetUserExtendedInfo(L"jdoe", static_cast<TExtendedUserInfo>(2)), EInvalidArgumentValue);
}

TEST_F(UserTest, LogsOnOnceAndImpersonates)
{
    EXPECT_EQ(TUser::LogOn(false), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    fServices.AddAccount({L"CORP", L"svc", L"secret", {}});
    HANDLE first = nullptr, second = nullptr;
    EXPECT_EQ(TUser::SupplyUser(L"CORP\\svc", L"wrong", first), static_cast<DWORD>(ERROR_LOGON_FAILURE));
    EXPECT_EQ(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TUser::SupplyUser(L"CORP\\svc", L"secret", first), 0u);
    EXPECT_EQ(TUser::SupplyUser(L"CORP\\svc", L"secret", second), 0u);
    EXPECT_EQ(first, second);
    // The wrong password counts as one logon and the first right one as the second; the third call
    // got the cached token.
    EXPECT_EQ(fServices.Logons(), 2);

    EXPECT_EQ(TUser::LogOn(false), 0u);
    EXPECT_EQ(TUser::GetLoggedOnUser(), L"svc");
    EXPECT_EQ(TUser::LogOff(), 0u);
    EXPECT_EQ(TUser::GetLoggedOnUser(), L"tester");

    // After a day a new logon replaces the token, and the old one is closed.
    fClock.Advance(86400000);
    EXPECT_EQ(TUser::SupplyUser(L"CORP\\svc", L"secret"), 0u);
    EXPECT_EQ(fServices.Logons(), 3);
    // The cache owns the tokens: first and second now hold a closed handle and must not be used.
    EXPECT_EQ(fServices.OpenTokens(), 1);
    TUser::TokenCache().Clear();
    EXPECT_EQ(fServices.OpenTokens(), 0);
}

TEST(RealUserTest, TheThreadsAccount)
{
    wchar_t user[256] = {};
    DWORD length = 256;
    ASSERT_TRUE(GetUserNameW(user, &length));
    EXPECT_EQ(TUser::GetLoggedOnUser(), user);
}

} // namespace
} // namespace zub
