// Windows' tree view with node objects: each node is a TTreeNode (or a class derived from it) owned by its parent,
// asked for its text, images and whether it has children only when the control needs them.
#pragma once

#include "platform/widgets/ControlMessages.h"
#include "platform/widgets/ItemStates.h"
#include "platform/widgets/Widget.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

class TTreeView;

class TTreeNode : public TItemStates<TTreeNode> {
public:
    TTreeNode() = default;
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;
    virtual ~TTreeNode() = default;

    TTreeView* TreeView() const noexcept { return fOwner; }
    TTreeNode* Parent() const noexcept { return fParent; }
    int Count() const noexcept { return static_cast<int>(fChildren.size()); }
    TTreeNode& Item(int pIndex) const { return *fChildren.at(static_cast<size_t>(pIndex)); }
    /// The position among the siblings.
    int Index() const;
    /// 0 for a root.
    int Level() const;
    TTreeNode* GetFirstChild() const { return fChildren.empty() ? nullptr : fChildren.front().get(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    /// The next node in tree order (children first).
    TTreeNode* GetNext() const;

    /// The shown text; derived nodes may compute it.
    virtual std::wstring GetText() { return fText; }
    void SetText(std::wstring pText);
    /// Shows an expander before children were added; expanding may then add them (OnExpanding).
    virtual bool HasChildren() { return fHasChildren || !fChildren.empty(); }
    void SetHasChildren(bool pValue);
    /// -1: asked from OnGetImageIndex when shown.
    int ImageIndex() const noexcept { return fImageIndex; }
    void SetImageIndex(int pIndex);
    int SelectedIndex() const noexcept { return fSelectedIndex; }
    void SetSelectedIndex(int pIndex);
    bool Expanded() const;
    /// Asks OnExpanding or OnCollapsing first; answers whether the node has the wanted state now.
    bool SetExpanded(bool pValue);
    bool Selected() const;
    void Select();
    std::intptr_t Data() const noexcept { return fData; }
    void SetData(std::intptr_t pData) noexcept { fData = pData; }

    RECT DisplayRect(bool pTextOnly = false) const;
    void MakeVisible();
    bool EditText();
    /// Deletes the node and its subtree (OnDeletion for each, children first).
    void Delete();
    HTREEITEM ItemHandle() const noexcept { return fItem; }

private:
    friend class TTreeView;
    friend class TItemStates<TTreeNode>;
    UINT State(UINT pMask) const;
    void SetState(UINT pState, UINT pMask);
    /// Repaints the node's row when it is in the control.
    void InvalidateRow() const;
    /// Whether the node's row lies in the control's client area.
    bool IsInSight() const;
    void ApplyPendingStateImage();

    TTreeView* fOwner = nullptr;
    TTreeNode* fParent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> fChildren;
    /// The place among the siblings when last numbered; checked before use, renumbered when stale.
    mutable int fIndex = -1;
    HTREEITEM fItem = nullptr;
    std::wstring fText;
    bool fHasChildren = false;
    int fImageIndex = -1;
    int fSelectedIndex = -1;
    std::intptr_t fData = 0;
    /// The states while there is no window (kept across a new window).
    UINT fState = 0;
    /// The state image in fState is not in the control yet: the node was out of sight when it changed, and it goes
    /// to the control when the node is drawn.
    bool fStateImagePending = false;
};

class TTreeView : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TTreeView";
    using TNodeFactory = std::function<std::unique_ptr<TTreeNode>()>;
    using TNodeEvent = std::function<void(TTreeNode&)>;
    using TNodeVeto = std::function<void(TTreeNode&, bool& pAllowed)>;

    TTreeView();
    ~TTreeView() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    // Nodes
    void SetNodeFactory(TNodeFactory pFactory) { fNodeFactory = std::move(pFactory); }
    /// A last child of pParent, or a last root for nullptr.
    TTreeNode& AddChild(TTreeNode* pParent, std::wstring pText = {});
    TTreeNode& AddChildFirst(TTreeNode* pParent, std::wstring pText = {});
    void Clear();
    int RootCount() const noexcept { return fRoot.Count(); }
    TTreeNode& Root(int pIndex) const { return fRoot.Item(pIndex); }
    TTreeNode* GetFirstNode() const { return fRoot.GetFirstChild(); }
    /// Every node, in tree order.
    int TotalCount() const;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* pNode);
    TTreeNode* GetNodeAt(int pX, int pY) const;
    void BeginUpdate();
    void EndUpdate();
    /// Sorts pParent's children (the roots for nullptr), also deeper down with pRecurse, by OnCompare.
    void CustomSort(TTreeNode* pParent = nullptr, bool pRecurse = false);

    // Looks and behaviour
    void SetImages(HIMAGELIST pImages);
    void SetStateImages(HIMAGELIST pImages);
    void SetReadOnly(bool pValue);
    void SetShowRoot(bool pValue);
    void SetShowLines(bool pValue);
    /// OnChange follows a selection change after this many milliseconds (0: at once), so that moving through the
    /// tree with the keys raises it only where the user stops.
    int ChangeDelay() const noexcept { return fChangeDelay; }
    void SetChangeDelay(int pMilliseconds) noexcept { fChangeDelay = std::max(pMilliseconds, 0); }
    /// A right click selects the node under the mouse before the context menu.
    void SetRightClickSelect(bool pValue) noexcept { fRightClickSelect = pValue; }

    // Events
    TNodeVeto OnExpanding;
    TNodeEvent OnExpanded;
    TNodeVeto OnCollapsing;
    TNodeEvent OnCollapsed;
    TNodeVeto OnChanging;
    TNodeEvent OnChange;
    /// Asked for a node whose ImageIndex is -1; pIndex is the image, pSelected the one when selected.
    std::function<void(TTreeNode&, int& pIndex, int& pSelected)> OnGetImageIndex;
    TNodeVeto OnEditing;
    std::function<void(TTreeNode&, std::wstring& pText, bool& pAccept)> OnEdited;
    TNodeEvent OnEditCancelled;
    std::function<void(TTreeNode&, TTreeNode&, int& pResult)> OnCompare;
    std::function<void(TTreeNode&, NMTVCUSTOMDRAW& pDraw)> OnCustomDrawItem;
    TNodeEvent OnDeletion;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;

private:
    friend class TTreeNode;
    TTreeNode& Insert(TTreeNode* pParent, std::wstring pText, bool pFirst);
    void InsertIntoControl(TTreeNode& pNode, bool pFirst);
    void ReadStates(TTreeNode& pNode);
    void DeleteNode(TTreeNode& pNode);
    void RaiseDeletion(TTreeNode& pNode);
    void SortChildren(TTreeNode& pParent, bool pRecurse);
    std::optional<LRESULT> Notify(const NMHDR& pHeader);
    static TTreeNode* NodeOf(LPARAM pParam) noexcept { return reinterpret_cast<TTreeNode*>(pParam); }
    /// The node of a control item; null for none.
    TTreeNode* NodeOfItem(HTREEITEM pItem) const;

    HWND fTree = nullptr;
    /// The invisible parent of the roots.
    TTreeNode fRoot;
    TNodeFactory fNodeFactory;
    HIMAGELIST fImages = nullptr;
    HIMAGELIST fStateImages = nullptr;
    bool fReadOnly = false;
    bool fShowRoot = true;
    bool fShowLines = true;
    bool fRightClickSelect = true;
    int fChangeDelay = 0;
    /// Set while the program expands or collapses: the events were raised already, or are raised afterwards, as
    /// the control does not report every TVM_EXPAND.
    bool fProgramExpand = false;
    bool fExpandReported = false;
    unsigned fUpdateCount = 0;
    std::wstring fTextBuffer;
};

} // namespace zub
