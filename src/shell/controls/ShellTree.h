// A tree of the shell namespace in the manner of Explorer's navigation pane: one root or the pane's set of roots,
// folders filled when first expanded (slow ones in the background), icons and overlays from the worker pool, the
// shell's change notifications, a back-and-forward history, the shell's verbs and menu, renaming in place, new
// folders, drag and drop both ways, and tri-state check boxes mirrored from a shell link's selection.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "platform/widgets/TreeView.h"
#include "shell/Cairnview.h"
#include "shell/PidlHistory.h"
#include "shell/ShellChangeNotifier.h"
#include "shell/ShellLink.h"
#include "shell/ShellWorkItems.h"
#include "shell/SystemImageList.h"
#include "shell/controls/ShellListTypes.h"
#include "shell/controls/ShellTreeNode.h"
#include "shell/controls/ShellViewCommands.h"
#include "shell/controls/ShellViewShowOptions.h"

#include <oleidl.h>
#include <shobjidl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace zub {

class TZubSelectionStateImageList;

enum class TMultipleRoots : uint8_t { mrSingleRoot, mrMultipleRoots, mrAuto };

/// What FindNode does with the node it finds (or adds on the way).
enum class TFindNodeAction : uint8_t {
    fnaSelect,
    fnaRefresh,
    fnaRefreshRecursive,
    fnaRefreshParent,
    fnaDelete,
    fnaAdd,
    fnaAddSticky,
    fnaFind
};

class TZubShellTree;
/// Clearing pCanAdd keeps the folder out; the handler may change the node's text.
using TOnAddNode =
    std::function<void(TZubShellTree& pSender, TZubShellTreeNode& pNode, const std::wstring& pPath, bool& pCanAdd)>;
using TOnUpdatedFolder = std::function<void(TZubShellTree& pSender, TZubShellTreeNode& pNode)>;
/// Clearing pExecuteDrop keeps the dropped files out; pDropTarget is the node under the cursor.
using TOnBeforeShellTreeDrop = std::function<void(TZubShellTree& pSender, TZubShellTreeNode* pDropTarget,
                                                  const TStringList& pDroppedFiles, bool& pExecuteDrop, int pKeyState)>;
using TOnTreeEditCanceled = std::function<void(TZubShellTree& pSender, TZubShellTreeNode& pNode)>;

/// Main thread only, except the work items it queues. Its COM interfaces are not counted: the tree lives as long as
/// its owner keeps it.
class TZubShellTree : public TTreeView,
                      public IDropTarget,
                      public IDropSource,
                      public IIconViewer,
                      public ICheckBoxViewer,
                      public TZubLinkedShellControl,
                      public TZubShowOptionProperties<TZubShellTree> {
public:
    static constexpr std::wstring_view cClassName = L"TZubShellTree";
    /// An expanded node with more children than this is rebuilt rather than merged by a refresh.
    static constexpr int cMergeLimit = 500;
    /// A drop node hovered this long expands.
    static constexpr DWORD cAutoExpandMs = 2000;
    /// The change delay while keys move the selection, with and without a shell link.
    static constexpr int cLinkedChangeDelayMs = 600;
    static constexpr int cChangeDelayMs = 100;

    TZubShellTree();
    /// Cancels the tree's work items and leaves the shell link.
    ~TZubShellTree() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    /// The class name, " V" and the version of the shell controls.
    std::wstring Version() const;

    // Roots.
    TZubShellFolder RootedAt() const noexcept { return fRootedAt; }
    void SetRootedAt(TZubShellFolder pValue);
    const std::wstring& RootedAtFileSystemFolder() const noexcept { return fRootedAtFileSystemFolder; }
    /// Raises ECairnviewError for a file or a missing folder and leaves the roots as they were.
    void SetRootedAtFileSystemFolder(const std::wstring& pValue);
    TMultipleRoots MultipleRoots() const noexcept { return fMultipleRoots; }
    void SetMultipleRoots(TMultipleRoots pValue);
    TZubShellTreeNode* AddRoot(const TItemIdListRef& pAbsoluteItemIdList, bool pExpand);
    /// Finds or adds the object on the way to it, kept although the show options hide it; null for ''.
    TZubShellTreeNode* AddHiddenItem(const std::wstring& pPath);

    // Nodes.
    TZubShellTreeNode* SelectedNode() const { return static_cast<TZubShellTreeNode*>(Selected()); }
    TZubShellTreeNode* FirstNode() const { return static_cast<TZubShellTreeNode*>(GetFirstNode()); }
    TZubShellTreeNode* RootNode(int pIndex) const { return static_cast<TZubShellTreeNode*>(&Root(pIndex)); }
    TZubShellTreeNode* GetNodeAt(int pX, int pY) const
    {
        return static_cast<TZubShellTreeNode*>(TTreeView::GetNodeAt(pX, pY));
    }
    /// The node pIndex-th in tree order; null outside.
    TZubShellTreeNode* GetNodeFromIndex(int pIndex) const;
    bool IsValidNode(const TTreeNode* pNode) const noexcept;
    TZubShellFolder IsSpecialObject(const TZubShellTreeNode* pNode) const;
    TZubShellFolder IsSpecialObject(int pNodeIndex) const { return IsSpecialObject(GetNodeFromIndex(pNodeIndex)); }
    TZubSelectionState GetItemSelectionState(int pNodeIndex) const;
    TZubShellTreeNode* FindNode(const TItemIdListRef& pItemIdList, TFindNodeAction pAction);
    /// The child of pParent whose list equals pItemIdList.
    TZubShellTreeNode* FindChildNode(TZubShellTreeNode& pParent, const TItemIdListRef& pItemIdList) const;

    // Refreshing.
    void FullRefresh();
    void SmartRefresh();
    void RefreshNode(TZubShellTreeNode* pNode, bool pRecursive, bool pFullRefresh);
    void RefreshNode(int pNodeIndex, bool pRecursive, bool pFullRefresh)
    {
        RefreshNode(GetNodeFromIndex(pNodeIndex), pRecursive, pFullRefresh);
    }
    void Resort(TZubShellTreeNode* pNode);
    bool AutomaticRefresh() const noexcept { return fShellChangeNotifier->Enabled(); }
    void SetAutomaticRefresh(bool pValue) { fShellChangeNotifier->SetEnabled(pValue); }
    TZubShellChangeNotifier& ShellChangeNotifier() const noexcept { return *fShellChangeNotifier; }

    // Selection and navigation.
    std::wstring SelectedFolder() const;
    void SetSelectedFolder(const std::wstring& pValue);
    TZubShellFolder SpecialFolder() const;
    void SetSpecialFolder(TZubShellFolder pValue);
    TItemIdListRef SelectedItemIdList() const;
    void SetSelectedItemIdList(const TItemIdListRef& pValue) { FindNode(pValue, TFindNodeAction::fnaSelect); }
    bool SelectSubFolder(const std::wstring& pFolderName);
    void MoveInHistory(int pDelta);
    bool IsMovePossible(int pDelta) const noexcept { return fHistory->IsMovePossible(pDelta); }
    TPidlHistory& History() const noexcept { return *fHistory; }
    bool ExpandOnSelected() const noexcept { return fExpandOnSelected; }
    void SetExpandOnSelected(bool pValue) noexcept { fExpandOnSelected = pValue; }

    // Commands.
    bool InvokeCommandOnSelected(const std::wstring& pCommand);
    std::wstring ShowContextMenu(POINT pScreenPoint);
    void CreateDir(const std::wstring& pPath, const std::wstring& pFolderName, bool pEditMode);

    // Show options and looks.
    TZubShellShowOptions ShowOptions() const noexcept { return fShowOptions; }
    void SetShowOptions(TZubShellShowOptions pValue);
    bool ShowOption(TZubShellShowOption pOption) const noexcept { return fShowOptions.Contains(pOption); }
    void SetShowOption(TZubShellShowOption pOption, bool pValue);
    bool ShowErrorMessages() const noexcept { return ShowOption(TZubShellShowOption::soShowErrorMessages); }
    void SetShowErrorMessages(bool pValue) { SetShowOption(TZubShellShowOption::soShowErrorMessages, pValue); }
    bool ShowOverlayIcons() const noexcept { return fShowOverlayIcons; }
    void SetShowOverlayIcons(bool pValue);
    std::wstring Filter() const { return fCairnview->Filter(); }
    void SetFilter(std::wstring_view pValue);
    bool FileSystemOnly() const noexcept { return fCairnview->FileSystemOnly(); }
    void SetFileSystemOnly(bool pValue);
    bool UseSystemFont() const noexcept { return fUseSystemFont; }
    void SetUseSystemFont(bool pValue);
    bool UseSystemStyles() const noexcept { return fUseSystemStyles; }
    void SetUseSystemStyles(bool pValue);
    bool ReadOnly() const noexcept { return fReadOnly; }
    void SetReadOnly(bool pValue)
    {
        fReadOnly = pValue;
        TTreeView::SetReadOnly(pValue);
    }
    bool ShellContextMenu() const noexcept { return fContextMenu; }
    void SetShellContextMenu(bool pValue) noexcept { fContextMenu = pValue; }
    TZubCopyMode CopyMode() const noexcept { return fCopyMode; }
    void SetCopyMode(TZubCopyMode pValue) noexcept { fCopyMode = pValue; }
    bool CreateLinkOnDrop() const noexcept { return fCopyMode == TZubCopyMode::cmLink; }
    void SetCreateLinkOnDrop(bool pValue) noexcept
    {
        fCopyMode = pValue ? TZubCopyMode::cmLink : TZubCopyMode::cmDefault;
    }
    bool OleDragDrop() const noexcept { return fOleDragDrop; }
    void SetOleDragDrop(bool pValue);
    bool Checkboxes() const noexcept { return fCheckBoxes; }
    void SetCheckboxes(bool pValue);
    TCairnview& Browser() const noexcept { return *fCairnview; }
    bool Loading() const noexcept { return fLoading; }
    /// Properties set from here on only prepare the tree (a form being read); EndLoading applies them.
    void BeginLoading() noexcept { fLoading = true; }
    void EndLoading();

    // Check boxes.
    void ToggleCheck(TZubShellTreeNode& pNode);
    void PropagateCheckStateUp(TZubShellTreeNode* pNode);
    void PropagateCheckStateDown(TZubShellTreeNode& pNode, bool pValue);
    /// Null: every root.
    void RefreshCheckStates(TZubShellTreeNode* pNode);
    virtual void DoCheckStateChanged(TZubShellTreeNode& pNode);

    // Events.
    TOnAddNode OnAddFolder;
    TOnUpdatedFolder OnUpdatedFolder;
    TOnOperation OnOperation;
    TOnSort OnSort;
    TOnCheckStateChanged OnCheckStateChanged;
    TOnBeforeShellTreeDrop OnBeforeShellDrop;
    TOnTreeEditCanceled OnEditCanceled;
    /// The tree view's own slots serve the tree; these stand in for them: the first may refuse an expansion before
    /// the folder is filled, the second may change the shell's order of two siblings.
    TNodeVeto OnExpandingNode;
    std::function<void(TZubShellTreeNode& pFirst, TZubShellTreeNode& pSecond, int& pResult)> OnCompareNodes;
    void SetOnContextMenuSelect(TOnContextMenuSelectEvent pHandler)
    {
        fCairnview->SetOnContextMenuSelect(std::move(pHandler));
    }
    void SetOnBeforeShellCommand(TOnBeforeShellCommand pHandler)
    {
        fCairnview->SetOnBeforeShellCommand(std::move(pHandler));
    }

    // IUnknown, IDropTarget, IDropSource.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                        DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

    // IIconViewer, ICheckBoxViewer.
    void IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag) override;
    void CheckStateReady(TCheckBoxWorkItem& pItem) override;

    // IZubShellControl.
    void NavigateToFolder(const TItemIdListRef& pPidl) override;
    void NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl) override;
    void SelectAll() override {}
    void Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList) override;
    bool GoUp() override;

    /// Starts a drag of pNode as the platform's drag detection would (tests drive it through the drag loop seam).
    void StartShellDrag(TZubShellTreeNode& pNode, TMouseButton pButton);
    /// The node's rename as the end of an in-place edit applies it.
    void NodeRenamed(TZubShellTreeNode& pNode, std::wstring& pNewText);
    /// Reports a shell operation; a rename moves the link's selection along.
    void DoOperation(TZubShellOperations pOperations, const TStringList& pFiles, const std::wstring& pDestination);
    /// Handles one notification as the change notifier delivers it.
    void ShellChanged(TNotificationEvent pEvent, const TItemIdListRef& pFirst, const TItemIdListRef& pSecond);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    /// Every new size repaints the whole tree.
    void Resize() override;
    void WndProc(TMessage& pMessage) override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    bool KeyPress(wchar_t& pKey) override;
    void DblClick() override;

private:
    friend class TZubShellTreeNode;
    void BuildRoots();
    TZubShellTreeNode* AddSeparatorRoot();
    TZubShellTreeNode& NewNode(TZubShellTreeNode* pParent);
    void FillNode(TZubShellTreeNode& pNode);
    TZubShellTreeNode* AddNode(TZubShellTreeNode& pParent, TCairnview& pBrowser, TZubShellItemFlags pFlags);
    void UpdateNode(TZubShellTreeNode* pNode, bool pFull, TCairnview& pBrowser);
    void UpdateCheckState(TZubShellTreeNode& pNode, bool pFull);
    void QueueIconWork(TZubShellTreeNode& pNode, TZubIconTypes pTypes);
    void QueueCheckBoxWork(TZubShellTreeNode& pNode);
    void SetRootCheckState(TZubShellTreeNode& pRoot);
    void CollapseAndForget(TZubShellTreeNode& pNode);
    void DeleteNode(TZubShellTreeNode& pNode);
    void MergeChildren(TZubShellTreeNode& pNode, bool pRecursive, bool pFullRefresh);
    TZubShellTreeNode* WalkDown(TZubShellTreeNode& pRoot, const TItemIdListRef& pTarget, TFindNodeAction pAction,
                                TZubShellTreeNode*& pDeepest);
    void ActOnFoundNode(TZubShellTreeNode& pNode, TFindNodeAction pAction);
    void NotifyShellLink(TZubShellTreeNode* pNode);
    void ShellChangedOnce(TNotificationEvent pEvent, const TItemIdListRef& pFirst, const TItemIdListRef& pSecond);
    int CompareNodes(TTreeNode& pFirst, TTreeNode& pSecond);
    void Changing(TTreeNode& pNode, bool& pAllowed);
    void Change(TTreeNode& pNode);
    void Expanding(TTreeNode& pNode, bool& pAllowed);
    void GetImageIndex(TTreeNode& pNode, int& pIndex, int& pSelected);
    void CustomDrawItem(TTreeNode& pNode, NMTVCUSTOMDRAW& pDraw);
    void Deletion(TTreeNode& pNode);
    void ApplyStateImages();
    bool IsRootedAtFileSystemFolder() const noexcept { return fRootedAt == TZubShellFolder::SF_FILESYSTEMFOLDER; }
    /// Looks the node up again after messages ran: a notification may have freed it meanwhile.
    TZubShellTreeNode* StillThere(const TZubShellTreeNode* pNode) const;

    // Commands and drag and drop (ShellTreeCommands.cpp, ShellTreeDragDrop.cpp).
    void PrepareBrowserForMenu();
    void AfterCommand(const std::wstring& pCommand, const TStringList& pFiles, TZubShellTreeNode* pNode);
    void ContextMenuMessage(TMessage& pMessage);
    void ShowMenuAtNode(TZubShellTreeNode& pNode);
    bool StateImageClick(int pX, int pY);
    void Editing(TTreeNode& pNode, bool& pAllowed);
    void Edited(TTreeNode& pNode, std::wstring& pText, bool& pAccept);
    void EditCancelled(TTreeNode& pNode);
    void SetDropNode(TZubShellTreeNode* pNode);
    void CleanUpDrag();
    void RegisterDropTarget(bool pRegister);

    bool fInitialized = false;
    bool fLoading = false;
    bool fDestroying = false;
    bool fReadOnly = false;
    std::unique_ptr<TCairnview> fCairnview;
    TZubShellFolder fRootedAt = TZubShellFolder::SF_DESKTOP;
    bool fIconChanged = false;
    std::wstring fRootedAtFileSystemFolder;
    bool fOleDragDrop = true;
    bool fDropRegistered = false;
    TComPtr<IDataObject> fDroppedDataObject;
    bool fContextMenu = true;
    TZubShellShowOptions fShowOptions{TZubShellShowOption::soShowNethood, TZubShellShowOption::soShowRecycleBin,
                                      TZubShellShowOption::soShowShellNames};
    TComPtr<IDropTarget> fItemDropTarget;
    TZubShellTreeNode* fDropItem = nullptr;
    TZubShellTreeNode* fDragNode = nullptr;
    DWORD fDragButton = 0;
    DWORD fDropButton = 0;
    DWORD fLastAutoScroll = 0;
    DWORD fAutoExpand = 0;
    TMultipleRoots fMultipleRoots = TMultipleRoots::mrSingleRoot;
    TItemIdListRef fInitialSelection;
    bool fExpandOnSelected = false;
    bool fIsMoving = false;
    bool fCheckBoxes = false;
    std::unique_ptr<TZubShellChangeNotifier> fShellChangeNotifier;
    bool fUseSystemFont = true;
    bool fUseSystemStyles = true;
    TZubCopyMode fCopyMode = TZubCopyMode::cmDefault;
    bool fShowOverlayIcons = true;
    TComPtr<IDropTargetHelper> fDropTargetHelper;
    bool fClearKeyInKeyPress = false;
    std::unique_ptr<TPidlHistory> fHistory;
    std::unique_ptr<TZubSystemImageList> fImages;
    std::unique_ptr<TZubSelectionStateImageList> fStateImages;
    bool fEditing = false;
    /// FindNode's nesting: it asks for the parents of its target first.
    static constexpr int cMaxFindDepth = 2 * 256;
    int fFindDepth = 0;
    /// The folder whose children a sort compares.
    TComPtr<IShellFolder> fSortFolder;
    /// The nodes that exist: a node looked up again after messages ran is one of them or gone.
    std::unordered_set<const TZubShellTreeNode*> fLiveNodes;
    /// Set while a tick passes down to a child whose state in the selection is its parent's: the change event
    /// reports it without asking the selection (and the disk) again.
    std::optional<TZubSelectionState> fKnownSelectionState;
    /// The state query of each node whose answer has not arrived yet.
    std::unordered_map<const TZubShellTreeNode*, std::weak_ptr<TCheckBoxWorkItem>> fCheckBoxWork;
    /// Lives as long as the tree: calls that run later on the main thread find it expired.
    std::shared_ptr<TZubShellTree*> fLifetime;
};

} // namespace zub
