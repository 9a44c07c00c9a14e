// A report-style list of arbitrary file-system paths on the shell list-view base: paths added singly or as a list,
// the shell's context menu and verbs for the selected rows, existence checks in the background, updates from the
// shell's notifications, sorting with folders first, dragging rows out and listing files dropped in. Columns and
// sub-items are the descendants' (the drive list and the file list).
#pragma once

#include "foundation/files/PathList.h"
#include "shell/controls/BaseShellListView.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zub {

/// Which scroll bars the list may show.
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

using TOnAddItem = std::function<void(TZubFileListItem& pItem, bool& pCanAdd)>;
using TOnAddPath = std::function<void(const std::wstring& pPath, bool& pCanAdd)>;
/// Makes the rows; null leaves the list's own class.
using TOnCreateItemClass = std::function<std::unique_ptr<TZubFileListItem>()>;

class TZubCustomFileList : public TZubBaseShellListView, public IPathExistsViewer, public IIconViewer {
public:
    static constexpr std::wstring_view cClassName = L"TZubCustomFileList";

    TZubCustomFileList();
    ~TZubCustomFileList() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The rows, as file rows.
    TZubFileListItems& Items() noexcept { return fItems; }
    const TZubFileListItems& Items() const noexcept { return fItems; }
    /// Items()[pIndex].
    TZubFileListItem& FileItem(int pIndex) const { return fItems[pIndex]; }
    TZubFileListItem* SelectedFileItem() const { return static_cast<TZubFileListItem*>(Selected()); }
    std::wstring SelectedPath() const;

    /// This class ignores pChecked; the descendants honour it.
    virtual TZubFileListItem* Add(const std::wstring& pPath, bool pChecked);
    /// "-" before a path adds it unchecked; "\\" stands for the network root.
    void AddStrings(const TStringList& pPaths, bool pInitiallyChecked);
    bool IsItemInList(const std::wstring& pFileName) const { return ReturnItemInList(pFileName) != nullptr; }
    /// The first row with that path (case and a trailing delimiter ignored); null for '' or none.
    TZubFileListItem* ReturnItemInList(const std::wstring& pFileName) const;
    /// Stops watching its folder, unchecks the row (with its events) and deletes it.
    void DeleteItem(const std::wstring& pFullPath);
    using TListView::DeleteItem;
    std::wstring GetFullPath(int pIndex) const;
    static std::wstring GetFullPath(TZubFileListItem* pItem) { return pItem ? pItem->Path() : std::wstring(); }
    void Clear();
    void SelectAll() override;
    void CheckAll() { SetAllChecked(true); }
    void UnCheckAll() { SetAllChecked(false); }

    /// Every read rebuilds it from the rows; a change the caller makes to it rebuilds the rows from it.
    TStringList& Paths();
    /// Every read rebuilds it from the selected rows; a change the caller makes selects the rows it names.
    TStringList& SelectedPaths();

    std::wstring ShowContextMenu(POINT pPoint) override;
    bool InvokeContextMenuCommand(const std::wstring& pCommand);
    void FullRefresh() override;
    void SmartRefresh() override;
    void NavigateToFolder(const TItemIdListRef&) override {}
    void NavigateToFile(const TItemIdListRef&, const TItemIdListRef&) override {}
    virtual void ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                          const std::wstring& pNewPath);
    virtual void LabelEditCancelled(TZubFileListItem& /*pItem*/) {}

    void InitItem(TZubCheckableListItem& pItem) override;
    void SortItems(LPARAM pData) override;
    void IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem) override;
    void StartOleDrag(TMouseButton pButton) override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
    void SetAutomaticRefresh(bool pValue) override;

    /// The rows keep the list's index of paths current.
    void RowPathChanged(TZubFileListItem& pRow, const std::wstring& pOldPath);
    void RowGone(TZubFileListItem& pRow);

    // IPathExistsViewer, IIconViewer.
    void PathExistsReady(TPathExistsWorkItem& pItem) override;
    void IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag) override;

    // Properties.
    TScrollStyle ScrollBars() const noexcept { return fScrollBars; }
    void SetScrollBars(TScrollStyle pValue);
    TZubCopyMode CopyMode() const noexcept { return fCopyMode; }
    void SetCopyMode(TZubCopyMode pValue) noexcept { fCopyMode = pValue; }
    bool IgnoreNewFiles() const noexcept { return fIgnoreNewFiles; }
    void SetIgnoreNewFiles(bool pValue) noexcept { fIgnoreNewFiles = pValue; }
    bool ShowOverlayIcons() const noexcept { return fShowOverlayIcons; }
    void SetShowOverlayIcons(bool pValue);
    bool CheckIfExists() const noexcept { return fCheckIfExists; }
    void SetCheckIfExists(bool pValue) noexcept { fCheckIfExists = pValue; }
    bool AllowDuplicates() const noexcept { return fAllowDuplicates; }
    void SetAllowDuplicates(bool pValue) noexcept { fAllowDuplicates = pValue; }
    bool ShowContextMenuOnTop() const noexcept { return Browser().ShowContextMenuOnTop(); }
    void SetShowContextMenuOnTop(bool pValue) noexcept { Browser().SetShowContextMenuOnTop(pValue); }
    void SetOnBeforeShellCommand(TOnBeforeShellCommand pHandler)
    {
        Browser().SetOnBeforeShellCommand(std::move(pHandler));
    }
    uint64_t LastSearchTickCount() const noexcept { return fLastSearchTickCount; }
    void SetLastSearchTickCount(uint64_t pValue) noexcept { fLastSearchTickCount = pValue; }
    const std::wstring& LastSearchPath() const noexcept { return fLastSearchPath; }
    void SetLastSearchPath(std::wstring pValue) { fLastSearchPath = std::move(pValue); }

    TOnAddItem OnAddItem;
    TOnAddPath OnAddPath;
    TOnBeforeShellDropEvent OnBeforeShellDrop;
    TOnCreateItemClass OnCreateItemClass;
    std::function<void(TWidget& pSender, TZubCheckableListItem& pItem, std::wstring& pInfoTip)> OnInfoTip;

protected:
    /// Ends a column walk whose highest shell number was pHighest: order, state, arrows, the event, the auto-size.
    void EndColumnWalk(int pHighest);
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    bool KeyUp(WORD& pKey, TShiftState pShift) override;
    void MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY) override;
    std::optional<LRESULT> ListNotify(TMessage& pMessage, const NMHDR& pHeader) override;
    /// A column header was clicked: sorts by it.
    virtual void ColClick(int pColumn);
    /// The row class; the drive list makes drive rows.
    virtual std::unique_ptr<TZubFileListItem> CreateListItem();
    /// The default comparison of two rows; the descendants refine it.
    virtual int CompareItems(TZubFileListItem& pFirst, TZubFileListItem& pSecond);
    /// What OnCompare receives as its data: the sort column's index here.
    virtual LPARAM CompareData() { return SortColumn(); }
    /// Called right after the rows are sorted, before OnSort reports the end.
    virtual void RowsSorted() {}
    /// Whether the sort is on a shown column of the rows' parent folders, which compares by text; none here.
    virtual bool SortsByParentFolder() { return false; }
    /// The hint of the row under the mouse.
    virtual std::wstring RowHint(TZubFileListItem& pItem);
    std::wstring RowTip(int pIndex) override;
    /// Asks OnAddItem and OnAddPath; a refused row is deleted and false returned.
    bool AdmitRow(TZubFileListItem& pRow);
    /// Deletes a row through the list view, raising OnDeletion.
    void DeleteRow(TZubFileListItem& pItem) { TListView::DeleteItem(pItem.Index()); }
    /// The paths of the selected rows, in row order.
    TStringList SelectedRowPaths() const;
    void SetAllChecked(bool pValue);
    bool Editing() const;
    bool fCustomHeaderMenuCreated = false;
    std::wstring fAddInformationToHint;
    /// Set while the window is destroyed only to be made again.
    bool fRecreating = false;

private:
    TStringList& RebuildList(std::unique_ptr<TStringList>& pList, bool pSelectedOnly,
                             void (TZubCustomFileList::*pApply)());
    void ApplyPathsChange();
    void ApplySelectedPathsChange();
    void RunCommand(const std::wstring& pCommand);
    bool RunningFullRefresh() const noexcept { return fRunningFullRefresh; }

    uint64_t fLastSearchTickCount = 0;
    std::wstring fLastSearchPath;
    TScrollStyle fScrollBars = TScrollStyle::ssBoth;
    TZubCopyMode fCopyMode = TZubCopyMode::cmDefault;
    bool fIgnoreNewFiles = true;
    std::unique_ptr<TStringList> fSelectedList;
    std::unique_ptr<TStringList> fPathList;
    bool fShowOverlayIcons = false;
    bool fCheckIfExists = false;
    bool fAllowDuplicates = false;
    bool fRunningFullRefresh = false;
    bool fFillingLists = false;
    /// The rows by their path as SamePath compares it, so that adding many paths stays linear.
    std::unordered_map<std::wstring, std::vector<TZubFileListItem*>> fPathIndex;
    TZubFileListItems fItems{*this};
};

} // namespace zub
