/*
 * Drives a shell folder tree in a real window over scratch folders and checks which nodes it
 * holds, what it selects and how it works with a list or another control on a shared link. A
 * folder's children are read when it is expanded, so a node can promise children while it holds
 * none. Selecting and refreshing take effect within the call, but shell notices, list rows and
 * some tick states arrive later, so those tests pump messages or wait for the pool before they
 * check. Where a link is used, it is declared before the controls on it and so outlives them.
 */
#include "ShellTreeFixture.h"

#include "platform/widgets/Picture.h"
#include "shell/controls/SelectionStateImageList.h"
#include "shell/controls/ShellList.h"
#include "support/Screenshots.h"

namespace zub {

namespace {

/// A second control on the link that records what the tree tells it.
class TRecordingControl final : public IZubShellControl {
public:
    void SetShellLink(TZubShellLink*) override {}
    TZubShellLink* GetShellLink() override { return nullptr; }
    void NavigateToFolder(const TItemIdListRef& pPidl) override
    {
        // A null list is stored as an empty string rather than skipped, so the length of folders
        // still equals the number of calls.
        folders.push_back(pPidl ? pPidl->Path() : std::wstring());
    }
    void NavigateToFile(const TItemIdListRef&, const TItemIdListRef&) override {}
    void SelectAll() override {}
    void Refresh(TRefreshLevel, const TItemIdListRef&) override {}
    bool GoUp() override { return false; }

    std::vector<std::wstring> folders;
};

/// A tree rooted at pRoot beside a list in report view, both on pLink, shown in pWindow.
void ShowLinked(test::TControlHost& pWindow, TZubShellLink& pLink, TZubShellTree& pTree, TZubShellList& pList,
                const std::wstring& pRoot)
{
    // Both controls join the link before the tree gets its root, so the list is already listening
    // when the first folder is selected.
    pTree.SetShellLink(&pLink);
    pList.SetShellLink(&pLink);
    pTree.SetRootedAtFileSystemFolder(pRoot);
    pTree.SetBounds(0, 0, 220, 360);
    pList.SetViewStyle(TViewStyle::vsReport);
    pList.SetBounds(220, 0, 420, 360);
    pTree.SetParentWindow(pWindow.Handle());
    pList.SetParentWindow(pWindow.Handle());
    pWindow.Show();
    // Set last, once the window is up: from here on a Select in a test reaches the link without a
    // timer, and the test can check right after it.
    pTree.SetChangeDelay(0);
}

} // namespace

TEST_F(TShellTreeTest, FoldersFillOnExpansionOnlyAndHiddenOnesStayOut)
{
    TZubShellTree tree;
    Show(tree);
    TZubShellTreeNode* root = tree.FirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.SelectedNode(), root);
    EXPECT_EQ(Texts(root), (std::vector<std::wstring>{L"a", L"b"}));
    TZubShellTreeNode* a = Child(root, L"a");
    // Count gives the nodes already read, HasChildren the promise of some. Before the expansion a
    // has 0 nodes yet reports children; afterwards it holds a1 and a2.
    EXPECT_EQ(a->Count(), 0);
    EXPECT_TRUE(a->HasChildren());
    a->SetExpanded(true);
    EXPECT_EQ(Texts(a), (std::vector<std::wstring>{L"a1", L"a2"}));

    tree.SetShowOption(TZubShellShowOption::soShowHidden, true);
    // The first node is fetched again after each option change, because the test does not count on
    // the earlier node pointers outliving the reread.
    EXPECT_EQ(Texts(tree.FirstNode()), (std::vector<std::wstring>{L"a", L"b", L"hidden"}));
    tree.SetShowOption(TZubShellShowOption::soShowFiles, true);
    EXPECT_NE(Child(tree.FirstNode(), L"file.txt"), nullptr);
}

TEST_F(TShellTreeTest, TheAddHandlerFiltersAndNamesFolders)
{
    TZubShellTree tree;
    // Set before Show, since rooting the tree already asks the handler about root's children. For
    // b it answers no, so that node is left out; a is let in and gets a new caption.
    tree.OnAddFolder = [](TZubShellTree&, TZubShellTreeNode& pNode, const std::wstring&, bool& pCanAdd) {
        pCanAdd = pNode.GetText() != L"b";
        if (pNode.GetText() == L"a")
            pNode.SetText(L"Folder A");
    };
    Show(tree);
    EXPECT_EQ(Texts(tree.FirstNode()), std::vector<std::wstring>{L"Folder A"});
    tree.RefreshNode(tree.FirstNode(), true, true);
    ASSERT_NE(Child(tree.FirstNode(), L"Folder A"), nullptr) << "a refresh keeps the handler's caption";
    // The flag marks the caption as the handler's own. It is what to look at if a refresh ever
    // puts the folder's real name back.
    EXPECT_TRUE(Child(tree.FirstNode(), L"Folder A")->HasFlag(TZubShellItemFlag::sitCustomCaption));

    // The order and the expansion may be changed as well.
    tree.OnAddFolder = nullptr;
    // The handler receives the default result and turns its sign, so a before b becomes b before
    // a. The default order goes by the folder and not by the caption: by caption, b would already
    // come before Folder A, and the reversal would put it last.
    tree.OnCompareNodes = [](TZubShellTreeNode&, TZubShellTreeNode&, int& pResult) { pResult = -pResult; };
    // With the add handler gone b comes back, while Folder A keeps the caption it was given
    // earlier.
    tree.RefreshNode(tree.FirstNode(), false, true);
    EXPECT_EQ(Texts(tree.FirstNode()), (std::vector<std::wstring>{L"b", L"Folder A"}));
    tree.OnExpandingNode = [](TTreeNode&, bool& pAllowed) { pAllowed = false; };
    EXPECT_FALSE(Child(tree.FirstNode(), L"b")->SetExpanded(true));
    EXPECT_EQ(Child(tree.FirstNode(), L"b")->Count(), 0);
}

TEST_F(TShellTreeTest, TheSelectionSurvivesLoadingAndANewWindow)
{
    TZubShellTree tree;
    tree.BeginLoading();
    // There is neither a root nor a window yet, so the path is only remembered; SelectedFolder
    // must still answer with it. It has to hold through Show, which roots the tree, and through
    // EndLoading.
    tree.SetSelectedFolder(Path(L"a\\a2"));
    EXPECT_EQ(tree.SelectedFolder(), Path(L"a\\a2"));
    Show(tree);
    tree.EndLoading();
    EXPECT_EQ(tree.SelectedFolder(), Path(L"a\\a2"));
    ASSERT_EQ(Texts(tree.FirstNode()), (std::vector<std::wstring>{L"a", L"b"}));
    Child(tree.FirstNode(), L"b")->Select();
    tree.RecreateWindow();
    EXPECT_EQ(tree.SelectedFolder(), Path(L"b"));
    // Nothing in the test expands a directly: it was opened to reach a2. Finding it still open
    // after the window was made anew shows that the nodes were not read again.
    EXPECT_TRUE(Child(tree.FirstNode(), L"a")->Expanded()) << "the nodes were kept";
}

TEST_F(TShellTreeTest, RootingAtAFileOrAMissingFolderIsRefused)
{
    TZubShellTree tree;
    Show(tree);
    // One path exists but is no folder, the other does not exist. Both must throw before anything
    // is changed, so the old root and its single root node are still there afterwards.
    for (const std::wstring& path : {Path(L"file.txt"), Path(L"missing")})
        EXPECT_THROW(tree.SetRootedAtFileSystemFolder(path), ECairnviewError);
    EXPECT_EQ(tree.RootedAtFileSystemFolder(), Path(L""));
    EXPECT_EQ(tree.RootCount(), 1);
}

TEST_F(TShellTreeTest, APathFiveLevelsBelowAHiddenFolderIsSelected)
{
    TZubShellTree tree;
    Show(tree);
    // Hidden folders are not shown here, so no node for hidden exists yet. The selection has to
    // add it and then go down through d1 to d5, each of which must be read before the next can be
    // found.
    tree.SetSelectedFolder(Path(L"hidden\\d1\\d2\\d3\\d4\\d5"));
    ASSERT_NE(tree.SelectedNode(), nullptr);
    EXPECT_EQ(tree.SelectedFolder(), Path(L"hidden\\d1\\d2\\d3\\d4\\d5"));
    TZubShellTreeNode* hidden = Child(tree.FirstNode(), L"hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->HasFlag(TZubShellItemFlag::sitSticky));

    // Adding below a collapsed hidden folder goes on from the node just added instead of asking again for ever.
    TZubShellTree other;
    Show(other);
    // The result is the node for the last part of the path, here d3, and not the hidden folder at
    // which the adding began. An empty path gives null.
    TZubShellTreeNode* added = other.AddHiddenItem(Path(L"hidden\\d1\\d2\\d3"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->FullPath(), Path(L"hidden\\d1\\d2\\d3"));
    EXPECT_TRUE(added->HasFlag(TZubShellItemFlag::sitSticky));
    EXPECT_EQ(other.AddHiddenItem(L""), nullptr);
}

// Each change is made on disk first and then announced, because the tree reads the folder when the
// notice reaches it. The notices are handled while messages are pumped, hence the waits.
TEST_F(TShellTreeTest, ShellNotificationsAddRemoveAndRenameNodes)
{
    TZubShellTree tree;
    Show(tree);
    TZubShellTreeNode* root = tree.FirstNode();
    // Loads a1 and a2 now, so that the rename further down has children with old paths to replace.
    Child(root, L"a")->SetExpanded(true);

    CreateDirectoryW(Path(L"aa").c_str(), nullptr);
    Notify(SHCNE_MKDIR, Path(L"aa"));
    ASSERT_TRUE(PumpUntil([&] { return Child(root, L"aa") != nullptr; }));
    // The new node is sorted in between a and b, not put at the end.
    EXPECT_EQ(Texts(root), (std::vector<std::wstring>{L"a", L"aa", L"b"}));

    // Inside a collapsed folder a new one waits for the expansion.
    CreateDirectoryW(Path(L"b\\new").c_str(), nullptr);
    Notify(SHCNE_MKDIR, Path(L"b\\new"));
    // Nothing is expected to happen, so there is no condition to wait for; the notice gets a fixed
    // time to arrive before the count is checked.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Child(root, L"b")->Count(), 0);
    Child(root, L"b")->SetExpanded(true);
    EXPECT_NE(Child(Child(root, L"b"), L"new"), nullptr);

    RemoveDirectoryW(Path(L"aa").c_str());
    Notify(SHCNE_RMDIR, Path(L"aa"));
    ASSERT_TRUE(PumpUntil([&] { return Child(root, L"aa") == nullptr; }));

    // A rename changes the node in place: its lists name the new path, its children are read anew.
    TZubShellTreeNode* a = Child(root, L"a");
    MoveFileW(Path(L"a").c_str(), Path(L"c").c_str());
    Notify(SHCNE_RENAMEFOLDER, Path(L"a"), Path(L"c"));
    ASSERT_TRUE(PumpUntil([&] { return a->GetText() == L"c"; }));
    EXPECT_EQ(a->FullPath(), Path(L"c"));
    // A node's relative list joined to its parent's absolute one must give the new path as well. A
    // rename that updated only the text or the full path would fail here.
    EXPECT_EQ(root->AbsoluteItemIdList()->Concat(a->RelativeItemIdList())->Path(), Path(L"c"));
    a->SetExpanded(true);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->FirstChild()->FullPath(), Path(L"c\\a1"));

    // A move leaves the old parent and shows under the new one.
    MoveFileW(Path(L"c\\a1").c_str(), Path(L"b\\a1").c_str());
    // One notice has to change two parents. The folder b was expanded above, so the moved node
    // must appear there without a further expansion; each side is waited for by itself.
    Notify(SHCNE_RENAMEFOLDER, Path(L"c\\a1"), Path(L"b\\a1"));
    ASSERT_TRUE(PumpUntil([&] { return Child(a, L"a1") == nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return Child(Child(root, L"b"), L"a1") != nullptr; }));
}

TEST_F(TShellTreeTest, RefreshMergesUpTo500ChildrenAndRebuildsLarger)
{
    // Makes f0 to f498, which leaves b just below the limit of 500.
    for (int i = 0; i < 499; ++i)
        CreateDirectoryW(Path(L"b\\f" + std::to_wstring(i)).c_str(), nullptr);
    TZubShellTree tree;
    Show(tree);
    TZubShellTreeNode* b = Child(tree.FirstNode(), L"b");
    b->SetExpanded(true);
    ASSERT_EQ(b->Count(), 499);
    CreateDirectoryW(Path(L"b\\g0").c_str(), nullptr);
    RemoveDirectoryW(Path(L"b\\f0").c_str());
    // A mark of the test's own tells a node kept from one made anew at the same address.
    Child(b, L"f1")->SetData(42);
    // One folder came and one went, so the count stays 499 and cannot show whether the refresh did
    // anything. The missing f0, the new g0 and the mark kept on f1 show that the children were
    // merged.
    tree.RefreshNode(b, false, true);
    EXPECT_EQ(b->Count(), 499);
    EXPECT_EQ(Child(b, L"f1")->Data(), 42);
    EXPECT_EQ(Child(b, L"f0"), nullptr);
    ASSERT_NE(Child(b, L"g0"), nullptr);

    CreateDirectoryW(Path(L"b\\g1").c_str(), nullptr);
    CreateDirectoryW(Path(L"b\\g2").c_str(), nullptr);
    tree.RefreshNode(b, false, true);
    ASSERT_EQ(b->Count(), 501);
    // The rebuild throws this node away, so the selection has to be found again among the new
    // ones, which is why its text is compared and not its pointer.
    Child(b, L"f5")->Select();
    // With 501 children loaded this refresh is over the limit, and f1 comes back as a new node
    // with its data at 0.
    tree.RefreshNode(b, false, true);
    EXPECT_EQ(b->Count(), 501);
    EXPECT_EQ(Child(b, L"f1")->Data(), 0) << "more than 500 children are read from scratch";
    EXPECT_EQ(tree.SelectedNode()->GetText(), L"f5");
}

TEST_F(TShellTreeTest, HistoryAndGoingUpFollowTheSelection)
{
    TZubShellTree tree;
    Show(tree);
    TZubShellTreeNode* root = tree.FirstNode();
    // Leaves the history at root, a, b. One step back gives a, and the forward button of the mouse
    // gives b again.
    for (const wchar_t* name : {L"a", L"b"})
        Child(root, name)->Select();
    EXPECT_TRUE(tree.IsMovePossible(-1));
    tree.MoveInHistory(-1);
    EXPECT_EQ(tree.SelectedNode()->GetText(), L"a");
    SendMessageW(tree.Handle(), WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), 0);
    EXPECT_EQ(tree.SelectedNode()->GetText(), L"b");
    EXPECT_TRUE(tree.GoUp());
    EXPECT_EQ(tree.SelectedNode(), root);
    // The root of the tree is the top: going up from it returns false, although the folder has a
    // parent on disk.
    EXPECT_FALSE(tree.GoUp());

    // Alt+Left goes back as the mouse's back button does.
    BYTE keys[256]{};
    GetKeyboardState(keys);
    // A sent message does not change the key state, so Alt is set as held by hand; 0x80 is the bit
    // for a key that is down.
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    // Bit 29 of the last parameter says that Alt was down when the key was pressed. Going up to
    // root was itself a step in the history, so going back leads to b.
    SendMessageW(tree.Handle(), WM_SYSKEYDOWN, VK_LEFT, 1u << 29);
    // Alt is released again at once, or later input on this thread would still see it held.
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(tree.SelectedNode()->GetText(), L"b");
    // Goes forward to root, because SelectSubFolder searches below the selected node and b has no
    // child of its own name. The capital B then shows that case is ignored.
    tree.MoveInHistory(1);

    EXPECT_TRUE(tree.SelectSubFolder(L"B"));
    EXPECT_EQ(tree.SelectedNode()->GetText(), L"b");
    tree.GoUp();
    EXPECT_FALSE(tree.SelectSubFolder(L"none")) << "no child of that name";
}

TEST_F(TShellTreeTest, TheLinkLearnsTheSelectedFolder)
{
    TZubShellLink link;
    link.SetEnabled(true);
    TRecordingControl list;
    link.RegisterShellControl(&list);
    TZubShellTree tree;
    tree.SetShellLink(&link);
    Show(tree);
    Child(tree.FirstNode(), L"a")->Select();
    ASSERT_FALSE(list.folders.empty());
    EXPECT_EQ(list.folders.back(), Path(L"a"));
    EXPECT_TRUE(link.ShowParentFolderItem());

    // The way in for the other controls on the link takes an item list, and it reaches a folder
    // below a hidden one just as a path does.
    tree.NavigateToFolder(TZubItemIdList::Create(Path(L"hidden\\d1")));
    EXPECT_EQ(tree.SelectedFolder(), Path(L"hidden\\d1"));
    // The recording control does not leave the link by itself and is destroyed before it, so
    // without this call the link would keep a dangling pointer.
    link.UnregisterShellControl(&list);
}

TEST_F(TShellTreeTest, ALinkedTreeAndListFollowEachOther)
{
    test::TControlHost window(660, 400);
    TZubShellLink link;
    link.SetEnabled(true);
    TZubShellTree tree;
    TZubShellList list;
    ShowLinked(window, link, tree, list, Path(L""));

    Child(tree.FirstNode(), L"a")->Select();
    // The list fills in the background. The folder holds a1 and a2; asking for at least 2 leaves
    // room for a further row, such as one for the parent folder.
    ASSERT_TRUE(PumpUntil([&] { return list.ItemCount() >= 2; }));
    EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter(list.Path()), Path(L"a"));
    // The way back needs no pumping: the tree has followed by the time SetPath returns.
    list.SetPath(Path(L"a\\a2"));
    EXPECT_EQ(tree.SelectedFolder(), Path(L"a\\a2"));
    list.SetPath(Path(L"a"));
    EXPECT_EQ(tree.SelectedFolder(), Path(L"a"));
    PumpFor(std::chrono::milliseconds(300));
    UpdateWindow(window.Handle());
    SaveWindowPicture(window.Handle(), ScreenshotPath(L"shell-tree-and-list.png"));
    list.SetShellLink(nullptr);
    tree.SetShellLink(nullptr);
}

TEST_F(TShellTreeTest, RootedAtTheDesktopItShowsTheNavigationPanesRoots)
{
    // As Explorer shows it when its navigation pane does not show all folders (the test prefix's own setting).
    constexpr const wchar_t* cAdvanced = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    const DWORD off = 0;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, cAdvanced, L"NavPaneShowAllFolders", REG_DWORD, &off, sizeof(off)),
              ERROR_SUCCESS);
    // The destructor removes the value even when a failed ASSERT leaves the test early. It is
    // declared before the tree, so the tree is gone before the setting is.
    struct TRestore {
        ~TRestore() { RegDeleteKeyValueW(HKEY_CURRENT_USER, cAdvanced, L"NavPaneShowAllFolders"); }
    } restore;
    TZubShellTree tree;
    // The fixture's Show is not used here, as it would root the tree at the scratch folder.
    tree.SetMultipleRoots(TMultipleRoots::mrAuto);
    tree.SetBounds(0, 0, 300, 400);
    tree.SetParentWindow(host.Handle());
    host.Show();
    ASSERT_GE(tree.RootCount(), 1);
    // Real roots have even indexes and separators odd ones: with three entries, 0 and 2 are
    // folders and 1 is a separator.
    for (int i = 0; i < tree.RootCount(); ++i)
        EXPECT_EQ(tree.RootNode(i)->IsDummy(), i % 2 == 1) << "roots are parted by empty separators";
    TZubShellTreeNode* computer = tree.SelectedNode();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->SpecialFolder(), TZubShellFolder::SF_DRIVES);
    EXPECT_TRUE(computer->Expanded());
    EXPECT_GT(computer->Count(), 0);
    EXPECT_EQ(tree.SelectedFolder(), GetSpecialFolderPath(TZubShellFolder::SF_DRIVES));
    if (tree.RootCount() > 1) {
        tree.RootNode(1)->Select();
        EXPECT_FALSE(tree.InvokeCommandOnSelected(L"copy")) << "no verb runs on a separator";
    }
}

TEST_F(TShellTreeTest, TicksReachTheSelectionAndParentsTurnGrey)
{
    TZubShellLink link;
    TZubShellTree tree;
    tree.SetShellLink(&link);
    tree.SetCheckboxes(true);
    Show(tree);
    TZubShellTreeNode* root = tree.FirstNode();
    TZubShellTreeNode* a = Child(root, L"a");
    a->SetExpanded(true);
    // The states of the nodes are worked out on the pool, so they are read only after it has
    // settled.
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(a->CheckState(), TZubSelectionState::ssUnChecked);

    std::vector<std::wstring> changes;
    tree.OnCheckStateChanged = [&](TWidget&, int, const std::wstring& pPath, TZubSelectionState) {
        changes.push_back(pPath);
    };
    // The selection and the loaded children change within the call. The parents follow once the
    // pool has settled: a is ticked in full, but b is not, so root turns grey.
    tree.ToggleCheck(*a);
    EXPECT_EQ(link.SelectionList().IsPathSelected(Path(L"a\\a1")), TZubSelectionState::ssChecked);
    EXPECT_EQ(Child(a, L"a1")->CheckState(), TZubSelectionState::ssChecked);
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(root->CheckState(), TZubSelectionState::ssGrayed);
    EXPECT_EQ(a->CheckState(), TZubSelectionState::ssChecked);
    EXPECT_EQ(a->StateIndex(), static_cast<int>(TZubSelectionState::ssChecked));

    // A child that cannot be ticked stays out of the selection when its parent is unticked and ticked again.
    TZubShellTreeNode* a2 = Child(a, L"a2");
    a2->SetCheckState(TZubSelectionState::ssDisabled);
    tree.ToggleCheck(*a);
    EXPECT_NE(std::find(changes.begin(), changes.end(), Path(L"a\\a1")), changes.end());
    tree.ToggleCheck(*a);
    EXPECT_EQ(a2->CheckState(), TZubSelectionState::ssDisabled);
    // Ticking the node directly is refused too, not only the tick that comes down from its parent.
    a2->SetChecked(true);
    EXPECT_EQ(a2->CheckState(), TZubSelectionState::ssDisabled);

    // The space key ticks the selected node.
    Child(root, L"b")->Select();
    SendMessageW(tree.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(link.SelectionList().IsPathSelected(Path(L"b")), TZubSelectionState::ssChecked);
}

TEST_F(TShellTreeTest, TickingAFolderOfThreeThousandLinkedRowsTicksThemAllAndShowsEachBoxWhenInSight)
{
    constexpr int cFolders = 3000;
    for (int i = 0; i < cFolders; ++i)
        CreateDirectoryW(Path(L"b\\f" + std::to_wstring(i)).c_str(), nullptr);
    test::TControlHost window(660, 400);
    TZubShellLink link;
    link.SetEnabled(true);
    TZubShellTree tree;
    TZubShellList list;
    tree.SetCheckboxes(true);
    list.SetCheckboxes(true);
    ShowLinked(window, link, tree, list, Path(L""));
    TZubShellTreeNode* b = Child(tree.FirstNode(), L"b");
    b->SetExpanded(true);
    b->Select();
    // Listing 3000 rows can take long on a slow machine, so this wait gets a minute of its own.
    ASSERT_TRUE(PumpUntil([&] { return list.ItemCount() == cFolders; }, std::chrono::milliseconds(60000)));
    ASSERT_TRUE(PoolSettles());
    ASSERT_EQ(b->Count(), cFolders);

    int changes = 0;
    tree.OnCheckStateChanged = [&](TWidget&, int, const std::wstring&, TZubSelectionState) { ++changes; };
    // The image the control itself shows for a node.
    const auto shown = [&tree](TZubShellTreeNode* pNode) {
        // The tree view keeps the index of the state image in bits 12 to 15 of the item state, so
        // a state of 0x2000 gives image 2. Asking the window tells what is really shown, while
        // StateIndex only tells what the node holds.
        return static_cast<int>(TreeView_GetItemState(tree.Handle(), pNode->ItemHandle(), TVIS_STATEIMAGEMASK) >> 12);
    };
    for (const bool tick : {true, false}) {
        changes = 0;
        // The first round ends scrolled to the last child, so b and its first child must be
        // brought back into sight for the second.
        b->MakeVisible();
        // What the user waits for: the tick and the repaint. The states' queries then run on the pool.
        const ULONGLONG start = GetTickCount64();
        tree.ToggleCheck(*b);
        UpdateWindow(window.Handle());
        // The time is only recorded in the test's results; no limit is set on it.
        RecordProperty(tick ? "TickMs" : "UntickMs", static_cast<int>(GetTickCount64() - start));
        ASSERT_TRUE(PoolSettles());
        const TZubSelectionState expected = tick ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked;
        int wrong = 0;
        // Nodes that are wrong in state or image are counted, so a failure gives one number
        // instead of up to 3000 messages.
        for (TZubShellTreeNode* child = b->FirstChild(); child; child = child->NextSibling())
            wrong += child->CheckState() != expected || child->StateIndex() != static_cast<int>(expected) ? 1 : 0;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(b->CheckState(), expected);
        EXPECT_EQ(link.SelectionList().IsPathSelected(Path(L"b\\f2999")), expected);
        EXPECT_EQ(tree.FirstNode()->CheckState(),
                  tick ? TZubSelectionState::ssGrayed : TZubSelectionState::ssUnChecked);
        // A node in sight shows its box at once; one out of sight when it is scrolled to.
        EXPECT_EQ(shown(b->FirstChild()), static_cast<int>(expected));
        b->LastChild()->MakeVisible();
        UpdateWindow(tree.Handle());
        EXPECT_EQ(shown(b->LastChild()), static_cast<int>(expected));
        if (!tick) {
            // A lower bound, since nodes other than the rows may report a change as well.
            EXPECT_GE(changes, cFolders) << "every row reports that it was unticked";
        }
    }
    list.SetShellLink(nullptr);
    tree.SetShellLink(nullptr);
}

TEST_F(TShellTreeTest, WithoutALinkThereAreNoCheckBoxes)
{
    TZubShellTree tree;
    tree.SetCheckboxes(true);
    Show(tree);
    // The missing link decides this, not the order of the calls: the test with 3000 rows also asks
    // for check boxes before it sets its link, and gets them.
    EXPECT_FALSE(tree.Checkboxes());
    TZubShellTreeNode* a = Child(tree.FirstNode(), L"a");
    EXPECT_EQ(a->CheckState(), TZubSelectionState::ssUnused);
    a->SetChecked(true);
    EXPECT_EQ(a->CheckState(), TZubSelectionState::ssUnused);
}

TEST_F(TShellTreeTest, RefreshingOrDestroyingWithWorkPendingIsSafe)
{
    for (int i = 0; i < 300; ++i)
        CreateDirectoryW(Path(L"b\\f" + std::to_wstring(i)).c_str(), nullptr);
    // Each round destroys its tree with icon work still queued. The middle round also deletes b
    // after the refresh, so results can arrive for a node that is gone.
    for (int round = 0; round < 3; ++round) {
        TZubShellTree tree;
        tree.SetShowOption(TZubShellShowOption::soShowHidden, true);
        Show(tree);
        TZubShellTreeNode* b = Child(tree.FirstNode(), L"b");
        b->SetExpanded(true);
        // Paints now, so the nodes in sight ask for their icons. With 300 folders in a window 400
        // pixels high the last one is not drawn, and its image index stays below 0.
        UpdateWindow(tree.Handle());
        // Only drawn nodes are completed and queue icon work.
        EXPECT_GE(b->FirstChild()->ImageIndex(), 0);
        EXPECT_LT(b->LastChild()->ImageIndex(), 0);
        tree.FullRefresh();
        if (round == 1)
            Child(tree.FirstNode(), L"b")->Delete();
    }
    // All three trees are gone by now; work left over from them must still come to an end.
    EXPECT_TRUE(PoolSettles());
}

} // namespace zub
