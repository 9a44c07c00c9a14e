/*
 * Tests a tree view whose nodes are objects mirrored by items of the system's tree view control.
 * Changes go in through nodes or through window messages, and the results are read back from both
 * sides, so that a node and its item can't drift apart unnoticed. The events get their say on the
 * way: they fill folders, veto, compare and rewrite edited text. The last test bounds the time
 * that sorting and walking a large folder may take.
 */
#include "platform/widgets/TreeView.h"

#include "platform/runtime/Exception.h"
#include "support/ControlHost.h"
#include "support/DesktopLock.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using test::TControlHost;

/// A folder that is filled when first expanded.
class TFolderNode : public TTreeNode {
public:
    // Says yes while the node is still empty, so that it can be expanded and OnExpanding gets the
    // chance to fill it.
    bool HasChildren() override { return true; }
};

// The host is declared first and so destroyed last, after the tree whose window sits in it. The
// control exists from the start, so nodes that a test adds reach a live window.
struct TShownTreeView {
    TControlHost host;
    TTreeView tree;
    TShownTreeView()
    {
        tree.SetBounds(0, 0, 300, 300);
        tree.SetParentWindow(host.Handle());
        host.Show();
    }
    HWND Window() const { return tree.HandleIfAllocated(); }
    // Asks the control and not the node, so it shows what the user would read. At most 99
    // characters fit beside the closing null.
    std::wstring TextOf(const TTreeNode& pNode) const
    {
        wchar_t text[100]{};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = pNode.ItemHandle();
        item.pszText = text;
        item.cchTextMax = 100;
        TreeView_GetItem(Window(), &item);
        return text;
    }
};

TEST(TreeViewTest, FoldersFillOnExpandingAndVetoesHold)
{
    TShownTreeView shown;
    auto& tree = shown.tree;
    // Must be set before the first AddChild: a node made earlier would not be a TFolderNode and
    // would not claim to have children.
    tree.SetNodeFactory([] { return std::make_unique<TFolderNode>(); });
    TTreeNode& root = tree.AddChild(nullptr, L"C:\\");
    int images = 0;
    tree.OnGetImageIndex = [&](TTreeNode& pNode, int& pIndex, int& pSelected) {
        ++images;
        pIndex = pNode.Level();
        pSelected = 5;
    };
    // Runs inside SetExpanded, which is why the two children are there as soon as that call
    // returns. The test for zero children keeps a later expansion from adding them twice.
    tree.OnExpanding = [&](TTreeNode& pNode, bool& pAllowed) {
        if (pNode.Count() == 0)
            for (const wchar_t* name : {L"Windows", L"Users"})
                tree.AddChild(&pNode, name);
        pAllowed = true;
    };
    EXPECT_TRUE(root.SetExpanded(true));
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(shown.TextOf(root.Item(1)), L"Users");
    EXPECT_EQ(root.Item(1).Level(), 1);
    EXPECT_EQ(TreeView_GetCount(shown.Window()), 3u);
    // The images are supplied on demand: asking the control ends in OnGetImageIndex, which gives a
    // child its level, 1, and 5 for the selected state.
    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = root.Item(0).ItemHandle();
    TreeView_GetItem(shown.Window(), &item);
    EXPECT_EQ(item.iImage, 1);
    EXPECT_EQ(item.iSelectedImage, 5);
    EXPECT_GT(images, 0);

    tree.OnCollapsing = [](TTreeNode&, bool& pAllowed) { pAllowed = false; };
    EXPECT_FALSE(root.SetExpanded(false));
    std::vector<std::wstring> changed;
    // The veto hits "Windows" only. OnChange runs for changes that took place, so the list ends up
    // with "Users" alone.
    tree.OnChanging = [](TTreeNode& pNode, bool& pAllowed) { pAllowed = pNode.GetText() != L"Windows"; };
    tree.OnChange = [&](TTreeNode& pNode) { changed.push_back(pNode.GetText()); };
    root.Item(0).Select();
    EXPECT_EQ(tree.Selected(), nullptr) << "a vetoed change selects nothing";
    root.Item(1).Select();
    EXPECT_EQ(changed, std::vector<std::wstring>{L"Users"});

    // With a delay the change arrives later, once.
    tree.SetChangeDelay(50);
    root.Select();
    EXPECT_EQ(changed.size(), 1u);
    // The sleep outlasts the delay of 50 ms, and pumping then lets the waiting change through;
    // without it nothing would be delivered to this thread.
    Sleep(120);
    TControlHost::Pump();
    EXPECT_EQ(changed.back(), L"C:\\");

    std::vector<std::wstring> deleted;
    tree.OnDeletion = [&](TTreeNode& pNode) { deleted.push_back(pNode.GetText()); };
    tree.OnCollapsing = nullptr;
    root.Delete();
    // Children are reported before their parent, so a handler still finds the parent alive while
    // its children go.
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"Windows", L"Users", L"C:\\"}));
    EXPECT_EQ(tree.RootCount(), 0);
    EXPECT_EQ(TreeView_GetCount(shown.Window()), 0u);
}

TEST(TreeViewTest, SortStatesEditingAndRightClickSelect)
{
    // Held for the whole test, because it moves the one cursor that the desktop has.
    const test::TDesktopLock mouse(test::TDesktopPart::Mouse);
    TShownTreeView shown;
    auto& tree = shown.tree;
    TTreeNode& parent = tree.AddChild(nullptr, L"parent");
    for (const wchar_t* name : {L"b", L"c", L"a"})
        tree.AddChild(&parent, name);
    parent.SetExpanded(true);
    tree.OnCompare = [](TTreeNode& a, TTreeNode& b, int& pResult) { pResult = a.GetText().compare(b.GetText()); };
    tree.CustomSort(&parent);
    EXPECT_EQ(parent.Item(0).GetText(), L"a");
    const HTREEITEM first = TreeView_GetChild(shown.Window(), parent.ItemHandle());
    EXPECT_EQ(first, parent.Item(0).ItemHandle()) << "the control shows the new order";

    parent.Item(2).SetCut(true);
    parent.Item(1).SetOverlayIndex(1);
    // The new control starts empty, so expansion, cut state, overlay and text must all be restored
    // from the nodes. Item handles taken before this, such as first, belong to the old window and
    // are no longer valid.
    tree.RecreateWindow();
    EXPECT_TRUE(parent.Expanded());
    EXPECT_TRUE(parent.Item(2).Cut());
    EXPECT_EQ(parent.Item(1).OverlayIndex(), 1);
    EXPECT_EQ(shown.TextOf(parent.Item(2)), L"c");

    // The handler may replace what the user typed before the node takes it: "x" becomes "[x]".
    tree.OnEdited = [](TTreeNode&, std::wstring& pText, bool&) { pText = L"[" + pText + L"]"; };
    ASSERT_TRUE(parent.Item(0).EditText());
    const HWND edit = TreeView_GetEditControl(shown.Window());
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"x");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    TControlHost::Pump();
    EXPECT_EQ(parent.Item(0).GetText(), L"[x]");

    // A real right click: the position comes from the message.
    const RECT rect = parent.Item(1).DisplayRect(true);
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The message carries client coordinates and the cursor needs screen ones; both must name the
    // same spot.
    POINT screen = point;
    ::ClientToScreen(shown.Window(), &screen);
    SetCursorPos(screen.x, screen.y);
    // Both messages are posted before either is handled, so the release is already waiting while
    // the control works on the press.
    PostMessageW(shown.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(shown.Window(), WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    TControlHost::Pump();
    EXPECT_EQ(tree.Selected(), &parent.Item(1));

    EXPECT_EQ(tree.TotalCount(), 4);
    EXPECT_EQ(parent.Item(0).GetNext(), &parent.Item(1));
    // The parent's last child has nothing after it, as the parent has no sibling to go on with.
    EXPECT_EQ(parent.Item(2).GetNext(), nullptr);
    TTreeView other;
    // The parent belongs to another tree, and a tree refuses to hang a child under a foreign node.
    EXPECT_THROW(other.AddChild(&parent), EListError);
}

TEST(TreeViewTest, SortingAndWalkingALargeFolderStayLinear)
{
    // Each node used to search its parent for its own place: a sort or walk of 20,000 children took minutes.
    constexpr int cChildren = 20'000;
    TShownTreeView shown;
    auto& tree = shown.tree;
    TTreeNode& parent = tree.AddChild(nullptr, L"parent");
    tree.BeginUpdate();
    for (int i = 0; i < cChildren; ++i)
        tree.AddChild(&parent, std::to_wstring(i));
    tree.EndUpdate();
    tree.OnCompare = [](TTreeNode& a, TTreeNode& b, int& pResult) {
        // Sorts downwards. The children were added in rising order, so the sort has to reverse all
        // 20,000. The numbers are small and not negative, so the subtraction can't overflow.
        pResult = std::stoi(b.GetText()) - std::stoi(a.GetText());
    };
    // Started after the children were added: the limit covers the sort and the walk alone.
    const ULONGLONG start = GetTickCount64();
    tree.CustomSort(&parent);
    int walked = 0;
    for (TTreeNode* node = parent.GetFirstChild(); node; node = node->GetNextSibling())
        ++walked;
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(walked, cChildren);
    EXPECT_EQ(parent.Item(0).GetText(), std::to_wstring(cChildren - 1));
    // Index must give the place after the sort; before it, this node was far down the list.
    EXPECT_EQ(parent.Item(5).Index(), 5);
    EXPECT_EQ(TreeView_GetChild(shown.Window(), parent.ItemHandle()), parent.Item(0).ItemHandle());
    EXPECT_EQ(TreeView_GetNextSibling(shown.Window(), parent.Item(0).ItemHandle()), parent.Item(1).ItemHandle());
}

} // namespace
} // namespace zub
