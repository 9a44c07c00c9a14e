#include "foundation/files/FileHooks.h"
#include "foundation/files/Files.h"
#include "foundation/process/Privileges.h"
#include "foundation/process/TemporaryFiles.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(PrivilegeTest, EnablesHeldPrivilegesAndThrottlesTheBackupPrivilege)
{
    EXPECT_FALSE(TPrivilege::GetPrivilege(L"SeNoSuchPrivilege"));
    EXPECT_TRUE(TPrivilege::GetFileSystemPrivilege());
    TFakeClock clock;
    clock.Advance(1000);
    EXPECT_TRUE(TPrivilege::GetBackupPrivilege());
    EXPECT_FALSE(TPrivilege::GetBackupPrivilege());
    clock.Advance(500);
    EXPECT_FALSE(TPrivilege::GetBackupPrivilege());
    clock.Advance(1);
    EXPECT_TRUE(TPrivilege::GetBackupPrivilege());
}

TEST(PrivilegeTest, TheFileRoutinesRequestGoesThroughTheSharedThrottle)
{
    TFakeClock clock;
    clock.Advance(1000);
    // Without the request installed, an access-denied retry asks for nothing and the turn stays free.
    RequestBackupPrivilege();
    EXPECT_TRUE(TPrivilege::GetBackupPrivilege());
    clock.Advance(501);
    InstallBackupPrivilegeRequest(true);
    RequestBackupPrivilege();
    EXPECT_FALSE(TPrivilege::GetBackupPrivilege()) << "the request did not take the turn";
    clock.Advance(501);
    InstallBackupPrivilegeRequest(false);
    RequestBackupPrivilege();
    EXPECT_TRUE(TPrivilege::GetBackupPrivilege());
}

/// Accounts and rights kept in memory.
class TFakeAccountRights : public IAccountRights {
public:
    std::vector<std::byte> LookupAccountSid(const std::wstring& pAccountName) override
    {
        Looked.push_back(pAccountName);
        if (pAccountName.find(L"nobody") != std::wstring::npos)
            return {};
        return {std::byte{1}, std::byte{2}};
    }
    uint32_t OpenPolicyStatus() override { return PolicyStatus; }
    uint32_t ChangeRight(const std::vector<std::byte>&, const std::wstring& pRight, bool pAdd) override
    {
        Changes.push_back((pAdd ? L"+" : L"-") + pRight);
        return 0;
    }
    std::vector<std::wstring> Looked, Changes;
    uint32_t PolicyStatus = 0;
};

TEST(PrivilegeTest, AccountRightsJoinDomainAndUserOnce)
{
    TFakeAccountRights fake;
    TPrivilege::SetAccountRights(&fake);
    EXPECT_EQ(TPrivilege::AddRemovePrivilege(L"nobody", L"", L"SeBatchLogonRight", true), 1315u);
    EXPECT_EQ(TPrivilege::AddLogOnAsServicePrivilege(L"bob", L"PC\\"), 0u);
    EXPECT_EQ(TPrivilege::AddRemovePrivilege(L"bob", L"PC", L"SeBatchLogonRight", false), 0u);
    fake.PolicyStatus = 0xC0000022;
    EXPECT_EQ(TPrivilege::AddRemovePrivilege(L"bob", L"", L"SeBatchLogonRight", true), 0xC0000022u);
    TPrivilege::SetAccountRights(nullptr);
    EXPECT_EQ(fake.Looked, (std::vector<std::wstring>{L"nobody", L"PC\\bob", L"PC\\bob"}));
    EXPECT_EQ(fake.Changes, (std::vector<std::wstring>{L"+SeServiceLogonRight", L"-SeBatchLogonRight"}));
}

TEST(TemporaryFilesTest, NamesAreUniqueAndGoAwayAtTheEnd)
{
    const std::wstring text = TTemporaryFiles::Get(L"txt"), dotted = TTemporaryFiles::Get(L".txt");
    EXPECT_TRUE(text.ends_with(L".txt") && !text.ends_with(L"..txt")) << text;
    EXPECT_TRUE(dotted.ends_with(L".txt") && !dotted.ends_with(L"..txt")) << dotted;
    EXPECT_NE(text, dotted);
    const std::wstring bare = TTemporaryFiles::Get(L"");
    EXPECT_NE(bare.back(), L'.');
    EXPECT_NE(bare.find(L"\\zub_" + std::to_wstring(GetCurrentThreadId())), std::wstring::npos) << bare;

    const std::wstring restart = TTemporaryFiles::Get(L"tmp", true);
    EXPECT_FALSE(TTemporaryFiles::IsListed(restart));
    EXPECT_TRUE(TTemporaryFiles::IsListed(text));

    ASSERT_EQ(WriteTextFile(text, L"content", false), 0u);
    ASSERT_TRUE(ForceDirectoriesLong(bare + L"\\inner"));
    ASSERT_EQ(WriteTextFile(bare + L"\\inner\\f.txt", L"x", false), 0u);
    TTemporaryFiles::Finalize();
    EXPECT_FALSE(FileExistsLong(text));
    EXPECT_FALSE(LongPathDirectoryExists(bare));
    EXPECT_FALSE(TTemporaryFiles::IsListed(text));
}

} // namespace
} // namespace zub

#include "foundation/process/ApplicationHelper.h"
#include "platform/widgets/Application.h"

namespace zub {
namespace {

TEST(ApplicationHelperTest, TitlesCarryTheVersionAndTheOutdatedMark)
{
    Application().SetTitle(L"Brisklocate Pro");
    bool outdated = false;
    TApplicationHelper::SetHooks({.IsOutdated = [&] { return outdated; }});
    EXPECT_EQ(TApplicationHelper::GetTitleWithVersion(2), L"Brisklocate V");
    EXPECT_EQ(TApplicationHelper::GetTitleWithVersion(3), L"Brisklocate Pro V");
    EXPECT_EQ(TApplicationHelper::GetVersionText(4), L"");
    outdated = true;
    EXPECT_EQ(TApplicationHelper::GetVersionText(4), L"outdated");
    EXPECT_EQ(TApplicationHelper::GetVersionText(5), L"Pro (outdated)");
    TApplicationHelper::SetHooks({});
    EXPECT_EQ(TApplicationHelper::GetBitnessText(), L"64 Bit Edition");
}

} // namespace
} // namespace zub
