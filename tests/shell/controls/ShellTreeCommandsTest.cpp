/*
 * Runs file commands on a shell tree over a real scratch folder and compares the disk, the nodes
 * and the reports collected from OnOperation. Context menus, drop targets, the drag loop and the
 * menu tracker are replaced through hooks, so a test decides what the shell answers. Several tests
 * post a folder's removal while a verb, drop, drag or expansion is still running. The tree may
 * then free the very node in use, so afterwards nodes are looked up again through Child instead of
 * through the old pointer.
 */
#include "ShellTreeFixture.h"

#include "foundation/files/PathChecks.h"
#include "shell/DataObjects.h"
#include "support/DesktopLock.h"
#include "support/FakeClipboard.h"
#include "support/FakeContextMenu.h"

#include <shellapi.h>

namespace zub {

namespace {

// A copy of what one OnOperation call was told, kept for checks after the call has returned.
struct TReport {
    TZubShellOperations Operations;
    std::vector<std::wstring> Files;
    std::wstring Destination;
};

/// A folder's drop target that does what the shell's should: copies (or, told so, moves) the dropped files into
/// its folder, and answers the effect as configured.
class TCopyingDropTarget final : public IDropTarget {
public:
    explicit TCopyingDropTarget(std::wstring pFolder) : fFolder(std::move(pFolder)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        *pObject = pInterface == IID_IUnknown || pInterface == IID_IDropTarget ? this : nullptr;
        // No reference is added here, in keeping with the constant counts below.
        return *pObject ? S_OK : E_NOINTERFACE;
    }
    // The counts are constants because the target lives on the test's stack: no Release may delete
    // it, and it has to outlive whatever still points to it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* pEffect) override
    {
        ++entered;
        *pEffect &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* pEffect) override
    {
        *pEffect &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD, POINTL, DWORD* pEffect) override
    {
        // May be null when the data holds no files; the loop then does nothing.
        const std::unique_ptr<TStringList> files = GetFileNamesFromDataObject(pData);
        // Moves only if move is the sole effect left. With both copy and move allowed it copies.
        const bool move = backgroundMove || *pEffect == DROPEFFECT_MOVE;
        for (int i = 0; files && i < files->Count(); ++i) {
            const std::wstring& file = files->Get(i);
            // The part from the last backslash on, with the backslash: for ...\dropped.txt this
            // adds \dropped.txt to the folder, which therefore has no trailing one.
            const std::wstring target = fFolder + file.substr(file.rfind(L'\\'));
            if (move)
                MoveFileW(file.c_str(), target.c_str());
            else
                CopyFileW(file.c_str(), target.c_str(), TRUE);
        }
        *pEffect = backgroundMove ? DROPEFFECT_NONE : (*pEffect & DROPEFFECT_COPY ? DROPEFFECT_COPY : *pEffect);
        // Runs after the files are in place and the effect is set, but before the tree gets
        // control back. A test can thus change things in the middle of the tree's own Drop.
        if (onDrop)
            onDrop();
        return S_OK;
    }

    int entered = 0;
    /// The shell finished in the background: no effect is told, the files are gone from their place.
    bool backgroundMove = false;
    std::function<void()> onDrop;

private:
    std::wstring fFolder;
};

struct TShellTreeCommandsTest : TShellTreeTest {
    TShellTreeCommandsTest()
    {
        // Set before the tree is shown, so no operation goes unrecorded.
        tree.OnOperation = [this](TWidget&, TZubShellOperations pOperations, const TStringList& pFiles,
                                  const std::wstring& pDestination) {
            TReport report{pOperations, {}, pDestination};
            for (int i = 0; i < pFiles.Count(); ++i)
                report.Files.push_back(pFiles[i]);
            reports.push_back(std::move(report));
        };
        Show(tree);
        root = tree.FirstNode();
    }
    // The hooks outlive a single test and may refer to locals of its body, which are gone by now.
    // They are cleared before the members, the tree among them, are destroyed.
    ~TShellTreeCommandsTest() override
    {
        SetContextMenuSource(nullptr);
        SetDropTargetSource(nullptr);
        SetShellDragLoop(nullptr);
        SetMenuTracker(nullptr);
    }
    // The same fake answers for whichever folder is asked, and it is held by reference, so it has
    // to stay alive as long as the hook is used.
    void UseMenu(TFakeContextMenu& pMenu)
    {
        SetContextMenuSource([&pMenu](TCairnview&) { return TComPtr<IContextMenu>(&pMenu); });
    }
    // Sends a key press with Ctrl held or not. The tree reads Ctrl from the thread's key state
    // rather than from the message, so the state is set first; the high bit, 0x80, means down.
    // SendMessageW returns after the key is handled, so Ctrl can be let go right after it.
    static void Key(HWND pWindow, WORD pKey, bool pControl)
    {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = pControl ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(pWindow, WM_KEYDOWN, pKey, 0);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    /// The screen point over a node's text.
    static POINTL Over(TZubShellTreeNode& pNode)
    {
        // The text's rectangle is in client coordinates, while a drop target is given screen ones,
        // hence the conversion.
        const RECT text = pNode.DisplayRect(true);
        POINT point{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
        ClientToScreen(pNode.TreeView()->HandleIfAllocated(), &point);
        return {point.x, point.y};
    }
    /// Delivers a notification as a pending message, as the shell's arrive while other work runs.
    void PostChange(LONG pEvent, const std::wstring& pPath)
    {
        // The shell's simple list names an object that is gone.
        pending.push_back(
            TZubItemIdList::Create(SHSimpleIDListFromPath(pPath.c_str()), TItemIdListOwnership::iloOwnsMemory));
        // The message carries the address of this array, not a copy, and is read later. So the
        // array is a member, the id list is kept in pending, and a second change must not be
        // posted before the first has been handled. The second slot stays null, as a removal has
        // just one item.
        pendingPidls[0] = pending.back()->WindowsPointer();
        PostMessageW(tree.ShellChangeNotifier().Handle(), cShellNotifyMessage, reinterpret_cast<WPARAM>(pendingPidls),
                     pEvent);
    }

    TZubShellTree tree;
    TZubShellTreeNode* root = nullptr;
    std::vector<TReport> reports;
    std::vector<TItemIdListRef> pending;
    PCIDLIST_ABSOLUTE pendingPidls[2]{};
};

// Joins single operations into the bit set that a report carries; an empty list gives 0.
constexpr TZubShellOperations Ops(std::initializer_list<TZubShellOperation> pOperations)
{
    TZubShellOperations result = 0;
    for (TZubShellOperation operation : pOperations)
        result |= OperationBit(operation);
    return result;
}

} // namespace

using enum TZubShellOperation;

TEST_F(TShellTreeCommandsTest, CreateDirTakesAFreeNewFolderNameAndSelectsIt)
{
    // An empty name asks for a free default one; the last argument says whether to start editing
    // it.
    tree.CreateDir(Path(L"b"), L"", false);
    EXPECT_TRUE(PathExists(Path(L"b\\New Folder")));
    ASSERT_NE(tree.SelectedNode(), nullptr);
    EXPECT_EQ(tree.SelectedFolder(), Path(L"b\\New Folder"));

    // An existing "New Folder" is not edited as if it were new.
    tree.CreateDir(Path(L"b"), L"", true);
    // The plain name was taken by the first call, so a number is added.
    EXPECT_TRUE(PathExists(Path(L"b\\New Folder (1)")));
    EXPECT_EQ(tree.SelectedFolder(), Path(L"b\\New Folder (1)"));
    EXPECT_NE(TreeView_GetEditControl(tree.Handle()), nullptr);
    // TRUE cancels the edit, so no edit control is left open for the steps that follow.
    TreeView_EndEditLabelNow(tree.Handle(), TRUE);

    // A file cannot hold a folder, so this is an error, whereas an empty parent is quietly
    // ignored.
    EXPECT_THROW(tree.CreateDir(Path(L"file.txt"), L"x", false), EInOutError);
    EXPECT_NO_THROW(tree.CreateDir(L"", L"x", false));
}

TEST_F(TShellTreeCommandsTest, RenamingInPlaceActsOnDiskAndMovesTheSelectionAlong)
{
    TZubShellLink link;
    tree.SetShellLink(&link);
    // The checked folder lies below the one renamed, so its stored path has to change along with
    // the parent's.
    link.SelectionList().AddPathToSelection(Path(L"a\\a1"));
    TZubShellTreeNode* a = Child(root, L"a");
    std::wstring text = L"renamed";
    // Called as if an edit had just ended with this text, without opening an edit control.
    tree.NodeRenamed(*a, text);
    EXPECT_TRUE(PathExists(Path(L"renamed\\a1")));
    // The node is the same object as before, with its text and path brought up to date.
    EXPECT_EQ(a->GetText(), L"renamed");
    EXPECT_EQ(a->FullPath(), Path(L"renamed"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().Operations, Ops({sopRename}));
    // The report gives the old path as the file and the new one as the destination.
    EXPECT_EQ(reports.back().Files, std::vector<std::wstring>{Path(L"a")});
    EXPECT_EQ(reports.back().Destination, Path(L"renamed"));
    EXPECT_EQ(link.SelectionList().IsPathSelected(Path(L"renamed\\a1")), TZubSelectionState::ssChecked);

    // An edit that ends without a text is a cancelled one.
    bool cancelled = false;
    tree.OnEditCanceled = [&](TZubShellTree&, TZubShellTreeNode& pNode) { cancelled = &pNode == a; };
    // Built by hand and sent to the host, because a tree view sends its notifications to its
    // parent.
    NMTVDISPINFOW edit{};
    edit.hdr = {tree.Handle(), 0, static_cast<UINT>(TVN_ENDLABELEDITW)};
    edit.item.hItem = a->ItemHandle();
    // Cast to the base class first: the number is turned back into a TTreeNode pointer, and the
    // address of a derived object need not equal that of its base.
    edit.item.lParam = reinterpret_cast<LPARAM>(static_cast<TTreeNode*>(a));
    // A writable array, since pszText does not take a pointer to constant text.
    wchar_t empty[] = L"";
    edit.item.pszText = empty;
    SendMessageW(host.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&edit));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(PathExists(Path(L"renamed")));
    tree.SetShellLink(nullptr);
}

TEST_F(TShellTreeCommandsTest, VerbsRunOnTheSelectedNodeAndAreReportedOnSuccessOnly)
{
    // Without a selected node there is nothing to run a verb on, and the call says so with false.
    tree.SetSelected(nullptr);
    EXPECT_FALSE(tree.InvokeCommandOnSelected(L"copy"));
    Child(root, L"a")->Select();
    {
        // This part uses the real clipboard, which is shared by the whole desktop. The lock ends
        // with the block, before the fake clipboard takes over.
        const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
        ASSERT_TRUE(tree.InvokeCommandOnSelected(L"copy"));
        ASSERT_TRUE(OpenClipboard(nullptr));
        const auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
        // Zeroed, so that a clipboard without files leads to a failed comparison and not to a read
        // of undefined text.
        wchar_t name[MAX_PATH]{};
        if (drop)
            DragQueryFileW(drop, 0, name, MAX_PATH);
        // The handle belongs to the clipboard: it is neither freed nor used after closing.
        CloseClipboard();
        EXPECT_EQ(std::wstring(name), Path(L"a"));
    }

    TFakeClipboard clipboard;
    const std::wstring copied = Path(L"file.txt");
    clipboard.SetFileNames(std::span(&copied, 1));
    // The verb is found and invoked but answers E_FAIL, so invoking it and reporting it can be
    // told apart.
    TFakeContextMenu failing(std::vector<TFakeMenuEntry>{{L"paste", L"Paste", E_FAIL}});
    UseMenu(failing);
    Key(tree.Handle(), 'V', true);
    EXPECT_EQ(failing.Invoked, std::vector<std::wstring>{L"paste"});
    EXPECT_TRUE(reports.empty()) << "a failed paste is no paste";

    TFakeContextMenu menu({{L"paste", L"Paste"}, {L"copy", L"Copy"}, {L"cut", L"Cut"}});
    UseMenu(menu);
    Key(tree.Handle(), 'V', true);
    ASSERT_EQ(reports.size(), 1u) << "reported once";
    // The file is still in its old place after the paste, which makes it a copy and not a move.
    EXPECT_EQ(reports[0].Operations, Ops({sopPaste, sopAdd, sopCopy}));
    EXPECT_EQ(reports[0].Files, std::vector<std::wstring>{copied});
    EXPECT_EQ(reports[0].Destination, Path(L"a"));

    tree.SetReadOnly(true);
    Key(tree.Handle(), 'V', true);
    Key(tree.Handle(), 'X', true);
    Key(tree.Handle(), 'C', true);
    // The first paste is from before the tree became read-only. Of the three keys pressed since,
    // only copy got through, as it changes nothing.
    EXPECT_EQ(menu.Invoked, (std::vector<std::wstring>{L"paste", L"copy"}));
    EXPECT_FALSE(Child(root, L"a")->Cut());
}

TEST_F(TShellTreeCommandsTest, ADeclinedDeleteLeavesTheNodeWithoutAutomaticRefresh)
{
    tree.SetAutomaticRefresh(false);
    // This delete does nothing on disk, just as when the user answers no to the shell's question.
    TFakeContextMenu menu(std::vector<TFakeMenuEntry>{{L"delete", L"Delete"}});
    UseMenu(menu);
    Child(root, L"b")->Select();
    // True says that the verb ran, not that anything was deleted; the folder still exists, so the
    // node stays and nothing is reported.
    EXPECT_TRUE(tree.InvokeCommandOnSelected(L"delete"));
    EXPECT_NE(Child(root, L"b"), nullptr);
    EXPECT_TRUE(reports.empty());

    // Removed beforehand, so that after the fake verb the folder is really gone. The tree looks at
    // the disk and now drops the node and reports it, although automatic refresh is off.
    RemoveDirectoryW(Path(L"b").c_str());
    Child(root, L"b")->Select();
    EXPECT_TRUE(tree.InvokeCommandOnSelected(L"delete"));
    EXPECT_EQ(Child(root, L"b"), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Operations, Ops({sopDelete, sopRemove}));
}

TEST_F(TShellTreeCommandsTest, DropsGoThroughTheNodesDropTarget)
{
    TCopyingDropTarget target(Path(L"b"));
    // Only b accepts drops; other folders get an empty pointer, as for a folder without a drop
    // target.
    SetDropTargetSource([&](TCairnview& pBrowser) {
        return pBrowser.FullPath() == Path(L"b") ? TComPtr<IDropTarget>(&target) : TComPtr<IDropTarget>();
    });
    const std::wstring source = scratch / L"dropped.txt";
    Touch(source);
    TStringList files;
    files.Add(source);
    TComPtr<IDataObject> data = CreateHDropDataObject(files);
    TZubShellTreeNode* b = Child(root, L"b");
    // The calls go through the interface, the way OLE makes them.
    IDropTarget& tree_ = tree;

    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(tree_.DragEnter(data.Get(), MK_LBUTTON, Over(*b), &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_TRUE(b->DropTarget());
    bool asked = false;
    tree.OnBeforeShellDrop = [&](TZubShellTree&, TZubShellTreeNode* pNode, const TStringList& pFiles, bool& pExecute,
                                 int) {
        asked = pNode == b && pFiles.Count() == 1;
        // A refusal here must end the drop before the folder's own target is asked, and the node
        // must lose its highlight all the same.
        pExecute = false;
    };
    EXPECT_EQ(tree_.Drop(data.Get(), MK_LBUTTON, Over(*b), &effect), E_ABORT);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(PathExists(Path(L"b\\dropped.txt")));
    EXPECT_FALSE(b->DropTarget());

    tree.OnBeforeShellDrop = nullptr;
    tree.SetCopyMode(TZubCopyMode::cmCopy);
    // The effect is both input and output, so it is filled again before each new drag.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    tree_.DragEnter(data.Get(), MK_LBUTTON, Over(*b), &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY)) << "copy mode copy never moves";
    EXPECT_EQ(tree_.Drop(data.Get(), MK_LBUTTON, Over(*b), &effect), S_OK);
    EXPECT_TRUE(PathExists(Path(L"b\\dropped.txt")));
    // The source is still there, in line with the reported copy.
    EXPECT_TRUE(PathExists(source));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Operations, Ops({sopDrop, sopCopy}));
    EXPECT_EQ(reports[0].Destination, Path(L"b"));

    // Over no node there is nothing to drop on.
    effect = DROPEFFECT_COPY;
    // Node a has no drop target, so entering it offers nothing and a drop on it fails.
    tree_.DragEnter(data.Get(), MK_LBUTTON, Over(*Child(root, L"a")), &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(tree_.Drop(data.Get(), MK_LBUTTON, Over(*Child(root, L"a")), &effect), E_FAIL);

    tree.SetReadOnly(true);
    effect = DROPEFFECT_COPY;
    // Node b would accept this drop, as it did above; being read-only alone rules it out.
    tree_.DragEnter(data.Get(), MK_LBUTTON, Over(*b), &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    // Ends the drag that was entered but never dropped.
    tree_.DragLeave();
}

TEST_F(TShellTreeCommandsTest, ADropFinishedInTheBackgroundIsAMoveAndTheNodeMayGoMeanwhile)
{
    // Gives b a child, so a whole branch is lost with it and not just a leaf.
    CreateDirectoryW(Path(L"b\\inner").c_str(), nullptr);
    TCopyingDropTarget target(Path(L"b"));
    target.backgroundMove = true;
    SetDropTargetSource([&](TCairnview&) { return TComPtr<IDropTarget>(&target); });
    const std::wstring source = scratch / L"moved.txt";
    Touch(source);
    TStringList files;
    files.Add(source);
    TComPtr<IDataObject> data = CreateHDropDataObject(files);
    TZubShellTreeNode* b = Child(root, L"b");
    ASSERT_TRUE(b->HasChildren());
    // The shell tells of the drop folder's removal while the drop is being finished.
    target.onDrop = [&] {
        // By now the dropped file is in b. The empty child is removed, b leaves the tree's folder,
        // and its removal is posted while the tree is still inside Drop.
        RemoveDirectoryW(Path(L"b\\inner").c_str());
        MoveFileW(Path(L"b").c_str(), Path(L"gone").c_str());
        PostChange(SHCNE_RMDIR, Path(L"b"));
    };
    IDropTarget& tree_ = tree;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    tree_.DragEnter(data.Get(), MK_LBUTTON, Over(*b), &effect);
    EXPECT_EQ(tree_.Drop(data.Get(), MK_LBUTTON, Over(*b), &effect), S_OK);
    // The target answered that nothing happened, but the source file has left its place, so the
    // tree concludes that it was moved.
    EXPECT_EQ(effect, DWORD(DROPEFFECT_MOVE));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Operations, Ops({sopDrop, sopMove}));
    // The pointer b is no longer valid here; only its absence under the root can be checked.
    EXPECT_EQ(Child(root, L"b"), nullptr);
}

TEST_F(TShellTreeCommandsTest, ADragOutReportsTheEffectAndSurvivesItsParentGoing)
{
    TZubShellTreeNode* a = Child(root, L"a");
    a->SetExpanded(true);
    TZubShellTreeNode* a1 = Child(a, L"a1");
    DWORD offered = 0;
    // Takes the place of the system's drag loop and plays the user: it questions the drop source,
    // changes the disk and returns a result.
    SetShellDragLoop([&](HWND, IDataObject* pData, IDropSource& pSource, DWORD pAllowed, DWORD& pEffect) {
        offered = pAllowed;
        // With the button held the drag goes on, releasing it drops, and Escape cancels even while
        // the button is down.
        EXPECT_EQ(pSource.QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
        EXPECT_EQ(pSource.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
        EXPECT_EQ(pSource.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
        EXPECT_TRUE(DataObjectHoldsExactly(pData, [&] {
            TStringList paths;
            paths.Add(Path(L"a\\a1"));
            return paths;
        }()));
        // The parent of the dragged node goes while the drag is still running, and the dragged
        // node goes with it.
        MoveFileW(Path(L"a").c_str(), Path(L"elsewhere").c_str());
        PostChange(SHCNE_RMDIR, Path(L"a"));
        pEffect = DROPEFFECT_MOVE;
        return DRAGDROP_S_DROP;
    });
    tree.SetCopyMode(TZubCopyMode::cmMove);
    tree.StartShellDrag(*a1, TMouseButton::Left);
    // Copy mode move leaves move as the only effect offered to targets.
    EXPECT_EQ(offered, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(Child(root, L"a"), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Operations, Ops({sopDrag, sopMove, sopRemove}));
    // The old path is reported although the node has been freed, so it cannot be read from the
    // node after the loop.
    EXPECT_EQ(reports[0].Files, std::vector<std::wstring>{Path(L"a\\a1")});
}

TEST_F(TShellTreeCommandsTest, ExpandingStopsWhenANotificationFreesTheNode)
{
    TZubShellTreeNode* a = Child(root, L"a");
    MoveFileW(Path(L"a").c_str(), Path(L"elsewhere").c_str());
    PostChange(SHCNE_RMDIR, Path(L"a"));
    // The removal arrives during this call and frees the node being expanded. The expansion has to
    // notice this and stop without touching it again.
    a->Expand(true);
    EXPECT_EQ(Child(root, L"a"), nullptr);

    TZubShellTreeNode* hidden = tree.AddHiddenItem(Path(L"hidden"));
    ASSERT_NE(hidden, nullptr);
    // The counterpart without a disturbance: a full expansion goes down to the deep folders, so
    // the last node of the tree has d5 in its path.
    hidden->Expand(true);
    EXPECT_NE(tree.GetNodeFromIndex(tree.TotalCount() - 1)->FullPath().find(L"d5"), std::wstring::npos);
}

TEST_F(TShellTreeCommandsTest, TheShellMenuShowsAtTheNodeAndItsVerbFollowsUp)
{
    TFakeContextMenu menu(std::vector<TFakeMenuEntry>{{L"copy", L"Copy"}, {L"cut", L"Cut"}});
    UseMenu(menu);
    POINT shownAt{};
    // Stands in for the popup menu: it notes the point and returns the id of the chosen entry, or
    // 0 for none. Cut is found by its caption, because the test does not know which ids the menu
    // was given.
    SetMenuTracker([&](HMENU pMenu, POINT pPoint, HWND) -> UINT {
        shownAt = pPoint;
        for (int i = 0; i < GetMenuItemCount(pMenu); ++i) {
            wchar_t caption[64]{};
            GetMenuStringW(pMenu, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
            if (std::wstring_view(caption) == L"Cut")
                return GetMenuItemID(pMenu, i);
        }
        return 0;
    });
    TZubShellTreeNode* b = Child(root, L"b");
    b->Select();
    // The keyboard's menu request carries no point: the menu shows at the node's text.
    SendMessageW(tree.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.Handle()), MAKELPARAM(-1, -1));
    EXPECT_EQ(menu.Invoked, std::vector<std::wstring>{L"cut"});
    // The verb's follow-up: the fake menu only records the call, so the mark on the node comes
    // from the tree.
    EXPECT_TRUE(b->Cut());
    const RECT text = b->DisplayRect(true);
    // The right bottom corner of the text, turned into screen coordinates as the tracker gets
    // them.
    POINT corner{text.right, text.bottom};
    ClientToScreen(tree.Handle(), &corner);
    EXPECT_EQ(shownAt.x, corner.x);
    EXPECT_EQ(shownAt.y, corner.y);

    // The form's own popup handling goes first.
    tree.SetOnContextPopup([](TWidget&, POINT, bool& pHandled) { pHandled = true; });
    // Handled by the form, so no verb comes back and the fake menu still counts a single call.
    EXPECT_EQ(tree.ShowContextMenu({10, 10}), L"");
    EXPECT_EQ(menu.Invoked.size(), 1u);
}

TEST_F(TShellTreeCommandsTest, TheMenusPasteReportsTheClipboardAsItWasBeforeTheMenu)
{
    TFakeClipboard clipboard;
    const std::wstring cut = Path(L"file.txt");
    clipboard.SetFileNames(std::span(&cut, 1));
    TFakeContextMenu menu(std::vector<TFakeMenuEntry>{{L"paste", L"Paste"}});
    // A paste of cut files moves them and leaves the clipboard without them.
    menu.OnInvoke = [&](const std::wstring&) {
        MoveFileW(cut.c_str(), Path(L"a\\file.txt").c_str());
        clipboard.SetText(L"something else");
    };
    UseMenu(menu);
    // Picks the first entry, which is the only one.
    SetMenuTracker([](HMENU pMenu, POINT, HWND) -> UINT { return GetMenuItemID(pMenu, 0); });
    Child(root, L"a")->Select();
    // A point inside the node's text, in screen coordinates.
    const POINTL at = Over(*Child(root, L"a"));
    EXPECT_EQ(tree.ShowContextMenu(POINT{at.x, at.y}), L"paste");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Files, std::vector<std::wstring>{cut});
    EXPECT_EQ(reports[0].Operations, Ops({sopPaste, sopAdd, sopMove})) << "the pasted file left its place";
    EXPECT_EQ(reports[0].Destination, Path(L"a"));
}

TEST_F(TShellTreeCommandsTest, AVerbsNodeIsLookedUpAgainAndAFreedOneStopsThePaste)
{
    TFakeClipboard clipboard;
    const std::wstring copied = Path(L"file.txt");
    // The paste has a file to work with, so the missing report below is not due to an empty
    // clipboard.
    clipboard.SetFileNames(std::span(&copied, 1));
    TFakeContextMenu menu({{L"cut", L"Cut"}, {L"paste", L"Paste"}});
    // The shell's question runs a message loop, in which the notification of the folder's removal arrives.
    std::wstring goes;
    // Reads goes by reference, so one handler serves both rounds. The pumping delivers the posted
    // removal while the verb is still running, and the selected node is freed before the tree gets
    // control back.
    menu.OnInvoke = [&](const std::wstring&) {
        MoveFileW(Path(goes).c_str(), (scratch / (goes + L"-elsewhere")).c_str());
        PostChange(SHCNE_RMDIR, Path(goes));
        PumpFor(std::chrono::milliseconds(50));
    };
    UseMenu(menu);
    for (const wchar_t* verb : {L"cut", L"paste"}) {
        // A different folder for each verb, as the first one is gone after its round.
        goes = verb == std::wstring_view(L"cut") ? L"a" : L"b";
        Child(root, goes)->Select();
        // The verb itself succeeded, so the answer is true even though its node no longer exists.
        EXPECT_TRUE(tree.InvokeCommandOnSelected(verb)) << verb;
        EXPECT_EQ(Child(root, goes), nullptr) << verb;
    }
    EXPECT_EQ(menu.Invoked, (std::vector<std::wstring>{L"cut", L"paste"}));
    EXPECT_TRUE(reports.empty()) << "the paste's folder is gone: nothing to report on";
}

TEST_F(TShellTreeCommandsTest, AsynchronousOperationsStayOnOnlyWhenTheyWereAndRefreshIsAutomatic)
{
    TFakeContextMenu menu(std::vector<TFakeMenuEntry>{{L"copy", L"Copy"}});
    UseMenu(menu);
    Child(root, L"a")->Select();
    // The setting stays on only when it was on and refresh is automatic: true with false ends as
    // false, while false is not switched on by automatic refresh.
    const struct {
        bool before, automatic, after;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& [before, automatic, after] : cases) {
        tree.Browser().SetAsyncContextMenuOperations(before);
        tree.SetAutomaticRefresh(automatic);
        EXPECT_TRUE(tree.InvokeCommandOnSelected(L"copy"));
        EXPECT_EQ(tree.Browser().AsyncContextMenuOperations(), after) << before << " " << automatic;
    }
}

} // namespace zub
