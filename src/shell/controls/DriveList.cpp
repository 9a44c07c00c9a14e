// The drive list: filling it from the Computer folder, the exclude list, the ticked drives, rows the user types,
// space and display names from the work items, and the shell's drive, media and space notifications.
#include "shell/controls/DriveList.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellErrors.h"

namespace zub {

namespace {

constexpr TNotificationEvents cDriveEvents = 0x36FC0;

/// "C:\" of a drive path; a UNC path stays as it is.
std::wstring DriveOf(const std::wstring& pPath)
{
    if (IsUncPath(pPath) || pPath.size() < 2 || pPath[1] != L':')
        return pPath;
    return pPath.substr(0, 2) + L"\\";
}

} // namespace

TZubDriveList::TZubDriveList() : fExcludeList(std::make_unique<TZubPathList>())
{
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    notifier.SetEventFilter(cDriveEvents);
    notifier.Clear();
    // The Computer folder stays watched through its item list, also once drive roots are watched beside it.
    notifier.SetPIDL(TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DRIVES));
    notifier.SetEnabled(true);
    SetMultiSelect(false);
    SetOleDragDrop(false);
    SetReadOnly(true);
    Browser().SetShowErrorMessages(false);
    fExcludeList->SetCheckIfExists(false);
    fExcludeList->SetOnAdd([this](const std::wstring& pPath, int) { ExcludedPathAdded(pPath); });
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the list is empty yet, so the watch starts with the first drive
    TZubBaseShellListView::SetAutomaticRefresh(true);
}

TZubDriveList::~TZubDriveList()
{
    fDestroying = true;
    fExcludeList->SetOnAdd({});
}

std::unique_ptr<TZubFileListItem> TZubDriveList::CreateListItem()
{
    std::unique_ptr<TZubFileListItem> item = OnCreateItemClass ? OnCreateItemClass() : nullptr;
    if (!item)
        return std::make_unique<TZubDriveListItem>();
    if (!dynamic_cast<TZubDriveListItem*>(item.get()))
        throw EInvalidArgument(
            L"Internal Error: TZubDriveList.CreateListItem: ItemClass must inherit from TZubDriveListItem.");
    return item;
}

TZubDriveListItem* TZubDriveList::RowOfPath(const std::wstring& pPath) const
{
    return static_cast<TZubDriveListItem*>(ReturnItemInList(pPath));
}

// ----- Filling -----

void TZubDriveList::FillDriveList()
{
    fOldReadOnly = ReadOnly();
    TCairnview browser(this);
    SetInitializedFlag(false);
    BeginUpdate();
    {
        TScopeGuard end([this] {
            EndUpdate();
            SetInitializedFlag(true);
        });
        browser.SetSpecialFolder(TZubShellFolder::SF_DRIVES);
        while (browser.Next())
            if (browser.IsDrive())
                if (const TItemIdListRef list = browser.AbsoluteItemIdList(); list && !list->IsInvalid())
                    AddDrive(list->Path(), false);
    }
    ValidateSortColumn();
    SortItems(0);
}

TZubFileListItem* TZubDriveList::AddDrive(const std::wstring& pPath, bool pChecked)
{
    ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    TScopeGuard end([this] {
        Browser().SetSpecialFolder(TZubShellFolder::SF_DRIVES);
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    });
    for (int i = 0; i < fExcludeList->Count(); ++i)
        if (SamePath(fExcludeList->Get(i), pPath))
            return nullptr;
    TZubFileListItem* row = nullptr;
    if (!SameText(pPath, cNetworkRoot)) {
        row = TZubCustomFileList::Add(pPath, false);
    } else if ((row = ReturnItemInList(std::wstring(cNetworkRoot))) != nullptr) {
        if (pChecked)
            row->SetCheckState(TZubSelectionState::ssChecked);
        return row;
    } else {
        auto& placeholder = static_cast<TZubDriveListItem&>(AddItem());
        placeholder.SetPath(std::wstring(cNetworkRoot));
        placeholder.SetImageIndex(-1);
        if (const TItemIdListRef network = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_NETWORK))
            placeholder.SetCaption(network->DisplayName());
        if (OnAddItem && Details())
            EnsureSubItemCount(placeholder);
        if (!AdmitRow(placeholder))
            return nullptr;
        row = &placeholder;
    }
    if (row) {
        if (Checkboxes() && pChecked)
            row->SetCheckState(TZubSelectionState::ssChecked);
        if (Initialized())
            SortItems(0);
    }
    return row;
}

TZubFileListItem* TZubDriveList::Add(const std::wstring& pPath, bool pChecked)
{
    TZubFileListItem* row = AddDrive(pPath, pChecked);
    if (pChecked && row && !Editing())
        row->MakeVisible();
    return row;
}

void TZubDriveList::AddEditable(const std::wstring& pPath, bool pChecked)
{
    fOldReadOnly = ReadOnly();
    SetReadOnly(false);
    auto& row = static_cast<TZubDriveListItem&>(AddItem(pPath));
    row.SetImageIndex(TZubSystemImageList::GetFolderIconNumber(false));
    if (Checkboxes() && pChecked)
        row.SetCheckState(TZubSelectionState::ssChecked);
    row.SetSelected(true);
    row.EditCaption();
}

void TZubDriveList::Edit(TMessage& pMessage, const LVITEMW& pItem)
{
    // The typed text is a path to add, not a name to give a shell object.
    pMessage.Result = FALSE;
    if (pItem.pszText) {
        const std::wstring text = pItem.pszText;
        if (TZubCheckableListItem* row = GetItemOfLVItem(pItem))
            DeleteRow(static_cast<TZubFileListItem&>(*row));
        fExcludeList->Remove(text);
        if (TZubFileListItem* added = Add(text, true))
            added->SetSelected(true);
    }
    SetReadOnly(fOldReadOnly);
}

void TZubDriveList::LabelEditCancelled(TZubFileListItem& pItem)
{
    if (!pItem.AbsoluteItemIdList())
        DeleteRow(pItem);
    SetReadOnly(fOldReadOnly);
}

void TZubDriveList::FullRefresh()
{
    Clear();
    ClearColumns(false);
    CreateColumns();
    if (!Loading())
        FillDriveList();
    for (int i = 0; i < ItemCount(); ++i)
        RequestSpace(DriveItem(i));
}

// ----- Ticks and exclusions -----

TZubPathList& TZubDriveList::CheckedDrives()
{
    if (!fCheckedDrives)
        fCheckedDrives = std::make_unique<TZubPathList>();
    fCheckedDrives->Clear();
    for (int i = ItemCount() - 1; i >= 0; --i)
        if (DriveItem(i).CheckState() == TZubSelectionState::ssChecked)
            fCheckedDrives->Add(DriveItem(i).Path());
    return *fCheckedDrives;
}

void TZubDriveList::SetExcludeList(const TStringList& pPaths)
{
    fExcludeList->Assign(pPaths);
}

void TZubDriveList::ExcludedPathAdded(const std::wstring& pPath)
{
    if (HandleAllocated())
        TZubCustomFileList::DeleteItem(pPath);
}

void TZubDriveList::DeleteSelectedRows()
{
    while (TZubFileListItem* row = SelectedFileItem()) {
        const std::wstring path = row->Path();
        if (!path.empty() && path.front() == L'\\') {
            DeleteRow(*row);
            continue;
        }
        // A path already excluded raises no add notification: such a row goes directly, or the loop would not end.
        if (!fExcludeList->ContainsPath(path))
            fExcludeList->Add(path);
        if (SelectedFileItem() == row)
            DeleteRow(*row);
    }
}

bool TZubDriveList::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (TZubCustomFileList::KeyDown(pKey, pShift))
        return true;
    if (pKey == VK_DELETE && !Editing()) {
        DeleteSelectedRows();
        pKey = 0;
        return true;
    }
    return false;
}

// ----- Settings -----

void TZubDriveList::SetShowShellObjectNames(bool pValue)
{
    fShowShellObjectNames = pValue;
    for (int i = 0; i < ItemCount(); ++i) {
        DriveItem(i).SetCaption({});
        DriveItem(i).ResetSizeInfo();
    }
}

void TZubDriveList::SetStatusBarColor(TColor pValue)
{
    fStatusBarColor = pValue;
    if (Enabled() && !Loading())
        FullRefresh();
}

void TZubDriveList::SetWarnLevelPercent(int pValue)
{
    fWarnLevel = pValue;
    Invalidate();
}

void TZubDriveList::SetErrorLevelPercent(int pValue)
{
    fErrorLevel = pValue;
    Invalidate();
}

// ----- Rows' details -----

void TZubDriveList::InitItem(TZubCheckableListItem& pItem)
{
    auto& row = static_cast<TZubDriveListItem&>(pItem);
    const std::wstring path = row.Path();
    if (path == cNetworkRoot)
        row.SetImageIndex(TZubSystemImageList::GetInstance().GetSpecialFolderIcon(TZubShellFolder::SF_NETWORK));
    TZubCustomFileList::InitItem(row);
    (void)row.GetCaption();
    if (Details() && !IsDestroying() && path != cNetworkRoot && !path.empty())
        RequestSpace(row);
}

void TZubDriveList::RequestSpace(TZubDriveListItem& pItem)
{
    if (!Enabled() || pItem.PathExistsWorkItem() || pItem.Path().empty() || !pItem.SpaceRequestDue())
        return;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(std::make_shared<TCalculateSpaceWorkItem>(
            pItem.Path(), this, reinterpret_cast<TWorkItemTag>(&pItem), reinterpret_cast<TWorkItemTag>(this)));
}

void TZubDriveList::DiskSpaceReady(const std::wstring& pPath, int64_t pTotalSpace, int64_t pFreeSpace)
{
    if (!HandleAllocated())
        return;
    TZubDriveListItem* row = RowOfPath(pPath);
    if (!row)
        return;
    if (pTotalSpace < 0) {
        if (pPath.size() > 1 && pPath[1] == L':' && (IsDriveOrShareRoot(pPath) || CheckIfExists()))
            DeleteRow(*row);
        return;
    }
    const int64_t previousFree = row->FreeSpace();
    row->SetSpace(pTotalSpace, pFreeSpace);
    FillSubItems(*row, -1);
    SortItems(0);
    Invalidate();
    if (pFreeSpace != previousFree && OnDriveSpaceChanged)
        OnDriveSpaceChanged(*this, pPath, pTotalSpace, pFreeSpace);
}

void TZubDriveList::ShellObjectNameReady(TGetShellObjectNameWorkItem& pItem)
{
    TZubDriveListItem* row = RowOfPath(pItem.Path());
    if (!row)
        return;
    row->ForgetNameRequest();
    const std::wstring& path = pItem.Path();
    row->SetCaption(fShowShellObjectNames && IsDriveOrShareRoot(path) ? pItem.ShellObjectName() : path);
}

void TZubDriveList::ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                             const std::wstring& pNewPath)
{
    if (!Enabled())
        return;
    TZubCustomFileList::ProcessShellNotification(pEvent, pPath, pNewPath);
    switch (pEvent) {
    case TNotificationEvent::neFolderRename:
        // Only a watched folder takes its watch along. The Computer-wide watch reports every folder renamed on any
        // drive; each would otherwise add a registration of its own for the rest of the session.
        if (ShellChangeNotifier().Directories().ContainsPath(pPath)) {
            ShellChangeNotifier().RemovePath(pPath);
            ShellChangeNotifier().AddPath(pNewPath);
        }
        break;
    case TNotificationEvent::neDriveAdd:
    case TNotificationEvent::neShellDriveAdd:
    case TNotificationEvent::neMediaInsert:
        if (IsDriveAccessible(pPath)) {
            try {
                Browser().SetObjectName(pPath);
            } catch (const ECairnviewError&) {
                // A drive the Computer folder does not list yet is added by its path all the same.
            }
            AddDrive(pPath, false);
        }
        break;
    case TNotificationEvent::neMediaRemove:
        if (TZubDriveListItem* row = RowOfPath(DriveOf(pPath))) {
            if (row->DriveType() == DRIVE_FIXED)
                TZubCustomFileList::DeleteItem(row->Path());
            else
                RequestSpace(*row);
        }
        break;
    case TNotificationEvent::neDriveRemove:
        TZubCustomFileList::DeleteItem(pPath);
        break;
    case TNotificationEvent::neDriveSpaceChange:
    case TNotificationEvent::neFolderCreate:
    case TNotificationEvent::neFolderDelete:
    case TNotificationEvent::neFolderUpdate:
    case TNotificationEvent::neNetShare:
        if (TZubDriveListItem* row = RowOfPath(DriveOf(pPath))) {
            if (row->Path() != cNetworkRoot)
                RequestSpace(*row);
        } else if (pEvent == TNotificationEvent::neDriveSpaceChange && pPath.empty()) {
            for (int i = 0; i < ItemCount(); ++i)
                if (DriveItem(i).DriveType() == DRIVE_FIXED)
                    RequestSpace(DriveItem(i));
        }
        break;
    default:
        break;
    }
}

std::wstring TZubDriveList::RowHint(TZubFileListItem& pItem)
{
    fAddInformationToHint.clear();
    auto& row = static_cast<TZubDriveListItem&>(pItem);
    if (!fShowShellObjectNames)
        if (const TItemIdListRef& list = row.AbsoluteItemIdList(); list && !list->IsInvalid()) {
            Browser().SetAbsoluteItemIdList(list);
            fAddInformationToHint = Browser().GetShellObjectName(true);
        }
    RequestSpace(row);
    return TZubCustomFileList::RowHint(row);
}

// ----- Window -----

void TZubDriveList::WindowCreated()
{
    TZubCustomFileList::WindowCreated();
    if (ItemCount() == 0 && Enabled())
        FullRefresh();
    if (fCheckedDrives) {
        // A copy: adding the rows reads the ticked drives again.
        const TStringList checked(*fCheckedDrives);
        AddStrings(checked, true);
    }
}

void TZubDriveList::WindowDestroying()
{
    if (!IsDestroying())
        CheckedDrives();
    TZubCustomFileList::WindowDestroying();
}

void TZubDriveList::EnabledChanged()
{
    TZubCustomFileList::EnabledChanged();
    if (ShellColumns().Count() == 0)
        CreateColumns();
    if (Enabled() && ItemCount() == 0)
        FillDriveList();
}

} // namespace zub
