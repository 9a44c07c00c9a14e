/*
 * Drives the widgets through their setters and checks what they then report: state, raised events,
 * layout and, in places, the answers of the native control behind them. Each test builds its own
 * TForm and adds widgets through Add, which returns a reference to a widget that the form or panel
 * holds. Much is checked before any window exists; HandleNeeded then creates the windows, and the
 * stored state has to show up in them.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"

namespace zub {

TEST(ControlsTest, ProgramChangesRaiseEventsOnlyWhereTheUsersWould)
{
    // Both rounds expect the same event counts, so code that relies on them need not know whether
    // the windows exist yet. The streamed flag names the failing round.
    for (const bool withWindow : {false, true}) {
        TForm form;
        auto& edit = form.Add<TEdit>();
        auto& combo = form.Add<TComboBox>();
        auto& check = form.Add<TCheckBox>(L"Active");
        if (withWindow)
            form.HandleNeeded();
        int editChanges = 0;
        int comboChanges = 0;
        int checkClicks = 0;
        edit.SetOnChange([&](TWidget&) { ++editChanges; });
        combo.SetOnChange([&](TWidget&) { ++comboChanges; });
        check.SetOnClick([&](TWidget&) { ++checkClicks; });

        edit.SetText(L"abc");
        edit.SetText(L"abc"); // unchanged: no event
        EXPECT_EQ(editChanges, 1) << withWindow;
        EXPECT_EQ(edit.Text(), L"abc");

        combo.AddItem(L"Include", 10);
        combo.AddItem(L"Exclude", 20);
        combo.SetItemIndex(combo.IndexOfData(20));
        EXPECT_EQ(combo.ItemIndex(), 1);
        EXPECT_EQ(combo.ItemData(combo.ItemIndex()), 20);
        EXPECT_EQ(comboChanges, 0) << withWindow;
        // Two items make 0 and 1 the valid indexes, so 2 is the first one past the end.
        EXPECT_THROW(combo.ItemData(2), EListError);

        check.SetChecked(true);
        EXPECT_TRUE(check.Checked());
        // Checking the box from code counts as a click, whereas choosing a combo item from code
        // above raised no change event.
        EXPECT_EQ(checkClicks, 1) << withWindow;

        // Re-creating the windows keeps what they showed.
        form.HandleNeeded();
        combo.RecreateWindow();
        check.RecreateWindow();
        EXPECT_EQ(combo.ItemIndex(), 1);
        EXPECT_EQ(combo.Count(), 2);
        EXPECT_TRUE(check.Checked());
    }
}

TEST(ControlsTest, GridPanelFillsCellsKeepsFixedSizesAndExchangesRows)
{
    TForm form;
    form.SetClientSize(300, 100);
    auto& grid = form.Add<TGridPanel>();
    grid.SetAlign(TAlign::Client);
    grid.ClearGrid();
    grid.AddColumn(TGridPanel::TSizeStyle::Absolute, 100);
    grid.AddColumn(TGridPanel::TSizeStyle::Percent, 100);
    // Controls take the free cells in the order they are added: this one gets column 0 of row 0,
    // the next one column 1. The third finds the row full.
    auto& fixed = grid.Add<TWidget>();
    fixed.SetBounds(0, 0, 20, 10);
    fixed.SetAnchors(cAnchorsNone);
    auto& filling = grid.Add<TWidget>();
    filling.SetMargins({5, 4, 5, 4});
    filling.SetAlign(TAlign::Client);
    auto& second = grid.Add<TWidget>(); // no free cell: a new row
    second.SetAlign(TAlign::Client);
    ASSERT_EQ(grid.Rows().size(), 1u + 0u + 1u);
    EXPECT_EQ(grid.ControlAt(0, 1), &second);
    // Two rows of 50: the fixed control stays centred in cell (0, 0), the filling one fills (1, 0) less margins.
    EXPECT_EQ(fixed.Left(), 40);
    EXPECT_EQ(fixed.Top(), 20);
    EXPECT_EQ(fixed.Width(), 20);
    // The absolute column takes 100 of the 300 pixels and the percent column the remaining 200.
    // Less the margins that gives left 100 + 5 = 105, width 200 - 10 = 190 and height 50 - 8 = 42.
    EXPECT_EQ(filling.Left(), 105);
    EXPECT_EQ(filling.Width(), 190);
    EXPECT_EQ(filling.Top(), 4);
    EXPECT_EQ(filling.Height(), 42);
    grid.ExchangeRows(0, 1);
    EXPECT_EQ(second.Top(), 0);
    // The row that held this control now starts at 50, and its top margin of 4 still applies.
    EXPECT_EQ(filling.Top(), 54);
    second.Free();
    EXPECT_EQ(grid.ControlAt(0, 0), nullptr);
}

TEST(ControlsTest, HeaderSectionsKeepTheirLimitsAndScale)
{
    TForm form;
    auto& header = form.Add<THeaderControl>();
    header.AddSection({L"Active", 10, 40});
    header.AddSection({L"Pattern", 200, 60, 10000, true});
    EXPECT_EQ(header.Section(0).Width, 40); // raised to its minimum
    // 20 lies below the section's minimum of 60, so the width becomes 60 and the sum 40 + 60 =
    // 100.
    header.SetSectionWidth(1, 20);
    EXPECT_EQ(header.Section(1).Width, 60);
    EXPECT_EQ(header.SectionsWidth(), 100);
    form.HandleNeeded();
    HDITEMW item{HDI_WIDTH};
    SendMessageW(header.Handle(), HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, 60);
    // Widths and limits scale together: 60 * 144 / 96 = 90. A limit left at 60 would let the
    // section shrink too far at the higher resolution.
    form.ScaleToPpi(144);
    EXPECT_EQ(header.Section(1).Width, 90);
    EXPECT_EQ(header.Section(1).MinWidth, 90);
}

TEST(ControlsTest, LabelsMeasureTheirTextBeforeTheyHaveAWindow)
{
    TForm form;
    auto& label = form.Add<TLabel>(L"&Name:");
    // The ampersand only marks the access key, so the label must be as wide as the text without
    // it.
    const SIZE plain = form.MeasureText(L"Name:");
    EXPECT_EQ(label.Width(), plain.cx);
    EXPECT_EQ(label.Height(), plain.cy);
    EXPECT_FALSE(label.HandleAllocated());
    label.SetAutoSize(false);
    // Just over half the width of one "Name:" cannot hold three of them, so wrapping has to make
    // the text taller than a single line.
    label.SetWidth(plain.cx / 2 + 1);
    label.SetWordWrap(true);
    label.SetText(L"Name: Name: Name:");
    EXPECT_GT(label.TextExtent().cy, plain.cy);
}

TEST(ControlsTest, PageControlShowsOnlyTheActivePage)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto& pages = form.Add<TPageControl>();
    pages.SetAlign(TAlign::Client);
    auto& general = pages.AddPage(L"General");
    auto& advanced = pages.AddPage(L"Advanced");
    form.HandleNeeded();
    EXPECT_TRUE(general.Visible());
    EXPECT_FALSE(advanced.Visible());
    pages.SetActivePageIndex(1);
    EXPECT_EQ(pages.ActivePage(), &advanced);
    EXPECT_FALSE(general.Visible());
    EXPECT_EQ(SendMessageW(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    RECT page = advanced.BoundsRect();
    // A top above zero shows that the page leaves room for the tabs.
    EXPECT_GT(page.top, 0);
    EXPECT_LE(page.bottom, pages.ClientHeight());
    // Freeing a page must also take its tab out of the native control, or the two counts would
    // drift apart.
    general.Free();
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(SendMessageW(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
}

} // namespace zub
