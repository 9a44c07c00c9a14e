// The list of one shell folder, as an Explorer pane shows it: a file-system or virtual folder browsed into and back
// up, with a back and forward history, an optional " .. " row, rows filtered by masks and show options, shell icons,
// overlays and thumbnails, a background picture, the shell's menus, verbs and drag and drop, and rows kept current
// from the shell's change notifications.
#pragma once

#include "platform/runtime/Timer.h"
#include "shell/PidlHistory.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListItem.h"
#include "shell/controls/ShellViewShowOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zub {

class TZubBackgroundContextMenu;

enum class TZubBackgroundImageStyle : uint8_t { bisLeftTop, bisRightBottom, bisTiled };

/// Clearing pCanAdd keeps the row out.
using TOnAddShellItem = std::function<void(TZubShellListItem& pItem, bool& pCanAdd)>;
/// Makes the rows; null leaves the list's own class.
using TOnCreateShellItemClass = std::function<std::unique_ptr<TZubShellListItem>()>;

/// Main thread only. Its COM interfaces are not counted: the list lives as long as its owner keeps it.
class TZubShellList : public TZubBaseShellListView,
                      public IIconViewer,
                      public IThumbnailViewer,
                      public TZubShowOptionProperties<TZubShellList> {
public:
    static constexpr std::wstring_view cClassName = L"TZubShellList";
    /// A smart refresh of more rows rebuilds the list.
    static constexpr int cSmartRefreshLimit = 500;
    /// The update delay after a change: this plus 1 ms per row.
    static constexpr UINT cUpdateDelayMs = 300;
    static constexpr UINT cChangeDelayMs = 200;

    TZubShellList();
    ~TZubShellList() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    // Rows.
    TZubShellListItem& ListItem(int pIndex) const { return static_cast<TZubShellListItem&>(Item(pIndex)); }
    TZubShellListItem* SelectedItem() const { return static_cast<TZubShellListItem*>(Selected()); }
    void SetSelected(TZubShellListItem* pItem);
    std::wstring GetFullPath(int pIndex) const;
    static std::wstring GetFullPath(TZubShellListItem* pItem) { return pItem ? pItem->FullPath() : std::wstring(); }
    bool IsFolder(TZubShellListItem* pItem);
    bool IsFolder(int pIndex);
    TZubShellFolder IsSpecialObject(TZubShellListItem* pItem);
    TZubShellFolder IsSpecialObject(int pIndex);
    TZubSelectionState GetItemSelectionState(int pIndex) { return ListItem(pIndex).CheckState(); }
    /// The selected files' sizes; the " .. " row and objects of unknown size add nothing.
    int64_t SelectedFilesSize();
    TZubShellListItem* FindItemByIdList(const TItemIdListRef& pIdList);
    void SelectItemByIdList(const TItemIdListRef& pIdList, bool pFocus);
    /// The names of the selected rows; names an application puts in select those rows.
    TStringList& SelectedFiles();

    // Folder and navigation.
    std::wstring Path();
    void SetPath(std::wstring_view pValue);
    TZubShellFolder SpecialFolder();
    void SetSpecialFolder(TZubShellFolder pValue);
    const TItemIdListRef& FolderIdList() const noexcept { return Browser().FolderIdList(); }
    void SetFolderIdList(const TItemIdListRef& pValue) { NavigateToFolder(pValue); }
    TPidlHistory& History() noexcept { return fHistory; }
    void MoveInHistory(int pDelta);
    bool IsMovePossible(int pDelta) const noexcept { return fHistory.IsMovePossible(pDelta); }
    void NavigateToFolder(const TItemIdListRef& pPidl) override;
    void NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl) override;
    bool GoUp() override;
    void SelectAll() override;
    void FullRefresh() override;
    void SmartRefresh() override;
    /// A change of the link's selection (rfCheckboxes) where the smart refresh would refill the whole list (more
    /// rows than its limit, or a slow folder) asks each row's check state again in place: the rows are those of the
    /// folder still, as its change notifications keep them. Otherwise as the base.
    void Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList) override;
    /// Properties set from here on only prepare the list (a form being read); EndLoading applies them.
    void BeginLoading() noexcept { fLoading = true; }
    void EndLoading();

    // Properties.
    std::wstring Filter() const { return Browser().Filter(); }
    void SetFilter(std::wstring_view pValue);
    bool FileSystemOnly() const noexcept { return Browser().FileSystemOnly(); }
    void SetFileSystemOnly(bool pValue);
    bool ShowFolders() const noexcept { return fShowFolders; }
    void SetShowFolders(bool pValue);
    bool ShowParentFolder() const noexcept { return fShowParentFolder; }
    void SetShowParentFolder(bool pValue);
    bool ShowOverlayIcons() const noexcept { return fShowOverlayIcons; }
    void SetShowOverlayIcons(bool pValue);
    TZubShellShowOptions ShowOptions() const noexcept { return fShowOptions; }
    void SetShowOptions(TZubShellShowOptions pValue);
    bool ShowOption(TZubShellShowOption pOption) const noexcept { return fShowOptions.Contains(pOption); }
    void SetShowOption(TZubShellShowOption pOption, bool pValue);
    bool GetShowErrorMessages() override { return ShowOption(TZubShellShowOption::soShowErrorMessages); }
    void SetShowErrorMessages(bool pValue) override { SetShowOption(TZubShellShowOption::soShowErrorMessages, pValue); }
    TZubCopyMode CopyMode() const noexcept { return fCopyMode; }
    void SetCopyMode(TZubCopyMode pValue) noexcept { fCopyMode = pValue; }
    TPopupMenu* BackgroundPopupMenu() const noexcept { return fBackgroundPopupMenu; }
    void SetBackgroundPopupMenu(TPopupMenu* pMenu) noexcept { fBackgroundPopupMenu = pMenu; }
    void SetOnBeforeShellCommand(TOnBeforeShellCommand pHandler)
    {
        Browser().SetOnBeforeShellCommand(std::move(pHandler));
    }
    void SetOnContextMenuSelect(TOnContextMenuSelectEvent pHandler)
    {
        Browser().SetOnContextMenuSelect(std::move(pHandler));
    }

    // Background picture.
    /// The list takes the bitmap over; null removes the picture.
    void SetBackgroundImage(TGdiObjectHandle pBitmap);
    bool HasBackgroundImage() const noexcept;
    TZubBackgroundImageStyle BackgroundImageStyle() const noexcept { return fBackgroundImageStyle; }
    void SetBackgroundImageStyle(TZubBackgroundImageStyle pValue);
    virtual void BackgroundImageChanged();
    /// The temporary file the picture was written to; '' for none.
    const std::wstring& BackgroundImagePath() const noexcept { return fBackgroundImagePath; }
    /// The description last sent to the list view.
    const LVBKIMAGEW& BackgroundImageDescription() const noexcept { return fBackgroundDescription; }

    // Commands.
    std::wstring ShowContextMenu(POINT pPoint) override;
    bool ShowBackgroundMenu(POINT pPoint) override;
    bool InvokeCommandOnSelected(const std::wstring& pCommand);
    bool InvokeCommandOnFolder(const std::wstring& pCommand);
    bool CreateDir(std::wstring pName, bool pEditMode);
    /// The built-in background menu; made on first use.
    TZubBackgroundContextMenu& BackgroundMenu();
    bool HasBackgroundMenu() const noexcept { return fZubBackgroundCM != nullptr; }

    // Refresh and notifications.
    void ShellChangeNotify(TNotificationEvent pEvent, const TItemIdListRef& pIdList1, const TItemIdListRef& pIdList2);
    void RestartUpdateTimer();
    /// The delay of the pending update; its timer runs while the update is due.
    UINT UpdateDelay() const noexcept { return fUpdateTimer.Interval(); }
    bool UpdatePending() const noexcept { return fUpdateTimer.Enabled(); }
    void UpdateTimerElapsed();
    void ChangeTimerElapsed();
    TZubShellListItem* AddShellItem(bool pFillColumns, TCairnview* pBrowser);
    TZubShellListItem* AddItemByIdList(const TItemIdListRef& pAbsoluteIdList);
    void ReselectRememberedItem(TZubShellListItem& pItem);

    // Base operations.
    void SaveSelection() override;
    void RestoreSelection() override;
    void SetCheckboxes(bool pValue) override;
    void CreateColumns() override;
    void SaveColumnWidths() override;
    void InitItem(TZubCheckableListItem& pItem) override;
    void FillSubItems(TZubCheckableListItem& pItem, int pColumn) override;
    void SortItems(LPARAM pData) override;
    void StartOleDrag(TMouseButton pButton) override;
    void IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem) override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                        DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;

    // IIconViewer, IThumbnailViewer.
    void IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag) override;
    void ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag pTag) override;
    using TZubBaseShellListView::ThumbnailReady;

    // Events.
    TOnAddShellItem OnAddItem;
    TOnCreateShellItemClass OnCreateItemClass;
    TNotifyEvent OnPopulated;
    TNotifyEvent OnPathChanged;
    TNotifyEvent OnBeforeFullRefresh;
    TOnBeforeShellDropEvent OnBeforeShellDrop;
    /// May change the tip of a row before it shows.
    std::function<void(TWidget& pSender, TZubShellListItem& pItem, std::wstring& pInfoTip)> OnInfoTip;

protected:
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    bool KeyUp(WORD& pKey, TShiftState pShift) override;
    bool KeyPress(wchar_t& pKey) override;
    void DblClick() override;
    std::optional<LRESULT> ListNotify(TMessage& pMessage, const NMHDR& pHeader) override;
    LRESULT CustomDraw(NMLVCUSTOMDRAW& pDraw) override;
    virtual void ColClick(int pColumn);
    /// The list view's change of a row (LVN_ITEMCHANGED).
    virtual void Change(TZubShellListItem* pItem, UINT pMask);
    /// The shown folder's path for the " .. " row, else the shell's tip of the row's object; OnInfoTip may change it.
    std::wstring RowTip(int pIndex) override;

private:
    friend class TZubShellListItem;
    /// The row class of OnCreateItemClass, else the list's own.
    std::unique_ptr<TListItem> CreateRow();
    /// False for an object more than one level below the shown folder.
    bool IsWatchedEvent(const TItemIdListRef& pIdList) const;
    void DoPathChanged();
    void AddParentFolderItem();
    void FinishPopulate();
    void ColumnsCreated();
    bool PrepareShellSelection();
    bool AllowShellCommand(const std::wstring& pCommand, TZubShellListItem& pItem);
    TComPtr<IDropTarget> GetItemDropTarget(TZubShellListItem* pItem);
    void SelectedFilesChanged();
    bool Editing() const;
    bool WindowRecreating() const noexcept { return fRecreating; }
    std::wstring RowName(TCairnview& pBrowser);
    void SetRowEditingHook(TCairnview& pBrowser);
    void DeleteRow(TZubShellListItem& pItem) { TListView::DeleteItem(pItem.Index()); }
    void MarkSelectedCut();
    bool HeaderHook(TMessage& pMessage);

    TComPtr<IDropTarget> fItemDropTarget;
    bool fShowFolders = true;
    TZubShellShowOptions fShowOptions{TZubShellShowOption::soShowNethood, TZubShellShowOption::soShowRecycleBin,
                                      TZubShellShowOption::soShowFiles, TZubShellShowOption::soShowShellNames};
    bool fIgnoreChanges = false;
    bool fColumnWidthsNeedToBeSaved = false;
    std::unique_ptr<TStringList> fSelectedList;
    bool fShowParentFolder = false;
    TTimer fUpdateTimer;
    TTimer fChangeTimer;
    TPopupMenu* fBackgroundPopupMenu = nullptr;
    TGdiObjectHandle fBackgroundImage;
    SIZE fBackgroundSize{};
    TZubCopyMode fCopyMode = TZubCopyMode::cmDefault;
    bool fShowOverlayIcons = true;
    TZubBackgroundImageStyle fBackgroundImageStyle = TZubBackgroundImageStyle::bisTiled;
    bool fIsMoving = false;
    std::wstring fBackgroundImagePath;
    LVBKIMAGEW fBackgroundDescription{};
    std::unique_ptr<TStringList> fOldSelection;
    std::unique_ptr<TZubBackgroundContextMenu> fZubBackgroundCM;
    TPidlHistory fHistory;
    bool fRecreating = false;
    bool fWindowCreatedOnce = false;
};

} // namespace zub
