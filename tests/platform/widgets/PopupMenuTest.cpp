/*
 * Tests TPopupMenu and TMenuItem mostly through real Windows menus: handles are built and read
 * back, commands are dispatched by id, and key presses are queued before a menu loop starts to
 * read them. Image items are tested without a menu on screen, by handing filled measure and draw
 * structures to HandleMenuImage. The last two tests bind items to a TAction and need no handle at
 * all. Ids and submenu handles belong to one opening, so each test reads them from the latest one.
 * The Application handlers are shared by the whole process, and the test that sets them clears
 * them again.
 */
#include "platform/widgets/PopupMenu.h"
#include "platform/runtime/Timer.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/VirtualStringTree.h"

#include "support/ControlHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zub {
namespace {

using test::TControlHost;

/// One entry of a menu handle as Windows holds it.
struct TEntry {
    std::wstring Text;
    UINT Id = 0;
    UINT Type = 0;
    UINT State = 0;
    HMENU Submenu = nullptr;
};

// Reads by position, so separators and submenu entries are included. It goes one level deep: for a
// submenu, call it again with the entry's Submenu. A handle that is no menu has a count of -1,
// which gives an empty result.
std::vector<TEntry> Entries(HMENU pMenu)
{
    std::vector<TEntry> entries;
    for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
        wchar_t text[128]{};
        // Made anew in each round: GetMenuItemInfoW replaces cch with the length of the text it
        // copied, so a reused structure would offer the next text too little room.
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = std::size(text);
        GetMenuItemInfoW(pMenu, static_cast<UINT>(i), TRUE, &info);
        entries.push_back({text, info.wID, info.fType, info.fState, info.hSubMenu});
    }
    return entries;
}

/// Keys for the menu loop that the next TrackPopupMenu runs: it reads them from the thread's queue.
void QueueMenuKeys(std::initializer_list<WORD> pKeys)
{
    // Must run before the menu opens, because the popup call returns only when the menu has
    // closed.
    for (const WORD key : pKeys) {
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 1);
        // The two top bits say that the key was down and is now released; the low 1 is the repeat
        // count.
        PostThreadMessageW(GetCurrentThreadId(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
    }
}

/// A context menu as the program builds them: a default item, a separator, a radio group, a submenu filled when
/// it opens, an item that the opening hides.
struct TSampleMenu {
    TPopupMenu menu;
    std::vector<std::wstring> clicks;
    int openings = 0;
    int submenuOpenings = 0;

    // The handlers capture this, so the object has to stay where it was made. The tests count on
    // the order of adding: 0 is Open, 1 the separator, 2 and 3 the units, 4 Send to and 5 Hidden.
    TSampleMenu()
    {
        menu.SetOnPopup([this](TPopupMenu& pMenu) {
            ++openings;
            // Hidden here and not at construction, so a handle with five entries out of six items
            // proves that the handler ran before the entries were made.
            pMenu.Items().Find(L"Hidden")->SetVisible(false);
        });
        auto& items = menu.Items();
        auto& open = items.Add(L"&Open", [this](TMenuItem& pItem) { clicks.push_back(pItem.Caption()); });
        open.SetDefault(true);
        items.AddSeparator();
        for (const wchar_t* unit : {L"Bytes", L"Kilobytes"}) {
            auto& item = items.Add(unit, [this](TMenuItem& pItem) { clicks.push_back(pItem.Caption()); });
            item.SetRadioItem(true);
            // Both units share this group, so choosing one takes the check from the other.
            item.SetGroupIndex(1);
            item.SetAutoCheck(true);
        }
        items.Item(2).SetChecked(true);
        auto& sendTo = items.Add(L"Send to");
        sendTo.SetOnPopup([this](TMenuItem& pItem) {
            ++submenuOpenings;
            // Emptied first so that the openings don't pile up. The number in the new caption
            // tells which opening filled the submenu.
            pItem.Clear();
            pItem.Add(L"Mail recipient " + std::to_wstring(submenuOpenings),
                      [this](TMenuItem& pChosen) { clicks.push_back(pChosen.Caption()); });
        });
        // Makes the item a submenu from the start; the handler above replaces this child at the
        // opening.
        sendTo.Add(L"(filled on opening)");
        items.Add(L"Hidden");
    }
};

} // namespace

TEST(PopupMenuTest, TheHandleIsRebuiltOnEachOpeningWithRealCommands)
{
    TSampleMenu sample;
    // Asking for the handle counts as an opening: it runs the menu's handler and the submenu's
    // too.
    const HMENU first = sample.menu.Handle();
    EXPECT_EQ(sample.openings, 1);
    const std::vector<TEntry> entries = Entries(first);
    ASSERT_EQ(entries.size(), 5u) << "the hidden item is left out";
    EXPECT_EQ(entries[0].Text, L"&Open");
    EXPECT_TRUE(entries[0].State & MFS_DEFAULT);
    EXPECT_TRUE(entries[1].Type & MFT_SEPARATOR);
    EXPECT_TRUE(entries[2].Type & MFT_RADIOCHECK);
    EXPECT_TRUE(entries[2].State & MFS_CHECKED);
    EXPECT_FALSE(entries[3].State & MFS_CHECKED);
    ASSERT_NE(entries[4].Submenu, nullptr);
    EXPECT_EQ(Entries(entries[4].Submenu).at(0).Text, L"Mail recipient 1") << "the submenu was filled on opening";
    for (const TEntry& entry : entries) {
        // Separators and entries that open a submenu send no command, so their ids don't matter.
        if (!(entry.Type & MFT_SEPARATOR) && !entry.Submenu) {
            EXPECT_GT(entry.Id, 255u) << "ids above 255 can be merged into the shell's menus";
        }
    }

    // Opening again makes the handle anew, with what the items say now.
    sample.menu.Items().Item(0).SetEnabled(false);
    // The submenu is read through this new list, since the handles in the first one belong to the
    // earlier opening.
    const std::vector<TEntry> again = Entries(sample.menu.Handle());
    EXPECT_EQ(sample.openings, 2);
    EXPECT_TRUE(again[0].State & MFS_DISABLED);
    EXPECT_EQ(Entries(again[4].Submenu).at(0).Text, L"Mail recipient 2");
}

TEST(PopupMenuTest, MergedIntoAnotherMenuItsCommandsComeBack)
{
    TSampleMenu sample;
    // The shell's context menu with our items inserted at its top, as a host does with its own menu.
    HMENU shell = CreatePopupMenu();
    AppendMenuW(shell, MF_STRING, 1, L"Properties");
    HMENU ours = sample.menu.Handle();
    const std::vector<TEntry> entries = Entries(ours);
    // Each entry is inserted at position 0, so going backwards keeps the order: Kilobytes, then
    // Bytes, then Open go in, and the result reads Open, Bytes, Kilobytes, Properties.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
        if (entries[i].Submenu == nullptr && !(entries[i].Type & MFT_SEPARATOR))
            InsertMenuW(shell, 0, MF_BYPOSITION | MF_STRING, entries[i].Id, entries[i].Text.c_str());
    EXPECT_FALSE(sample.menu.DispatchCommand(1)) << "the shell's own command is not ours";
    // Entry 3 is Kilobytes. Its id comes from the same opening that the shell menu was filled
    // from.
    EXPECT_TRUE(sample.menu.DispatchCommand(entries[3].Id));
    EXPECT_EQ(sample.clicks, std::vector<std::wstring>{L"Kilobytes"});
    // Auto-check moved the radio group's check.
    EXPECT_TRUE(sample.menu.Items().Item(3).Checked());
    EXPECT_FALSE(sample.menu.Items().Item(2).Checked());
    // DestroyMenu also destroys attached submenus. Only plain entries were inserted, so nothing of
    // the sample's own menu goes with it.
    DestroyMenu(shell);
}

TEST(PopupMenuTest, TheKeyboardChoosesItemsAndSubmenuItems)
{
    TControlHost host;
    host.Show();
    // Down skips the separator, so four presses go over Open, Bytes and Kilobytes to Send to.
    // Right opens its submenu with the first entry marked, and Return chooses that. Escape closes
    // the menu without a choice.
    const struct {
        std::initializer_list<WORD> keys;
        const wchar_t* chosen;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, L"&Open"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, L"Mail recipient 1"},
        {{VK_ESCAPE}, nullptr},
    };
    for (const auto& [keys, chosen] : cases) {
        // New for each case, so the submenu count starts at 0 and the caption ends in 1.
        TSampleMenu sample;
        QueueMenuKeys(keys);
        // Runs the whole menu loop and returns the chosen item after its click handler ran, so
        // clicks can be checked at once. The item belongs to sample.
        const TMenuItem* item = sample.menu.Popup(100, 100);
        if (!chosen) {
            EXPECT_EQ(item, nullptr);
            EXPECT_TRUE(sample.clicks.empty());
            continue;
        }
        ASSERT_NE(item, nullptr) << chosen;
        EXPECT_EQ(item->Caption(), chosen);
        EXPECT_EQ(sample.clicks, std::vector<std::wstring>{chosen});
    }
}

TEST(PopupMenuTest, AHintHandlerThatThrowsDoesNotUnwindThroughTheMenu)
{
    TControlHost host;
    host.Show();
    int reported = 0;
    Application().SetOnException([&](const std::exception_ptr&) { ++reported; });
    Application().SetOnHint([] {
        // Throws only for a real text, so a call that announces an empty hint passes.
        if (!Application().Hint().empty())
            throw std::runtime_error("hint");
    });
    TSampleMenu sample;
    sample.menu.Items().Item(0).SetHint(L"Opens the file");
    // Down marks the first item, which brings up its hint while the menu loop is running; Return
    // must still choose that item afterwards.
    QueueMenuKeys({VK_DOWN, VK_RETURN});
    const TMenuItem* item = sample.menu.Popup(100, 100);
    // Both handlers go before the first ASSERT, which would leave the test on failure. The
    // exception handler refers to the local count and must not outlive it.
    Application().SetOnHint({});
    Application().SetOnException({});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), L"&Open");
    // At least one and not exactly one, as the same hint may be announced more than once.
    EXPECT_GE(reported, 1);
}

TEST(PopupMenuTest, TheTreesColumnMenuShowsAndHidesColumns)
{
    TControlHost host;
    TVirtualStringTree tree;
    tree.SetColumns({{L"Name", 200}, {L"Size", 80}, {L"Type", 90}});
    tree.SetColumnMenuResizesToFit(true);
    std::vector<std::pair<int, bool>> changes;
    tree.OnColumnVisibilityChanged = [&](int pColumn, bool pVisible) { changes.emplace_back(pColumn, pVisible); };
    tree.SetBounds(0, 0, 400, 200);
    tree.SetParentWindow(host.Handle());
    host.Show();
    // The entries are Name (greyed: column 0 stays), Size and Type.
    QueueMenuKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    tree.PopupColumnMenu({50, 50});
    // An ASSERT, because changes[0] is read below.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(tree.Columns()[2].Visible);
    EXPECT_EQ(changes[0], (std::pair{2, false}));
    // The same keys work again, because a hidden column keeps its entry and its place in the menu.
    QueueMenuKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    tree.PopupColumnMenu({50, 50});
    EXPECT_TRUE(tree.Columns()[2].Visible);
    EXPECT_EQ(changes.back(), (std::pair{2, true}));
    QueueMenuKeys({VK_ESCAPE});
    tree.PopupColumnMenu({50, 50});
    EXPECT_EQ(changes.size(), 2u) << "a closed menu changes nothing";
    EXPECT_EQ(tree.VisibleColumnsInOrder(), (std::vector<int>{0, 1, 2}));
}

TEST(PopupMenuTest, ItemsWithImagesAreDrawnFromTheListWhenTheMenuAsks)
{
    TImageList images(16, 16);
    const HDC screen = GetDC(nullptr);
    TGdiObjectHandle picture(CreateCompatibleBitmap(screen, 16, 16));
    ReleaseDC(nullptr, screen);
    images.Add(static_cast<HBITMAP>(picture.Get()));
    // Counted once the image list and the bitmap exist and compared after the menu is gone, so the
    // difference is what the menu and its three openings left behind.
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    {
        TPopupMenu menu;
        menu.SetImages(&images);
        menu.Items().Add(L"Copy").SetImageIndex(0);
        menu.Items().Add(L"Beyond the list").SetImageIndex(5);
        menu.Items().Add(L"None");
        for (int opening = 0; opening < 3; ++opening) {
            HMENU handle = menu.Handle();
            MENUITEMINFOW info{sizeof(info)};
            info.fMask = MIIM_BITMAP | MIIM_ID | MIIM_DATA;
            GetMenuItemInfoW(handle, 0, TRUE, &info);
            // With this value the menu doesn't draw a bitmap itself but asks its owner window
            // through WM_MEASUREITEM and WM_DRAWITEM.
            EXPECT_EQ(info.hbmpItem, HBMMENU_CALLBACK);
            // The menu asks the size and then for the drawing; a merged menu's item of the same number passes by.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
            EXPECT_TRUE(HandleMenuImage(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure)));
            // The picture is 16 by 16: 4 more in width make 20, and 2 more in height make 18.
            EXPECT_EQ(measure.itemWidth, 20u) << "the picture and a gap before the text";
            EXPECT_EQ(measure.itemHeight, 18u);
            MEASUREITEMSTRUCT foreign{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData + 1};
            // The id is the same and only the item data differs, so an item must not be recognised
            // by its id alone.
            EXPECT_FALSE(HandleMenuImage(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&foreign)));
            TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
            DRAWITEMSTRUCT draw{ODT_MENU, 0,        info.wID,       ODA_DRAWENTIRE, 0,
                                nullptr,  dc.Get(), {0, 0, 20, 20}, info.dwItemData};
            // A new memory DC holds a bitmap of a single pixel, so just the answer is checked
            // here; the next test looks at the pixels.
            EXPECT_TRUE(HandleMenuImage(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)));
            // The list holds one picture, at index 0, so index 5 lies outside it.
            GetMenuItemInfoW(handle, 1, TRUE, &info);
            EXPECT_EQ(info.hbmpItem, nullptr) << "an index outside the list shows no image";
        }
    }
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore) << "nothing is left of the openings";
}

TEST(PopupMenuTest, APictureKeepsAGapBeforeTheTextAndBetweenItemsAtEachResolution)
{
    // The image lists hold the pictures at the window's resolution: 16 pixels at 96 dpi, 24 at 144.
    const struct {
        int size;
        UINT width, height;
    } cases[] = {{16, 20, 18}, {24, 30, 27}};
    // The added space grows with the picture: 16 gets 4 in width and 2 in height, 24 gets 6 and 3.
    for (const auto& [size, width, height] : cases) {
        const HDC screen = GetDC(nullptr);
        // Gives back a bitmap of one colour. It uses the screen DC, so it can be called only until
        // that is released.
        const auto filled = [screen](int pWidth, int pHeight, COLORREF pColour) {
            TGdiObjectHandle bitmap(CreateCompatibleBitmap(screen, pWidth, pHeight));
            TMemoryDcHandle dc(CreateCompatibleDC(screen));
            const HGDIOBJ old = SelectObject(dc.Get(), bitmap.Get());
            const RECT all{0, 0, pWidth, pHeight};
            TGdiObjectHandle brush(CreateSolidBrush(pColour));
            FillRect(dc.Get(), &all, static_cast<HBRUSH>(brush.Get()));
            // The bitmap has to leave this DC before it is returned, since a bitmap can be
            // selected into only one DC at a time.
            SelectObject(dc.Get(), old);
            return bitmap;
        };
        TImageList images(size, size);
        const TGdiObjectHandle picture = filled(size, size, RGB(255, 0, 0));
        images.Add(static_cast<HBITMAP>(picture.Get()));
        TPopupMenu menu;
        menu.SetImages(&images);
        menu.Items().Add(L"Copy").SetImageIndex(0);
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_ID | MIIM_DATA;
        // The handle is asked for once, and both structures below use the id and data of this one
        // opening.
        GetMenuItemInfoW(menu.Handle(), 0, TRUE, &info);
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
        ASSERT_TRUE(HandleMenuImage(WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure)));
        EXPECT_EQ(measure.itemWidth, width) << size;
        EXPECT_EQ(measure.itemHeight, height) << size;
        // Drawn into a white cell of the measured size: the picture on the left, the gap before the text white.
        const int cellWidth = static_cast<int>(width), cellHeight = static_cast<int>(height);
        const TGdiObjectHandle cell = filled(cellWidth, cellHeight, RGB(255, 255, 255));
        TMemoryDcHandle dc(CreateCompatibleDC(screen));
        // Released only here, after the last bitmap and DC were made from it.
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(dc.Get(), cell.Get());
        DRAWITEMSTRUCT draw{
            ODT_MENU,       0, info.wID, ODA_DRAWENTIRE, 0, nullptr, dc.Get(), {0, 0, cellWidth, cellHeight},
            info.dwItemData};
        ASSERT_TRUE(HandleMenuImage(WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)));
        // The middle row is read, 9 of 18 or 13 of 27, so the check doesn't depend on how the
        // spare height is shared above and below.
        EXPECT_EQ(GetPixel(dc.Get(), 0, cellHeight / 2), RGB(255, 0, 0)) << size;
        EXPECT_EQ(GetPixel(dc.Get(), size - 1, cellHeight / 2), RGB(255, 0, 0)) << size;
        // Columns 16 to 19 of the small cell and 24 to 29 of the large one are the gap.
        for (int x = size; x < cellWidth; ++x)
            EXPECT_EQ(GetPixel(dc.Get(), x, cellHeight / 2), RGB(255, 255, 255)) << size << ": column " << x;
        SelectObject(dc.Get(), old);
    }
}

TEST(PopupMenuTest, AnItemThatOutlivesItsActionForgetsIt)
{
    // A window's menus may go after the command list whose actions they show.
    TMenuItem item(L"Plain", nullptr);
    // Two items share the action, so its end has to release each of them and not just the last one
    // bound.
    TMenuItem other(L"Other", nullptr);
    int runs = 0;
    {
        TAction action(L"Open");
        action.SetOnExecute([&](TBasicAction&) { ++runs; });
        item.SetAction(&action);
        other.SetAction(&action);
        item.Click();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(item.Caption(), L"Open");
    }
    EXPECT_EQ(item.Action(), nullptr);
    EXPECT_EQ(other.Action(), nullptr);
    // The caption taken over from the action stays; the item doesn't fall back to "Plain".
    EXPECT_EQ(item.Caption(), L"Open");
    // A click, another action and the item's own end touch nothing of the action that went.
    item.Click();
    EXPECT_EQ(runs, 1);
    // Declared after item and therefore destroyed first, so item outlives an action a second time
    // at the end of the test.
    TAction next(L"Next");
    item.SetAction(&next);
    EXPECT_EQ(item.Caption(), L"Next");
}

TEST(PopupMenuTest, AnItemKeepsACaptionOfItsOwnWhileTheActionChanges)
{
    TAction action(L"Show");
    // Three cases: a caption of its own, none set, and one set to the very text the action has at
    // that moment.
    TMenuItem own, follower, same;
    own.SetAction(&action);
    own.SetCaption(L"&Hide Toolbar");
    follower.SetAction(&action);
    same.SetAction(&action);
    same.SetCaption(L"Show");
    // Changed after the binding, so the new values must reach the items from the action itself.
    action.SetChecked(true);
    action.SetEnabled(false);
    action.SetCaption(L"Sho&w");
    EXPECT_EQ(own.Caption(), L"&Hide Toolbar");
    EXPECT_TRUE(own.Checked()) << "the rest still follows";
    EXPECT_FALSE(own.Enabled());
    EXPECT_EQ(follower.Caption(), L"Sho&w");
    EXPECT_EQ(same.Caption(), L"Sho&w") << "the action's own caption is no caption of the item's";
    // Bound anew, the item takes the action's caption again.
    own.SetAction(&action);
    EXPECT_EQ(own.Caption(), L"Sho&w");
}

} // namespace zub
