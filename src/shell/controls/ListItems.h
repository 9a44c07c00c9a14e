// The rows of the shell list views: a row with a tri-state check and the item lists of its shell object; a row of an
// arbitrary path with its size counted on demand and the shell's order; a row of a drive with its space, the colour
// of its free-space bar and a display name fetched in the background.
#pragma once

#include "platform/widgets/ListView.h"
#include "platform/widgets/WidgetTypes.h"
#include "shell/ItemIdList.h"
#include "shell/SelectionList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TCairnviewColumns;
class TGetShellObjectNameWorkItem;
class TPathExistsWorkItem;
class TZubBaseShellListView;
class TZubCustomFileList;
class TZubDriveList;
class TZubFolderSizeWorkItem;

/// Main thread only. A row's work items carry it as tag and end with it.
class TZubCheckableListItem : public TListItem {
public:
    TZubCheckableListItem() = default;
    /// Terminates the work items queued for the row.
    ~TZubCheckableListItem() override;

    /// The owning view; null outside one.
    TZubBaseShellListView* ShellListView() const noexcept;
    TColor TextColor() const noexcept { return fTextColor; }
    /// cColorWindowText means no colour of the row's own.
    void SetTextColor(TColor pColor);
    bool Initialized() const noexcept { return fInitialized; }
    void SetInitialized(bool pValue) noexcept { fInitialized = pValue; }
    bool SubItemsFilled() const noexcept { return fSubItemsFilled; }
    void SetSubItemsFilled(bool pValue) noexcept { fSubItemsFilled = pValue; }

    const TItemIdListRef& AbsoluteItemIdList();
    const TItemIdListRef& RelativePIDL();
    void SetRelativePIDL(TItemIdListRef pValue) { fRelativeItemIdList = std::move(pValue); }
    void SetAbsoluteItemIdList(TItemIdListRef pValue) { fAbsoluteItemIdList = std::move(pValue); }
    bool HasItemIdList() const noexcept { return fAbsoluteItemIdList != nullptr; }
    std::wstring Path() { return GetPath(); }
    TZubSelectionState CheckState() { return GetCheckState(); }
    bool Checked() { return GetChecked(); }

    virtual void EnsurePidls() = 0;
    virtual TZubSelectionState GetCheckState();
    virtual void SetCheckState(TZubSelectionState pValue);
    virtual bool GetChecked();
    /// Ticks or unticks: through the shell link's selection when the view has one.
    virtual void SetChecked(bool pValue);
    /// Asks the link's selection for the row's state on the pool; the answer comes back to the view.
    void ReadCheckStateBack();
    virtual std::wstring GetPath() = 0;
    virtual void ResetItem();
    /// The browser's text of column pShellNumber for its current object, at pSubIndex or appended.
    virtual void SetSubItemFromColumn(TCairnviewColumns& pBrowser, int pShellNumber, int pSubIndex);
    virtual std::vector<std::wstring>& GetSubItemList() { return SubItems(); }

    /// The text of the column shown at native position pIndex + 1, from the column's sub-item.
    std::wstring GetSubItemText(int pIndex) override;
    /// The state image as a selection state; ssUnused without one.
    TZubSelectionState StateImageState() const;
    void SetStateImageState(TZubSelectionState pState);

protected:
    TItemIdListRef fRelativeItemIdList;
    TItemIdListRef fAbsoluteItemIdList;

private:
    TColor fTextColor = cColorWindowText;
    bool fInitialized = false;
    bool fSubItemsFilled = false;
};

class TZubFileListItem : public TZubCheckableListItem {
public:
    TZubFileListItem() = default;
    ~TZubFileListItem() override;

    /// The owning file list; null outside one.
    TZubCustomFileList* FileList() const noexcept;
    void SetPath(std::wstring pPath);
    bool IsFolder() const noexcept { return fIsFolder; }
    void SetIsFolder(bool pValue) noexcept { fIsFolder = pValue; }
    /// Bytes; 0 for a folder until its count has come back; -1 for a path that cannot be found.
    int64_t FileSize();
    int FileCount();
    const std::shared_ptr<TPathExistsWorkItem>& PathExistsWorkItem() const noexcept { return fPathExistsWorkItem; }
    void SetPathExistsWorkItem(std::shared_ptr<TPathExistsWorkItem> pItem) { fPathExistsWorkItem = std::move(pItem); }
    /// The view's next row from this one (ListView_GetNextItem flags).
    TZubFileListItem* GetNextItem(UINT pFlags) const;
    /// Shell order by the view's sort column; texts when the shell fails.
    int Compare(TZubFileListItem& pOtherItem);
    /// HRESULT-like: below 0, 0 or above; raises EOSError when the shell fails.
    virtual int Compare(const TItemIdListRef& pRelativeIdList);
    void ReloadPidlsFromPath();

    void EnsurePidls() override;
    TZubSelectionState GetCheckState() override;
    std::wstring GetPath() override { return fPath; }
    std::wstring GetCaption() override;
    void ResetItem() override;
    virtual void ResetSizeInfo();
    /// Fills itself on first read.
    std::vector<std::wstring>& GetSubItemList() override;
    std::wstring GetSubItemText(int pIndex) override;

private:
    void CountSize();
    void FolderSizeDone(TZubFolderSizeWorkItem& pItem);

    std::wstring fPath;
    int64_t fFileSize = -1;
    int fFileCount = 0;
    std::shared_ptr<TPathExistsWorkItem> fPathExistsWorkItem;
    std::shared_ptr<TZubFolderSizeWorkItem> fFolderSizeWorkItem;
    bool fSubitemsGetUpdated = false;
    bool fIsFolder = false;
};

class TZubDriveListItem : public TZubFileListItem {
public:
    static constexpr DWORD cRequestInterval = 3000;
    static constexpr DWORD cEmptyDriveInterval = 600000;

    TZubDriveListItem();

    TZubDriveList* DriveList() const noexcept;
    int64_t FreeSpace() const noexcept { return fFreeSpace; }
    /// -1 = unknown.
    int64_t TotalSpace() const noexcept { return fTotalSpace; }
    void SetSpace(int64_t pTotalSpace, int64_t pFreeSpace) noexcept;
    /// 0 when the total is 0 or unknown.
    double PercentFree() const noexcept;
    /// GetDriveTypeW, asked until it answers.
    UINT DriveType();
    void SetDriveType(UINT pType) noexcept { fDriveType = pType; }
    /// The bar's colour: red below pErrorLevel, yellow below pWarnLevel, else pStatusColor; a CD always pStatusColor.
    TColor BarColor(TColor pStatusColor, int pWarnLevel, int pErrorLevel);
    /// Whether the space may be asked again; a yes counts as the request.
    bool SpaceRequestDue();
    void ForgetNameRequest() { fGetShellObjectNameWorkItem.reset(); }
    bool NameRequested() const noexcept { return fGetShellObjectNameWorkItem != nullptr; }

    bool GetChecked() override;
    std::wstring GetCaption() override;
    void ResetSizeInfo() override;

private:
    int64_t fFreeSpace = 0;
    int64_t fTotalSpace = -1;
    uint64_t fLastRequestTickCount = 0;
    std::shared_ptr<TGetShellObjectNameWorkItem> fGetShellObjectNameWorkItem;
    UINT fDriveType = 0;
};

/// The rows of a file list, typed. The list view owns them; this is the list's typed access to them.
class TZubFileListItems {
public:
    explicit TZubFileListItems(TListView& pOwner) noexcept : fOwner(pOwner) {}
    TZubFileListItems(const TZubFileListItems&) = delete;
    TZubFileListItems& operator=(const TZubFileListItems&) = delete;

    int Count() const noexcept { return fOwner.ItemCount(); }
    /// A new row at the end, of the class the list makes its rows of.
    TZubFileListItem& Add();
    /// Raises EListError for an index out of range or a row of another class.
    TZubFileListItem& Item(int pIndex) const;
    TZubFileListItem& operator[](int pIndex) const { return Item(pIndex); }

private:
    TListView& fOwner;
};

} // namespace zub
