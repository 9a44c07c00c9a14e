/*
 * Builds a small tree without a window, exports it through ContentToHtml and ContentToRtf, and
 * checks the resulting markup by searching it for fragments. Each test makes its own fixture, so a
 * check state or hidden column set in one does not reach the other. Rows are counted by their
 * markup, and each count includes the header row.
 */
#include "platform/widgets/VirtualTreeExport.h"

#include "platform/widgets/VirtualStringTree.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// A tree without a window: "Größe & <Art>" over two columns, a parent with one child, one selected row.
struct TExportedTree {
    TVirtualStringTree tree;
    TVirtualNode parent, child, other;
    TExportedTree()
    {
        tree.SetColumns({{L"Name", 100}, {L"Größe & <Art>", 50, 10, TColumnAlignment::taRightJustify}});
        auto& model = tree.Model();
        parent = model.AddChild({});
        child = model.AddChild(parent);
        other = model.AddChild({});
        model.SetSelected(other, true);
        // The handler captures this and compares against the node members, so the fixture has to
        // stay at the address where it was built; a copy would still read the first object's
        // nodes.
        tree.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            pText = pNode == parent ? L"dir" : pNode == child ? L"a{b}\\c" : L"x\u20ACy\U0001F600";
            if (pColumn == 1)
                pText = pNode == other ? L"" : L"12";
        };
    }
    static size_t Count(const std::wstring& pText, std::wstring_view pPart)
    {
        size_t count = 0;
        for (size_t at = pText.find(pPart); at != std::wstring::npos; at = pText.find(pPart, at + 1))
            ++count;
        return count;
    }
};

TEST(VirtualTreeExportTest, HtmlEscapesTextAndTakesTheChosenRows)
{
    TExportedTree t;
    const std::wstring all = ContentToHtml(t.tree, TVTExportMode::emAll);
    EXPECT_NE(all.find(L"<th align=\"right\" style=\"width: 50px\">Gr&#246;&#223;e &amp; &lt;Art&gt;</th>"),
              std::wstring::npos);
    EXPECT_EQ(TExportedTree::Count(all, L"<tr>"), 4u) << "header and three rows";
    EXPECT_NE(all.find(L"padding-left: 18px\">a{b}\\c</td>"), std::wstring::npos) << "the child is indented";
    // U+20AC is 8364 and U+1F600 is 128512. The second takes two units where wchar_t has 16 bits,
    // and these have to be joined into one reference.
    EXPECT_NE(all.find(L"x&#8364;y&#128512;"), std::wstring::npos) << "one reference per character";
    EXPECT_NE(all.find(L"&nbsp;"), std::wstring::npos) << "an empty cell keeps its border";

    const std::wstring selected = ContentToHtml(t.tree, TVTExportMode::emSelected);
    EXPECT_EQ(TExportedTree::Count(selected, L"<tr>"), 2u);
    EXPECT_EQ(selected.find(L"dir"), std::wstring::npos);
    const std::wstring expanded = ContentToHtml(t.tree, TVTExportMode::emVisibleDueToExpansion);
    EXPECT_EQ(expanded.find(L"a{b}"), std::wstring::npos) << "the child of a collapsed parent";

    t.tree.SetColumnVisible(1, false);
    EXPECT_EQ(ContentToHtml(t.tree, TVTExportMode::emAll).find(L"Art"), std::wstring::npos);
}

TEST(VirtualTreeExportTest, RtfIsOneDocumentWithEscapedCells)
{
    TExportedTree t;
    t.tree.Model().SetCheckType(t.child, TCheckType::ctCheckBox);
    t.tree.Model().SetCheckState(t.child, TCheckState::csCheckedNormal);
    const std::wstring all = ContentToRtf(t.tree, TVTExportMode::emAll);
    EXPECT_EQ(all.rfind(L"{\\rtf1", 0), 0u);
    EXPECT_EQ(all.back(), L'}');
    EXPECT_EQ(TExportedTree::Count(all, L"{"), TExportedTree::Count(all, L"}")) << "braces balance";
    EXPECT_EQ(TExportedTree::Count(all, L"\\row"), 4u);
    EXPECT_NE(all.find(L"  a\\{b\\}\\\\c\\cell"), std::wstring::npos) << "escaped and indented";
    EXPECT_NE(all.find(L"x\\u8364?y"), std::wstring::npos);
    // At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so 100 pixels give 1500.
    EXPECT_NE(all.find(L"\\cellx1500"), std::wstring::npos) << "100 pixels in twips";
    EXPECT_NE(all.find(L"\\qr"), std::wstring::npos);
    // The checked child is exported although its parent is collapsed: the header and that row make
    // two.
    const std::wstring checked = ContentToRtf(t.tree, TVTExportMode::emChecked);
    EXPECT_EQ(TExportedTree::Count(checked, L"\\row"), 2u);
}

} // namespace
} // namespace zub
