// The list-view base of the shell controls: columns bound to shell columns and kept per kind of folder, sorting with
// the header's arrow, thumbnails and the larger icon sizes, the drop-target side of drag and drop, tri-state check
// boxes mirrored from a shell link's selection, the shell context menu and renaming by label editing. Folder
// enumeration, filling and sorting of rows belong to the descendants.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/PopupMenu.h"
#include "shell/BrowserPictures.h"
#include "shell/Cairnview.h"
#include "shell/ShellChangeNotifier.h"
#include "shell/ShellLink.h"
#include "shell/ShellViewWorkItems.h"
#include "shell/ShellWorkItems.h"
#include "shell/SystemImageList.h"
#include "shell/controls/ListItems.h"
#include "shell/controls/ShellListColumns.h"
#include "shell/controls/ShellListTypes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace zub {

class TZubSelectionStateImageList;

/// The column state of one kind of folder.
struct TColumnsProperties {
    bool ColumnsInitialized = false;
    /// Collection index; -1 = unsorted.
    int SortColumn = 0;
    SHCOLUMNID SortColumnId{};
    /// 0 = not yet set.
    int MaxColumnNumber = 0;
};

using TColumnOrderArray = std::vector<int>;
using TColumnArray = std::vector<SHCOLUMNID>;

/// Main thread only. Its COM interface is not counted: the control lives as long as its owner keeps it.
class TZubBaseShellListView : public TListView,
                              public IDropTarget,
                              public ICheckBoxViewer,
                              public TZubLinkedShellControl {
public:
    static constexpr std::wstring_view cClassName = L"TZubBaseShellListView";
    static constexpr int cShellColumnNumbers = 257;
    static constexpr int cHiddenWidth = -3;
    static constexpr int cFolderKinds = static_cast<int>(TZubShellFolder::SF_INVALID) + 1;

    TZubBaseShellListView();
    ~TZubBaseShellListView() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    /// The class name, " V" and the version of the shell controls.
    std::wstring Version() const;

    // Rows.
    bool IsEmpty() const noexcept { return ItemCount() == 0; }
    TZubCheckableListItem& ShellItem(int pIndex) const { return static_cast<TZubCheckableListItem&>(Item(pIndex)); }
    TZubCheckableListItem* SelectedShellItem() const { return static_cast<TZubCheckableListItem*>(Selected()); }
    void ResetAllItems();
    TZubCheckableListItem* GetItemOfLVItem(const LVITEMW& pItem) const;
    void SetDropItem(TZubCheckableListItem* pItem);
    TZubCheckableListItem* DropItem() const noexcept { return fDropItem; }
    /// A row that goes is no drop target any more (a notification may delete it while something hovers over it).
    void ForgetRow(const TZubCheckableListItem& pItem) noexcept
    {
        if (fDropItem == &pItem)
            fDropItem = nullptr;
    }
    bool IsUpdating() const noexcept { return fIsUpdating; }

    // Properties.
    bool Checkboxes() const noexcept { return fCheckBoxes; }
    bool Details() const noexcept { return fDetails; }
    void SetDetails(bool pValue) noexcept { fDetails = pValue; }
    bool ShellContextMenu() const noexcept { return fContextMenu; }
    void SetShellContextMenu(bool pValue) noexcept { fContextMenu = pValue; }
    bool ShowHeaderContextMenu() const noexcept { return fShowHeaderContextMenu; }
    void SetShowHeaderContextMenu(bool pValue) noexcept { fShowHeaderContextMenu = pValue; }
    bool UseSystemStyles() const noexcept { return fUseSystemStyles; }
    void SetUseSystemStyles(bool pValue);
    bool UseSystemFont() const noexcept { return fDesktopFont && !ParentFont(); }
    void SetUseSystemFont(bool pValue);
    int IconSpacing() const noexcept { return fIconSpacing; }
    void SetIconSpacing(int pValue);
    bool OleDragDrop() const noexcept { return fOleDragDrop; }
    void SetOleDragDrop(bool pValue);
    bool AutomaticRefresh() const noexcept { return fAutomaticRefresh; }
    virtual void SetAutomaticRefresh(bool pValue);
    bool IconsBasedOnFileExtension() const noexcept { return fIconsBasedOnFileExtension; }
    void SetIconsBasedOnFileExtension(bool pValue) noexcept { fIconsBasedOnFileExtension = pValue; }
    bool ShowErrorMessages() { return GetShowErrorMessages(); }
    bool Initialized() const noexcept { return fInitialized; }
    bool Loading() const noexcept { return fLoading; }
    TCairnview& Browser() const noexcept { return *fCairnview; }
    TCairnviewColumns& BrowserColumns() const noexcept { return *fBrowserColumns; }
    TZubShellChangeNotifier& ShellChangeNotifier() const noexcept { return *fShellChangeNotifier; }

    // Thumbnails and icon sizes.
    bool Thumbnails() const noexcept { return fThumbnails; }
    int ThumbnailWidth() const noexcept { return fThumbNailImages->Width(); }
    int ThumbnailHeight() const noexcept { return fThumbNailImages->Height(); }
    void SetThumbnailWidth(int pValue);
    void SetThumbnailHeight(int pValue);
    TColor ThumbnailBorderColor() const noexcept { return fThumbnailBorderColor; }
    void SetThumbnailBorderColor(TColor pValue);
    TImageList& ThumbnailImages() const noexcept { return *fThumbNailImages; }
    bool ShowExtraLargeIcons();
    void SetShowExtraLargeIcons(bool pValue);
    bool ShowJumboIcons();
    void SetShowJumboIcons(bool pValue);
    /// Leaving report view keeps the widths; small icons become a list; other than icon view ends thumbnails and
    /// the larger icons. The style asked for is the one that results.
    void SetViewStyle(TViewStyle pValue);
    void ApplyThumbnailImageList();

    // Columns and sorting.
    TZubShellListColumns& ShellColumns() noexcept { return fColumns; }
    const TZubShellListColumns& ShellColumns() const noexcept { return fColumns; }
    /// Replaces the columns by copies of pValue's, as a stored column set comes back.
    void SetShellColumns(const TZubShellListColumns& pValue);
    TColumnOrderArray ColumnOrderCached();
    void SetColumnOrderCached(TColumnOrderArray pOrder) { fColumnOrderArray = std::move(pOrder); }
    int AutoSizeColumn() const noexcept { return fAutoSizeColumn; }
    void SetAutoSizeColumn(int pValue) noexcept { fAutoSizeColumn = pValue; }
    int NumShellColumns() const noexcept { return fNumShellColumns; }
    void ResetColumns();
    void AutoAdjustColumnWidths();
    TColumnOrderArray GetColumnOrderArray() const;
    bool IsColumnVisible(const SHCOLUMNID& pColumnId);
    TColumnArray GetVisibleColumns();
    int GetMaxColumnNumber();
    void SetMaxColumnNumber(int pValue);
    TZubShellListColumn& AddShellColumn(int pShellNumber, int pWidth);
    /// A column shown for the first time: pWidthAt96 (0: the folder's own default) scaled to the window's
    /// resolution, widened to its caption.
    TZubShellListColumn& AddDefaultShellColumn(int pShellNumber, int pWidthAt96);
    /// pWidthAt96 scaled to the window's resolution, and no narrower than the header needs to show pCaption
    /// whole, with its margins and room for the sort arrow.
    int FittingColumnWidth(int pWidthAt96, const std::wstring& pCaption) const;
    void ResetColumnWidths();
    void ClearColumns(bool pResetWidths);
    int GetSubItemIndex(int pIndex) const;
    bool IsCustomColumnInReport(int pIndex) const;
    /// The entry of the current kind of folder: -3 hidden, 0 default width, else the saved width.
    int ColumnWidthEntry(int pShellNumber);
    void SetColumnWidthEntry(int pShellNumber, int pWidth);
    TColumnsProperties& CurrentColumnsProperties();
    int SortColumn();
    void SetSortColumn(int pValue);
    bool ReverseSortOrder() const noexcept { return fReverseOrder; }
    void SetReverseSortOrder(bool pValue);
    void SetSortColumnSilently(int pIndex);
    void ValidateSortColumn();
    int GetSortShellIndex();
    void UpdateSortArrows();
    void AdjustAutoSizeColumn();
    TPopupMenu& GetHeaderMenu();
    RECT GetHeaderScreenRect() const;
    /// Pushes the column collection into the list view (the collection's end of update calls it).
    void ApplyShellColumns();
    /// The native order that shows pNewIds as pShownIds showed the columns before (ids in display order); empty for
    /// the natural order.
    static TColumnOrderArray CarriedColumnOrder(const std::vector<SHCOLUMNID>& pShownIds,
                                                const std::vector<SHCOLUMNID>& pNewIds);
    /// Posts a key with modifiers to a window as a user would type it.
    static void PostKeyEx(HWND pWindow, WORD pKey, TShiftState pShift, bool pExtended);

    // Virtual operations.
    virtual void CreateHeaderMenu();
    virtual void SaveSelection() {}
    virtual void RestoreSelection() {}
    virtual bool GetShowErrorMessages() { return fCairnview->ShowErrorMessages(); }
    virtual void SetShowErrorMessages(bool pValue) { fCairnview->SetShowErrorMessages(pValue); }
    virtual void SelectNameWithoutExtension(TZubCheckableListItem& pItem);
    virtual void EditSelected();
    void NavigateToFolder(const TItemIdListRef& pPidl) override = 0;
    void NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl) override = 0;
    virtual void FullRefresh() = 0;
    virtual void SmartRefresh() = 0;
    virtual void ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TZubCheckableListItem* pItem);
    virtual void SetThumbnails(bool pValue);
    virtual void SetCheckboxes(bool pValue);
    virtual void DoCheckStateChanged(TZubCheckableListItem* pItem);
    bool GoUp() override { return false; }
    virtual bool ShowBackgroundMenu(POINT /*pPoint*/) { return false; }
    virtual int GetColumnInsertPosition(const TZubShellListColumn& pColumn);
    virtual bool ColumnPrecedes(int pPosition, int pShellNumber);
    virtual void CreateColumns() = 0;
    virtual int ShowColumn(const SHCOLUMNID& pColumnId);
    virtual int HideColumn(const SHCOLUMNID& pColumnId);
    virtual void SaveColumnWidths();
    virtual void MoveCustomSubItems(TZubCheckableListItem& pItem);
    virtual void SortItems(LPARAM pData) = 0;
    virtual void EnsureSubItemCount(TZubCheckableListItem& pItem);
    virtual void InitItem(TZubCheckableListItem& pItem);
    virtual void FillSubItems(TZubCheckableListItem& pItem, int pColumn) = 0;
    virtual void StartOleDrag(TMouseButton pButton);
    virtual void IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem);
    virtual int SetColumnVisibility(const SHCOLUMNID& pColumnId, bool pVisible);
    virtual int GetColumnPosition(const SHCOLUMNID& pColumnId);
    virtual std::wstring ShowContextMenu(POINT /*pPoint*/) { return {}; }

    // IDropTarget.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                        DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    /// The drop-source answers for descendants that start drags.
    HRESULT QueryContinueDrag(BOOL pEscapePressed, DWORD pKeyState) const noexcept;
    static HRESULT GiveFeedback(DWORD /*pEffect*/) noexcept { return DRAGDROP_S_USEDEFAULTCURSORS; }

    // ICheckBoxViewer.
    void CheckStateReady(TCheckBoxWorkItem& pItem) override;

    // IZubShellControl.
    void SelectAll() override { TListView::SelectAll(); }
    void Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList) override;

    // Events.
    TOnCheckStateChanged OnCheckStateChanged;
    TOnThumbnailUpdated OnThumbnailUpdated;
    TNotifyEvent OnCreateColumns;
    TOnSort OnSort;
    TOnBeforeShellColumnChangedEvent OnBeforeShellColumnChanged;
    TOnAfterShellColumnChangedEvent OnAfterShellColumnChanged;
    TOnOperation OnOperation;
    /// The user's image handler; the list view's own slot carries the view's.
    std::function<void(TListItem&, int& pIndex)> OnGetShellImageIndex;

    /// The large-icon system list of this view, made on first use.
    TZubSystemImageList& GetLargeSystemImageList();
    /// Flips the check of a row that can be checked, under the hourglass.
    void ToggleCheck(TZubCheckableListItem& pItem);
    /// Flips the checks of the selected rows but pExcept in one change of the link's selection: its controls are
    /// told once, and each row's state is read back once all are flipped, not after each.
    void ToggleCheckOfSelectedRows(const TZubCheckableListItem* pExcept);
    /// While the selected rows are flipped, a row hands the reading back of its state here.
    bool DefersCheckStates() const noexcept { return fDeferredCheckStates != nullptr; }
    void DeferCheckState(TZubCheckableListItem& pItem) { fDeferredCheckStates->insert(&pItem); }
    /// Sets a native check box without reporting it again (the row reports its own change).
    void SetNativeCheck(TListItem& pItem, bool pChecked);
    void SelectDroppedFiles();
    /// The names of files just dropped, to be selected when their rows appear.
    TStringList& DroppedFiles() noexcept { return fDroppedFiles; }
    void DoOperation(TZubShellOperations pOperations, const TStringList& pFiles, const std::wstring& pDestination);

protected:
    /// Icon and thumbnail views arrange themselves, also for rows added later.
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    void ShellLinkChanged() override;
    void MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY) override;
    void Resize() override;
    void FontChanged() override;
    /// After the window is made once; the descendants' construction is complete then.
    virtual void Loaded();
    /// Label editing ended: renames the shell object (LVN_ENDLABELEDITW reflected to the view).
    virtual void Edit(TMessage& pMessage, const LVITEMW& pItem);
    /// The header was right-clicked at pPoint (header coordinates).
    virtual void ColRightClick(POINT pPoint);
    /// Item and sub-item drawing: TextColor and the clear brush; after painting a cell, PostPaintSubItem.
    virtual LRESULT CustomDraw(NMLVCUSTOMDRAW& pDraw);
    virtual void PostPaintSubItem(TZubCheckableListItem& /*pItem*/, int /*pSubItem*/, NMLVCUSTOMDRAW& /*pDraw*/) {}
    virtual bool WantsPostPaint() const { return false; }
    /// Reflected list-view notifications; nullopt lets the list view handle them.
    virtual std::optional<LRESULT> ListNotify(TMessage& pMessage, const NMHDR& pHeader);
    /// The header's notifications that reach the view.
    virtual void HeaderNotify(const NMHDR& /*pHeader*/) {}
    /// The tip of the row with index pIndex, asked while hints are shown; '' shows none.
    virtual std::wstring RowTip(int /*pIndex*/) { return {}; }
    void ContextMenuMessage(TMessage& pMessage);
    void HeaderMenuItemClick(TMenuItem& pItem);
    void FillColumnSubItems(int pShellNumber);
    void SetHeaderSortArrow(int pColumn, bool pReverse);
    /// Raises the descendant-independent part of a check-box click.
    /// pClickedToggled: the native box has already toggled the clicked row itself.
    void CheckBoxClick(int pX, int pY, bool pClickedToggled = false);
    bool IsDestroying() const noexcept { return fDestroying; }
    /// The drive list counts as not yet created while it fills itself.
    void SetInitializedFlag(bool pValue) noexcept { fInitialized = pValue; }
    /// Expires with the view: for calls that run later on the main thread.
    std::weak_ptr<TZubBaseShellListView*> Lifetime() const { return fLifetime; }
    /// Descendants mark their refreshes.
    void SetIsUpdating(bool pValue) noexcept { fIsUpdating = pValue; }

    TZubCheckableListItem* fDropItem = nullptr;
    DWORD fDropButton = 0;
    DWORD fDragButton = 0;
    TComPtr<IDataObject> fDraggedDataObject;
    TComPtr<IDataObject> fDroppedDataObject;
    TComPtr<IDropTargetHelper> fDropTargetHelper;
    DWORD fLastAutoScroll = 0;
    bool fDestroying = false;
    bool fLoading = false;
    std::unique_ptr<TPopupMenu> fHeaderMenuStrip;

private:
    friend class TZubShellListColumns;
    int BeginColumnChange(int pShellNumber);
    void EndColumnChange();
    int AddColumnForShellIndex(int pShellNumber);
    void ApplyImageLists();
    void NativeCheckChanged(TListItem& pItem);
    void DeferHeaderMenuRelease(TMenuItem& pItem);
    /// Gives the list view's tip the row's text and prepares where it shows; PlaceRowTip then places it.
    void FillRowTip(NMLVGETINFOTIPW& pTip);
    bool PlaceRowTip(const NMHDR& pHeader);

    bool fDesktopFont = true;
    int fAutoSizeColumn = -1;
    bool fCheckBoxes = false;
    bool fUseSystemStyles = true;
    TColor fThumbnailBorderColor = cColorNone;
    bool fIsUpdatingThumbnails = false;
    bool fContextMenu = false;
    std::unique_ptr<TZubSystemImageList> fLargeSystemImageList;
    bool fShowHeaderContextMenu = true;
    bool fDetails = true;
    bool fAutomaticRefresh = false;
    bool fInitialized = false;
    bool fOleDragDrop = true;
    bool fDropRegistered = false;
    bool fIconsBasedOnFileExtension = false;
    int fIconSpacing = 50;
    TColumnOrderArray fColumnOrderArray;
    /// The ids of the columns in the list view, by native index, as last pushed; emptied when the columns are
    /// cleared, which also ends the order the user gave them.
    std::vector<SHCOLUMNID> fPushedColumnIds;
    std::unique_ptr<TZubShellChangeNotifier> fShellChangeNotifier;
    SHCOLUMNID fSortColumnSHColId{};
    TStringList fDroppedFiles;
    std::unordered_set<const TZubCheckableListItem*>* fDeferredCheckStates = nullptr;
    bool fIsUpdating = false;
    bool fReverseOrder = false;
    std::unique_ptr<TCairnview> fCairnview;
    std::unique_ptr<TCairnviewColumns> fBrowserColumns;
    int fNumShellColumns = 0;
    std::vector<std::array<int, cShellColumnNumbers>> fColumnWidth;
    std::array<TColumnsProperties, cFolderKinds> fColumnsPropertiesForSpecialFolder{};
    std::unique_ptr<TImageList> fThumbNailImages;
    bool fThumbnails = false;
    bool fJumboIcons = false;
    std::unique_ptr<TZubSelectionStateImageList> fStateImages;
    TZubShellListColumns fColumns{*this};
    bool fSettingNativeCheck = false;
    /// Lives as long as the view: delayed calls that outlive it find it expired.
    std::shared_ptr<TZubBaseShellListView*> fLifetime;
    /// Where the row tip being shown goes; set between the tip's text and its show notice.
    std::optional<POINT> fRowTipPosition;
};

/// The common controls' state-image and check-box boundaries depend on their version.
inline constexpr DWORD cComCtl6 = 6u << 16;
inline constexpr DWORD cComCtl610 = (6u << 16) | 10u;

} // namespace zub
