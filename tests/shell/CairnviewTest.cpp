/*
 * Moves a browser over a scratch tree and some of the shell's own folders and compares its answers
 * with the file system, with lists made from paths and with the shell. A browser holds a folder
 * and a current object: SetFolder and SetSpecialFolder choose the folder, Next steps through its
 * objects, and SetObjectName picks one by name or full path. The getters then speak of that
 * object, so the order of calls decides what a check is about. The expected counts and names rest
 * on the files that the two SetUp methods make.
 */
#include "BrowserFixture.h"

#include "foundation/text/Path.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/TextCase.h"

#include <map>

namespace zub {

namespace {

using enum TZubShellFolder;
using enum TZubShellShowOption;

// What a walk noted of one object. It is copied out because the browser's getters answer for the
// current object, which the next step replaces.
struct TSeen {
    int64_t fSize = 0;
    double fChanged = 0;
    bool fHidden = false, fFolder = false;
};

} // namespace

class CairnviewTest : public TBrowserTree {
protected:
    // The base must run first, as it creates the folder u. Its a.txt, b.txt and s plus the three
    // files made here are the six objects the walk expects; c.txt lies inside s and doesn't count.
    // Another file here changes the expected numbers and names below.
    void SetUp() override
    {
        TBrowserTree::SetUp();
        Touch(U() + L"\\Grüße.txt", L"non-ascii");
        Touch(U() + L"\\.hidden.txt", L"h");
        ASSERT_TRUE(SetFileAttributesW((U() + L"\\.hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
        Touch(U() + L"\\notes.doc", L"doc");
    }

    /// Every object of the folder that the browser's step gives, by name.
    static std::map<std::wstring, TSeen> Walk(TCairnview& pBrowser)
    {
        // Keyed by name, so an object given twice would take one entry and the size of the map
        // would not show it. The order is by character code, not by the order of the walk.
        std::map<std::wstring, TSeen> seen;
        while (pBrowser.Next())
            seen[pBrowser.ObjectName()] = {pBrowser.GetFileSize(), pBrowser.GetLastChangeDate(), pBrowser.IsHidden(),
                                           pBrowser.IsFolder()};
        return seen;
    }
};

// Takes each name the walk gave back to the file system, so a name spelled differently from the
// real file fails at the attribute call.
TEST_F(CairnviewTest, WalksARealFolderWithTheFileSystemsNamesSizesAndDates)
{
    auto browser = Browser();
    browser->SetFolder(U());
    const std::map<std::wstring, TSeen> all = Walk(*browser);
    ASSERT_EQ(all.size(), 6u);
    for (const auto& [name, seen] : all) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW((U() + L"\\" + name).c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(seen.fFolder, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) << name;
        EXPECT_EQ(seen.fHidden, (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0) << name;
        // Size and date are compared for files alone.
        if (seen.fFolder)
            continue;
        EXPECT_EQ(seen.fSize, (int64_t(data.nFileSizeHigh) << 32) + data.nFileSizeLow) << name;
        FILETIME local{};
        SYSTEMTIME system{};
        // The file system keeps UTC and the browser reports local time, hence the conversion.
        // Dates are doubles counted in days, so 2.0 / 86400 allows a difference of two seconds.
        FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
        FileTimeToSystemTime(&local, &system);
        EXPECT_NEAR(seen.fChanged, SystemTimeToDateTime(system), 2.0 / 86400) << name;
    }
    EXPECT_TRUE(all.contains(L"Grüße.txt"));
    EXPECT_TRUE(all.at(L".hidden.txt").fHidden);

    // After the end the walk starts again; the filter passes folders and the matching files only.
    browser->SetFilter(L"*.txt;*.none");
    std::vector<std::wstring> names;
    for (const auto& [name, seen] : Walk(*browser))
        names.push_back(name);
    // notes.doc drops out, s passes as a folder although no pattern matches it, and "*.none" adds
    // nothing. The map's order puts "." before the capital G and that before the small letters.
    EXPECT_EQ(names, (std::vector<std::wstring>{L".hidden.txt", L"Grüße.txt", L"a.txt", L"b.txt", L"s"}));
}

// For each object of u, the hidden file and the folder s included, the list from the enumeration
// must equal one made from the path text, and a browser made for that path must stand on the same
// object.
TEST_F(CairnviewTest, ListsMadeByPathAndByEnumerationAreEqual)
{
    auto browser = Browser();
    browser->SetFolder(U());
    while (browser->Next()) {
        const std::wstring path = U() + L"\\" + browser->ObjectName();
        EXPECT_TRUE(SameText(browser->FullPath(), path));
        EXPECT_TRUE(TZubItemIdList::Create(path)->Equals(browser->AbsoluteItemIdList())) << ToUtf8(path);
        const auto byPath = TCairnview::ForObject(path);
        EXPECT_TRUE(byPath->AbsoluteItemIdList()->Equals(browser->AbsoluteItemIdList()));
        EXPECT_EQ(byPath->ObjectName(), browser->ObjectName());
    }
}

// Each object's path is asked for twice: from the list the walk produced and from a new list over
// the same ids. Virtual objects take part as well; for them it is enough that both answers agree.
TEST_F(CairnviewTest, AnObjectReadFromItsFolderKnowsThePathTheShellWouldGiveIt)
{
    ASSERT_TRUE(CreateDirectoryW((U() + L"\\A folder named longer than eight").c_str(), nullptr));
    Touch(U() + L"\\A folder named longer than eight\\inner file.text", L"x");
    auto browser = Browser();
    // A file-system folder, one below it with a long name, a virtual folder of drives and the merged desktop.
    const struct {
        const wchar_t* folder;
        TZubShellFolder special;
    } folders[] = {
        {L"u", SF_INVALID}, {L"u\\A folder named longer than eight", SF_INVALID}, {L"", SF_DRIVES}, {L"", SF_DESKTOP}};
    for (const auto& [folder, special] : folders) {
        // SF_INVALID marks the rows that name a folder by path; the other rows leave the path
        // empty and use the special folder.
        if (special == SF_INVALID)
            browser->SetFolder(fScratch / folder);
        else
            browser->SetSpecialFolder(special);
        int objects = 0;
        while (browser->Next()) {
            const TItemIdListRef read = browser->AbsoluteItemIdList();
            // A list of the same object that knows nothing yet asks the shell.
            const TItemIdListRef fresh =
                TZubItemIdList::Create(read->WindowsPointer(), TItemIdListOwnership::iloCopyMemory);
            EXPECT_EQ(read->Path(), fresh->Path()) << ToUtf8(browser->GetShellObjectName(true));
            EXPECT_EQ(read->Copy()->Path(), fresh->Path()) << "a copy for another thread knows it too";
            ++objects;
        }
        // A folder that gave no objects would pass the loop without a single check, so the count
        // must be above zero.
        EXPECT_GT(objects, 0) << ToUtf8(folder) << static_cast<int>(special);
    }
}

// A full path is split into folder and object. "C:\" has no parent directory, so its folder
// becomes SF_DRIVES; for "u\s\" the final backslash is ignored and s is the object in u.
TEST_F(CairnviewTest, DriveRootsAndFullPathsSetFolderAndObject)
{
    auto browser = Browser();
    browser->SetObjectName(L"C:\\");
    EXPECT_EQ(browser->ObjectName(), L"C:\\");
    EXPECT_TRUE(browser->IsDrive());
    EXPECT_EQ(browser->SpecialFolder(), SF_DRIVES);
    EXPECT_TRUE(browser->IsFolder());

    browser->SetObjectName(U() + L"\\s\\");
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\"));
    EXPECT_EQ(browser->ObjectName(), L"s");
    // BrowseObject makes the current object the folder; SelectParent goes back up and makes the
    // folder just left the current object again.
    EXPECT_TRUE(browser->BrowseObject());
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\s\\"));
    EXPECT_TRUE(browser->SelectParent());
    EXPECT_EQ(browser->ObjectName(), L"s");
}

TEST_F(CairnviewTest, ANameThatNothingMatchesRaisesAndKeepsThePreviousObject)
{
    auto browser = Browser();
    browser->SetFolder(U());
    browser->SetObjectName(L"a.txt");
    try {
        browser->SetObjectName(L"missing.txt");
        FAIL() << "no exception";
    } catch (const ECairnviewError& error) {
        // Of the folder, only its last part is looked for, so the message may spell the rest of
        // the path in its own way.
        EXPECT_TRUE(error.Message().starts_with(L"Error: Cannot find Object \"missing.txt\" in Folder \""));
        EXPECT_NE(error.Message().find(TPath::ExtractFileName(U())), std::wstring::npos);
    }
    EXPECT_EQ(browser->ObjectName(), L"a.txt");

    // A full path of a file that is gone leaves folder and object as they were.
    browser->SetFolder(U() + L"\\s");
    browser->SetObjectName(L"c.txt");
    // The folder u exists but the file doesn't. The switch from u\s to u must therefore not remain
    // when the lookup fails, or c.txt would no longer be the object.
    EXPECT_THROW(browser->SetObjectName(U() + L"\\report"), ECairnviewError);
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\s\\"));
    EXPECT_EQ(browser->ObjectName(), L"c.txt");
    EXPECT_THROW(browser->SetFolder(U() + L"\\nowhere"), ECairnviewError);

    // A browser that had no folder is left without one, not in the folder of the missing file.
    auto fresh = Browser();
    EXPECT_THROW(fresh->SetObjectName(U() + L"\\report"), ECairnviewError);
    EXPECT_EQ(fresh->Folder(), L"");
    // With true, CheckIfValid accepts a folder without an object, as the next test shows; false
    // here means that there is not even a folder.
    EXPECT_FALSE(fresh->CheckIfValid(true));
}

// Writing the same folder again keeps the object, even when the case and the final backslash
// differ. The desktop behaves otherwise: after it is written again, no object is left.
TEST_F(CairnviewTest, FolderAndSpecialFolderWritesOfTheSameValueKeepOrClearTheObject)
{
    auto browser = Browser();
    browser->SetFolder(U());
    browser->SetObjectName(L"b.txt");
    std::wstring upper = U();
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    browser->SetFolder(upper + L"\\");
    EXPECT_EQ(browser->ObjectName(), L"b.txt");
    EXPECT_TRUE(browser->CheckIfValid(false));

    browser->SetSpecialFolder(SF_DESKTOP);
    browser->SetObjectName(L"C:\\");
    // Naming "C:\" moves a new browser to SF_DRIVES, so the first write may be a real change of
    // folder; the second is sure to repeat the value already set.
    browser->SetSpecialFolder(SF_DESKTOP);
    browser->SetSpecialFolder(SF_DESKTOP);
    EXPECT_EQ(browser->ObjectName(), L"");
    // The desktop counts as valid without an object and can tell whether it has subfolders. The
    // plain folder set below fails the same check, and HasSubFolders throws there.
    EXPECT_TRUE(browser->CheckIfValid(false));
    EXPECT_TRUE(browser->HasSubFolders());
    browser->SetFolder(U());
    EXPECT_FALSE(browser->CheckIfValid(false));
    EXPECT_TRUE(browser->CheckIfValid(true));
    EXPECT_THROW(browser->HasSubFolders(), EException);
    // An empty folder name stands for the computer's drives.
    browser->SetFolder(L"");
    EXPECT_EQ(browser->SpecialFolder(), SF_DRIVES);
    EXPECT_EQ(browser->Version(), L"TCairnview V1.0.0.0");
}

// An empty filter reads back as "*" and a final semicolon is dropped, while the empty part inside
// "a;;b" stays. One browser takes all rows in turn, so each write must replace the one before.
TEST(CairnviewFilterTest, ReadsBackWhatWasWritten)
{
    const struct {
        const wchar_t *written, *read;
    } cases[] = {
        {L"*.txt;*.doc", L"*.txt;*.doc"}, {L"*", L"*"}, {L"", L"*"}, {L"*.txt;", L"*.txt"}, {L"a;;b", L"a;;b"},
    };
    TCairnview browser;
    for (const auto& [written, read] : cases) {
        browser.SetFilter(written);
        EXPECT_EQ(browser.Filter(), read) << written;
    }
}

// Each row changes the full option set by one option, apart from the folder s with an empty set,
// which is shown even so. soFileSystemOnly leaves the folder s but hides a.txt, although
// soShowFiles is still set.
TEST_F(CairnviewTest, ShowOptionsDecideWhatTheControlsShow)
{
    auto browser = Browser();
    browser->SetFolder(U());
    const TZubShellShowOptions all{soShowFiles, soShowHidden, soShowRecycleBin, soShowNethood};
    const struct {
        const wchar_t* name;
        TZubShellShowOptions options;
        bool shown;
    } cases[] = {
        {L"a.txt", all, true},
        {L"a.txt", all - TZubShellShowOptions{soShowFiles}, false},
        {L"s", TZubShellShowOptions{}, true},
        {L".hidden.txt", all, true},
        {L".hidden.txt", all - TZubShellShowOptions{soShowHidden}, false},
        {L"s", all + TZubShellShowOptions{soFileSystemOnly}, true},
        {L"a.txt", all + TZubShellShowOptions{soFileSystemOnly}, false},
    };
    for (const auto& [name, options, shown] : cases) {
        browser->SetObjectName(name);
        EXPECT_EQ(browser->ShowObjectAccordingShowOptions(options), shown) << ToUtf8(name);
    }
    // The desktop's recycle bin is shown only when asked for.
    browser->SetSpecialObject(SF_BITBUCKET);
    // A system may have no recycle bin object; the two checks are then passed over.
    if (browser->ItemIdList() && !browser->ItemIdList()->IsInvalid()) {
        EXPECT_FALSE(browser->ShowObjectAccordingShowOptions(all - TZubShellShowOptions{soShowRecycleBin}));
        EXPECT_TRUE(browser->ShowObjectAccordingShowOptions(all));
    }
}

TEST_F(CairnviewTest, FileSystemOnlyPassesOverVirtualObjectsButNotTheComputer)
{
    auto browser = Browser();
    browser->SetFileSystemOnly(true);
    browser->SetSpecialFolder(SF_DESKTOP);
    std::vector<TZubShellFolder> specials;
    while (browser->Next()) {
        // Either attribute is enough: an object that is in the file system or one that leads to
        // it.
        const bool fileSystem = browser->GetAttributes(SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR) != 0;
        EXPECT_TRUE(fileSystem || browser->SpecialObject() == SF_DRIVES || browser->SpecialObject() == SF_NETWORK ||
                    StartsText(browser->ObjectName(), L"RECYCLE"))
            << ToUtf8(browser->ObjectName());
        specials.push_back(browser->SpecialObject());
    }
    // The loop above merely allows the computer; this makes sure that the walk really gave it.
    EXPECT_NE(std::find(specials.begin(), specials.end(), SF_DRIVES), specials.end());
}

// The shell shows a link without its extension; a name finds it by that display name, from the folder's first
// object whatever the walk has reached, but a full path names real files only.
TEST_F(CairnviewTest, DisplayNamesFindObjectsByNameButNotByFullPath)
{
    const std::wstring link = U() + L"\\shortcut.lnk";
    {
        // The inner scope releases the link object before the browser reads the folder.
        auto shellLink = CreateComObject<IShellLinkW>(CLSID_ShellLink);
        ASSERT_EQ(shellLink->SetPath(A().c_str()), S_OK);
        ASSERT_EQ(shellLink.As<IPersistFile>()->Save(link.c_str(), TRUE), S_OK);
    }
    auto browser = Browser();
    browser->SetFolder(U());
    browser->SetObjectName(L"shortcut.lnk");
    if (browser->GetShellObjectName(true) != L"shortcut")
        GTEST_SKIP() << "this system shows links with their extension";
    // Stops the walk on the link itself. A search that went on from here would miss it, so finding
    // it below shows that the search begins at the first object.
    while (browser->Next() && browser->ObjectName() != L"shortcut.lnk") {
    }
    browser->SetObjectName(L"shortcut");
    EXPECT_EQ(browser->ObjectName(), L"shortcut.lnk");

    browser->SetObjectName(L"a.txt");
    // The same display name that worked within the folder is refused as part of a full path, and
    // a.txt stays the object.
    EXPECT_THROW(browser->SetObjectName(U() + L"\\shortcut"), ECairnviewError);
    EXPECT_EQ(browser->ObjectName(), L"a.txt");
}

} // namespace zub
