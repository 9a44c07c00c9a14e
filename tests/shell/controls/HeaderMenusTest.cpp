/*
 * Checks the popup menus of a list header. A menu tied to a list is rebuilt from the columns at
 * each popup, and a click on an item writes a width back to the list. Header items that carry a
 * shell column id are looked up by that id in an ordinary popup menu.
 */
#include "shell/controls/HeaderMenus.h"
#include "ControlsFixture.h"

namespace zub {
namespace {

TEST(HeaderMenusTest, AColumnMenuShowsTheCurrentColumnsAndSwitchesTheirWidths)
{
    TListView list;
    list.SetColumns({{L"Name", 0}, {L"Size", 50}, {L"Type", 0}});
    TMenuFromListColumns menu(list);
    std::vector<int> chosen;
    menu.OnClick = [&](TMenuFromCollection&, int pId) { chosen.push_back(pId); };
    size_t seen = 0;
    menu.SetOnPopup([&](TPopupMenu& pMenu) { seen = pMenu.Items().Count(); });
    for (int round = 0; round < 2; ++round) {
        menu.DoPopup();
        ASSERT_EQ(menu.Items().Count(), 3u) << "rebuilt, not accumulated";
    }
    EXPECT_EQ(seen, 3u) << "the caller's handler sees the rebuilt menu";
    // Checked follows a width above zero, enabled follows the position: the first column is
    // greyed, while the third, just as narrow, can be switched on.
    const struct {
        bool checked, enabled;
    } expected[] = {{false, false}, {true, true}, {false, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.Items().Item(i).Checked(), expected[i].checked) << i;
        EXPECT_EQ(menu.Items().Item(i).Enabled(), expected[i].enabled) << i;
        EXPECT_EQ(menu.Items().Item(i).Name(), L"TMenuFromListColumns" + std::to_wstring(i));
    }
    // The first click takes the width from 0 to 120, the second from 120 back to 0. Each click
    // also reaches OnClick with the column's index.
    menu.Items().Item(2).Click();
    EXPECT_EQ(list.Columns()[2].Width, 120);
    menu.DoPopup();
    menu.Items().Item(2).Click();
    EXPECT_EQ(list.Columns()[2].Width, 0);
    EXPECT_EQ(chosen, (std::vector<int>{2, 2}));
}

TEST(HeaderMenusTest, HeaderItemsAreFoundByTheirColumnAndTheNameColumnIsFixed)
{
    TPopupMenu menu;
    // A menu without a matching item gives null, so callers have to test the result.
    EXPECT_EQ(TZubHeaderMenuItem::FindBySHColId(menu, TShellColumns::Size()), nullptr);
    menu.Items().Insert(0, TZubHeaderMenuItem::CreateMenuItem(menu, L"Name", true, TShellColumns::Name(), {}));
    menu.Items().Insert(1, TZubHeaderMenuItem::CreateMenuItem(menu, L"Size", false, TShellColumns::Size(), {}));
    TZubHeaderMenuItem* size = TZubHeaderMenuItem::FindBySHColId(menu, TShellColumns::Size());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->Caption(), L"Size");
    EXPECT_TRUE(size->Enabled());
    EXPECT_FALSE(TZubHeaderMenuItem::FindBySHColId(menu, TShellColumns::Name())->Enabled());
}

} // namespace
} // namespace zub
