/*
 * Builds a form that mixes docked, anchored and grid-placed controls, shows it at 96 and 144 dpi,
 * and checks the layout before and after a resize. One check walks the widget tree for clipped or
 * overlapping children; others compare single sizes with their values at 96 dpi scaled up. Each
 * state is also saved as a picture. Messages are pumped for a while before each check, so that the
 * layout has come to rest.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/StdControls.h"
#include "platform/widgets/VirtualStringTree.h"
#include "support/Screenshots.h"

namespace zub {

namespace {

/// A search window in small: a tool row with an anchored edit and button, a list docked left, a grid of labelled
/// choices filling the rest, results in a tree and a report list at the bottom, a status bar.
struct TLayoutForm : TForm {
    TLayoutForm()
    {
        SetCaption(L"Layout");
        // The bounds below are written for this width at 96 dpi; the test scales the form
        // afterwards.
        SetClientSize(520, 300);
        auto& tools = Add<TPanel>();
        tools.SetAlign(TAlign::Top);
        tools.SetHeight(36);
        tools.SetBevelOuter(TBevel::None);
        auto& find = tools.Add<TLabel>(L"&Find:");
        find.SetBounds(8, 10, 40, 16);
        auto& edit = tools.Add<TEdit>(L"*.txt; *.log");
        edit.SetBounds(56, 6, 370, 23);
        edit.SetAnchors(TAnchor::Left | TAnchor::Top | TAnchor::Right);
        auto& go = tools.Add<TButton>(L"Search");
        // Ends at 436 + 76 = 512, which is 8 short of the width of 520. The test measures this
        // distance after the resize. The edit ends at 56 + 370 = 426, 10 before the button.
        go.SetBounds(436, 5, 76, 25);
        go.SetAnchors(TAnchor::Top | TAnchor::Right);
        auto& status = Add<TStatusBar>();
        status.AddPanel({L"Search Results: 12", 200});
        status.AddPanel({L"Filter active", -1});
        auto& results = Add<TPanel>();
        results.SetAlign(TAlign::Bottom);
        results.SetHeight(100);
        results.SetBevelOuter(TBevel::None);
        // The panel owns the list; the pointer is kept for the test and is good as long as the
        // form lives.
        files = &results.Add<TListView>();
        files->SetViewStyle(TViewStyle::vsReport);
        files->SetColumns({{L"Drive", 60}, {L"Free", 70}});
        files->AddItem(L"C:\\").SetSubItem(0, L"12 GB");
        // A control docked to the right keeps its own width, so this 150 decides what is left for
        // the tree: 370 of 520.
        files->SetWidth(150);
        files->SetAlign(TAlign::Right);
        tree = &results.Add<TVirtualStringTree>();
        tree->SetColumns({{L"Name", 150}, {L"Size", 80}});
        // No text is stored in the nodes. For slot 3, column 0 reads "file 3" and column 1 just
        // "3".
        tree->OnGetText = [](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            pText = (pColumn == 0 ? L"file " : L"") + std::to_wstring(pNode.Slot());
        };
        for (int i = 0; i < 6; ++i)
            tree->Model().AddChild({});
        tree->SetAlign(TAlign::Client);
        auto& list = Add<TListBox>();
        list.SetWidth(120);
        list.SetMargins({4, 4, 4, 4});
        list.SetAlign(TAlign::Left);
        for (const wchar_t* drive : {L"C:\\", L"D:\\", L"N:\\"})
            list.AddItem(drive);
        grid = &Add<TGridPanel>();
        grid->SetAlign(TAlign::Client);
        // Comes first so that the grid holds just the two columns and three rows added here.
        grid->ClearGrid();
        grid->AddColumn(TGridPanel::TSizeStyle::Absolute, 110);
        // The first column stays at 110, and this one takes all the remaining width.
        grid->AddColumn(TGridPanel::TSizeStyle::Percent, 100);
        for (int row = 0; row < 3; ++row) {
            grid->AddRow(TGridPanel::TSizeStyle::Absolute, 32);
            static constexpr const wchar_t* cLabels[] = {L"Match against:", L"Type:", L"Active:"};
            // Label and choice are added in turn, so each row gets its pair.
            auto& label = grid->Add<TLabel>(cLabels[row]);
            label.SetAnchors(TAnchor::Left);
            // The two combo boxes fill their cells up to a margin of 4; the check box in the last
            // row keeps its own width and holds to the left.
            if (row < 2) {
                auto& combo = grid->Add<TComboBox>();
                combo.AddItem(row == 0 ? L"Object Name" : L"Wildcard");
                combo.SetItemIndex(0);
                combo.SetMargins({4, 4, 4, 4});
                combo.SetAlign(TAlign::Client);
            } else {
                auto& check = grid->Add<TCheckBox>(L"Check to activate this pattern");
                check.SetWidth(220);
                check.SetAnchors(TAnchor::Left);
            }
        }
    }
    TGridPanel* grid;
    TVirtualStringTree* tree;
    TListView* files;
};

/// Every visible child lies inside its parent's client area and overlaps no visible sibling.
void ExpectTidy(const TWidget& pParent, const std::wstring& pPath = L"form")
{
    // A child's bounds are in its parent's client coordinates, so the two can be compared
    // directly. A child that ends exactly at the edge still counts as inside.
    const RECT client = pParent.ClientRect();
    const auto& children = pParent.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        const TWidget& child = *children[i];
        // Leaves out the hidden child's own children as well, since the recursion is skipped.
        if (!child.Visible())
            continue;
        const RECT bounds = child.BoundsRect();
        // The number is the index among all siblings, hidden ones included, and tells two children
        // of one class apart in a failure message.
        const std::wstring name = pPath + L"/" + std::wstring(child.ClassName()) + std::to_wstring(i);
        EXPECT_TRUE(bounds.left >= client.left && bounds.top >= client.top && bounds.right <= client.right &&
                    bounds.bottom <= client.bottom)
            << "clipped: " << testing::PrintToString(name) << " {" << bounds.left << "," << bounds.top << ","
            << bounds.right << "," << bounds.bottom << "} in " << client.right << "x" << client.bottom;
        // An empty rectangle intersects nothing, so a child squeezed to no width would pass the
        // overlap check unnoticed.
        EXPECT_GT(bounds.right - bounds.left, 0) << testing::PrintToString(name);
        // Starts behind i, so each pair is compared once.
        for (size_t j = i + 1; j < children.size(); ++j) {
            if (!children[j]->Visible())
                continue;
            RECT other = children[j]->BoundsRect();
            RECT overlap;
            // Siblings that only share an edge don't intersect: one ending at 36 and the next
            // starting at 36 are fine.
            EXPECT_FALSE(IntersectRect(&overlap, &bounds, &other))
                << "overlap: " << testing::PrintToString(name) << " and " << j;
        }
        ExpectTidy(child, name);
    }
}

void Settle(TForm& pForm)
{
    // Twenty rounds with a pause of 10 ms give about 200 ms, so messages that arrive late are
    // handled too.
    for (int i = 0; i < 20; ++i) {
        Application().ProcessMessages();
        Sleep(10);
    }
    pForm.Repaint();
}

} // namespace

TEST(ScreenshotTest, AlignedAnchoredAndGridControlsStayTidyAt96And144Dpi)
{
    for (const int ppi : {96, 144}) {
        // A new form for each resolution, so the second scaling starts from the sizes at 96 dpi
        // and not from the first result.
        TLayoutForm form;
        form.ScaleToPpi(ppi);
        form.Show();
        Settle(form);
        ExpectTidy(form);
        SaveWindowPicture(form.Handle(), ScreenshotPath(ppi == 96 ? L"layout-96.png" : L"layout-144.png"));

        // For 144 dpi the new client size is 1080 by 630. Scaling it keeps the proportions the
        // same in both runs.
        const int wider = MulDiv(720, ppi, 96);
        const int higher = MulDiv(420, ppi, 96);
        form.SetClientSize(wider, higher);
        Settle(form);
        ExpectTidy(form);
        SaveWindowPicture(form.Handle(),
                          ScreenshotPath(ppi == 96 ? L"layout-96-resized.png" : L"layout-144-resized.png"));
        // The anchored button keeps its distance to the right edge; the edit takes the new width.
        // The tree and the list scale with the font: columns, rows and indentation.
        const HWND tree = form.tree->HandleIfAllocated();
        // The tree answers list view messages, so its real column and row sizes can be read from
        // the window. At 144 dpi the widths 150 and 70 become 225 and 105, and the indent of 16
        // becomes 24.
        EXPECT_EQ(ListView_GetColumnWidth(tree, 0), MulDiv(150, ppi, 96));
        RECT row{};
        ListView_GetItemRect(tree, 0, &row, LVIR_BOUNDS);
        EXPECT_EQ(row.bottom - row.top, MulDiv(TVirtualStringTree::cDefaultNodeHeight, ppi, 96));
        EXPECT_EQ(form.tree->Indent(), MulDiv(16, ppi, 96));
        EXPECT_EQ(ListView_GetColumnWidth(form.files->HandleIfAllocated(), 1), MulDiv(70, ppi, 96));
        // Found by the order of adding: the tool row is the form's first child, and the button
        // comes third in it, after the label and the edit. Adding a control before them would
        // shift these indexes.
        const TWidget& tools = *form.Children().front();
        const TWidget& button = *tools.Children().at(2);
        // The distance of 8 scales as well, to 12 at 144 dpi.
        EXPECT_EQ(tools.ClientWidth() - button.Left() - button.Width(), MulDiv(8, ppi, 96));
    }
}

} // namespace zub
