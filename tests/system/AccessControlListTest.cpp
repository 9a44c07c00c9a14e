#include "system/AccessControlList.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "support/FakeAccountLookup.h"
#include "support/FakeFileSecurity.h"
#include "system/SID2Username.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <cstring>

namespace zub {
namespace {

constexpr wchar_t cAlice[] = L"S-1-5-21-1-1-1-1001";
constexpr wchar_t cBob[] = L"S-1-5-21-1-1-1-1002";
constexpr wchar_t cCarol[] = L"S-1-5-21-1-1-1-1003";
constexpr wchar_t cRemoteAlice[] = L"S-1-5-21-7-7-7-1001";

/// A DACL text with the placeholders A, B, C and R replaced by the SIDs of alice, bob, carol and the other domain's
/// alice.
std::wstring Dacl(std::wstring pText)
{
    const struct {
        const wchar_t *from, *to;
    } names[] = {{L";;;A)", cAlice}, {L";;;B)", cBob}, {L";;;C)", cCarol}, {L";;;R)", cRemoteAlice}};
    for (const auto& [from, to] : names)
        for (size_t at = pText.find(from); at != std::wstring::npos; at = pText.find(from))
            pText.replace(at, std::wcslen(from), std::wstring(L";;;") + to + L")");
    return pText;
}

/// A list decoded from a DACL text, as a file's list is.
std::unique_ptr<TAccessControlList> FromSddl(const std::wstring& pDacl)
{
    TLocalMemory descriptor;
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        pDacl.c_str(), SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.Put()), nullptr))
        << pDacl;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(descriptor.Get(), &present, &acl, &defaulted);
    auto list = std::make_unique<TAccessControlList>();
    list->SetPresent(present && acl);
    list->DecodeAccessControlList(present ? acl : nullptr);
    return list;
}

/// The system's text of the list's encoded ACL.
std::wstring ToSddl(const TAccessControlList& pList)
{
    TLocalMemory acl = pList.EncodeAccessControlList();
    SECURITY_DESCRIPTOR descriptor{};
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, static_cast<PACL>(acl.Get()), FALSE);
    return TFakeFileSecurity::DaclText(&descriptor);
}

class AccessControlListTest : public ::testing::Test {
protected:
    AccessControlListTest()
    {
        TSID2Username::GetCache().Clear();
        fAccounts.AddAccount({{}, L"HOST", L"alice", cAlice});
        fAccounts.AddAccount({{}, L"HOST", L"bob", cBob});
        fAccounts.AddAccount({{}, L"HOST", L"Carol", cCarol});
        // The same account name in another domain, which this computer also maps.
        fAccounts.AddAccount({{}, L"OTHER", L"alice", cRemoteAlice});
    }
    ~AccessControlListTest() override
    {
        TSID2Username::GetCache().Clear();
        SetAclStringFormat(TAclStringFormat::UnixEnhanced);
    }

    TFakeAccountLookup fAccounts;
};

TEST_F(AccessControlListTest, MergedAndSortedListsEncodeAsExpected)
{
    const struct {
        const wchar_t *destination, *source, *expected;
    } cases[] = {
        // Sorting alone: denied before allowed, flagged after unflagged, inherited last.
        {L"D:(A;;FR;;;A)(D;ID;FW;;;B)(D;;FW;;;C)(A;IO;FR;;;B)", nullptr,
         L"D:(D;;FW;;;C)(A;;FR;;;A)(A;IO;FR;;;B)(D;ID;FW;;;B)"},
        // A flagged denial still precedes every non-inherited allowance.
        {L"D:(A;;FR;;;A)(D;OICI;FW;;;B)(A;OICI;FA;;;C)", nullptr, L"D:(D;OICI;FW;;;B)(A;;FR;;;A)(A;OICI;FA;;;C)"},
        // A foreign entry that grants more replaces the own one.
        {L"D:(A;;FR;;;A)(A;;FR;;;B)", L"D:(A;;FA;;;A)", L"D:(A;;FR;;;B)(A;;FA;;;A)"},
        // Less or equal access leaves the own entry alone; a new account is appended.
        {L"D:(A;;FA;;;A)", L"D:(A;;FR;;;A)(A;;FX;;;C)", L"D:(A;;FA;;;A)(A;;FX;;;C)"},
        // A foreign denial against an own allowance: both stay, the denial without the allowed bits.
        {L"D:(A;;0x1;;;A)", L"D:(D;;0x2;;;A)", L"D:(D;;DC;;;A)(A;;CC;;;A)"},
        // Two accounts of one name in two domains are two accounts.
        {L"D:(A;;FR;;;A)", L"D:(A;;FA;;;R)", L"D:(A;;FR;;;A)(A;;FA;;;R)"},
        // A present, empty DACL stays one.
        {L"D:", nullptr, L"D:"},
    };
    for (const auto& [destination, source, expected] : cases) {
        auto list = FromSddl(Dacl(destination));
        if (source) {
            auto foreign = FromSddl(Dacl(source));
            list->MergeInto(*foreign);
        }
        list->SortCanonical();
        EXPECT_EQ(ToSddl(*list), Dacl(expected)) << destination << (source ? L" + " : L"") << (source ? source : L"");
    }
}

TEST_F(AccessControlListTest, EntriesOfOtherKindsSurviveAWrite)
{
    // A conditional denial: a callback ACE with an expression after the SID, which the plain kinds cannot hold.
    std::vector<BYTE> sid = TFakeAccountLookup::Parse(cBob);
    const BYTE expression[] = {'a', 'r', 't', 'x', 0x80, 0, 0, 0};
    std::vector<BYTE> ace(8 + sid.size() + sizeof expression);
    ace[0] = ACCESS_DENIED_CALLBACK_ACE_TYPE;
    ace[1] = OBJECT_INHERIT_ACE;
    ace[2] = static_cast<BYTE>(ace.size());
    const DWORD mask = FILE_GENERIC_WRITE;
    std::memcpy(ace.data() + 4, &mask, 4);
    std::memcpy(ace.data() + 8, sid.data(), sid.size());
    std::memcpy(ace.data() + 8 + sid.size(), expression, sizeof expression);

    std::vector<BYTE> block(256);
    auto* acl = reinterpret_cast<ACL*>(block.data());
    ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(block.size()), ACL_REVISION));
    std::vector<BYTE> alice = TFakeAccountLookup::Parse(cAlice);
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, alice.data()));
    ASSERT_TRUE(AddAce(acl, ACL_REVISION, MAXDWORD, ace.data(), static_cast<DWORD>(ace.size())));

    TAccessControlList list;
    list.SetPresent(true);
    list.DecodeAccessControlList(acl);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list[1].IsOtherKind());
    // Texts ignore it; the denial goes first when sorted, and its bytes come back unchanged.
    EXPECT_EQ(list.ToString(), L"alice: full   ");
    list.SortCanonical();
    TLocalMemory encoded = list.EncodeAccessControlList();
    void* first = nullptr;
    ASSERT_TRUE(GetAce(static_cast<PACL>(encoded.Get()), 0, &first));
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(first), static_cast<BYTE*>(first) + ace.size()), ace);
    ACL_SIZE_INFORMATION size{};
    GetAclInformation(static_cast<PACL>(encoded.Get()), &size, sizeof size, AclSizeInformation);
    EXPECT_EQ(size.AceCount, 2u);
}

TEST_F(AccessControlListTest, TextsInBothFormats)
{
    const struct {
        const wchar_t* dacl;
        TAclStringFormat format;
        const wchar_t* text;
    } cases[] = {
        {L"", TAclStringFormat::UnixEnhanced, L"Everyone: full"},
        {L"D:", TAclStringFormat::UnixEnhanced, L"Everyone: -r-w-x"},
        {L"D:", TAclStringFormat::BitVector, L"Everyone: -r-w-x"},
        {L"D:(A;;FA;;;A)", TAclStringFormat::UnixEnhanced, L"alice: full   "},
        {L"D:(A;;GA;;;A)", TAclStringFormat::UnixEnhanced, L"alice: full   "},
        {L"D:(A;;GR;;;A)(A;;0x21;;;B)", TAclStringFormat::UnixEnhanced, L"bob: +r+x   "},
        {L"D:(A;;0x1;;;A)(A;;0x2;;;A)", TAclStringFormat::UnixEnhanced, L"alice: +r+w   "},
        {L"D:(D;;0x2;;;A)(A;;0x3;;;A)", TAclStringFormat::UnixEnhanced, L"alice: -w+r   "},
        // Names sort by code unit: upper case first.
        {L"D:(A;;0x1;;;A)(A;;0x1;;;C)", TAclStringFormat::UnixEnhanced, L"Carol: +r   alice: +r   "},
        {L"D:(A;;0x3;;;A)", TAclStringFormat::BitVector, L"alice: +00000000000000000000000000000011 | "},
    };
    for (const auto& [dacl, format, text] : cases) {
        SetAclStringFormat(format);
        EXPECT_EQ(FromSddl(Dacl(dacl))->ToString(), text) << dacl;
    }
    SetAclStringFormat(TAclStringFormat::UnixEnhanced);
    auto list = FromSddl(Dacl(L"D:(A;ID;0x1;;;A)(A;;0x2;;;B)"));
    EXPECT_EQ(list->ToString(TAclInheritance::aiInheritedOnly, L"; "), L"alice: +r; ");
    EXPECT_EQ(list->ToString(TAclInheritance::aiNonInheritedOnly, L""), L"bob: +w   ");
    EXPECT_EQ(list->Find(L"BOB"), &(*list)[1]);
    EXPECT_EQ((*list)[0].ToString(TAclInheritance::aiAll, true), L"alice: +r");
}

TEST_F(AccessControlListTest, ComparesAndConsolidates)
{
    auto one = FromSddl(Dacl(L"D:(A;;FR;;;A)(D;;FW;;;B)"));
    auto same = FromSddl(Dacl(L"D:(D;OI;FW;;;B)(A;;FR;;;A)"));
    auto other = FromSddl(Dacl(L"D:(A;;FR;;;A)(D;;FR;;;B)"));
    auto empty = FromSddl(L"D:");
    EXPECT_TRUE(one->Equals(same.get()));
    EXPECT_FALSE(one->Equals(other.get()));
    EXPECT_FALSE(empty->Equals(one.get()));
    EXPECT_TRUE(empty->Equals(FromSddl(L"D:").get()));

    const struct {
        const wchar_t* dacl;
        TPrivilegeRelation relation;
    } relations[] = {{L"D:(A;;FA;;;A)(A;;FR;;;A)", TPrivilegeRelation::prHigher},
                     {L"D:(A;;FR;;;A)(A;;FA;;;A)", TPrivilegeRelation::prLower},
                     {L"D:(D;;FA;;;A)(D;;FR;;;A)", TPrivilegeRelation::prLower},
                     {L"D:(A;;FR;;;A)(A;;FW;;;A)", TPrivilegeRelation::prDifferent},
                     {L"D:(A;;FR;;;A)(D;;FR;;;A)", TPrivilegeRelation::prDifferent},
                     {L"D:(A;;FR;;;A)(A;ID;FR;;;A)", TPrivilegeRelation::prEqual}};
    for (const auto& [dacl, relation] : relations) {
        auto list = FromSddl(Dacl(dacl));
        EXPECT_EQ((*list)[0].ComparePrivileges((*list)[1]), relation) << dacl;
    }

    const TConsolidatedAccessControlRight both{0x3, 0x2};
    EXPECT_EQ((TConsolidatedAccessControlRight{0x1, 0} + TConsolidatedAccessControlRight{0x2, 0x1}).AccessAllowedRights,
              0x2u);
    EXPECT_EQ(TConsolidatedAccessControlRight({0, 0x2}).AccessElementType(), TAccessElementType::aetAccessDenied);
    try {
        both.AccessElementType();
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& error) {
        EXPECT_NE(std::wstring(error.Message()).find(L"but not if both are set."), std::wstring::npos);
    }
}

} // namespace
} // namespace zub
