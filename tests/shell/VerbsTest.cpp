#include "BrowserFixture.h"

#include <atomic>
#include <thread>

#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/PopupMenu.h"
#include "support/FakeClipboard.h"
#include "support/FakeContextMenu.h"
#include "support/TopWindows.h"

namespace zub {

namespace {

std::wstring EntryText(HMENU pMenu, int pPosition)
{
    wchar_t text[256] = {};
    GetMenuStringW(pMenu, static_cast<UINT>(pPosition), text, 255, MF_BYPOSITION);
    std::wstring plain;
    for (const wchar_t* c = text; *c && *c != L'\t'; ++c)
        if (*c != L'&')
            plain += *c;
    return plain;
}

/// Stands in for the user: records the entries of the shown menu and chooses the first whose text is pChoice.
struct TChoosingTracker {
    std::wstring fChoice;
    std::vector<std::pair<std::wstring, UINT>> fEntries;
    /// The status-line hint of each entry while the user is on it.
    std::vector<std::wstring> fHints;
    /// The entries with a picture that the menu's owner measured as a 16-pixel picture with its gap before the text.
    int fPictures = 0;

    UINT operator()(HMENU pMenu, POINT, HWND pOwner)
    {
        fEntries.clear();
        fHints.clear();
        fPictures = 0;
        for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
            MENUITEMINFOW info{sizeof(info)};
            info.fMask = MIIM_BITMAP | MIIM_ID | MIIM_DATA;
            if (!GetMenuItemInfoW(pMenu, static_cast<UINT>(i), TRUE, &info) || info.hbmpItem != HBMMENU_CALLBACK)
                continue;
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
            if (SendMessageW(pOwner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)) && measure.itemWidth == 20)
                ++fPictures;
        }
        for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
            SendMessageW(pOwner, WM_MENUSELECT, MAKEWPARAM(GetMenuItemID(pMenu, i), MF_STRING),
                         reinterpret_cast<LPARAM>(pMenu));
            fHints.push_back(Application().Hint());
        }
        UINT chosen = 0;
        for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
            const std::wstring text = EntryText(pMenu, i);
            const UINT id = GetMenuItemID(pMenu, i);
            fEntries.emplace_back(text, id);
            if (!chosen && !text.empty() && SameText(text, fChoice))
                chosen = id;
        }
        return chosen;
    }
    bool Shows(std::wstring_view pText, bool pShellEntry) const
    {
        for (const auto& [text, id] : fEntries)
            if (SameText(text, pText) && (id >= 1 && id <= 255) == pShellEntry)
                return true;
        return false;
    }
};

} // namespace

class VerbsTest : public TBrowserTree {
protected:
    void SetUp() override
    {
        TBrowserTree::SetUp();
        SetClipboard(&fClipboard);
        SetMenuTracker([this](HMENU pMenu, POINT pPoint, HWND pOwner) { return fTracker(pMenu, pPoint, pOwner); });
    }
    void TearDown() override
    {
        SetMenuTracker(nullptr);
        SetClipboard(nullptr);
    }

    TFakeClipboard fClipboard;
    TChoosingTracker fTracker;
};

TEST_F(VerbsTest, CopyPathPutsEveryFullPathOnALine)
{
    auto browser = Browser();
    browser->SetFolder(U());
    Select(*browser, {L"b.txt", L"a.txt"});
    EXPECT_TRUE(browser->InvokeContextMenuCommand(L"copypath"));
    EXPECT_EQ(fClipboard.Text(), A() + L"\r\n" + B() + L"\r\n");
    EXPECT_TRUE(browser->MultiObjects().Empty());
}

TEST_F(VerbsTest, VetoesAndRefusalsRunNothingAndClearTheSelection)
{
    auto browser = Browser();
    browser->SetFolder(U());
    int asked = 0;
    browser->SetOnContextMenuSelect([](const std::wstring& pVerb, bool& pExecute) { pExecute = pVerb != L"copy"; });
    browser->SetOnBeforeShellCommand([&](TCairnview&, const std::wstring&, TZubPathList& pPaths, bool& pAllow) {
        ++asked;
        pAllow = pPaths.Count() != 2;
    });
    EmptyClipboard();
    Select(*browser, {L"a.txt", L"b.txt"});
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"copy"));
    EXPECT_TRUE(browser->MultiObjects().Empty());
    EXPECT_EQ(asked, 0);
    // The default verb on a selection is asked for once, as a whole.
    Select(*browser, {L"a.txt", L"b.txt"});
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L""));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(browser->MultiObjects().Empty());
    EXPECT_TRUE(ClipboardFiles().empty());
}

TEST_F(VerbsTest, DefaultVerbWithoutADefaultEntryFails)
{
    auto browser = Browser();
    browser->SetObjectName(A());
    const HMENU probe = CreatePopupMenu();
    const auto menu = browser->GetUIObjectAs<IContextMenu>();
    ASSERT_TRUE(menu);
    menu->QueryContextMenu(probe, 0, 1, 0x7FFF, CMF_DEFAULTONLY);
    const bool hasDefault = GetMenuDefaultItem(probe, FALSE, 0) != static_cast<UINT>(-1);
    DestroyMenu(probe);
    if (hasDefault)
        GTEST_SKIP() << "this system has a default verb for text files";
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"default"));
    EXPECT_TRUE(Exists(A()));
}

TEST_F(VerbsTest, RenameObjectRenamesOnDisk)
{
    auto browser = Browser();
    browser->SetObjectName(B());
    std::wstring name = L"renamed.txt";
    EXPECT_TRUE(browser->RenameObject(name));
    EXPECT_EQ(name, L"renamed.txt");
    EXPECT_FALSE(Exists(B()));
    EXPECT_TRUE(Exists(U() + L"\\renamed.txt"));
    EXPECT_EQ(browser->ObjectName(), L"renamed.txt");
}

TEST_F(VerbsTest, MergedMenuHoldsBothKindsOfEntryAndRunsTheChosenOne)
{
    auto browser = Browser();
    TPopupMenu program;
    int clicked = 0;
    program.Items().Add(L"Own entry", [&](TMenuItem&) { ++clicked; });
    program.Items().Add(L"Second own entry");
    // The program's pictures stay beside its entries among the shell's.
    TImageList images(16, 16);
    images.AddIcon(LoadIconW(nullptr, IDI_INFORMATION));
    program.SetImages(&images);
    program.Items().Item(0).SetImageIndex(0);

    browser->SetObjectName(A());
    fTracker.fChoice = L"Own entry";
    EXPECT_EQ(browser->ShowContextMenu({10, 10}, &program), L"");
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(fTracker.fPictures, 1);
    EXPECT_TRUE(fTracker.Shows(L"Own entry", false));
    EXPECT_TRUE(fTracker.Shows(L"Copy", true));

    EmptyClipboard();
    browser->SetFolder(U());
    Select(*browser, {L"a.txt", L"b.txt"});
    fTracker.fChoice = L"Copy";
    EXPECT_EQ(browser->ShowContextMenu({10, 10}, &program), L"copy");
    EXPECT_EQ(ClipboardFiles(), Folded({A(), B()}));
    EXPECT_TRUE(browser->MultiObjects().Empty());
    EXPECT_EQ(clicked, 1);
}

// Given only an item, the menu that holds it is shown as with the menu itself: its opening event is raised, its
// entries run, and the shell's entries go below that item.
TEST_F(VerbsTest, AnAnchorItemShowsTheMenuThatHoldsIt)
{
    auto browser = Browser();
    TPopupMenu program;
    int opened = 0, clicked = 0;
    program.SetOnPopup([&](TPopupMenu&) { ++opened; });
    program.Items().Add(L"Own entry", [&](TMenuItem&) { ++clicked; });
    TMenuItem& anchor = program.Items().Add(L"Shell entries").Add(L"Below");
    EXPECT_EQ(anchor.Menu(), &program);
    TMenuItem loose;
    EXPECT_EQ(loose.Menu(), nullptr);

    browser->SetObjectName(A());
    fTracker.fChoice = L"Own entry";
    EXPECT_EQ(browser->ShowContextMenu({10, 10}, anchor), L"");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(fTracker.Shows(L"Shell entries", false));
    EXPECT_FALSE(fTracker.Shows(L"Copy", true));
}

TEST_F(VerbsTest, ReadOnlyAndVetoedMenuChoicesRunNothing)
{
    auto browser = Browser();
    browser->SetReadOnly(true);
    browser->SetObjectName(A());
    fTracker.fChoice = L"Delete";
    EXPECT_EQ(browser->ShowContextMenu({10, 10}, nullptr), L"");
    EXPECT_TRUE(Exists(A()));

    // A vetoed verb is still returned, but nothing runs.
    browser->SetReadOnly(false);
    browser->SetOnBeforeShellCommand(
        [](TCairnview&, const std::wstring&, TZubPathList&, bool& pAllow) { pAllow = false; });
    EmptyClipboard();
    browser->SetObjectName(A());
    fTracker.fChoice = L"Copy";
    EXPECT_EQ(browser->ShowContextMenu({10, 10}, nullptr), L"copy");
    EXPECT_TRUE(ClipboardFiles().empty());
}

TEST_F(VerbsTest, BackgroundMenuKeepsTheProgramsEntries)
{
    for (const bool onTop : {false, true}) {
        auto browser = Browser();
        browser->SetShowContextMenuOnTop(onTop);
        browser->SetFolder(U());
        TPopupMenu program;
        program.Items().Add(L"First own");
        program.Items().Add(L"Second own");
        program.Items().Add(L"Third own");
        fTracker.fChoice.clear();
        EXPECT_EQ(browser->ShowBackgroundMenu({5, 5}, &program), L"");
        for (const wchar_t* own : {L"First own", L"Second own", L"Third own"})
            EXPECT_TRUE(fTracker.Shows(own, false)) << ToUtf8(own) << " on top: " << onTop;
        EXPECT_GT(fTracker.fEntries.size(), 3u);
        const size_t firstOwn = onTop ? fTracker.fEntries.size() - 3 : 0;
        EXPECT_EQ(fTracker.fEntries[firstOwn].first, L"First own") << onTop;
    }
}

namespace {

/// Answers every visible dialog of this process with Yes, as a user confirming the shell's questions would.
class TDialogAnswerer {
public:
    TDialogAnswerer()
        : fThread([this] {
              while (!fStop) {
                  for (const auto& [window, name] : TopWindowsOf(GetCurrentProcessId()))
                      if (name == L"#32770")
                          PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
                  Sleep(50);
              }
          })
    {
    }
    TDialogAnswerer(const TDialogAnswerer&) = delete;
    TDialogAnswerer& operator=(const TDialogAnswerer&) = delete;
    ~TDialogAnswerer()
    {
        fStop = true;
        fThread.join();
    }

private:
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

} // namespace

TEST_F(VerbsTest, DeleteRemovesTheChosenFilesAndNothingElse)
{
    auto browser = Browser();
    browser->SetFolder(fScratch.Path());
    Select(*browser, {A(), B()});
    bool deleted = false;
    {
        const TDialogAnswerer user;
        deleted = browser->InvokeContextMenuCommand(L"delete");
    }
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(Exists(A()));
    EXPECT_FALSE(Exists(B()));
    EXPECT_TRUE(Exists(C()));
    EXPECT_TRUE(Exists(U() + L"\\s"));
}

class FakeMenuTest : public VerbsTest {
protected:
    void Use(TFakeContextMenu& pMenu)
    {
        SetContextMenuSource([&pMenu](TCairnview&) { return TComPtr<IContextMenu>(&pMenu); });
    }
    void TearDown() override
    {
        SetContextMenuSource(nullptr);
        VerbsTest::TearDown();
    }
};

TEST_F(FakeMenuTest, AMenuEntryThatFailsGivesNoVerb)
{
    TFakeContextMenu menu({{L"copy", L"Copy", E_FAIL}, {L"link", L"Create link", S_OK}});
    Use(menu);
    auto browser = Browser();
    browser->SetObjectName(A());
    fTracker.fChoice = L"Copy";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"");
    fTracker.fChoice = L"Create link";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"link");
    EXPECT_EQ(menu.Invoked, (std::vector<std::wstring>{L"copy", L"link"}));

    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"copy"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_FAIL));
}

TEST_F(FakeMenuTest, ReadOnlyKeepsDestructiveEntriesFromRunning)
{
    TFakeContextMenu menu({{L"delete", L"Delete"}, {L"cut", L"Cut"}, {L"paste", L"Paste"}, {L"copy", L"Copy"}});
    Use(menu);
    auto browser = Browser();
    browser->SetReadOnly(true);
    browser->SetObjectName(A());
    for (const wchar_t* caption : {L"Delete", L"Cut", L"Paste"}) {
        fTracker.fChoice = caption;
        EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"") << ToUtf8(caption);
    }
    fTracker.fChoice = L"Copy";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"copy");
    EXPECT_EQ(menu.Invoked, std::vector<std::wstring>{L"copy"});
}

TEST_F(FakeMenuTest, RenameGoesToTheEventAndOpenOnSeveralPathsOpensEach)
{
    TFakeContextMenu menu({{L"rename", L"Rename"}, {L"open", L"Open", S_OK, true}});
    Use(menu);
    auto browser = Browser();
    int renames = 0;
    browser->SetOnRename([&](TCairnview&) { ++renames; });
    browser->SetObjectName(A());
    fTracker.fChoice = L"Rename";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"rename");
    EXPECT_EQ(renames, 1);
    EXPECT_TRUE(menu.Invoked.empty());

    browser->SetFolder(fScratch.Path());
    Select(*browser, {A(), B()});
    fTracker.fChoice = L"Open";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"open");
    EXPECT_EQ(menu.Invoked, (std::vector<std::wstring>{L"open", L"open"}));
}

TEST_F(FakeMenuTest, TheDefaultVerbRunsTheDefaultEntryOnly)
{
    TFakeContextMenu withDefault({{L"copy", L"Copy"}, {L"open", L"Open", S_OK, true}});
    Use(withDefault);
    auto browser = Browser();
    browser->SetObjectName(A());
    EXPECT_TRUE(browser->InvokeContextMenuCommand(L""));
    EXPECT_EQ(withDefault.Invoked, std::vector<std::wstring>{L"open"});

    TFakeContextMenu failing({{L"open", L"Open", E_ACCESSDENIED, true}});
    Use(failing);
    browser->SetObjectName(A());
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"default"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_ACCESSDENIED));

    TFakeContextMenu none({TFakeMenuEntry{L"copy", L"Copy"}});
    Use(none);
    browser->SetObjectName(A());
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"default"));
    EXPECT_TRUE(none.Invoked.empty());
}

TEST_F(FakeMenuTest, EntriesComeAfterTheProgramsOrRightAfterTheAnchorOrFirst)
{
    TFakeContextMenu menu({TFakeMenuEntry{L"copy", L"Copy"}});
    Use(menu);
    auto browser = Browser();
    TPopupMenu program;
    program.Items().Add(L"One");
    TMenuItem& anchor = program.Items().Add(L"Two");
    program.Items().Add(L"Three");
    const struct {
        bool onTop;
        TMenuItem* anchor;
        size_t position;
    } cases[] = {{false, nullptr, 3}, {true, nullptr, 0}, {false, &anchor, 2}};
    program.Items().Item(0).SetHint(L"One|The first of ours");
    for (const auto& [onTop, anchorItem, position] : cases) {
        browser->SetShowContextMenuOnTop(onTop);
        browser->SetObjectName(A());
        fTracker.fChoice.clear();
        browser->ShowContextMenu({1, 1}, &program, anchorItem);
        ASSERT_EQ(fTracker.fEntries.size(), 4u);
        EXPECT_EQ(fTracker.fEntries[position].first, L"Copy") << onTop << " " << position;
        // The status line shows the shell's help text of its entry and the long hint of the program's.
        EXPECT_EQ(fTracker.fHints[position], L"Copy");
        EXPECT_EQ(fTracker.fHints[onTop ? 1 : 0], L"The first of ours");
    }
}

TEST_F(FakeMenuTest, AnAnchorInASubmenuTakesTheEntriesIntoThatSubmenu)
{
    TFakeContextMenu menu({TFakeMenuEntry{L"copy", L"Copy"}});
    Use(menu);
    auto browser = Browser();
    TPopupMenu program;
    program.Items().Add(L"One");
    TMenuItem& more = program.Items().Add(L"More");
    TMenuItem& anchor = more.Add(L"Inner1");
    more.Add(L"Inner2");
    std::vector<std::wstring> top, inner;
    SetMenuTracker([&](HMENU pMenu, POINT, HWND) -> UINT {
        top.clear();
        inner.clear();
        for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
            top.push_back(EntryText(pMenu, i));
            if (HMENU sub = GetSubMenu(pMenu, i))
                for (int j = 0; j < GetMenuItemCount(sub); ++j)
                    inner.push_back(EntryText(sub, j));
        }
        return 0;
    });
    const struct {
        bool onTop;
        std::vector<std::wstring> inner;
    } cases[] = {{false, {L"Inner1", L"Copy", L"Inner2"}}, {true, {L"Copy", L"Inner1", L"Inner2"}}};
    for (const auto& [onTop, expected] : cases) {
        browser->SetShowContextMenuOnTop(onTop);
        browser->SetObjectName(A());
        browser->ShowContextMenu({1, 1}, &program, &anchor);
        EXPECT_EQ(inner, expected) << onTop;
        EXPECT_EQ(top, (std::vector<std::wstring>{L"One", L"More"})) << onTop;
    }
}

TEST_F(FakeMenuTest, ShiftAsksForExtendedVerbsAndASynchronousDeleteThatLeftTheFileGivesNoVerb)
{
    TFakeContextMenu menu({TFakeMenuEntry{L"delete", L"Delete"}});
    Use(menu);
    auto browser = Browser();
    browser->SetObjectName(A());
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    fTracker.fChoice = L"Delete";
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"");
    EXPECT_NE(menu.QueryFlags & CMF_EXTENDEDVERBS, 0u);
    EXPECT_EQ(menu.Invoked, std::vector<std::wstring>{L"delete"});
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    browser->SetObjectName(A());
    browser->SetAsyncContextMenuOperations(true);
    EXPECT_EQ(browser->ShowContextMenu({1, 1}, nullptr), L"delete");
    EXPECT_EQ(menu.QueryFlags & CMF_EXTENDEDVERBS, 0u);
}

TEST(NetConnectionTest, TheDialogIsOwnedAndAsksForADisk)
{
    DWORD asked = 0;
    DWORD answer = NO_ERROR;
    SetNetConnectionDialog([&](HWND pOwner, DWORD pType) {
        EXPECT_NE(pOwner, nullptr);
        asked = pType;
        return answer;
    });
    TCairnview browser;
    browser.SetShowErrorMessages(false);
    EXPECT_TRUE(browser.ShowNetConnectionDialog());
    EXPECT_EQ(asked, static_cast<DWORD>(RESOURCETYPE_DISK));
    answer = ERROR_CANCELLED;
    EXPECT_FALSE(browser.ShowNetConnectionDialog());
    SetNetConnectionDialog(nullptr);
}

} // namespace zub
