/*
 * Runs the background menu of a shell list against a real scratch folder, with registry values,
 * clipboard contents and starters for outside programs that the tests supply. The fixture writes
 * the file types first and then points the list at the folder; its tests pick entries out of the
 * menu or call the menu's commands directly. Results are read back from the disk, from the state
 * of the entries and from the collected error messages. The last test needs no list and calls the
 * static helpers for names and stored extensions.
 */
#include "shell/controls/BackgroundContextMenu.h"
#include "ShellListFixture.h"
#include "foundation/core/OsFlags.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeErrors.h"
#include "shell/ShellApi.h"
#include "support/FakeClipboard.h"

#include <shobjidl.h>

namespace zub {
namespace {

/// The shell's cache of new-file types, seeded as the shell writes it, and one type of our own with a template.
/// The keys and the template are the same for every test, which run side by side in one prefix: they are written
/// alike by all and removed by none.
struct TBackgroundMenuTest : TShellListTest {
    static constexpr std::wstring_view cOwnType = L".zubnote";

    // Creates the key, with its parents where they are missing, and writes one string value; a
    // null pName writes the key's default value. The byte count takes in the terminating null, so
    // the 8 characters of "Zub note" are stored as 18 bytes.
    static void SetValue(HKEY pRoot, std::wstring_view pKey, const wchar_t* pName, const std::wstring& pText)
    {
        HKEY key = nullptr;
        RegCreateKeyExW(pRoot, std::wstring(pKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExW(key, pName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pText.c_str()),
                       static_cast<DWORD>((pText.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    TBackgroundMenuTest()
    {
        const std::wstring file = GetTempDirectory() + L"zub-note-template.zubnote";
        // Touch opens with CREATE_ALWAYS and shares nothing, so a second write would empty a
        // template that another test may be copying.
        if (!PathExists(file))
            TFileListTest::Touch(file, "template text");
        templateFile = file;
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, std::wstring(TZubBackgroundContextMenu::cShellNewKey).c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr);
        // The written null at the end and the literal's own one make the double null that closes a
        // REG_MULTI_SZ list. sizeof counts both: 5 + 5 + 7 + 9 + 1 characters, 54 bytes.
        const wchar_t classes[] = L".txt\0.lnk\0Folder\0.zubnote\0";
        RegSetValueExW(key, L"Classes", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(classes), sizeof(classes));
        RegCloseKey(key);
        // The extension's default value names the class, the class's default value describes it,
        // and ShellNew below the extension gives the template by its full path.
        SetValue(HKEY_CLASSES_ROOT, cOwnType, nullptr, L"zubnotefile");
        SetValue(HKEY_CLASSES_ROOT, L"zubnotefile", nullptr, L"Zub note");
        SetValue(HKEY_CLASSES_ROOT, L".zubnote\\ShellNew", L"FileName", file);
        list.SetPath(scratch.Path());
        list.SetShowErrorMessages(true);
    }
    // A starter set by a test captures that test's locals by reference, so it must be gone before
    // the next test; here it goes even when an ASSERT ended the test early.
    ~TBackgroundMenuTest() override { SetProgramStarter({}); }
    // Finds the entry by its exact extension, or returns null. The cast passes over the folder
    // entry, the shortcut entry and the separator, which are no new-file items.
    TZubNewFileMenuItem* NewFileEntry(std::wstring_view pExtension)
    {
        TMenuItem& menu = list.BackgroundMenu().NewMenu();
        for (size_t i = 0; i < menu.Count(); ++i) {
            auto* entry = dynamic_cast<TZubNewFileMenuItem*>(&menu.Item(i));
            if (entry && entry->Extension() == pExtension)
                return entry;
        }
        return nullptr;
    }

    std::wstring templateFile;
    TFakeClipboard clipboard;
};

TEST_F(TBackgroundMenuTest, TheNewSubmenuListsTheShellsFileTypesAfterFolderAndShortcut)
{
    TMenuItem& menu = list.BackgroundMenu().NewMenu();
    // Folder, shortcut and separator, then .txt and .zubnote: the seeded list gives five entries
    // at least, as its .lnk and Folder add none.
    ASSERT_GE(menu.Count(), 5u);
    EXPECT_EQ(menu.Item(0).Caption(), ShellTexts().NewFolderEntry);
    EXPECT_EQ(menu.Item(1).Caption(), ShellTexts().Shortcut);
    EXPECT_TRUE(menu.Item(2).IsSeparator());
    EXPECT_NE(NewFileEntry(L".txt"), nullptr);
    ASSERT_NE(NewFileEntry(cOwnType), nullptr);
    EXPECT_EQ(NewFileEntry(L".lnk"), nullptr) << "shortcuts and folders have entries of their own";
    EXPECT_EQ(NewFileEntry(cOwnType)->Template(), templateFile);
    EXPECT_EQ(NewFileEntry(L".txt")->Template(), L"") << "no FileName: an empty file";
}

TEST_F(TBackgroundMenuTest, EntriesFollowTheFolderTheClipboardAndReadOnly)
{
    TZubBackgroundContextMenu& menu = list.BackgroundMenu();
    menu.UpdateEntries();
    EXPECT_TRUE(menu.NewMenu().Visible());
    EXPECT_FALSE(menu.PasteItem().Enabled()) << "no files on the clipboard";
    clipboard.SetFileNames(std::vector<std::wstring>{Path(L"b.log")});
    menu.UpdateEntries();
    EXPECT_TRUE(menu.PasteItem().Enabled());
    EXPECT_TRUE(menu.PasteShortcutItem().Enabled());
    ASSERT_NE(menu.SortMenu(), nullptr);
    EXPECT_TRUE(menu.SortMenu()->Item(0).Checked()) << "sorted by the name column";
    EXPECT_TRUE(menu.ViewItem(3).Checked()) << "details";

    list.SetReadOnly(true);
    menu.UpdateEntries();
    EXPECT_FALSE(menu.PasteItem().Enabled());
    EXPECT_FALSE(menu.PasteShortcutItem().Enabled());
    EXPECT_FALSE(menu.NewMenu().Enabled());

    list.SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    // With read-only lifted and the file still on the clipboard, only the virtual folder is left
    // as a reason for the disabled entry.
    list.SetReadOnly(false);
    list.BackgroundMenu().UpdateEntries();
    EXPECT_FALSE(list.BackgroundMenu().NewMenu().Visible()) << "a virtual folder takes no new files";
    EXPECT_FALSE(list.BackgroundMenu().PasteShortcutItem().Enabled());
}

TEST_F(TBackgroundMenuTest, ANewFileComesFromItsTemplateOrEmptyAndIsSelected)
{
    TZubNewFileMenuItem* note = NewFileEntry(cOwnType);
    ASSERT_NE(note, nullptr);
    const std::wstring name = note->Name() + std::wstring(cOwnType);
    note->Click();
    ASSERT_TRUE(PathExists(Path(name)));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(Path(name).c_str(), GetFileExInfoStandard, &data);
    // "template text" is 13 characters of one byte each, so the size tells a copied template from
    // an empty file.
    EXPECT_EQ(data.nFileSizeLow, 13u) << "the template's text";
    ASSERT_NE(list.SelectedItem(), nullptr) << ::testing::PrintToString(Captions());
    EXPECT_TRUE(SamePath(list.SelectedItem()->FullPath(), Path(name)));

    // The first click took the plain name, and these four take (1) to (4). The sixth click below
    // finds no number left to try and reports the error instead.
    for (int i = 1; i <= 4; ++i)
        note->Click();
    EXPECT_TRUE(PathExists(Path(note->Name() + L" (4)" + std::wstring(cOwnType))));
    EXPECT_TRUE(messages.empty());
    note->Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"File already exists");
}

TEST_F(TBackgroundMenuTest, PastedShortcutsNeverOverwriteAnExistingOne)
{
    // Four bytes are fewer than a shell link's header alone, so the size checked below would
    // change if a link were written over this file.
    TFileListTest::Touch(Path(L"b.log.lnk"), "mine");
    clipboard.SetFileNames(std::vector<std::wstring>{Path(L"folder\\inner.txt"), Path(L"b.log")});
    list.BackgroundMenu().PasteShortcuts();
    EXPECT_TRUE(PathExists(Path(L"inner.txt.lnk")));
    // Numbering of shortcuts starts at 2 and stands before .lnk, while new files start at (1).
    EXPECT_TRUE(PathExists(Path(L"b.log (2).lnk")));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(Path(L"b.log.lnk").c_str(), GetFileExInfoStandard, &data);
    EXPECT_EQ(data.nFileSizeLow, 4u) << "the file that was there is untouched";

    TComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()));
    ASSERT_HRESULT_SUCCEEDED(link.TryAs<IPersistFile>()->Load(Path(L"inner.txt.lnk").c_str(), STGM_READ));
    wchar_t target[MAX_PATH]{};
    // GetPath reads the target stored in the loaded link; nothing is resolved or searched for
    // first.
    link->GetPath(target, MAX_PATH, nullptr, 0);
    EXPECT_TRUE(SamePath(target, Path(L"folder\\inner.txt")));
}

TEST_F(TBackgroundMenuTest, ProgramsOfNewTypesStartByTheirQuotedFullPath)
{
    std::vector<std::wstring> started;
    // Records the command line and returns false, so no process is started and the menu takes its
    // failure path.
    SetProgramStarter([&](const std::wstring& pCommandLine, DWORD) {
        started.push_back(pCommandLine);
        return false;
    });
    TZubNewFileMenuItem briefcase(L"Briefcase", L".bfc", std::wstring());
    list.BackgroundMenu().MenuItemNewFile(briefcase);
    ASSERT_EQ(started.size(), 1u);
    // Unless the path is quoted, the first space must come after the program's name. In
    // C:\windows\system32\rundll32.exe the name starts at 20 and the space follows at 32. Without
    // the name, find gives npos and the comparison fails.
    EXPECT_TRUE(started[0].starts_with(L"\"") || started[0].find(L' ') > started[0].find(L"rundll32.exe"));
    EXPECT_NE(started[0].find(L":\\"), std::wstring::npos) << "a full path of the system folder: " << started[0];
    std::wstring parameters(L"Briefcase_Create 1!d! ");
    parameters.append(Path(L"Briefcase"));
    EXPECT_NE(started[0].find(parameters), std::wstring::npos);
    ASSERT_EQ(messages.size(), 1u) << "a program that did not start is reported";
    EXPECT_TRUE(messages[0].starts_with(L"Unable to run "));
}

TEST_F(TBackgroundMenuTest, TheNewShortcutEntryShowsItsSystemsPictureAndTellsOnlyOfAFault)
{
    {
        // The flags are program-wide: the real ones are copied before the first change, and the
        // guard puts them back at the end of this block, ahead of the clicks below.
        const bool vista = IsVistaOrHigher(), win7 = IsWin7OrHigher(), win8 = IsWin8OrHigher();
        TScopeGuard restore([=] { SetOsFlagsForTests(vista, win7, win8); });
        const struct {
            bool vista, win7;
            int image;
        } cases[] = {{true, true, 4}, {true, false, 3}, {false, false, 1}};
        for (const auto& [isVista, isWin7, image] : cases) {
            SetOsFlagsForTests(isVista, isWin7, isWin7);
            // A new menu is built under each set of flags, apart from the list's own menu.
            TZubBackgroundContextMenu menu(list);
            EXPECT_EQ(menu.NewMenu().Item(1).ImageIndex(), image) << isVista << isWin7;
        }
    }
    TScopeGuard unhook([] { SetShortcutWizardStarter(nullptr); });
    TMenuItem& shortcut = list.BackgroundMenu().NewMenu().Item(1);
    SetShortcutWizardStarter([](const std::wstring&, const std::wstring&) { throw EAccessViolation(TFault{}); });
    shortcut.Click();
    EXPECT_EQ(messages.size(), 1u) << "a fault is told";
    SetShortcutWizardStarter([](const std::wstring&, const std::wstring&) { throw EPropertyError(L"refused"); });
    EXPECT_THROW(shortcut.Click(), EPropertyError) << "any other error goes on to the application";
    EXPECT_EQ(messages.size(), 1u);
}

TEST(BackgroundMenuNameTest, FreeNamesAndTheOldSystemsStoredExtension)
{
    TFileScratch folder;
    TFileListTest::Touch(folder / L"Note.txt");
    TFileListTest::Touch(folder / L"Note (1).txt");
    // Both "Note.txt" and "Note (1).txt" are taken, so the search stops at 2.
    EXPECT_EQ(TZubBackgroundContextMenu::MakeUniqueFileName(L"Note", L".txt", folder.Path()), L"Note (2).txt");
    EXPECT_EQ(TZubBackgroundContextMenu::MakeUniqueFileName(L"Case", L".BFC", folder.Path()), L"Case")
        << "a briefcase has no extension";
    // The text is placed at offset 146 as two-byte characters, low byte first; the eighth byte of
    // ".txt" is the buffer's own zero. Offsets 154 to 157 stay zero, and the z at 158 lies behind
    // that end and must not be read. Stopping at the first single zero byte would give just the
    // dot.
    std::vector<BYTE> data(300, 0);
    const char stored[] = {'.', 0, 't', 0, 'x', 0, 't'};
    std::copy(std::begin(stored), std::end(stored), data.begin() + 146);
    data[146 + 12] = 'z';
    EXPECT_EQ(TZubBackgroundContextMenu::ReadShellNewExtension(data), L".txt") << "four zero bytes end it";
}

} // namespace
} // namespace zub
