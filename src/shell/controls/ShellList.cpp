// The shell list: construction, properties, the folder it shows and the ways to another, the full refresh and the
// window's life.
#include "shell/controls/ShellList.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "shell/BrowserPictures.h"
#include "shell/ShellApi.h"
#include "shell/controls/BackgroundContextMenu.h"

namespace zub {

namespace {

/// The events the list follows (the set 0x1FDFC).
constexpr TNotificationEvents cListEvents =
    EventBit(TNotificationEvent::neFileChange) | EventBit(TNotificationEvent::neFileCreate) |
    EventBit(TNotificationEvent::neFileDelete) | EventBit(TNotificationEvent::neFileRename) |
    EventBit(TNotificationEvent::neDriveAdd) | EventBit(TNotificationEvent::neDriveRemove) |
    EventBit(TNotificationEvent::neShellDriveAdd) | EventBit(TNotificationEvent::neMediaInsert) |
    EventBit(TNotificationEvent::neMediaRemove) | EventBit(TNotificationEvent::neFolderCreate) |
    EventBit(TNotificationEvent::neFolderDelete) | EventBit(TNotificationEvent::neFolderRename) |
    EventBit(TNotificationEvent::neFolderUpdate) | EventBit(TNotificationEvent::neNetShare);
static_assert(cListEvents == 0x1FDFC);

} // namespace

TZubShellList::TZubShellList()
    : fUpdateTimer([this] { UpdateTimerElapsed(); }, cUpdateDelayMs, false),
      fChangeTimer([this] { ChangeTimerElapsed(); }, cChangeDelayMs, false)
{
    Browser().SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    Browser().SetShowErrorMessages(false);
    Browser().SetFileSystemOnly(false);
    SetMultiSelect(true);
    SetShellContextMenu(true);
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    notifier.SetEnabled(false);
    // The list wants the events of its folder and of the folder's children. Some shells give a registration that
    // is not recursive the folder's own events alone: the list registers recursively and leaves out what happens
    // deeper down, which is what a registration of the folder alone yields elsewhere.
    notifier.SetRecursive(true);
    notifier.SetEventFilter(cListEvents);
    notifier.SetOnChangePIDL([this](TZubShellChangeNotifier&, TNotificationEvent pEvent, const TItemIdListRef& pList1,
                                    const TItemIdListRef& pList2) {
        if (IsWatchedEvent(pList1))
            ShellChangeNotify(pEvent, pList1, pList2);
    });
    SetViewStyle(TViewStyle::vsReport);
    SetAutomaticRefresh(true);
    OnCreateColumns = [this](TWidget&) { ColumnsCreated(); };
    SetItemFactory([this] { return CreateRow(); });
}

TZubShellList::~TZubShellList()
{
    fDestroying = true;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    if (TZubShellLink* link = ShellLink())
        link->UnregisterShellControl(this);
    fIgnoreChanges = true;
    fUpdateTimer.SetEnabled(false);
    fChangeTimer.SetEnabled(false);
    ShellChangeNotifier().SetEnabled(false);
    if (!fBackgroundImagePath.empty())
        DeleteFileW(fBackgroundImagePath.c_str());
    ClearItems();
}

std::unique_ptr<TListItem> TZubShellList::CreateRow()
{
    if (OnCreateItemClass)
        if (auto row = OnCreateItemClass())
            return row;
    return std::make_unique<TZubShellListItem>();
}

bool TZubShellList::IsWatchedEvent(const TItemIdListRef& pIdList) const
{
    const TItemIdListRef& folder = FolderIdList();
    if (!pIdList || pIdList->IsInvalid() || !folder || folder->IsInvalid() || !folder->IsParentOf(pIdList))
        return true;
    return pIdList->Depth() <= folder->Depth() + 1;
}

// ----- Rows -----

void TZubShellList::SetSelected(TZubShellListItem* pItem)
{
    if (!pItem) {
        for (int i = 0; i < ItemCount(); ++i)
            if (ListItem(i).Selected())
                ListItem(i).SetSelected(false);
        return;
    }
    for (int i = 0; i < ItemCount(); ++i)
        if (&ListItem(i) != pItem && ListItem(i).Selected())
            ListItem(i).SetSelected(false);
    pItem->SetSelected(true);
}

std::wstring TZubShellList::GetFullPath(int pIndex) const
{
    return pIndex >= 0 && pIndex < ItemCount() ? ListItem(pIndex).FullPath() : std::wstring();
}

bool TZubShellList::IsFolder(TZubShellListItem* pItem)
{
    if (!pItem)
        return false;
    if (pItem->IsParentFolderItem())
        return true;
    Browser().SetItemIdList(pItem->RelativePIDL());
    return Browser().IsFolder();
}

bool TZubShellList::IsFolder(int pIndex)
{
    return pIndex >= 0 && pIndex < ItemCount() && IsFolder(&ListItem(pIndex));
}

TZubShellFolder TZubShellList::IsSpecialObject(TZubShellListItem* pItem)
{
    if (!pItem || !pItem->AbsoluteItemIdList())
        return TZubShellFolder::SF_INVALID;
    return pItem->AbsoluteItemIdList()->SpecialFolder();
}

TZubShellFolder TZubShellList::IsSpecialObject(int pIndex)
{
    return pIndex >= 0 && pIndex < ItemCount() ? IsSpecialObject(&ListItem(pIndex)) : TZubShellFolder::SF_INVALID;
}

int64_t TZubShellList::SelectedFilesSize()
{
    int64_t total = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubShellListItem& row = ListItem(i);
        if (!row.Selected() || row.IsParentFolderItem() || !row.RelativePIDL())
            continue;
        Browser().SetItemIdList(row.RelativePIDL());
        const int64_t size = Browser().GetFileSize();
        if (size > 0)
            total += size;
    }
    return total;
}

TZubShellListItem* TZubShellList::FindItemByIdList(const TItemIdListRef& pIdList)
{
    if (!pIdList || pIdList->IsInvalid())
        return nullptr;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubShellListItem& row = ListItem(i);
        if (!row.RelativePIDL() || row.IsParentFolderItem())
            continue;
        try {
            if (row.Compare(pIdList, 0) == 0)
                return &row;
        } catch (const EOSError&) {
            // A row whose object the shell cannot compare is skipped.
        }
    }
    return nullptr;
}

void TZubShellList::SelectItemByIdList(const TItemIdListRef& pIdList, bool pFocus)
{
    TZubShellListItem* row = FindItemByIdList(pIdList);
    if (!row)
        return;
    row->SetSelected(true);
    if (pFocus) {
        row->SetFocused(true);
        row->MakeVisible();
    }
}

// ----- Properties -----

void TZubShellList::SetShowOptions(TZubShellShowOptions pValue)
{
    if (pValue == fShowOptions)
        return;
    fShowOptions = pValue;
    Browser().SetShowErrorMessages(pValue.Contains(TZubShellShowOption::soShowErrorMessages));
    if (!(NoFillOnStartup() && !fWindowCreatedOnce))
        FullRefresh();
}

void TZubShellList::SetShowOption(TZubShellShowOption pOption, bool pValue)
{
    TZubShellShowOptions options = fShowOptions;
    if (pValue)
        options.Include(pOption);
    else
        options.Exclude(pOption);
    SetShowOptions(options);
}

void TZubShellList::SetShowFolders(bool pValue)
{
    if (pValue == fShowFolders)
        return;
    fShowFolders = pValue;
    FullRefresh();
}

void TZubShellList::SetShowParentFolder(bool pValue)
{
    if (pValue == fShowParentFolder)
        return;
    fShowParentFolder = pValue;
    FullRefresh();
}

void TZubShellList::SetShowOverlayIcons(bool pValue)
{
    if (pValue == fShowOverlayIcons)
        return;
    fShowOverlayIcons = pValue;
    FullRefresh();
}

void TZubShellList::SetFileSystemOnly(bool pValue)
{
    Browser().SetFileSystemOnly(pValue);
    FullRefresh();
}

void TZubShellList::SetFilter(std::wstring_view pValue)
{
    if (pValue == Browser().Filter())
        return;
    Browser().SetFilter(pValue);
    FullRefresh();
}

// ----- Folder and navigation -----

std::wstring TZubShellList::Path()
{
    return Browser().Folder();
}

TZubShellFolder TZubShellList::SpecialFolder()
{
    const TZubShellFolder folder = Browser().SpecialFolder();
    if (folder == TZubShellFolder::SF_DRIVES && !Path().empty())
        return TZubShellFolder::SF_FILESYSTEMFOLDER;
    return folder;
}

void TZubShellList::DoPathChanged()
{
    if (HandleAllocated())
        SetSelected(nullptr);
    if (!fIsMoving)
        fHistory.Add(FolderIdList());
    if (Loading())
        return;
    ValidateSortColumn();
    if (ReverseSortOrder())
        SetReverseSortOrder(false);
    if (TZubShellLink* link = ShellLink())
        link->PathChanged(this, FolderIdList());
    fZubBackgroundCM.reset();
    fHeaderMenuStrip.reset();
    if (OnPathChanged)
        OnPathChanged(*this);
}

void TZubShellList::SetPath(std::wstring_view pValue)
{
    if (fRecreating)
        return;
    if (Loading()) {
        Browser().SetFolder(pValue);
        ClearItems();
        return;
    }
    if (SamePath(pValue, Path()) && ItemCount() > 1)
        return;
    SaveColumnWidths();
    try {
        Browser().SetFolder(pValue);
    } catch (const ECairnviewError& error) {
        if (GetShowErrorMessages())
            ShowShellControlMessage(error.Message());
    }
    DoPathChanged();
    FullRefresh();
}

void TZubShellList::SetSpecialFolder(TZubShellFolder pValue)
{
    SaveColumnWidths();
    if (pValue != TZubShellFolder::SF_FILESYSTEMFOLDER)
        Browser().SetSpecialFolder(pValue);
    DoPathChanged();
    FullRefresh();
}

void TZubShellList::NavigateToFolder(const TItemIdListRef& pPidl)
{
    if (!pPidl)
        return;
    const TItemIdListRef& current = FolderIdList();
    if (current && current->Equals(pPidl) && ItemCount() > 0)
        return;
    SaveColumnWidths();
    ClearColumns(false);
    try {
        if (!fIsMoving)
            fHistory.Add(current);
        Browser().SetFolderIdList(pPidl);
        if (HandleAllocated()) {
            SetSelected(nullptr);
            DoPathChanged();
            FullRefresh();
        }
    } catch (...) {
        ClearItems();
    }
}

void TZubShellList::NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl)
{
    NavigateToFolder(pFolderPidl);
    SetSelected(nullptr);
    SelectItemByIdList(pFilePidl, true);
}

bool TZubShellList::GoUp()
{
    SaveColumnWidths();
    Browser().SelectParent();
    const TItemIdListRef left = Browser().ItemIdList();
    DoPathChanged();
    FullRefresh();
    SelectItemByIdList(left, true);
    return true;
}

void TZubShellList::MoveInHistory(int pDelta)
{
    if (!IsMovePossible(pDelta))
        return;
    fIsMoving = true;
    TScopeGuard end([this] { fIsMoving = false; });
    if (pDelta <= 0)
        fHistory.MoveBack(-pDelta);
    else
        fHistory.MoveForward(pDelta);
    NavigateToFolder(fHistory.CurrentItemIDList());
}

void TZubShellList::SelectAll()
{
    TListView::SelectAll();
    SetFocus();
}

// ----- Full refresh and rows -----

void TZubShellList::FullRefresh()
{
    if (Loading() || !Enabled() || IsUpdating())
        return;
    const TWaitCursor wait;
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    notifier.SetEnabled(false);
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    if (OnBeforeFullRefresh)
        OnBeforeFullRefresh(*this);
    SetIsUpdating(true);
    TScopeGuard end([this, &notifier] {
        SetIsUpdating(false);
        notifier.SetEnabled(AutomaticRefresh());
        fUpdateTimer.SetInterval(static_cast<UINT>(ItemCount()) + cUpdateDelayMs);
    });
    if (!fRecreating)
        SaveSelection();
    BeginUpdate();
    TScopeGuard endUpdate([this] { EndUpdate(); });
    ClearItems();
    ThumbnailImages().Clear();
    bool valid = false;
    try {
        valid = Browser().CheckIfValid(true);
    } catch (const ECairnviewError&) {
        valid = false;
    }
    if (!valid)
        return;
    CreateColumns();
    while (Browser().Next(&notifier) == TEnumResult::sbnOK)
        AddShellItem(Details(), nullptr);
    if (fShowParentFolder)
        AddParentFolderItem();
    ValidateSortColumn();
    SortItems(0);
    UpdateSortArrows();
    endUpdate.Dismiss();
    EndUpdate();
    const TItemIdListRef& folder = FolderIdList();
    if (!fRecreating && (!folder || !folder->IsSlow()))
        RestoreSelection();
    FinishPopulate();
    if (AutomaticRefresh())
        notifier.SetPIDL(folder);
}

void TZubShellList::EndLoading()
{
    if (!Loading())
        return;
    fLoading = false;
    if (!HandleAllocated())
        return;
    // The window was made while loading: what it left undone is done now.
    Loaded();
    if (UseSystemFont())
        SetUseSystemFont(true);
    if (!NoFillOnStartup())
        FullRefresh();
    if (TZubShellLink* link = ShellLink())
        link->PathChanged(this, FolderIdList());
}

void TZubShellList::FinishPopulate()
{
    if (AutoSizeColumn() > ShellColumns().Count())
        AutoAdjustColumnWidths();
    if (OnPopulated)
        OnPopulated(*this);
}

// ----- Window -----

void TZubShellList::WindowCreated()
{
    const bool before = fWindowCreatedOnce;
    TZubBaseShellListView::WindowCreated();
    SetHeaderHook([this](TMessage& pMessage) { return HeaderHook(pMessage); });
    if (before || !NoFillOnStartup()) {
        FullRefresh();
        const TItemIdListRef& folder = FolderIdList();
        if (fRecreating && (!folder || !folder->IsSlow()))
            RestoreSelection();
    }
    if (!before && ShellLink())
        ShellLink()->PathChanged(this, FolderIdList());
    fWindowCreatedOnce = true;
    fRecreating = false;
    if (HasBackgroundImage())
        BackgroundImageChanged();
}

void TZubShellList::WindowDestroying()
{
    fRecreating = !IsDestroying();
    if (fRecreating)
        SaveSelection();
    if (!fBackgroundImagePath.empty()) {
        DeleteFileW(fBackgroundImagePath.c_str());
        fBackgroundImagePath.clear();
    }
    fZubBackgroundCM.reset();
    TZubBaseShellListView::WindowDestroying();
}

} // namespace zub
