#include "platform/widgets/TreeView.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

namespace {
constexpr UINT cKeptStates = TVIS_CUT | TVIS_DROPHILITED | TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
/// The tree view's own timers have small numbers; the change delay uses one of its own.
constexpr UINT_PTR cChangeTimer = 0x5A17;
} // namespace

// ----- Nodes -----

int TTreeNode::Index() const
{
    if (!fParent)
        return 0;
    const auto& siblings = fParent->fChildren;
    if (fIndex >= 0 && fIndex < fParent->Count() && siblings[static_cast<size_t>(fIndex)].get() == this)
        return fIndex;
    // Siblings were added, removed or sorted since: number them all at once, so that sorts and walks stay linear.
    int found = -1;
    for (int i = 0; i < fParent->Count(); ++i) {
        TTreeNode& sibling = *siblings[static_cast<size_t>(i)];
        sibling.fIndex = i;
        if (&sibling == this)
            found = i;
    }
    return found;
}

int TTreeNode::Level() const
{
    int level = -1;
    for (const TTreeNode* node = fParent; node; node = node->fParent)
        ++level;
    return level;
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    if (!fParent)
        return nullptr;
    const int index = Index();
    return index + 1 < fParent->Count() ? fParent->fChildren[index + 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    if (!fParent)
        return nullptr;
    const int index = Index();
    return index > 0 ? fParent->fChildren[index - 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!fChildren.empty())
        return fChildren.front().get();
    for (const TTreeNode* node = this; node && node->fParent; node = node->fParent)
        if (TTreeNode* sibling = node->GetNextSibling())
            return sibling;
    return nullptr;
}

UINT TTreeNode::State(UINT pMask) const
{
    if (!fOwner || !fOwner->fTree || !fItem)
        return fState & pMask;
    const UINT kept = fStateImagePending ? pMask & TVIS_STATEIMAGEMASK : 0;
    return (kept ? fState & kept : 0) |
           (pMask & ~kept ? TreeView_GetItemState(fOwner->fTree, fItem, pMask & ~kept) : 0);
}

void TTreeNode::SetState(UINT pState, UINT pMask)
{
    fState = (fState & ~pMask) | (pState & pMask);
    if (!fOwner || !fOwner->fTree || !fItem)
        return;
    // Some tree views take time in proportion to their size for each state image set, which makes ticking a folder
    // of thousands of nodes take seconds: a node out of sight gets its image when it is drawn.
    if (pMask == TVIS_STATEIMAGEMASK && !IsInSight()) {
        fStateImagePending = true;
        return;
    }
    if (pMask & TVIS_STATEIMAGEMASK)
        fStateImagePending = false;
    TreeView_SetItemState(fOwner->fTree, fItem, pState, pMask);
}

bool TTreeNode::IsInSight() const
{
    RECT rect{};
    RECT client{};
    if (!TreeView_GetItemRect(fOwner->fTree, fItem, &rect, FALSE) || !GetClientRect(fOwner->fTree, &client))
        return false;
    return rect.bottom > client.top && rect.top < client.bottom;
}

void TTreeNode::ApplyPendingStateImage()
{
    if (!fStateImagePending || !fOwner || !fOwner->fTree || !fItem)
        return;
    fStateImagePending = false;
    TreeView_SetItemState(fOwner->fTree, fItem, fState, TVIS_STATEIMAGEMASK);
}

void TTreeNode::SetText(std::wstring pText)
{
    fText = std::move(pText);
    InvalidateRow();
}

void TTreeNode::InvalidateRow() const
{
    RECT rect{};
    if (fOwner && fOwner->fTree && fItem && TreeView_GetItemRect(fOwner->fTree, fItem, &rect, FALSE))
        InvalidateRect(fOwner->fTree, &rect, TRUE);
}

void TTreeNode::SetHasChildren(bool pValue)
{
    fHasChildren = pValue;
    if (fOwner && fOwner->fTree && fItem) {
        TVITEMW item{};
        item.mask = TVIF_CHILDREN;
        item.hItem = fItem;
        item.cChildren = I_CHILDRENCALLBACK;
        TreeView_SetItem(fOwner->fTree, &item);
    }
}

void TTreeNode::SetImageIndex(int pIndex)
{
    fImageIndex = pIndex;
    InvalidateRow();
}

void TTreeNode::SetSelectedIndex(int pIndex)
{
    fSelectedIndex = pIndex;
    SetImageIndex(fImageIndex);
}

bool TTreeNode::Expanded() const
{
    return State(TVIS_EXPANDED) != 0;
}

bool TTreeNode::SetExpanded(bool pValue)
{
    if (!fOwner || !fOwner->fTree || !fItem) {
        fState = pValue ? fState | TVIS_EXPANDED : fState & ~TVIS_EXPANDED;
        return true;
    }
    if (Expanded() == pValue)
        return true;
    TTreeView& tree = *fOwner;
    bool allowed = true;
    if (const TTreeView::TNodeVeto& veto = pValue ? tree.OnExpanding : tree.OnCollapsing)
        veto(*this, allowed);
    if (!allowed)
        return false;
    tree.fProgramExpand = true;
    tree.fExpandReported = false;
    TScopeGuard done([&tree] { tree.fProgramExpand = false; });
    TreeView_Expand(tree.fTree, fItem, pValue ? TVE_EXPAND : TVE_COLLAPSE);
    const bool reached = Expanded() == pValue;
    if (reached && !tree.fExpandReported)
        if (const TTreeView::TNodeEvent& event = pValue ? tree.OnExpanded : tree.OnCollapsed)
            event(*this);
    return reached;
}

bool TTreeNode::Selected() const
{
    return fOwner && fOwner->Selected() == this;
}

void TTreeNode::Select()
{
    if (fOwner)
        fOwner->SetSelected(this);
}

RECT TTreeNode::DisplayRect(bool pTextOnly) const
{
    RECT rect{};
    if (fOwner && fOwner->fTree && fItem)
        TreeView_GetItemRect(fOwner->fTree, fItem, &rect, pTextOnly ? TRUE : FALSE);
    return rect;
}

void TTreeNode::MakeVisible()
{
    if (fOwner && fOwner->fTree && fItem)
        TreeView_EnsureVisible(fOwner->fTree, fItem);
}

bool TTreeNode::EditText()
{
    if (!fOwner || !fOwner->fTree || !fItem || fOwner->fReadOnly)
        return false;
    ::SetFocus(fOwner->fTree);
    return TreeView_EditLabel(fOwner->fTree, fItem) != nullptr;
}

void TTreeNode::Delete()
{
    if (fOwner && fParent)
        fOwner->DeleteNode(*this);
}

// ----- The tree -----

TTreeView::TTreeView()
{
    fRoot.fOwner = this;
    SetTabStop(true);
}

TTreeView::~TTreeView()
{
    Clear();
}

void TTreeView::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = WC_TREEVIEWW;
    pParams.NativeClass = true;
    pParams.Style |= TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_INFOTIP;
    if (fShowLines)
        pParams.Style |= TVS_HASLINES;
    if (fShowRoot)
        pParams.Style |= TVS_LINESATROOT;
    if (!fReadOnly)
        pParams.Style |= TVS_EDITLABELS;
    pParams.ExStyle |= WS_EX_CLIENTEDGE;
}

void TTreeView::WindowCreated()
{
    TWidget::WindowCreated();
    fTree = HandleIfAllocated();
    TreeView_SetImageList(fTree, fImages, TVSIL_NORMAL);
    TreeView_SetImageList(fTree, fStateImages, TVSIL_STATE);
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    // Parents before children, so each child has its parent's item; expansion once the children are there.
    std::vector<TTreeNode*> expand;
    for (TTreeNode* node = fRoot.GetFirstChild(); node; node = node->GetNext()) {
        InsertIntoControl(*node, false);
        if (node->fState & TVIS_EXPANDED)
            expand.push_back(node);
    }
    for (TTreeNode* node : expand)
        TreeView_Expand(fTree, node->fItem, TVE_EXPAND);
}

void TTreeView::ReadStates(TTreeNode& pNode)
{
    for (auto& child : pNode.fChildren) {
        if (child->fItem) {
            const UINT kept = child->fStateImagePending ? TVIS_STATEIMAGEMASK : 0;
            child->fState = (child->fState & kept) | TreeView_GetItemState(fTree, child->fItem, cKeptStates & ~kept);
            child->fStateImagePending = false;
        }
        child->fItem = nullptr;
        ReadStates(*child);
    }
}

void TTreeView::WindowDestroying()
{
    ReadStates(fRoot);
    KillTimer(fTree, cChangeTimer);
    TWidget::WindowDestroying();
    fTree = nullptr;
}

void TTreeView::InsertIntoControl(TTreeNode& pNode, bool pFirst)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = pNode.fParent && pNode.fParent != &fRoot ? pNode.fParent->fItem : TVI_ROOT;
    insert.hInsertAfter = pFirst ? TVI_FIRST : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = reinterpret_cast<LPARAM>(&pNode);
    insert.item.state = pNode.fState & ~TVIS_EXPANDED;
    insert.item.stateMask = cKeptStates & ~TVIS_EXPANDED;
    pNode.fItem = TreeView_InsertItem(fTree, &insert);
    if (!pNode.fItem)
        throw EListError(L"The tree view refused a node.");
}

TTreeNode& TTreeView::Insert(TTreeNode* pParent, std::wstring pText, bool pFirst)
{
    TTreeNode& parent = pParent ? *pParent : fRoot;
    if (parent.fOwner != this)
        throw EListError(L"The parent node belongs to another tree.");
    std::unique_ptr<TTreeNode> node = fNodeFactory ? fNodeFactory() : std::make_unique<TTreeNode>();
    if (!node)
        throw EListError(L"The tree's node factory made no node.");
    node->fOwner = this;
    node->fParent = &parent;
    node->fText = std::move(pText);
    TTreeNode& added = *node;
    parent.fChildren.insert(pFirst ? parent.fChildren.begin() : parent.fChildren.end(), std::move(node));
    if (fTree && (&parent == &fRoot || parent.fItem)) {
        InsertIntoControl(added, pFirst);
        if (&parent != &fRoot)
            parent.SetHasChildren(parent.fHasChildren);
    }
    return added;
}

TTreeNode& TTreeView::AddChild(TTreeNode* pParent, std::wstring pText)
{
    return Insert(pParent, std::move(pText), false);
}

TTreeNode& TTreeView::AddChildFirst(TTreeNode* pParent, std::wstring pText)
{
    return Insert(pParent, std::move(pText), true);
}

void TTreeView::RaiseDeletion(TTreeNode& pNode)
{
    for (auto& child : pNode.fChildren)
        RaiseDeletion(*child);
    if (OnDeletion && &pNode != &fRoot)
        OnDeletion(pNode);
}

void TTreeView::DeleteNode(TTreeNode& pNode)
{
    RaiseDeletion(pNode);
    if (fTree && pNode.fItem)
        TreeView_DeleteItem(fTree, pNode.fItem);
    TTreeNode& parent = *pNode.fParent;
    std::erase_if(parent.fChildren, [&](const auto& child) { return child.get() == &pNode; });
}

void TTreeView::Clear()
{
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    RaiseDeletion(fRoot);
    if (fTree)
        TreeView_DeleteAllItems(fTree);
    fRoot.fChildren.clear();
}

int TTreeView::TotalCount() const
{
    int count = 0;
    for (TTreeNode* node = fRoot.GetFirstChild(); node; node = node->GetNext())
        ++count;
    return count;
}

TTreeNode* TTreeView::Selected() const
{
    if (!fTree)
        return nullptr;
    return NodeOfItem(TreeView_GetSelection(fTree));
}

TTreeNode* TTreeView::NodeOfItem(HTREEITEM pItem) const
{
    if (!pItem)
        return nullptr;
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = pItem;
    TreeView_GetItem(fTree, &data);
    return NodeOf(data.lParam);
}

void TTreeView::SetSelected(TTreeNode* pNode)
{
    if (fTree)
        TreeView_SelectItem(fTree, pNode ? pNode->fItem : nullptr);
}

TTreeNode* TTreeView::GetNodeAt(int pX, int pY) const
{
    if (!fTree)
        return nullptr;
    TVHITTESTINFO hit{};
    hit.pt = {pX, pY};
    const HTREEITEM item = TreeView_HitTest(fTree, &hit);
    return (hit.flags & TVHT_ONITEM) != 0 ? NodeOfItem(item) : nullptr;
}

void TTreeView::BeginUpdate()
{
    if (fUpdateCount++ == 0 && fTree)
        SendMessageW(fTree, WM_SETREDRAW, FALSE, 0);
}

void TTreeView::EndUpdate()
{
    if (fUpdateCount == 0 || --fUpdateCount > 0 || !fTree)
        return;
    SendMessageW(fTree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(fTree, nullptr, TRUE);
}

void TTreeView::SortChildren(TTreeNode& pParent, bool pRecurse)
{
    std::stable_sort(pParent.fChildren.begin(), pParent.fChildren.end(), [this](const auto& a, const auto& b) {
        int result = 0;
        OnCompare(*a, *b, result);
        return result < 0;
    });
    if (fTree && (&pParent == &fRoot || pParent.fItem)) {
        // The control follows the nodes' new order.
        TVSORTCB sort{};
        sort.hParent = &pParent == &fRoot ? TVI_ROOT : pParent.fItem;
        sort.lpfnCompare = [](LPARAM pFirst, LPARAM pSecond, LPARAM) -> int {
            const int a = NodeOf(pFirst)->Index();
            const int b = NodeOf(pSecond)->Index();
            return a < b ? -1 : a > b ? 1 : 0;
        };
        TreeView_SortChildrenCB(fTree, &sort, FALSE);
    }
    if (pRecurse)
        for (auto& child : pParent.fChildren)
            SortChildren(*child, true);
}

void TTreeView::CustomSort(TTreeNode* pParent, bool pRecurse)
{
    if (OnCompare)
        SortChildren(pParent ? *pParent : fRoot, pRecurse);
}

void TTreeView::SetImages(HIMAGELIST pImages)
{
    fImages = pImages;
    if (fTree)
        TreeView_SetImageList(fTree, pImages, TVSIL_NORMAL);
}

void TTreeView::SetStateImages(HIMAGELIST pImages)
{
    fStateImages = pImages;
    if (fTree)
        TreeView_SetImageList(fTree, pImages, TVSIL_STATE);
}

void TTreeView::SetReadOnly(bool pValue)
{
    fReadOnly = pValue;
    if (fTree)
        UpdateStyle(pValue ? 0 : TVS_EDITLABELS, pValue ? TVS_EDITLABELS : 0);
}

void TTreeView::SetShowRoot(bool pValue)
{
    fShowRoot = pValue;
    if (fTree)
        UpdateStyle(pValue ? TVS_LINESATROOT : 0, pValue ? 0 : TVS_LINESATROOT);
}

void TTreeView::SetShowLines(bool pValue)
{
    fShowLines = pValue;
    if (fTree)
        UpdateStyle(pValue ? TVS_HASLINES : 0, pValue ? 0 : TVS_HASLINES);
}

// ----- Messages -----

void TTreeView::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY) && fTree) {
        if (const auto result = Notify(*reinterpret_cast<const NMHDR*>(pMessage.LParam))) {
            pMessage.Result = *result;
            return;
        }
    }
    if (pMessage.Msg == WM_TIMER && pMessage.WParam == cChangeTimer) {
        KillTimer(fTree, cChangeTimer);
        if (TTreeNode* node = Selected(); node && OnChange)
            OnChange(*node);
        return;
    }
    TWidget::WndProc(pMessage);
}

std::optional<LRESULT> TTreeView::Notify(const NMHDR& pHeader)
{
    switch (pHeader.code) {
    case TVN_GETDISPINFOW: {
        auto& item = reinterpret_cast<NMTVDISPINFOW&>(const_cast<NMHDR&>(pHeader)).item;
        TTreeNode* node = NodeOf(item.lParam);
        if (!node)
            return 0;
        if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            fTextBuffer = node->GetText();
            const size_t length = std::min<size_t>(fTextBuffer.size(), static_cast<size_t>(item.cchTextMax - 1));
            std::copy_n(fTextBuffer.data(), length, item.pszText);
            item.pszText[length] = L'\0';
        }
        if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
            int image = node->fImageIndex;
            int selected = node->fSelectedIndex >= 0 ? node->fSelectedIndex : image;
            if (image < 0 && OnGetImageIndex)
                OnGetImageIndex(*node, image, selected);
            item.iImage = image;
            item.iSelectedImage = selected < 0 ? image : selected;
        }
        if (item.mask & TVIF_CHILDREN)
            item.cChildren = node->HasChildren() ? 1 : 0;
        return 0;
    }
    case TVN_ITEMEXPANDINGW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(pHeader);
        TTreeNode* node = NodeOf(change.itemNew.lParam);
        if (!node)
            return FALSE;
        bool allowed = true;
        const bool expanding = (change.action & TVE_EXPAND) != 0;
        if (fProgramExpand)
            return FALSE; // asked before the control was told
        if (const TNodeVeto& veto = expanding ? OnExpanding : OnCollapsing)
            veto(*node, allowed);
        return allowed ? FALSE : TRUE;
    }
    case TVN_ITEMEXPANDEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(pHeader);
        fExpandReported = true;
        if (TTreeNode* node = NodeOf(change.itemNew.lParam))
            if (const TNodeEvent& done = (change.action & TVE_EXPAND) ? OnExpanded : OnCollapsed)
                done(*node);
        return 0;
    }
    case TVN_SELCHANGINGW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(pHeader);
        bool allowed = true;
        if (TTreeNode* node = NodeOf(change.itemNew.lParam); node && OnChanging)
            OnChanging(*node, allowed);
        return allowed ? FALSE : TRUE;
    }
    case TVN_SELCHANGEDW:
        if (fChangeDelay > 0) {
            SetTimer(fTree, cChangeTimer, static_cast<UINT>(fChangeDelay), nullptr);
        } else if (TTreeNode* node = NodeOf(reinterpret_cast<const NMTREEVIEWW&>(pHeader).itemNew.lParam);
                   node && OnChange) {
            OnChange(*node);
        }
        return 0;
    case TVN_BEGINLABELEDITW: {
        TTreeNode* node = NodeOf(reinterpret_cast<const NMTVDISPINFOW&>(pHeader).item.lParam);
        bool allowed = !fReadOnly && node;
        if (allowed && OnEditing)
            OnEditing(*node, allowed);
        return allowed ? FALSE : TRUE;
    }
    case TVN_ENDLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMTVDISPINFOW&>(pHeader);
        TTreeNode* node = NodeOf(edit.item.lParam);
        if (!node)
            return FALSE;
        if (!edit.item.pszText) {
            if (OnEditCancelled)
                OnEditCancelled(*node);
            return FALSE;
        }
        std::wstring text = edit.item.pszText;
        bool accept = true;
        if (OnEdited)
            OnEdited(*node, text, accept);
        if (accept)
            node->SetText(std::move(text));
        return FALSE;
    }
    case NM_RCLICK:
        if (fRightClickSelect) {
            const DWORD position = GetMessagePos();
            POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
            ::ScreenToClient(fTree, &point);
            if (TTreeNode* node = GetNodeAt(point.x, point.y))
                SetSelected(node);
        }
        // The control goes on with the context menu.
        return 0;
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMTVCUSTOMDRAW&>(const_cast<NMHDR&>(pHeader));
        // Every item is asked for: one drawn with its state image still pending gets it first.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            if (TTreeNode* node = NodeOf(draw.nmcd.lItemlParam)) {
                node->ApplyPendingStateImage();
                if (!OnCustomDrawItem)
                    return CDRF_DODEFAULT;
                const HGDIOBJ font = GetCurrentObject(draw.nmcd.hdc, OBJ_FONT);
                OnCustomDrawItem(*node, draw);
                return GetCurrentObject(draw.nmcd.hdc, OBJ_FONT) != font ? CDRF_NEWFONT : CDRF_DODEFAULT;
            }
        }
        return CDRF_DODEFAULT;
    }
    default:
        return std::nullopt;
    }
}

} // namespace zub
