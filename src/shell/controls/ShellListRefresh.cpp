// The shell list kept current: the smart refresh, the shell's change notifications and the delayed update, the
// selection across refreshes, the shell link's selected file, and the window's details (background picture, the
// header's sort arrows, hints, the extra mouse buttons, the shell menus' messages, the check-box rule).
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Picture.h"
#include "shell/ShellApi.h"
#include "shell/controls/ShellList.h"

#include <ctime>

namespace zub {

namespace {

/// Last writes this close to now (17.28 seconds, in days) make a thumbnail that a smart refresh renews.
constexpr double cRecentWriteDays = 0.0002;
constexpr WPARAM cFirstExtraButton = 0x00010020;
constexpr WPARAM cSecondExtraButton = 0x00020040;
constexpr std::wstring_view cBackgroundFilePrefix = L"TZubShellListBackgroundImage_Temp";

double NowAsLocalDays()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    double days = 0;
    SystemTimeToVariantTime(&now, &days);
    return days;
}

} // namespace

// ----- Smart refresh -----

void TZubShellList::Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList)
{
    const TItemIdListRef& folder = FolderIdList();
    const bool refills = ItemCount() > cSmartRefreshLimit || (folder && folder->IsSlow());
    if (pRefreshLevel != TRefreshLevel::rfCheckboxes || !refills) {
        TZubBaseShellListView::Refresh(pRefreshLevel, pItemIdList);
        return;
    }
    if (Loading() || !Enabled() || IsUpdating())
        return;
    // A row not yet drawn reads its state from the selection when it is; a drawn one is asked on the pool.
    for (int i = 0; i < ItemCount(); ++i)
        if (TZubShellListItem& row = ListItem(i); row.Initialized() && !row.IsParentFolderItem())
            row.UpdateCheckState();
}

void TZubShellList::SmartRefresh()
{
    if (Loading() || !Enabled() || IsUpdating())
        return;
    const TItemIdListRef& folder = FolderIdList();
    // A slow folder answers in the background, so a walk here sees none of its rows.
    if (ItemCount() > cSmartRefreshLimit || (folder && folder->IsSlow())) {
        if (!Editing())
            FullRefresh();
        return;
    }
    for (int i = 0; i < ItemCount(); ++i)
        if (!ListItem(i).IsParentFolderItem())
            ListItem(i).SetTag(0);
    bool added = false;
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    TCairnview& browser = Browser();
    try {
        browser.CheckIfValid(true);
        const double now = NowAsLocalDays();
        TEnumResult step = browser.Next(&notifier);
        while (step == TEnumResult::sbnOK) {
            if (browser.ShowObjectAccordingShowOptions(fShowOptions)) {
                const TItemIdListRef object = browser.ItemIdList();
                if (TZubShellListItem* row = FindItemByIdList(object)) {
                    row->SetTag(1);
                    browser.SetItemIdList(object);
                    if (SpecialFolder() == TZubShellFolder::SF_DRIVES)
                        row->SetCaption(browser.GetShellObjectName(true));
                    if (Thumbnails() && std::abs(now - browser.GetLastChangeDate()) < cRecentWriteDays) {
                        row->ResetItem();
                        InitItem(*row);
                    }
                } else if (TZubShellListItem* created = AddShellItem(Details(), nullptr)) {
                    added = true;
                    ReselectRememberedItem(*created);
                }
            }
            step = browser.Next(&notifier);
        }
    } catch (const ECairnviewError&) {
        // A folder that cannot be walked any more loses its rows below.
    }
    TStringList vanishedCut;
    const std::wstring prefix = TPath::IncludeTrailingPathDelimiter(Path());
    for (int i = 0; i < ItemCount();) {
        TZubShellListItem& row = ListItem(i);
        if (row.IsParentFolderItem()) {
            ++i;
            continue;
        }
        row.UpdateCheckState();
        if (row.Tag() == 0) {
            if (row.Cut())
                vanishedCut.Add(prefix + row.GetCaption());
            DeleteRow(row);
            continue;
        }
        ++i;
    }
    if (!vanishedCut.Empty())
        DoOperation(OperationBit(TZubShellOperation::sopCut) | OperationBit(TZubShellOperation::sopRemove), vanishedCut,
                    {});
    if (added)
        SortItems(0);
}

// ----- Change notifications -----

void TZubShellList::ShellChangeNotify(TNotificationEvent pEvent, const TItemIdListRef& pIdList1,
                                      const TItemIdListRef& pIdList2)
{
    (void)pIdList2;
    if (fIgnoreChanges)
        return;
    using enum TNotificationEvent;
    if (pEvent == neDriveRemove || pEvent == neMediaRemove || pEvent == neNetShare) {
        fUpdateTimer.SetEnabled(false);
        FullRefresh();
        return;
    }
    if (!pIdList1 || pIdList1->IsInvalid()) {
        RestartUpdateTimer();
        return;
    }
    if (pEvent == neFileChange && Thumbnails() && SameText(TPath::ExtractFileName(pIdList1->Path()), L"Thumbs.db"))
        return;
    const int depth = pIdList1->Depth();
    const TItemIdListRef parent = depth > 0 ? pIdList1->GetStartItemIdList(depth - 1) : TItemIdListRef();
    const std::wstring shown = Path();
    const TItemIdListRef& folder = FolderIdList();
    const bool inShownFolder =
        parent && (shown.empty() ? folder && folder->Equals(parent) : SamePath(parent->Path(), shown));
    const TItemIdListRef last = depth > 0 ? pIdList1->GetLastPart() : TItemIdListRef();
    if (pEvent == neFileDelete || pEvent == neFolderDelete) {
        // Only an object of the shown folder has a row; any other delete (the shown folder itself, say) is left
        // to the delayed update.
        if (inShownFolder) {
            if (TZubShellListItem* row = FindItemByIdList(last))
                DeleteRow(*row);
        } else {
            RestartUpdateTimer();
        }
        return;
    }
    if ((pEvent == neFileChange || pEvent == neFileCreate || pEvent == neFolderCreate) && inShownFolder) {
        // The notification's lists may be simple ones without the object's attributes and details: the row takes
        // the lists its path gives.
        if (TZubShellListItem* row = FindItemByIdList(last)) {
            row->SetAbsoluteItemIdList(pIdList1);
            row->SetRelativePIDL(last);
            row->ReloadPidlsFromPath();
            Browser().SetItemIdList(row->RelativePIDL());
            row->ResetItem();
            InitItem(*row);
            ReselectRememberedItem(*row);
        } else if (TZubShellListItem* added = AddItemByIdList(ReparsedItemIdList(pIdList1))) {
            ReselectRememberedItem(*added);
            SortItems(0);
        }
        return;
    }
    if (pEvent == neFolderUpdate) {
        if (!pIdList1->IsSlow() && SamePath(pIdList1->Path(), Path()))
            RestartUpdateTimer();
        return;
    }
    RestartUpdateTimer();
}

void TZubShellList::RestartUpdateTimer()
{
    fUpdateTimer.SetEnabled(false);
    fUpdateTimer.SetEnabled(true);
}

void TZubShellList::UpdateTimerElapsed()
{
    fUpdateTimer.SetEnabled(false);
    if (!HandleAllocated())
        return;
    const std::wstring path = Path();
    if (SpecialFolder() == TZubShellFolder::SF_FILESYSTEMFOLDER && !path.empty() && !PathExists(path) && !ShellLink())
        SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    else
        SmartRefresh();
    if (!DroppedFiles().Empty()) {
        SetSelected(nullptr);
        SelectDroppedFiles();
        if (TZubShellListItem* row = SelectedItem())
            row->MakeVisible();
    }
}

// ----- Selection -----

TStringList& TZubShellList::SelectedFiles()
{
    if (!fSelectedList) {
        fSelectedList = std::make_unique<TStringList>();
        fSelectedList->SetOnChange([this](TStringList&) { SelectedFilesChanged(); });
    }
    if (!HandleAllocated() || SelCount() == 0) {
        fIgnoreChanges = true;
        TScopeGuard restore([this] { fIgnoreChanges = false; });
        fSelectedList->Clear();
        return *fSelectedList;
    }
    if (!fSelectedList->Empty())
        return *fSelectedList;
    fSelectedList->SetOnChange({});
    TScopeGuard attach([this] { fSelectedList->SetOnChange([this](TStringList&) { SelectedFilesChanged(); }); });
    for (int i = 0; i < ItemCount(); ++i) {
        TZubShellListItem& row = ListItem(i);
        if (!row.Selected() || row.IsParentFolderItem() || !row.RelativePIDL())
            continue;
        Browser().SetItemIdList(row.RelativePIDL());
        std::wstring name = Browser().ObjectName();
        if (name.empty())
            name = Browser().GetShellObjectName(true);
        fSelectedList->Add(name);
    }
    return *fSelectedList;
}

void TZubShellList::SelectedFilesChanged()
{
    if (fIgnoreChanges || !fSelectedList)
        return;
    fIgnoreChanges = true;
    TScopeGuard restore([this] { fIgnoreChanges = false; });
    SetSelected(nullptr);
    bool first = true;
    for (int i = fSelectedList->Count() - 1; i >= 0; --i) {
        const std::wstring name = fSelectedList->Get(i);
        const std::wstring trimmed = TPath::ExcludeTrailingPathDelimiter(name);
        const bool root = TPath::IsDriveRoot(name) || (name.starts_with(L"\\\\") && TPath::GetDepth(trimmed) <= 1);
        try {
            Browser().SetObjectName(root ? name : TPath::ExtractFileName(trimmed));
            fSelectedList->Put(i, Browser().ObjectName());
            SelectItemByIdList(Browser().ItemIdList(), first);
            first = false;
        } catch (...) {
            fSelectedList->Delete(i);
        }
    }
}

void TZubShellList::SaveSelection()
{
    const TItemIdListRef& folder = FolderIdList();
    if (folder && folder->IsSlow() && fOldSelection && !fOldSelection->Empty())
        return;
    if (!fOldSelection)
        fOldSelection = std::make_unique<TStringList>();
    fOldSelection->Assign(SelectedFiles());
}

void TZubShellList::RestoreSelection()
{
    TStringList& selected = SelectedFiles();
    selected.Clear();
    if (fOldSelection && !fOldSelection->Empty()) {
        selected.BeginUpdate();
        selected.AddStrings(*fOldSelection);
        selected.EndUpdate();
    }
    if (TZubShellListItem* row = SelectedItem())
        row->MakeVisible();
}

void TZubShellList::ReselectRememberedItem(TZubShellListItem& pItem)
{
    if (!fOldSelection || fOldSelection->Empty() || !pItem.AbsoluteItemIdList())
        return;
    TCairnview browser(this);
    try {
        browser.SetAbsoluteItemIdList(pItem.AbsoluteItemIdList());
    } catch (const ECairnviewError&) {
        return;
    }
    std::wstring name = browser.ObjectName();
    if (name.empty())
        name = browser.GetShellObjectName(true);
    const int found = fOldSelection->IndexOf(name);
    if (found < 0)
        return;
    pItem.SetSelected(true);
    fOldSelection->Delete(found);
}

// ----- The list view's changes and the link -----

void TZubShellList::Change(TZubShellListItem* pItem, UINT pMask)
{
    if (fIgnoreChanges)
        return;
    if ((pMask & (LVIF_TEXT | LVIF_STATE)) && fSelectedList && !fSelectedList->Empty()) {
        fIgnoreChanges = true;
        TScopeGuard restore([this] { fIgnoreChanges = false; });
        fSelectedList->Clear();
    }
    if (!ShellLink() || !pItem || Loading() || pItem->IsParentFolderItem() || pMask == LVIF_TEXT)
        return;
    const int selected = SelCount();
    if ((pItem->Selected() && selected == 1) || selected == 0) {
        fChangeTimer.SetEnabled(false);
        fChangeTimer.SetEnabled(true);
    }
}

void TZubShellList::ChangeTimerElapsed()
{
    fChangeTimer.SetEnabled(false);
    TZubShellLink* link = ShellLink();
    if (!link)
        return;
    const int selected = SelCount();
    if (selected == 1) {
        if (TZubShellListItem* row = SelectedItem(); row && !row->IsParentFolderItem())
            link->FileChanged(this, FolderIdList(), row->RelativePIDL());
    } else if (selected == 0) {
        link->FileChanged(this, nullptr, nullptr);
    }
}

// ----- Background picture -----

void TZubShellList::SetBackgroundImage(TGdiObjectHandle pBitmap)
{
    fBackgroundImage = std::move(pBitmap);
    fBackgroundSize = {};
    if (fBackgroundImage) {
        BITMAP info{};
        if (GetObjectW(fBackgroundImage.Get(), sizeof(info), &info))
            fBackgroundSize = {info.bmWidth, info.bmHeight};
    }
    BackgroundImageChanged();
}

bool TZubShellList::HasBackgroundImage() const noexcept
{
    return fBackgroundImage && fBackgroundSize.cx > 0;
}

void TZubShellList::SetBackgroundImageStyle(TZubBackgroundImageStyle pValue)
{
    fBackgroundImageStyle = pValue;
    BackgroundImageChanged();
}

void TZubShellList::BackgroundImageChanged()
{
    if (!HandleAllocated())
        return;
    fBackgroundDescription = {};
    if (HasBackgroundImage()) {
        fBackgroundImagePath = GetTempDirectory() + std::wstring(cBackgroundFilePrefix) +
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(HandleIfAllocated()));
        SavePicture(static_cast<HBITMAP>(fBackgroundImage.Get()), fBackgroundImagePath, TPictureFormat::Bmp);
        fBackgroundDescription.ulFlags = LVBKIF_SOURCE_URL;
        fBackgroundDescription.pszImage = fBackgroundImagePath.data();
        switch (fBackgroundImageStyle) {
        case TZubBackgroundImageStyle::bisLeftTop:
            break;
        case TZubBackgroundImageStyle::bisRightBottom:
            fBackgroundDescription.xOffsetPercent = 100;
            fBackgroundDescription.yOffsetPercent = 100;
            break;
        case TZubBackgroundImageStyle::bisTiled:
            fBackgroundDescription.ulFlags |= LVBKIF_STYLE_TILE;
            break;
        }
    }
    SendMessageW(HandleIfAllocated(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(CLR_NONE));
    SendMessageW(HandleIfAllocated(), LVM_SETBKIMAGEW, 0, reinterpret_cast<LPARAM>(&fBackgroundDescription));
}

// ----- Messages -----

bool TZubShellList::HeaderHook(TMessage& pMessage)
{
    if (pMessage.Msg != WM_CAPTURECHANGED)
        return false;
    // The end of a column drag or resize: the arrows go where the columns now stand.
    TMainThread::Queue([lifetime = Lifetime()] {
        if (const auto view = lifetime.lock())
            (*view)->UpdateSortArrows();
    });
    return false;
}

std::wstring TZubShellList::RowTip(int pIndex)
{
    TZubShellListItem& row = ListItem(pIndex);
    std::wstring text;
    if (row.IsParentFolderItem()) {
        text = Path();
    } else if (row.RelativePIDL()) {
        Browser().SetItemIdList(row.RelativePIDL());
        text = Browser().GetInfoTip(false);
    }
    if (OnInfoTip)
        OnInfoTip(*this, row, text);
    return text;
}

void TZubShellList::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_ERASEBKGND:
        if (HasBackgroundImage()) {
            pMessage.Result = DefWindowProcW(HandleIfAllocated(), pMessage.Msg, pMessage.WParam, pMessage.LParam);
            return;
        }
        break;
    case WM_XBUTTONDOWN:
        if (pMessage.WParam == cFirstExtraButton)
            MoveInHistory(-1);
        else if (pMessage.WParam == cSecondExtraButton)
            MoveInHistory(1);
        break;
    case WM_CAPTURECHANGED:
        TZubBaseShellListView::WndProc(pMessage);
        UpdateSortArrows();
        return;
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM: {
        TZubBaseShellListView::WndProc(pMessage);
        if (const auto result = Browser().HandlePopupMessages(pMessage.Msg, pMessage.WParam, pMessage.LParam))
            pMessage.Result = *result;
        return;
    }
    default:
        break;
    }
    TZubBaseShellListView::WndProc(pMessage);
}

std::optional<LRESULT> TZubShellList::ListNotify(TMessage& pMessage, const NMHDR& pHeader)
{
    switch (pHeader.code) {
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
        if (OleDragDrop() && SelectedItem())
            StartOleDrag(pHeader.code == LVN_BEGINDRAG ? TMouseButton::Left : TMouseButton::Right);
        return 0;
    case LVN_COLUMNCLICK:
        ColClick(reinterpret_cast<const NMLISTVIEW&>(pHeader).iSubItem);
        return std::nullopt;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(pHeader);
        TZubShellListItem* row = change.iItem >= 0 && change.iItem < ItemCount() ? &ListItem(change.iItem) : nullptr;
        Change(row, change.uChanged);
        return std::nullopt;
    }
    case LVN_BEGINLABELEDITW: {
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): the control's own answer first, without this list's handling
        TListView::WndProc(pMessage);
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        if (pMessage.Result != FALSE || edit.item.iItem < 0 || edit.item.iItem >= ItemCount())
            return pMessage.Result;
        TZubShellListItem& row = ListItem(edit.item.iItem);
        if (row.IsParentFolderItem() || !row.RelativePIDL())
            return TRUE;
        Browser().SetItemIdList(row.RelativePIDL());
        if (!Browser().CanRename())
            return TRUE;
        // The list view selects the whole text once this notification is answered: the name is selected after.
        TMainThread::Queue([lifetime = Lifetime(), rowAddress = &row] {
            const auto view = lifetime.lock();
            if (!view)
                return;
            auto& list = static_cast<TZubShellList&>(**view);
            for (int i = 0; i < list.ItemCount(); ++i)
                if (&list.ListItem(i) == rowAddress)
                    list.SelectNameWithoutExtension(*rowAddress);
        });
        return FALSE;
    }
    default:
        break;
    }
    return TZubBaseShellListView::ListNotify(pMessage, pHeader);
}

void TZubShellList::DblClick()
{
    if (OnDblClick()) {
        TZubBaseShellListView::DblClick();
        return;
    }
    if (Loading()) {
        // A click before loading ended: loading ends now, and the row at the selected place is selected again.
        const TZubShellListItem* before = SelectedItem();
        const int index = before ? before->Index() : -1;
        EndLoading();
        if (index >= 0 && index < ItemCount())
            SetSelected(&ListItem(index));
    }
    const DWORD position = GetMessagePos();
    const POINT client =
        ScreenToClient(POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))});
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int index = HandleAllocated() ? ListView_HitTest(HandleIfAllocated(), &hit) : -1;
    if (index >= 0 && index < ItemCount() && &ListItem(index) == SelectedItem())
        InvokeCommandOnSelected(L"default");
    TZubBaseShellListView::DblClick();
}

void TZubShellList::SetCheckboxes(bool pValue)
{
    if (!pValue || ShellLink() || Loading()) {
        TZubBaseShellListView::SetCheckboxes(pValue);
        return;
    }
    // Check boxes show a linked selection: without a link the request changes nothing.
}

} // namespace zub
