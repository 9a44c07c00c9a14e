#include "foundation/files/FileLinks.h"
#include "platform/runtime/Exception.h"
#include "support/FakeAccountLookup.h"
#include "support/FakeClock.h"
#include "system/SID2Username.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zub {
namespace {

TSidBytes SidFromText(const wchar_t* pText)
{
    return TFakeAccountLookup::Parse(pText);
}

PSID Raw(TSidBytes& pSid)
{
    return pSid.data();
}

/// Each test starts from an empty process-wide cache and leaves none behind.
class AccountsTest : public ::testing::Test {
protected:
    AccountsTest() { TSID2Username::GetCache().Clear(); }
    ~AccountsTest() override { TSID2Username::GetCache().Clear(); }

    TFakeClock fClock;
    TFakeAccountLookup fAccounts;
};

TEST_F(AccountsTest, PrintsSidsInUnsignedDecimal)
{
    const wchar_t* cases[] = {L"S-1-5-32-544", L"S-1-1-0", L"S-1-5-21-4294967295-2147483648-1001", L"S-1-5-18"};
    for (const wchar_t* text : cases) {
        TSidBytes sid = SidFromText(text);
        ASSERT_FALSE(sid.empty()) << text;
        EXPECT_EQ(TSID2Username::GetSidAsString(Raw(sid)), text);
    }
}

TEST_F(AccountsTest, AsksTheSystemOnceADay)
{
    fAccounts.AddAccount({{}, L"HOST", L"alice", L"S-1-5-21-1-2-3-1001"});
    TSidBytes alice = SidFromText(L"S-1-5-21-1-2-3-1001");
    EXPECT_EQ(SidToUserName(Raw(alice)), L"alice");
    EXPECT_EQ(SidToUserName(Raw(alice)), L"alice");
    EXPECT_EQ(fAccounts.SidLookups(), 1);
    fClock.Advance(86400000);
    EXPECT_EQ(SidToUserName(Raw(alice)), L"alice");
    EXPECT_EQ(fAccounts.SidLookups(), 2);
    EXPECT_EQ(TSID2Username::GetCache().Keys().size(), 1u);
}

TEST_F(AccountsTest, UnmappedAndFailingLookupsSayWhy)
{
    TSidBytes unknown = SidFromText(L"S-1-5-21-9-9-9-4000000000");
    const std::wstring text = SidToUserName(Raw(unknown));
    const DWORD unmapped = GetLastError();
    EXPECT_EQ(text, L"S-1-5-21-9-9-9-4000000000");
    EXPECT_EQ(unmapped, static_cast<DWORD>(ERROR_NONE_MAPPED));
    // The textual form is cached: the second call asks nobody.
    EXPECT_EQ(SidToUserName(Raw(unknown)), L"S-1-5-21-9-9-9-4000000000");
    EXPECT_EQ(fAccounts.SidLookups(), 1);

    // An unmapped SID is asked again of the server that holds a network path.
    fAccounts.AddAccount({L"filer", L"FILER", L"bob", L"S-1-5-21-7-7-7-1002"});
    TSidBytes bob = SidFromText(L"S-1-5-21-7-7-7-1002");
    EXPECT_EQ(TSID2Username::GetUserNameFromCache(Raw(bob), L"\\\\filer\\share\\x.txt"), L"bob");
    // The local attempt's 1332 is gone: the name was found.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    fAccounts.SetFailure(RPC_S_SERVER_UNAVAILABLE);
    TSidBytes other = SidFromText(L"S-1-5-21-7-7-7-1003");
    const std::wstring failure = SidToUserName(Raw(other));
    const DWORD error = GetLastError();
    EXPECT_EQ(failure, SystemErrorMessage(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_EQ(error, static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE));
}

TEST_F(AccountsTest, NamesBecomeSidsAndAreCachedAsSpelled)
{
    fAccounts.AddAccount({{}, L"HOST", L"alice", L"S-1-5-21-1-2-3-1001"});
    TLocalSid sid;
    ASSERT_TRUE(UserNameToSid(sid, L"HOST\\alice"));
    EXPECT_EQ(TSID2Username::GetSidAsString(SidOf(sid)), L"S-1-5-21-1-2-3-1001");
    // The caller's spelling answers both ways within the day, case-sensitively.
    EXPECT_EQ(SidToUserName(SidOf(sid)), L"HOST\\alice");
    EXPECT_EQ(fAccounts.SidLookups(), 0);
    TLocalSid again;
    ASSERT_TRUE(UserNameToSid(again, L"HOST\\alice"));
    EXPECT_EQ(fAccounts.NameLookups(), 1);
    EXPECT_TRUE(TSID2Username::GetSidForUserNameFromCache(L"host\\alice").empty());

    // A textual SID that no account maps converts, whatever the case of its prefix; nonsense gives False.
    TLocalSid textual;
    ASSERT_TRUE(UserNameToSid(textual, L"s-1-5-21-4-4-4-500"));
    EXPECT_EQ(TSID2Username::GetSidAsString(SidOf(textual)), L"S-1-5-21-4-4-4-500");
    const size_t cached = TSID2Username::GetCache().Keys().size();
    TLocalSid none;
    EXPECT_FALSE(UserNameToSid(none, L"nobody here"));
    EXPECT_FALSE(UserNameToSid(none, L"S-1-garbage"));
    EXPECT_FALSE(none);
    EXPECT_EQ(TSID2Username::GetCache().Keys().size(), cached);
}

TEST_F(AccountsTest, ANameFromASidLookupNeverAnswersANameLookup)
{
    // Two domains have an "alice"; the name look-up of "alice" on this computer means the local one.
    fAccounts.AddAccount({{}, L"HOST", L"alice", L"S-1-5-21-1-2-3-1001"});
    fAccounts.AddAccount({L"filer", L"FILER", L"alice", L"S-1-5-21-7-7-7-1001"});
    TSidBytes remote = SidFromText(L"S-1-5-21-7-7-7-1001");
    ASSERT_EQ(TSID2Username::GetUserNameFromCache(Raw(remote), L"\\\\filer\\share"), L"alice");
    TLocalSid sid;
    ASSERT_TRUE(UserNameToSid(sid, L"alice"));
    EXPECT_EQ(TSID2Username::GetSidAsString(SidOf(sid)), L"S-1-5-21-1-2-3-1001");
    EXPECT_EQ(fAccounts.NameLookups(), 1);
}

TEST_F(AccountsTest, FileOwnersGoThroughTheCacheAndCopiesKeepThemBySid)
{
    TLocalSid user = GetProcessUserSidLocal();
    ASSERT_TRUE(user);
    fAccounts.AddAccount({{}, L"HOST", L"owner", TSID2Username::GetSidAsString(SidOf(user))});
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file = std::wstring(folder) + L"zub owner " + std::to_wstring(GetCurrentProcessId());
    const std::wstring copy = file + L" copy", moved = file + L" moved";
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    IOwnerAccounts* previous = SetOwnerAccounts(&CachedOwnerAccounts());

    EXPECT_EQ(GetFileOwnerName(file), L"owner");
    EXPECT_EQ(GetFileOwnerName(file), L"owner");
    EXPECT_EQ(fAccounts.SidLookups(), 1);
    // A name from a SID look-up never answers a name look-up; the name look-up's answer is then kept.
    SetFileOwnerName(file, L"owner");
    SetFileOwnerName(file, L"owner");
    EXPECT_EQ(fAccounts.NameLookups(), 1);
    try {
        SetFileOwnerName(file, L"nobody here");
        ADD_FAILURE() << "no exception";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_NONE_MAPPED));
    }

    // Copies keep the owner's SID: no account is asked, also when none could be answered.
    TSID2Username::GetCache().Clear();
    fAccounts.SetFailure(RPC_S_SERVER_UNAVAILABLE);
    const int asked = fAccounts.SidLookups() + fAccounts.NameLookups();
    EXPECT_EQ(CopyFileLong(file, copy, false, true, false), 0u);
    int removed = 0;
    EXPECT_NO_THROW(MoveFileLong(copy, moved, 0, false, true, TLinkType::ltNone, false, removed, false, false));
    EXPECT_EQ(fAccounts.SidLookups() + fAccounts.NameLookups(), asked);

    SetOwnerAccounts(previous);
    DeleteFileW(moved.c_str());
    DeleteFileW(copy.c_str());
    DeleteFileW(file.c_str());
}

TEST_F(AccountsTest, ReplacingAnEntryKeepsOne)
{
    TSidCache& cache = TSID2Username::GetCache();
    const TSidBytes sid = SidFromText(L"S-1-5-32-544");
    cache.AddToCache(sid, {L"first", false});
    cache.AddToCache(SidFromText(L"S-1-5-32-544"), {L"second", true});
    TSidCacheName name;
    ASSERT_TRUE(cache.TryExtractFromCache(sid, name));
    EXPECT_EQ(name.Name, L"second");
    EXPECT_EQ(cache.Keys().size(), 1u);
}

TEST(SecurityTest, AllocatesZeroedAndComparesWellKnownSids)
{
    void* block = TSecurity::AllocMemForSecurityObject(64);
    const auto* bytes = static_cast<const BYTE*>(block);
    EXPECT_TRUE(std::all_of(bytes, bytes + 64, [](BYTE pByte) { return pByte == 0; }));
    TSecurity::FreeMemForSecurityObject(block);
    TSecurity::FreeMemForSecurityObject(nullptr);

    TSidBytes everyone = SidFromText(L"S-1-1-0");
    const SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    const SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    EXPECT_TRUE(TSidEqualityComparer::Equals(Raw(everyone), world));
    EXPECT_FALSE(TSidEqualityComparer::Equals(Raw(everyone), nt));
    TLocalSid copy = DuplicateSidLocal(Raw(everyone));
    EXPECT_TRUE(SidEquals(copy, Raw(everyone)));
}

TEST(SecurityTest, TheSystemKnowsTheProcessUser)
{
    TLocalSid user = GetProcessUserSidLocal();
    ASSERT_TRUE(user);
    SetLastError(0);
    const std::wstring name = TSID2Username::GetUserNameFromSystem(SidOf(user), L"");
    const DWORD error = GetLastError();
    EXPECT_EQ(error, 0u) << name;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(L'\\'), std::wstring::npos);

    TLocalSid found;
    std::wstring domain;
    SID_NAME_USE use{};
    LookupAccountNameSid(found, name, domain, use);
    EXPECT_TRUE(SidEquals(found, SidOf(user)));
    EXPECT_THROW(LookupAccountNameSid(found, L"no such account 4711", domain, use), EOSError);
    EXPECT_FALSE(found);
}

} // namespace
} // namespace zub
