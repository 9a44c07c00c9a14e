// The shell tree's life, roots, properties, selection, navigation and looks.
#include "shell/controls/ShellTree.h"

#include "foundation/core/ComponentVersion.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/BrowserPictures.h"
#include "shell/ShellControlHelper.h"
#include "shell/ShellErrors.h"
#include "shell/controls/SelectionStateImageList.h"

#include <uxtheme.h>

namespace zub {

namespace {

constexpr std::wstring_view cCannotRoot = L"TZubShellTree cannot be rooted at a file or non existing folder. Path: ";
constexpr std::wstring_view cNodeClassError =
    L"Internal Error: TZubShellTree.OnCreateNodeClass.ItemClass must inherit from TZubShellTreeNode.";
constexpr TColor cCompressedColor = 0xFF0000; // blue, as BGR
constexpr TColor cEncryptedColor = 0x008000;  // green

/// The events that the tree's notifier watches without files.
constexpr TNotificationEvents cFolderEvents =
    EventBit(TNotificationEvent::neFileDelete) | EventBit(TNotificationEvent::neDriveAdd) |
    EventBit(TNotificationEvent::neDriveRemove) | EventBit(TNotificationEvent::neShellDriveAdd) |
    EventBit(TNotificationEvent::neMediaInsert) | EventBit(TNotificationEvent::neMediaRemove) |
    EventBit(TNotificationEvent::neFolderCreate) | EventBit(TNotificationEvent::neFolderDelete) |
    EventBit(TNotificationEvent::neFolderRename) | EventBit(TNotificationEvent::neFolderUpdate) |
    EventBit(TNotificationEvent::neNetShare);
constexpr TNotificationEvents cFileEvents = EventBit(TNotificationEvent::neFileCreate) |
                                            EventBit(TNotificationEvent::neFileDelete) |
                                            EventBit(TNotificationEvent::neFileRename);

bool IsFolderPath(const std::wstring& pPath)
{
    if (pPath.size() >= MAX_PATH) {
        WIN32_FIND_DATAW data{};
        const HANDLE find = TZubSelectionList::FindFirstFile(pPath, data);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        FindClose(find);
        return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    const DWORD attributes = GetFileAttributesW(pPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TZubShellTree::TZubShellTree()
    : fCairnview(std::make_unique<TCairnview>(this)), fShellChangeNotifier(std::make_unique<TZubShellChangeNotifier>()),
      fHistory(std::make_unique<TPidlHistory>()),
      fImages(std::make_unique<TZubSystemImageList>(TZubImageListSize::si_small)),
      fLifetime(std::make_shared<TZubShellTree*>(this))
{
    fCairnview->SetShowErrorMessages(false);
    fCairnview->SetFileSystemOnly(false);
    fImages->SetBkColor(cColorNone);
    SetImages(fImages->Handle());
    SetChangeDelay(cChangeDelayMs);
    SetBounds(0, 0, 200, 300);
    SetRightClickSelect(true);
    SetParentFont(false);
    SetNodeFactory([this] {
        auto node = std::make_unique<TZubShellTreeNode>();
        fLiveNodes.insert(node.get());
        return node;
    });
    OnCompare = [this](TTreeNode& pFirst, TTreeNode& pSecond, int& pResult) {
        pResult = CompareNodes(pFirst, pSecond);
        if (OnCompareNodes)
            OnCompareNodes(static_cast<TZubShellTreeNode&>(pFirst), static_cast<TZubShellTreeNode&>(pSecond), pResult);
    };
    OnChanging = [this](TTreeNode& pNode, bool& pAllowed) { Changing(pNode, pAllowed); };
    OnChange = [this](TTreeNode& pNode) { Change(pNode); };
    OnExpanding = [this](TTreeNode& pNode, bool& pAllowed) { Expanding(pNode, pAllowed); };
    OnCollapsed = [](TTreeNode& pNode) {
        static_cast<TZubShellTreeNode&>(pNode).Flags().Exclude(TZubShellItemFlag::sitExpandIfHasChildren);
    };
    OnGetImageIndex = [this](TTreeNode& pNode, int& pIndex, int& pSelected) {
        GetImageIndex(pNode, pIndex, pSelected);
    };
    OnCustomDrawItem = [this](TTreeNode& pNode, NMTVCUSTOMDRAW& pDraw) { CustomDrawItem(pNode, pDraw); };
    OnDeletion = [this](TTreeNode& pNode) { Deletion(pNode); };
    OnEditing = [this](TTreeNode& pNode, bool& pAllowed) { Editing(pNode, pAllowed); };
    OnEdited = [this](TTreeNode& pNode, std::wstring& pText, bool& pAccept) { Edited(pNode, pText, pAccept); };
    OnEditCancelled = [this](TTreeNode& pNode) { EditCancelled(pNode); };
    fShellChangeNotifier->SetRecursive(true);
    fShellChangeNotifier->SetEventFilter(cFolderEvents);
    fShellChangeNotifier->SetOnChangePIDL(
        [this](TZubShellChangeNotifier&, TNotificationEvent pEvent, const TItemIdListRef& pFirst,
               const TItemIdListRef& pSecond) { ShellChanged(pEvent, pFirst, pSecond); });
    fShellChangeNotifier->SetEnabled(true);
}

TZubShellTree::~TZubShellTree()
{
    fDestroying = true;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    LeaveShellLink();
    fShellChangeNotifier->SetEnabled(false);
    // The window outlives this part of the object: OLE must not call a drop target that is gone.
    RegisterDropTarget(false);
    // The nodes go while the tree's members still exist: their deletion looks at the drop and drag state.
    Clear();
}

std::wstring TZubShellTree::Version() const
{
    return ComponentVersionText(ClassName());
}

// ----- Roots -----

void TZubShellTree::SetRootedAt(TZubShellFolder pValue)
{
    if (pValue == fRootedAt && pValue != TZubShellFolder::SF_FILESYSTEMFOLDER && RootCount() > 0)
        return;
    fRootedAt = pValue;
    if (HandleAllocated())
        BuildRoots();
}

void TZubShellTree::BuildRoots()
{
    const int delay = ChangeDelay();
    SetChangeDelay(0);
    TWaitCursor wait;
    BeginUpdate();
    TScopeGuard restore([this, delay] {
        EndUpdate();
        SetChangeDelay(delay);
    });
    SetSelected(nullptr);
    *fHistory = TPidlHistory();
    fShellChangeNotifier->Clear();
    if (fMultipleRoots != TMultipleRoots::mrMultipleRoots)
        Clear();
    if (fLoading && ShowOption(TZubShellShowOption::soNoFillOnStartup))
        return;
    TZubShellTreeNode* main = nullptr;
    if (!IsRootedAtFileSystemFolder()) {
        const bool pane = (fRootedAt == TZubShellFolder::SF_DESKTOP || fRootedAt == TZubShellFolder::SF_DRIVES) &&
                          fMultipleRoots == TMultipleRoots::mrAuto && IsVistaOrHigher();
        if (pane) {
            if (TShellControlHelper::ShellShowFavorites())
                AddRoot(TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_LINKS), true);
            if (FileSystemOnly() || !TShellControlHelper::ShellShowAllFolders()) {
                if (TShellControlHelper::ShellShowLibraries())
                    AddRoot(TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_LIBRARIES), false);
                main = AddRoot(TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DRIVES), true);
                AddRoot(TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_NETWORK), false);
            } else {
                main = AddRoot(TZubItemIdList::CreateForSpecialFolder(fRootedAt), true);
            }
            const TItemIdListRef desktop = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOP);
            if (desktop)
                fShellChangeNotifier->SetPIDL(desktop);
        } else {
            const TItemIdListRef list = TZubItemIdList::CreateForSpecialFolder(fRootedAt);
            main = AddRoot(list, true);
            if (list)
                fShellChangeNotifier->SetPIDL(list);
        }
        fRootedAtFileSystemFolder.clear();
    } else {
        const TItemIdListRef list = TZubItemIdList::Create(fRootedAtFileSystemFolder);
        main = AddRoot(list, true);
        fShellChangeNotifier->SetPIDL(list);
    }
    if (main) {
        main->Select();
        main->SetExpanded(true);
        if (!fInitialSelection)
            fInitialSelection = main->AbsoluteItemIdList();
    }
}

void TZubShellTree::SetRootedAtFileSystemFolder(const std::wstring& pValue)
{
    if (pValue.empty()) {
        fRootedAtFileSystemFolder.clear();
        return;
    }
    if (!IsDriveOrShareRoot(pValue) && !IsFolderPath(pValue))
        throw ECairnviewError(std::wstring(cCannotRoot) + pValue);
    fRootedAtFileSystemFolder = pValue;
    SetRootedAt(TZubShellFolder::SF_FILESYSTEMFOLDER);
}

void TZubShellTree::SetMultipleRoots(TMultipleRoots pValue)
{
    if (pValue == fMultipleRoots)
        return;
    fMultipleRoots = pValue;
    SetSelected(nullptr);
    Clear();
    if (pValue == TMultipleRoots::mrAuto && HandleAllocated())
        BuildRoots();
}

TZubShellTreeNode& TZubShellTree::NewNode(TZubShellTreeNode* pParent)
{
    TTreeNode& node = AddChild(pParent);
    auto* shellNode = dynamic_cast<TZubShellTreeNode*>(&node);
    if (!shellNode) {
        node.Delete();
        throw EInvalidArgument(std::wstring(cNodeClassError));
    }
    return *shellNode;
}

TZubShellTreeNode* TZubShellTree::AddSeparatorRoot()
{
    TZubShellTreeNode& separator = NewNode(nullptr);
    separator.Flags().Include(TZubShellItemFlag::sitDummy);
    separator.SetItemIdLists(InvalidItemIdList(), InvalidItemIdList());
    separator.SetImageIndex(I_IMAGENONE);
    separator.SetSelectedIndex(I_IMAGENONE);
    if (HandleAllocated() && separator.ItemHandle() && IsAppThemed()) {
        TVITEMEXW item{};
        item.mask = TVIF_STATEEX;
        item.hItem = separator.ItemHandle();
        item.uStateEx = TVIS_EX_DISABLED;
        SendMessageW(HandleIfAllocated(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return &separator;
}

TZubShellTreeNode* TZubShellTree::AddRoot(const TItemIdListRef& pAbsoluteItemIdList, bool pExpand)
{
    if (!pAbsoluteItemIdList || pAbsoluteItemIdList->IsInvalid())
        return nullptr;
    if (RootCount() > 0)
        AddSeparatorRoot();
    TZubShellTreeNode& root = NewNode(nullptr);
    root.Flags().Include(TZubShellItemFlag::sitIsFolder);
    root.SetItemIdLists(pAbsoluteItemIdList, pAbsoluteItemIdList);
    root.SetRefreshMark(1);
    const TZubShellFolder folder = pAbsoluteItemIdList->SpecialFolder();
    if (folder == TZubShellFolder::SF_DESKTOP) {
        const int icon = TShellObjectImages::GetDesktopIconIndex();
        root.SetImageIndex(icon);
        root.SetSelectedIndex(icon);
        root.SetText(TShellObjectImages::GetDesktopName());
        root.SetHasChildren(true);
    } else {
        fCairnview->SetAbsoluteItemIdList(pAbsoluteItemIdList);
        TCairnviewPictures pictures(*fCairnview);
        root.SetImageIndex(pictures.IconNumber());
        root.SetSelectedIndex(pictures.SelectedIconNumber());
        if (folder == TZubShellFolder::SF_LINKS) {
            const TItemIdListRef favorites = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_FAVORITES);
            root.SetText(favorites ? favorites->DisplayName() : pAbsoluteItemIdList->DisplayName());
            root.SetHasChildren(true);
        } else {
            root.SetText(fCairnview->GetShellObjectName(false));
            root.SetHasChildren(fCairnview->HasSubFolders() || ShowFiles() ||
                                ShowOption(TZubShellShowOption::soShowHidden));
        }
    }
    if (!fLoading && !ShowOption(TZubShellShowOption::soNoFillOnStartup) && pExpand)
        root.SetExpanded(true);
    return &root;
}

TZubShellTreeNode* TZubShellTree::AddHiddenItem(const std::wstring& pPath)
{
    if (pPath.empty())
        return nullptr;
    const TItemIdListRef current = fCairnview->AbsoluteItemIdList();
    TScopeGuard restore([this, current] {
        if (current && !current->IsInvalid())
            fCairnview->SetAbsoluteItemIdList(current);
    });
    TZubShellTreeNode* node = FindNode(TZubItemIdList::Create(pPath), TFindNodeAction::fnaAddSticky);
    if (node)
        node->Flags().Include(TZubShellItemFlag::sitSticky);
    return node;
}

// ----- Window life -----

void TZubShellTree::CreateParams(TCreateParams& pParams)
{
    TTreeView::CreateParams(pParams);
    if (IsVistaOrHigher())
        pParams.ExStyle |= WS_EX_COMPOSITED;
}

void TZubShellTree::WindowCreated()
{
    TTreeView::WindowCreated();
    TreeView_SetExtendedStyle(HandleIfAllocated(), TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    ApplyStateImages();
    RegisterDropTarget(fOleDragDrop);
    if (TotalCount() <= 1)
        BuildRoots();
    // While loading, the end of loading selects it.
    if (fInitialSelection && !fLoading)
        FindNode(fInitialSelection, TFindNodeAction::fnaSelect);
    if (!fInitialized) {
        fInitialized = true;
        if (!fLoading && fUseSystemStyles)
            TShellControlHelper::ApplyExplorerStyle(*this);
        if (fUseSystemFont) {
            TFont font = Font();
            TShellControlHelper::ApplyExplorerFont(font);
            SetFont(font);
        }
        if (TZubShellTreeNode* selected = SelectedNode())
            selected->MakeVisible();
    } else if (ShellLink()) {
        ShellLink()->RegisterShellControl(this);
    }
}

void TZubShellTree::WindowDestroying()
{
    RegisterDropTarget(false);
    if (TZubShellTreeNode* selected = SelectedNode(); selected && IsValidNode(selected))
        fInitialSelection = selected->AbsoluteItemIdList();
    TTreeView::WindowDestroying();
}

void TZubShellTree::Resize()
{
    TTreeView::Resize();
    Invalidate();
}

void TZubShellTree::EndLoading()
{
    if (!fLoading)
        return;
    fLoading = false;
    if (fUseSystemFont) {
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
    if (!ShowOption(TZubShellShowOption::soNoFillOnStartup)) {
        if (HandleAllocated()) {
            if (RootCount() == 0)
                BuildRoots();
            // Roots expanded while loading were not filled then.
            for (int i = 0; i < RootCount(); ++i)
                if (RootNode(i)->Expanded() && RootNode(i)->Count() == 0)
                    FillNode(*RootNode(i));
            if (fInitialSelection)
                FindNode(fInitialSelection, TFindNodeAction::fnaSelect);
        } else {
            NotifyShellLink(SelectedNode());
        }
        if (TZubShellTreeNode* first = FirstNode())
            first->SetExpanded(true);
    }
    if (fCheckBoxes && ShellLink()) {
        if (IsRootedAtFileSystemFolder())
            RefreshCheckStates(FirstNode());
        else if (TZubShellTreeNode* first = FirstNode())
            first->SetCheckState(TZubSelectionState::ssDisabled);
    }
    if (fUseSystemStyles && HandleAllocated())
        TShellControlHelper::ApplyExplorerStyle(*this);
}

// ----- Properties -----

void TZubShellTree::SetShowOptions(TZubShellShowOptions pValue)
{
    if (pValue == fShowOptions)
        return;
    fShowOptions = pValue;
    fCairnview->SetShowErrorMessages(pValue.Contains(TZubShellShowOption::soShowErrorMessages));
    fShellChangeNotifier->SetEventFilter(pValue.Contains(TZubShellShowOption::soShowFiles) ? cFolderEvents | cFileEvents
                                                                                           : cFolderEvents);
    FullRefresh();
}

void TZubShellTree::SetShowOption(TZubShellShowOption pOption, bool pValue)
{
    const TZubShellShowOptions option{pOption};
    SetShowOptions(pValue ? fShowOptions + option : fShowOptions - option);
}

void TZubShellTree::SetShowOverlayIcons(bool pValue)
{
    if (pValue == fShowOverlayIcons)
        return;
    fShowOverlayIcons = pValue;
    FullRefresh();
}

void TZubShellTree::SetFilter(std::wstring_view pValue)
{
    fCairnview->SetFilter(pValue);
    FullRefresh();
}

void TZubShellTree::SetFileSystemOnly(bool pValue)
{
    fCairnview->SetFileSystemOnly(pValue);
    FullRefresh();
}

void TZubShellTree::SetUseSystemFont(bool pValue)
{
    fUseSystemFont = pValue;
    if (pValue) {
        TFont font = Font();
        TShellControlHelper::ApplyExplorerFont(font);
        SetFont(font);
    }
}

void TZubShellTree::SetUseSystemStyles(bool pValue)
{
    fUseSystemStyles = pValue;
    if (pValue && !fLoading && HandleAllocated())
        TShellControlHelper::ApplyExplorerStyle(*this);
}

// ----- Nodes -----

TZubShellTreeNode* TZubShellTree::GetNodeFromIndex(int pIndex) const
{
    if (pIndex < 0)
        return nullptr;
    TZubShellTreeNode* node = FirstNode();
    for (int i = 0; node && i < pIndex; ++i)
        node = node->Next();
    return node;
}

bool TZubShellTree::IsValidNode(const TTreeNode* pNode) const noexcept
{
    try {
        const auto* node = dynamic_cast<const TZubShellTreeNode*>(pNode);
        if (!node || node->TreeView() != this)
            return false;
        const TItemIdListRef& list = node->AbsoluteItemIdList();
        return list && !list->IsInvalid();
    } catch (...) {
        return false;
    }
}

TZubShellTreeNode* TZubShellTree::StillThere(const TZubShellTreeNode* pNode) const
{
    return pNode && fLiveNodes.contains(pNode) ? const_cast<TZubShellTreeNode*>(pNode) : nullptr;
}

TZubShellFolder TZubShellTree::IsSpecialObject(const TZubShellTreeNode* pNode) const
{
    return pNode ? pNode->SpecialFolder() : TZubShellFolder::SF_INVALID;
}

TZubSelectionState TZubShellTree::GetItemSelectionState(int pNodeIndex) const
{
    TZubShellTreeNode* node = GetNodeFromIndex(pNodeIndex);
    return node ? node->CheckState() : TZubSelectionState::ssUnused;
}

void TZubShellTree::Deletion(TTreeNode& pNode)
{
    fLiveNodes.erase(static_cast<const TZubShellTreeNode*>(&pNode));
    fCheckBoxWork.erase(static_cast<const TZubShellTreeNode*>(&pNode));
    if (&pNode == fDropItem) {
        fDropItem = nullptr;
        fItemDropTarget.Reset();
    }
    if (&pNode == fDragNode)
        fDragNode = nullptr;
}

void TZubShellTree::DeleteNode(TZubShellTreeNode& pNode)
{
    pNode.Delete();
}

int TZubShellTree::CompareNodes(TTreeNode& pFirst, TTreeNode& pSecond)
{
    auto& first = static_cast<TZubShellTreeNode&>(pFirst);
    auto& second = static_cast<TZubShellTreeNode&>(pSecond);
    try {
        // Siblings are compared by their folder, bound once per sort: the desktop would bind it for every pair.
        if (fSortFolder && first.RelativeItemIdList() && second.RelativeItemIdList() &&
            !first.RelativeItemIdList()->IsInvalid() && !second.RelativeItemIdList()->IsInvalid()) {
            const HRESULT result = fSortFolder->CompareIDs(0, first.RelativeItemIdList()->WindowsPointer(),
                                                           second.RelativeItemIdList()->WindowsPointer());
            return FAILED(result) ? 0 : static_cast<short>(HRESULT_CODE(result));
        }
        return first.Compare(second);
    } catch (...) {
        return 0;
    }
}

void TZubShellTree::Resort(TZubShellTreeNode* pNode)
{
    if (OnSort)
        OnSort(*this, TSortStage::ssBeforeSort);
    TScopeGuard after([this] {
        if (OnSort)
            OnSort(*this, TSortStage::ssAfterSort);
    });
    TWaitCursor wait;
    BeginUpdate();
    TScopeGuard end([this] {
        fSortFolder.Reset();
        EndUpdate();
    });
    if (pNode && IsValidNode(pNode) && pNode->AbsoluteItemIdList()->Depth() > 0) {
        if (TComPtr<IShellFolder> desktop = DesktopFolder())
            if (FAILED(desktop->BindToObject(pNode->AbsoluteItemIdList()->WindowsPointer(), nullptr, IID_IShellFolder,
                                             fSortFolder.PutVoid())))
                fSortFolder.Reset();
    } else if (pNode && IsValidNode(pNode)) {
        fSortFolder = DesktopFolder();
    }
    CustomSort(pNode, false);
}

// ----- Icons and drawing -----

void TZubShellTree::IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag)
{
    if (!HandleAllocated() || pIconIndex < 0)
        return;
    try {
        auto* node = StillThere(reinterpret_cast<TZubShellTreeNode*>(pTag));
        if (!node)
            return;
        switch (pIconType) {
        case TZubIconType::itNormal:
            if (node->ImageIndex() == pIconIndex)
                return;
            node->SetImageIndex(pIconIndex);
            break;
        case TZubIconType::itOverlay:
            if (node->OverlayIndex() == pIconIndex)
                return;
            node->SetOverlayIndex(pIconIndex);
            break;
        case TZubIconType::itSelected:
            if (node->SelectedIndex() == pIconIndex)
                return;
            node->SetSelectedIndex(pIconIndex);
            break;
        }
        fIconChanged = true;
        Invalidate();
    } catch (...) {
        // A late icon is not worth an error.
    }
}

void TZubShellTree::GetImageIndex(TTreeNode& pTreeNode, int& pIndex, int& pSelected)
{
    auto& node = static_cast<TZubShellTreeNode&>(pTreeNode);
    if (node.IsDummy() || node.ImageIndex() >= 0 || !IsValidNode(&node))
        return;
    // The node is drawn again with what the update gives it (its text, its has-children button).
    const RECT bounds = node.DisplayRect();
    InvalidateRect(HandleIfAllocated(), &bounds, FALSE);
    fCairnview->SetAbsoluteItemIdList(node.AbsoluteItemIdList());
    UpdateNode(&node, true, *fCairnview);
    pIndex = node.ImageIndex();
    pSelected = node.SelectedIndex() >= 0 ? node.SelectedIndex() : pIndex;
}

void TZubShellTree::CustomDrawItem(TTreeNode& pTreeNode, NMTVCUSTOMDRAW& pDraw)
{
    auto& node = static_cast<TZubShellTreeNode&>(pTreeNode);
    TColor color = node.TextColor();
    if (node.IsCompressed() && ShowOption(TZubShellShowOption::soColorCompressed))
        color = cCompressedColor;
    else if (node.IsEncrypted() && ShowOption(TZubShellShowOption::soColorEncrypted))
        color = cEncryptedColor;
    if (color != cColorWindowText && !(pDraw.nmcd.uItemState & CDIS_SELECTED))
        pDraw.clrText = ColorToRgb(color, GetSysColor(COLOR_WINDOWTEXT));
}

void TZubShellTree::ApplyStateImages()
{
    if (fCheckBoxes && ShellLink()) {
        if (!fStateImages) {
            fStateImages = std::make_unique<TZubSelectionStateImageList>();
            fStateImages->SetBkColor(Color());
        }
        SetStateImages(fStateImages->Handle());
    } else {
        SetStateImages(nullptr);
    }
}

} // namespace zub
