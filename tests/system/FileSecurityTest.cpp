#include "foundation/core/Exceptions.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "support/FakeAccountLookup.h"
#include "support/FakeAccountServices.h"
#include "support/FakeFileSecurity.h"
#include "system/ObjectSecurity.h"
#include "system/SID2Username.h"
#include "system/User.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <cstring>

namespace zub {
namespace {

constexpr wchar_t cAlice[] = L"S-1-5-21-1-1-1-1001";
constexpr wchar_t cBob[] = L"S-1-5-21-1-1-1-1002";
constexpr wchar_t cFile[] = L"C:\\data\\report.txt";
constexpr wchar_t cOther[] = L"C:\\data\\other.txt";

/// A DACL text with the placeholders A and B replaced by the SIDs of alice and bob.
std::wstring Sids(std::wstring pText)
{
    const struct {
        const wchar_t *from, *to;
    } names[] = {{L";A)", cAlice}, {L";B)", cBob}};
    for (const auto& [from, to] : names)
        for (size_t at = pText.find(from); at != std::wstring::npos; at = pText.find(from))
            pText.replace(at, std::wcslen(from), std::wstring(L";") + to + L")");
    return pText;
}

/// The system's own spelling of a DACL text, so that expectations may use hexadecimal masks.
std::wstring Normal(const std::wstring& pDacl)
{
    if (pDacl.empty())
        return {};
    TLocalMemory descriptor;
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        pDacl.c_str(), SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.Put()), nullptr));
    return TFakeFileSecurity::DaclText(descriptor.Get());
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"zub_security_" + std::to_wstring(GetCurrentProcessId());
}

class FileSecurityTest : public ::testing::Test {
protected:
    FileSecurityTest()
    {
        TSID2Username::GetCache().Clear();
        TUser::UserCache().Clear();
        fAccounts.AddAccount({{}, L"HOST", L"alice", cAlice});
        fAccounts.AddAccount({{}, L"HOST", L"bob", cBob});
        fServices.AddAccount({L"HOST", L"alice", L"", {L"Alice A.", L""}});
        fServices.AddAccount({L"HOST", L"bob", L"", {L"Bob B.", L""}});
        fServices.SetSelf(L"alice");
    }
    ~FileSecurityTest() override
    {
        TSID2Username::GetCache().Clear();
        TUser::UserCache().Clear();
    }

    void SetDacl(const std::wstring& pPath, const std::wstring& pDacl)
    {
        fFiles.SetFile(pPath, {std::wstring(L"O:") + cAlice, std::wstring(L"G:") + cBob, Sids(pDacl)});
    }
    std::wstring Dacl(const std::wstring& pPath) { return fFiles.File(pPath).Dacl; }

    TFakeAccountLookup fAccounts;
    TFakeAccountServices fServices;
    TFakeFileSecurity fFiles;
};

TEST_F(FileSecurityTest, PresentEmptyListsStayEmptyDacls)
{
    // Copying a DACL that grants nobody anything must not grant everybody everything.
    SetDacl(cFile, L"D:");
    SetDacl(cOther, L"D:(A;;FA;;;A)");
    EXPECT_TRUE(TAccessControlList::CopyAccessControlList(cFile, cOther));
    EXPECT_EQ(Dacl(cOther), L"D:");
    // So does merging two of them.
    TFileSecurity::MergePermissions(cOther, cFile);
    EXPECT_EQ(Dacl(cOther), L"D:");
    // A source without a DACL gives a destination without one; a list emptied by hand writes none either.
    SetDacl(cFile, L"");
    SetDacl(cOther, L"D:(A;;FA;;;A)");
    EXPECT_TRUE(TAccessControlList::CopyAccessControlList(cFile, cOther));
    EXPECT_EQ(Dacl(cOther), L"");
    SetDacl(cOther, L"D:(A;;FA;;;A)");
    TFileSecurity emptied(cOther);
    emptied.GetAccessControlList().Delete(0);
    emptied.ApplyAccessControlList();
    EXPECT_EQ(Dacl(cOther), L"");
    // An unreadable source: False, nothing written.
    const int writes = fFiles.Writes();
    EXPECT_FALSE(TAccessControlList::CopyAccessControlList(L"C:\\missing.txt", cOther));
    EXPECT_EQ(fFiles.Writes(), writes);
}

TEST_F(FileSecurityTest, UserRightsWidenOnlyAllowedEntries)
{
    const std::wstring folder = TempFolder();
    ASSERT_TRUE(ForceDirectoriesLong(folder));
    const struct {
        std::wstring path, dacl;
        TAccessRight rights;
        std::wstring expected;
    } cases[] = {
        // The deny entry comes first and stays as it was.
        {cFile, L"D:(D;;0x2;;;A)(A;;0x1;;;A)", 0x20, L"D:(D;;0x2;;;A)(A;;0x21;;;A)"},
        // All rights held already: a second entry (kept as it always was).
        {cFile, L"D:(A;;0x21;;;A)", 0x1, L"D:(A;;0x21;;;A)(A;;0x1;;;A)"},
        // An inherited entry gets a new one with just the missing rights.
        {cFile, L"D:(A;ID;0x1;;;A)", 0x21, L"D:(A;;0x20;;;A)(A;ID;0x1;;;A)"},
        // No entry yet.
        {cFile, L"D:(A;;FA;;;B)", 0x1, L"D:(A;;FA;;;B)(A;;0x1;;;A)"},
        // On a folder the entry gets the folder default.
        {folder, L"D:(A;;0x1;;;A)", 0x2, L"D:(A;OICIID;0x3;;;A)"},
        // Without a DACL everybody has everything already: unchanged.
        {cFile, L"", 0x1, L""},
    };
    for (const auto& [path, dacl, rights, expected] : cases) {
        SetDacl(path, dacl);
        EXPECT_TRUE(TFileSecurity::SetUserAccessRights(path, rights, L"")) << dacl;
        EXPECT_EQ(Dacl(path), Normal(Sids(expected))) << dacl;
    }
    RemoveDirectoryW(folder.c_str());

    SetDacl(cFile, L"D:(A;;0x1;;;B)");
    EXPECT_TRUE(TFileSecurity::SetUserAccessRights(cFile, 0x2, L"bob"));
    EXPECT_EQ(Dacl(cFile), Normal(Sids(L"D:(A;;0x3;;;B)")));
    const int writes = fFiles.Writes();
    try {
        TFileSecurity::SetUserAccessRights(cFile, 0x2, L"nobody");
        ADD_FAILURE() << "no exception";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Message(), L"User name not found.");
    }
    EXPECT_EQ(fFiles.Writes(), writes);
    EXPECT_FALSE(TFileSecurity::SetUserAccessRights(L"C:\\missing.txt", 0x2, L""));
}

TEST_F(FileSecurityTest, FullAccessAndMergesLeaveATargetWithoutDaclAlone)
{
    std::vector<BYTE> alice = TFakeAccountLookup::Parse(cAlice);
    SetDacl(cFile, L"");
    SetDacl(cOther, L"D:(A;;FA;;;B)");
    EXPECT_TRUE(TFileSecurity::GrandFullAccessPermissions(cFile, alice.data()));
    TFileSecurity::MergePermissions(cFile, std::vector<std::wstring>{cOther});
    EXPECT_EQ(Dacl(cFile), L"");
    EXPECT_EQ(fFiles.Writes(), 0);

    SetDacl(cFile, L"D:(A;;FR;;;B)");
    EXPECT_TRUE(TFileSecurity::GrandFullAccessPermissions(cFile, alice.data()));
    EXPECT_NE(Dacl(cFile).find(std::wstring(L"(A;OICI;GA;;;") + cAlice + L")"), std::wstring::npos) << Dacl(cFile);
    EXPECT_FALSE(TFileSecurity::GrandFullAccessPermissions(L"C:\\missing.txt", alice.data()));

    SetDacl(cFile, L"D:(A;;FR;;;A)");
    TFileSecurity::MergePermissions(cFile, cOther);
    EXPECT_EQ(Dacl(cFile), Normal(Sids(L"D:(A;;FR;;;A)(A;;FA;;;B)")));
    try {
        TFileSecurity::MergePermissions(L"C:\\missing.txt", std::vector<std::wstring>{});
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidArgumentValue& error) {
        EXPECT_EQ(error.Message(), L"The number of source path was 0.");
    }
    EXPECT_THROW(TFileSecurity::MergePermissions(cFile, L"C:\\missing.txt"), EOSError);
}

TEST_F(FileSecurityTest, OwnersGroupsAndEveryone)
{
    SetDacl(cFile, L"D:(A;;FA;;;A)");
    fFiles.SetFile(cOther, {std::wstring(L"O:") + cBob, std::wstring(L"G:") + cAlice, L"D:"});
    TFileSecurity security(cFile);
    EXPECT_EQ(security.GetOwner(), L"alice");
    EXPECT_EQ(security.GetGroup(), L"bob");
    // A new path forgets owner and group as well as the list.
    security.SetFilePath(cOther);
    EXPECT_EQ(security.GetOwner(), L"bob");
    EXPECT_EQ(security.GetGroup(), L"alice");
    EXPECT_EQ(security.ToString(TAclInheritance::aiAll, L""), L"Everyone: -r-w-x");

    // A name that cannot be looked up raises, and the file keeps its owner.
    EXPECT_THROW(security.SetOwner(L"nobody"), EOSError);
    EXPECT_THROW(security.SetGroup(L"nobody"), EOSError);
    EXPECT_EQ(fFiles.File(cOther).Owner, std::wstring(L"O:") + cBob);
    security.SetOwner(L"alice");
    EXPECT_EQ(fFiles.File(cOther).Owner, std::wstring(L"O:") + cAlice);
    EXPECT_EQ(security.GetOwner(), L"alice");

    TFileSecurity same(cOther);
    EXPECT_TRUE(security.Equals(&same));
    EXPECT_FALSE(security.Equals(nullptr));

    // Two Everyone entries become one with read, write, execute and delete.
    SetDacl(cFile, L"D:(A;;FR;;;WD)(A;;FA;;;A)(D;;FW;;;WD)");
    EXPECT_TRUE(TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(cFile, false, false));
    EXPECT_EQ(Dacl(cFile), Normal(Sids(L"D:(A;;FA;;;A)(A;;0xE0010000;;;WD)")));
    EXPECT_FALSE(TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(L"C:\\missing.txt", false, true));

    TFileSecurity missing(L"C:\\missing.txt");
    TLocalMemory attributes;
    EXPECT_FALSE(missing.GetSecurityAttributes(attributes));
    const auto& record = *static_cast<const SECURITY_ATTRIBUTES*>(attributes.Get());
    EXPECT_EQ(record.nLength, 0u);
    EXPECT_EQ(record.lpSecurityDescriptor, nullptr);
    TFileSecurity readable(cFile);
    EXPECT_TRUE(readable.GetSecurityAttributes(attributes));
    EXPECT_EQ(static_cast<const SECURITY_ATTRIBUTES*>(attributes.Get())->bInheritHandle, TRUE);
}

TEST(RealFileSecurityTest, ReadsAFilesOwnerAndPermissions)
{
    TSID2Username::GetCache().Clear();
    const std::wstring folder = TempFolder() + L"_real";
    ASSERT_TRUE(ForceDirectoriesLong(folder));
    const std::wstring file = folder + L"\\owned.txt";
    ASSERT_EQ(WriteTextFile(file, L"x", false), 0u);
    wchar_t user[256] = {};
    DWORD length = 256;
    ASSERT_TRUE(GetUserNameW(user, &length));

    TFileSecurity security(file);
    EXPECT_EQ(security.GetOwner(), user);
    const std::wstring text = TFileSecurity::GetPermissions(file, TAclInheritance::aiAll, L"");
    EXPECT_NE(text.find(L"SYSTEM"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Everyone"), std::wstring::npos) << text;
    // The write road runs through the system too (which keeps only what its file modes can hold).
    EXPECT_TRUE(TFileSecurity::SetUserAccessRights(file, FILE_GENERIC_READ | FILE_GENERIC_WRITE, L""));
    EXPECT_EQ(TFileSecurity(file).GetOwner(), user);
    EXPECT_EQ(TFileSecurity::GetPermissions(folder + L"\\missing.txt", TAclInheritance::aiAll, L""),
              SystemErrorMessage(ERROR_FILE_NOT_FOUND));
    DeleteFileLong(file, true);
    RemoveDirectoryW(folder.c_str());
}

} // namespace
} // namespace zub
