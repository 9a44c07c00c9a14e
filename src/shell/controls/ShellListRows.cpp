// The shell list's rows: adding one for an object of the folder and the " .. " row, the columns of the folder,
// a row's icons, overlay, thumbnail and column texts, and the colours of compressed and encrypted rows.
#include "foundation/core/OsFlags.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/BrowserPictures.h"
#include "shell/ShellApi.h"
#include "shell/controls/BackgroundContextMenu.h"
#include "shell/controls/ShellList.h"

namespace zub {

namespace {

constexpr TColor cCompressedColor = 0xFF0000;
constexpr TColor cEncryptedColor = 0x008000;

} // namespace

std::wstring TZubShellList::RowName(TCairnview& pBrowser)
{
    std::wstring name = ShowShellNames() ? pBrowser.GetShellObjectName(true) : pBrowser.ObjectName();
    if (name.empty())
        name = pBrowser.GetShellObjectName(true);
    return name;
}

TZubShellListItem* TZubShellList::AddShellItem(bool pFillColumns, TCairnview* pBrowser)
{
    TCairnview& browser = pBrowser ? *pBrowser : Browser();
    const std::wstring name = RowName(browser);
    if (name.empty())
        return nullptr;
    const bool folder = browser.IsFolder();
    if (IsWin7OrHigher() && SpecialFolder() == TZubShellFolder::SF_DESKTOP) {
        // An empty string of the shell's names nothing.
        const TShellTexts& texts = ShellTexts();
        if ((!texts.HiddenDesktopItem1.empty() && folder && name == texts.HiddenDesktopItem1) ||
            (!texts.HiddenDesktopItem2.empty() && name == texts.HiddenDesktopItem2))
            return nullptr;
    }
    if ((!fShowFolders && folder) || !browser.ShowObjectAccordingShowOptions(fShowOptions))
        return nullptr;
    auto& row = static_cast<TZubShellListItem&>(AddItem(name));
    row.SetRelativePIDL(browser.ItemIdList());
    row.SetAbsoluteItemIdList(browser.AbsoluteItemIdList());
    row.SetImageIndex(-1);
    if (folder)
        row.Flags().Include(TZubShellItemFlag::sitIsFolder);
    if (OnAddItem) {
        bool canAdd = true;
        if (pFillColumns)
            FillSubItems(row, -1);
        OnAddItem(row, canAdd);
        if (!canAdd) {
            DeleteRow(row);
            return nullptr;
        }
        MoveCustomSubItems(row);
        if (!SameText(row.StoredCaption(), name))
            row.Flags().Include(TZubShellItemFlag::sitCustomCaption);
    }
    return &row;
}

TZubShellListItem* TZubShellList::AddItemByIdList(const TItemIdListRef& pAbsoluteIdList)
{
    if (!pAbsoluteIdList || pAbsoluteIdList->IsInvalid())
        return nullptr;
    TCairnview browser(this);
    try {
        browser.SetAbsoluteItemIdList(pAbsoluteIdList);
        return AddShellItem(Details(), &browser);
    } catch (const ECairnviewError&) {
        return nullptr;
    }
}

void TZubShellList::AddParentFolderItem()
{
    if (ShellLink() && !ShellLink()->ShowParentFolderItem())
        return;
    const TItemIdListRef& folder = FolderIdList();
    if (!folder || folder->IsInvalid() || folder->IsSpecialFolder(TZubShellFolder::SF_DESKTOP) || folder->Depth() == 0)
        return;
    auto row = std::make_unique<TZubShellListParentFolderItem>();
    TZubShellListParentFolderItem& parent = *row;
    SetItemFactory([&row]() -> std::unique_ptr<TListItem> { return std::move(row); });
    TScopeGuard restore([this] { SetItemFactory([this] { return CreateRow(); }); });
    AddItem(std::wstring(TZubShellListParentFolderItem::cCaption));
    parent.SetImageIndex(-1);
    parent.Flags().Include(TZubShellItemFlag::sitIsFolder);
    parent.SetStateImageState(TZubSelectionState::ssDisabled);
    parent.SetAbsoluteItemIdList(folder->GetStartItemIdList(folder->Depth() - 1));
}

// ----- Columns -----

void TZubShellList::CreateColumns()
{
    if (!HandleAllocated() || ViewStyle() != TViewStyle::vsReport)
        return;
    {
        ShellColumns().BeginUpdate();
        TScopeGuard end([this] { ShellColumns().EndUpdate(); });
        SaveColumnWidths();
        TColumnsProperties& properties = CurrentColumnsProperties();
        const bool firstTime = !properties.ColumnsInitialized;
        ClearColumns(false);
        int lastShown = 0;
        const int maxNumber = GetMaxColumnNumber();
        for (int n = 0; n <= maxNumber; ++n) {
            int width = 0;
            bool shown = false;
            if (firstTime) {
                BrowserColumns().GetColumnInfo(n, width);
                shown = width > 0;
                // The folder has no more columns.
                if (!shown && BrowserColumns().GetColumnText(n, true).empty())
                    break;
            } else {
                shown = n < 256 && ColumnWidthEntry(n) != cHiddenWidth;
                width = ColumnWidthEntry(n);
                if (shown && BrowserColumns().GetColumnText(n, true).empty())
                    break;
            }
            if (shown) {
                if (firstTime)
                    AddDefaultShellColumn(n, width);
                else
                    AddShellColumn(n, width);
                lastShown = n;
                if (!Details())
                    break;
            } else {
                SetColumnWidthEntry(n, cHiddenWidth);
            }
        }
        fColumnWidthsNeedToBeSaved = true;
        SetMaxColumnNumber(lastShown);
        SetColumnOrderCached(GetColumnOrderArray());
        properties.ColumnsInitialized = true;
    }
    UpdateSortArrows();
    if (OnCreateColumns)
        OnCreateColumns(*this);
    AdjustAutoSizeColumn();
}

void TZubShellList::ColumnsCreated()
{
    if (fZubBackgroundCM)
        fZubBackgroundCM->FillSortMenu();
}

void TZubShellList::SaveColumnWidths()
{
    if (!fColumnWidthsNeedToBeSaved)
        return;
    TZubBaseShellListView::SaveColumnWidths();
    fColumnWidthsNeedToBeSaved = false;
}

// ----- A row's details -----

void TZubShellList::InitItem(TZubCheckableListItem& pItem)
{
    auto& row = static_cast<TZubShellListItem&>(pItem);
    if (row.StoredCaption().empty())
        return;
    TZubBaseShellListView::InitItem(row);
    FillSubItems(row, -1);
    TWorkerThreadPool* pool = GlobalThreadPool();
    const auto tag = reinterpret_cast<TWorkItemTag>(&row);
    const auto group = reinterpret_cast<TWorkItemTag>(this);
    const bool thumbnailMode = ViewStyle() == TViewStyle::vsIcon && Thumbnails();
    if (!thumbnailMode) {
        if (row.IsParentFolderItem()) {
            row.SetImageIndex(TZubSystemImageList::GetFolderIconNumber(false));
        } else {
            row.SetImageIndex(row.IsFolder()
                                  ? TZubSystemImageList::GetFolderIconNumber(false)
                                  : TZubSystemImageList::GetIndexFromExtension(TPath::ExtractFileExt(row.FullPath()),
                                                                               TZubImageListSize::si_small, false));
            if (!IconsBasedOnFileExtension() && pool && row.AbsoluteItemIdList())
                pool->AddWorkItem(std::make_shared<TIconWorkItem>(
                    row.AbsoluteItemIdList(), IconTypeBit(TZubIconType::itNormal), this, tag, group));
        }
    } else {
        const TColor background = Color();
        TGdiObjectHandle bitmap = TZubSystemImageList::GetAsBitmap(
            GetLargeSystemImageList(),
            TZubSystemImageList::GetIndexFromItemIdList(row.AbsoluteItemIdList(), TZubImageListSize::si_large, false),
            ThumbnailHeight(), ThumbnailWidth(), ThumbnailBorderColor(), background);
        if (OnThumbnailUpdated)
            OnThumbnailUpdated(*this, row, bitmap);
        const int index = bitmap ? ThumbnailImages().Add(static_cast<HBITMAP>(bitmap.Get()), nullptr) : -1;
        row.SetImageIndex(index);
        if (index >= 0 && pool && row.AbsoluteItemIdList())
            pool->AddWorkItem(std::make_shared<TThumbnailWorkItem>(row.AbsoluteItemIdList(), ThumbnailWidth(),
                                                                   ThumbnailHeight(), this, index, tag, group, true,
                                                                   background));
    }
    if (row.IsParentFolderItem())
        return;
    row.UpdateCheckState();
    if (!fShowOverlayIcons || Thumbnails() || !row.AbsoluteItemIdList())
        return;
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    TScopeGuard restore([previousMode] { SetErrorMode(previousMode); });
    if (pool)
        pool->AddWorkItem(std::make_shared<TIconWorkItem>(row.AbsoluteItemIdList(),
                                                          IconTypeBit(TZubIconType::itOverlay), this, tag, group));
    const TItemIdListRef& list = row.AbsoluteItemIdList();
    if (list->HasAttributes(SFGAO_GHOSTED | SFGAO_HIDDEN))
        row.SetCut(true);
    row.SetIsCompressed(ColorCompressed() && list->HasAttributes(SFGAO_COMPRESSED));
    row.SetIsEncrypted(ColorEncrypted() && list->HasAttributes(SFGAO_ENCRYPTED));
}

void TZubShellList::FillSubItems(TZubCheckableListItem& pItem, int pColumn)
{
    auto& row = static_cast<TZubShellListItem&>(pItem);
    if (row.RelativePIDL())
        Browser().SetItemIdList(row.RelativePIDL());
    if (!row.SubItemsFilled() && !ShellColumns().Updating()) {
        if (ViewStyle() == TViewStyle::vsReport && Details() && !row.IsParentFolderItem()) {
            EnsureSubItemCount(row);
            const int count = ShellColumns().Count();
            row.VariantColumnTexts().resize(static_cast<size_t>(std::max(count - 1, 0)));
            for (int i = 1; i < count; ++i) {
                if (pColumn >= 0 && i != pColumn)
                    continue;
                const TZubShellListColumn& column = ShellColumns().Item(i);
                const int position = GetSubItemIndex(i);
                if (position < 0 || column.ShellIndex() < 0)
                    continue;
                VARIANT value;
                VariantInit(&value);
                TScopeGuard clear([&value] { VariantClear(&value); });
                const SHCOLUMNID id = BrowserColumns().GetShColumnIdFromColumnNumber(static_cast<int>(column.Tag()));
                std::wstring text = BrowserColumns().GetColumnText(id, false, value);
                // A folder that answers nothing by id still has its texts by number.
                if (text.empty())
                    text = BrowserColumns().GetColumnText(static_cast<int>(column.Tag()), false);
                if (position >= static_cast<int>(row.VariantColumnTexts().size()))
                    row.VariantColumnTexts().resize(static_cast<size_t>(position) + 1);
                row.VariantColumnTexts()[static_cast<size_t>(position)] = TOleVariant::FromVariant(value);
                if (position < static_cast<int>(row.SubItems().size()))
                    row.SubItems()[static_cast<size_t>(position)] = std::move(text);
                if (TListView::OnChange)
                    TListView::OnChange(&row, TItemChange::ctText);
            }
        }
        row.SetSubItemsFilled(true);
        row.Update();
    }
}

void TZubShellList::IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag)
{
    IconReady(pIconIndex, pIconType, reinterpret_cast<TZubCheckableListItem*>(pTag));
}

void TZubShellList::IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem)
{
    TZubBaseShellListView::IconReady(pIconIndex, pIconType, pItem);
}

void TZubShellList::ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag pTag)
{
    TZubBaseShellListView::ThumbnailReady(std::move(pBitmap), pIndex, reinterpret_cast<TZubCheckableListItem*>(pTag));
}

LRESULT TZubShellList::CustomDraw(NMLVCUSTOMDRAW& pDraw)
{
    const LRESULT result = TZubBaseShellListView::CustomDraw(pDraw);
    if ((pDraw.nmcd.dwDrawStage & ~CDDS_SUBITEM) == CDDS_ITEMPREPAINT) {
        const auto index = static_cast<int>(pDraw.nmcd.dwItemSpec);
        if (index >= 0 && index < ItemCount()) {
            TZubShellListItem& row = ListItem(index);
            if (ColorCompressed() && row.IsCompressed())
                pDraw.clrText = ColorToRgb(cCompressedColor);
            else if (ColorEncrypted() && row.IsEncrypted())
                pDraw.clrText = ColorToRgb(cEncryptedColor);
        }
    }
    return result;
}

} // namespace zub
