/*
 * Makes item id lists from paths, special folders, raw pointers and the shell's own enumeration,
 * and checks that they agree on equality, parentage, depth and path. The two helpers call the
 * shell's interfaces directly, so the lists are measured against objects the tested class did not
 * produce. For something that can't be found, Create gives an invalid list while Parse gives
 * nullptr. Tests that need a real list therefore assert this first.
 */
#include "ShellFixture.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "shell/ItemIdList.h"
#include "shell/ShellErrors.h"

namespace zub {

namespace {

using enum TZubShellFolder;

/// The list of a child as the folder's own enumeration gives it, joined to the folder's list.
TItemIdListRef EnumeratedChild(const TItemIdListRef& pFolder, std::wstring_view pName)
{
    TComPtr<IShellFolder> folder;
    // The folder's list is absolute, which means that it starts at the desktop, so the desktop is
    // the one to bind it.
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    if (FAILED(desktop->BindToObject(pFolder->WindowsPointer(), nullptr, IID_IShellFolder, folder.PutVoid())))
        return nullptr;
    TComPtr<IEnumIDList> children;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, children.Put()) !=
        S_OK)
        return nullptr;
    PITEMID_CHILD child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
        // Next allocates each child id and leaves it to the caller; the owner frees it on each
        // turn and on the return below. ILCombine allocates a list of its own, which is why the
        // result may outlive the child and takes ownership of its memory.
        const TPidl owner(child);
        // The parsing name within the folder keeps the extension even where the shell's display
        // name hides it.
        if (ShellDisplayNameOf(folder.Get(), child, SHGDN_INFOLDER | SHGDN_FORPARSING) == pName)
            return TZubItemIdList::Create(ILCombine(pFolder->WindowsPointer(), child),
                                          TItemIdListOwnership::iloOwnsMemory);
    }
    return nullptr;
}

/// A real shell link file made by the system's own link object.
void SaveLink(const std::wstring& pLinkFile, const std::wstring& pTarget)
{
    // The ASSERT macros leave this helper and not the test that called it: after a failed step the
    // test goes on, without the link file.
    TComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()));
    ASSERT_HRESULT_SUCCEEDED(link->SetPath(pTarget.c_str()));
    TComPtr<IPersistFile> file;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.PutVoid()));
    ASSERT_HRESULT_SUCCEEDED(file->Save(pLinkFile.c_str(), TRUE));
}

} // namespace

// One file reached in two ways must give equal lists, compared in both directions. The name starts
// with a non-ASCII letter, so the enumeration has to hand it over unchanged too.
TEST(ItemIdListTest, ListsMadeByPathAndByEnumerationAreEqual)
{
    TFileScratch scratch;
    Touch(scratch / L"Ärger.txt");
    Touch(scratch / L"plain.txt");
    const TItemIdListRef folder = TZubItemIdList::Create(scratch.Path());
    ASSERT_FALSE(folder->IsInvalid());
    const TItemIdListRef byPath = TZubItemIdList::Create(scratch / L"Ärger.txt");
    const TItemIdListRef byEnumeration = EnumeratedChild(folder, L"Ärger.txt");
    ASSERT_TRUE(byEnumeration);
    EXPECT_TRUE(byPath->Equals(byEnumeration));
    EXPECT_TRUE(byEnumeration->Equals(byPath));
    EXPECT_EQ(byEnumeration->Path(), scratch / L"Ärger.txt");
    EXPECT_EQ(byPath->SpecialFolder(), SF_FILESYSTEMFOLDER);
    EXPECT_FALSE(byPath->Equals(TZubItemIdList::Create(scratch / L"plain.txt")));
    EXPECT_TRUE(folder->IsParentOf(byPath));
    EXPECT_FALSE(byPath->IsParentOf(folder));
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_FALSE(byPath->IsFolder());
    EXPECT_EQ(byPath->GetLastPart()->Depth(), 1);
    EXPECT_EQ(byPath->DisplayPath(), scratch / L"Ärger.txt");
    // Joining nothing gives back the list itself.
    EXPECT_EQ(byPath->Concat(nullptr), byPath);
    // The folder's list plus the last part, which is one id deep, makes up the full list again.
    const TItemIdListRef joined = folder->Concat(byPath->GetLastPart());
    EXPECT_TRUE(joined->Equals(byPath));
}

TEST(ItemIdListTest, TheDriveRootIsAnObjectOfTheComputerFolder)
{
    const TItemIdListRef root = TZubItemIdList::Create(L"C:\\");
    ASSERT_FALSE(root->IsInvalid());
    // The desktop is depth 0, the computer 1 and the drive 2. GetStartItemIdList keeps that many
    // ids from the start: 0 gives the desktop, 1 the computer, and 9 is more than there are and
    // gives all 2. A negative count throws.
    EXPECT_EQ(root->Depth(), 2);
    const TItemIdListRef computer = TZubItemIdList::CreateForSpecialFolder(SF_DRIVES);
    EXPECT_TRUE(computer->IsParentOf(root));
    EXPECT_EQ(root->GetStartItemIdList(1)->SpecialFolder(), SF_DRIVES);
    EXPECT_EQ(root->GetStartItemIdList(0)->SpecialFolder(), SF_DESKTOP);
    EXPECT_EQ(root->GetStartItemIdList(0)->Depth(), 0);
    EXPECT_EQ(root->GetStartItemIdList(9)->Depth(), 2);
    EXPECT_TRUE(TZubItemIdList::Parse(L"C:")->Equals(root));
    EXPECT_THROW(root->GetStartItemIdList(-1), EInvalidArgument);

    // Made from '' and "\\*", a list keeps the text it was made from.
    const TItemIdListRef fromEmpty = TZubItemIdList::Create(L"");
    EXPECT_EQ(fromEmpty->Path(), L"");
    // The list compares as equal to the computer's although its path is empty, so equal lists need
    // not have equal paths.
    EXPECT_EQ(fromEmpty->CompareTo(computer), 0);
    EXPECT_EQ(fromEmpty->SpecialFolder(), SF_DRIVES);
    const TItemIdListRef network = TZubItemIdList::Create(L"\\\\*");
    EXPECT_EQ(network->Path(), L"\\\\*");
    EXPECT_TRUE(network->IsSlow());
    EXPECT_FALSE(root->IsSlow());
}

// An invalid list differs even from itself, so CompareTo can't be used to find out whether a list
// is the invalid one; IsInvalid is there for that. The check against the drives' list shows the
// same with a valid list on the left.
TEST(ItemIdListTest, InvalidListsEqualNothingAndNeverReachTheShell)
{
    const TItemIdListRef& invalid = InvalidItemIdList();
    const TItemIdListRef other = TZubItemIdList::Create(L"Q:\\no\\such\\folder");
    ASSERT_TRUE(invalid->IsInvalid());
    ASSERT_TRUE(other->IsInvalid());
    EXPECT_NE(invalid->CompareTo(other), 0);
    EXPECT_NE(invalid->CompareTo(invalid), 0);
    EXPECT_FALSE(invalid->Equals(other));
    EXPECT_NE(TZubItemIdList::CreateForSpecialFolder(SF_DRIVES)->CompareTo(invalid), 0);
    // Reading an invalid list doesn't throw. It gives neutral answers: SF_INVALID, an empty path
    // and depth 0.
    EXPECT_EQ(invalid->SpecialFolder(), SF_INVALID);
    EXPECT_EQ(invalid->Path(), L"");
    EXPECT_EQ(invalid->Depth(), 0);
    EXPECT_FALSE(invalid->IsParentOf(other));
    // This system lacks the libraries; their lists are invalid and no valid list is taken for one.
    const TItemIdListRef libraries = TZubItemIdList::CreateForSpecialFolder(SF_LIBRARIES, false);
    // Where the libraries exist, there is nothing to check here. Where they don't, a valid list
    // must not pass for a special folder whose own list is invalid.
    if (libraries->IsInvalid()) {
        EXPECT_FALSE(TZubItemIdList::CreateForSpecialFolder(SF_DRIVES, false)->IsSpecialFolder(SF_LIBRARIES));
        EXPECT_EQ(TZubItemIdList::Create(L"C:\\")->SpecialFolder(), SF_FILESYSTEMFOLDER);
    }
    EXPECT_EQ(TZubItemIdList::Parse(L""), nullptr);
    EXPECT_EQ(TZubItemIdList::Parse(L"NoSuchSpecialFolder\\x"), nullptr);
}

TEST(ItemIdListTest, ParseWalksDownFromASpecialFolderByName)
{
    const TItemIdListRef computer = TZubItemIdList::CreateForSpecialFolder(SF_DRIVES);
    // The computer's display name depends on the system's language, so the test asks for it
    // instead of writing it out.
    const std::wstring name = computer->DisplayName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(TZubItemIdList::CreateForSpecialFolder(name), computer);
    // The first part names the special folder, and the rest is looked up inside it. A known folder
    // with an unknown child gives nullptr, as an unknown first part does.
    const TItemIdListRef parsed = TZubItemIdList::Parse(name + L"\\C:");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->Equals(TZubItemIdList::Create(L"C:\\")));
    EXPECT_EQ(TZubItemIdList::Parse(name + L"\\No such drive"), nullptr);
}

TEST(ItemIdListTest, ARealShellLinkResolves)
{
    TFileScratch scratch;
    Touch(scratch / L"target.txt");
    SaveLink(scratch / L"target.lnk", scratch / L"target.txt");
    const TItemIdListRef link = TZubItemIdList::Create(scratch / L"target.lnk");
    const TItemIdListRef target = link->LinkTarget();
    // A list that is no link returns itself as its target, as the plain file shows below, so a
    // different list here means that the link was resolved.
    ASSERT_NE(target, link);
    EXPECT_TRUE(SameText(target->Path(), scratch / L"target.txt"));
    const TItemIdListRef plain = TZubItemIdList::Create(scratch / L"target.txt");
    EXPECT_EQ(plain->LinkTarget(), plain);
    EXPECT_TRUE(plain->HasAttributes(SFGAO_FILESYSTEM));
    EXPECT_TRUE(link->HasAttributes(SFGAO_LINK));
    EXPECT_FALSE(plain->HasAttributes(SFGAO_LINK));
}

TEST(ItemIdListTest, ThePathOfAListIsKeptAfterTheFileMoves)
{
    TFileScratch scratch;
    Touch(scratch / L"before.txt");
    const TItemIdListRef list = TZubItemIdList::Create(scratch / L"before.txt");
    // Made from the ids alone, the copy has no path text to start with. The read before the move
    // gets the path and the list keeps it; without that read, the last check would ask for the
    // first time after the file has gone.
    const TItemIdListRef copy = TZubItemIdList::Create(list->WindowsPointer(), TItemIdListOwnership::iloCopyMemory);
    EXPECT_EQ(copy->Path(), scratch / L"before.txt");
    ASSERT_TRUE(MoveFileW((scratch / L"before.txt").c_str(), (scratch / L"after.txt").c_str()));
    EXPECT_EQ(copy->Path(), scratch / L"before.txt");
}

} // namespace zub
