// The checkable list of drives in the main window: filled from the shell's Computer folder, with paths that never get
// a row, the total and free space and the free percentage drawn as a bar that warns of a full drive, kept current by
// the shell's drive, media and space notifications, and the ticked drives as a sorted list.
#pragma once

#include "shell/controls/CustomFileList.h"

#include <memory>
#include <string>

namespace zub {

using TOnDriveSpaceChanged =
    std::function<void(TWidget& pSender, const std::wstring& pPath, int64_t pTotalSpace, int64_t pFreeSpace)>;

class TZubDriveList : public TZubCustomFileList, public IDiskSpaceViewer, public IShellObjectNameViewer {
public:
    static constexpr std::wstring_view cClassName = L"TZubDriveList";
    static constexpr TColor cDefaultStatusBarColor = 0xFF9090;
    static constexpr std::wstring_view cNetworkRoot = L"\\\\*";

    TZubDriveList();
    ~TZubDriveList() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TZubDriveListItem& DriveItem(int pIndex) const { return static_cast<TZubDriveListItem&>(Item(pIndex)); }

    /// One row for every drive of the Computer folder that the exclude list and OnAddItem let in.
    void FillDriveList();
    TZubFileListItem* Add(const std::wstring& pPath, bool pChecked) override;
    /// A new row whose caption the user types a path into.
    void AddEditable(const std::wstring& pPath, bool pChecked);
    /// The paths of the rows ticked exactly (not greyed), sorted; rebuilt at every read.
    TZubPathList& CheckedDrives();
    /// Paths that never get a row; adding one removes its row.
    TZubPathList& ExcludeList() noexcept { return *fExcludeList; }
    void SetExcludeList(const TStringList& pPaths);

    bool ShowShellObjectNames() const noexcept { return fShowShellObjectNames; }
    void SetShowShellObjectNames(bool pValue);
    TColor StatusBarColor() const noexcept { return fStatusBarColor; }
    void SetStatusBarColor(TColor pValue);
    int WarnLevelPercent() const noexcept { return fWarnLevel; }
    void SetWarnLevelPercent(int pValue);
    int ErrorLevelPercent() const noexcept { return fErrorLevel; }
    void SetErrorLevelPercent(int pValue);
    /// The free-percentage column's fixed position.
    int FreePercentageColumnIndex() const noexcept { return fFreePercentageColumnIndex; }

    void FullRefresh() override;
    void ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                  const std::wstring& pNewPath) override;
    void LabelEditCancelled(TZubFileListItem& pItem) override;
    void InitItem(TZubCheckableListItem& pItem) override;
    void FillSubItems(TZubCheckableListItem& pItem, int pColumn) override;
    void CreateColumns() override;
    void CreateHeaderMenu() override;
    void SortItems(LPARAM pData) override;
    /// After the user resized a column; repaints the bars.
    virtual void ColumnResized(int pColumn, int pWidth);
    /// Asks for the row's space when the control is enabled, no existence check is pending and the throttle allows.
    void RequestSpace(TZubDriveListItem& pItem);
    TZubDriveListItem* RowOfPath(const std::wstring& pPath) const;

    // IDiskSpaceViewer, IShellObjectNameViewer.
    void DiskSpaceReady(const std::wstring& pPath, int64_t pTotalSpace, int64_t pFreeSpace) override;
    void ShellObjectNameReady(TGetShellObjectNameWorkItem& pItem) override;

    TOnDriveSpaceChanged OnDriveSpaceChanged;

protected:
    void WindowCreated() override;
    void WindowDestroying() override;
    void EnabledChanged() override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    void Edit(TMessage& pMessage, const LVITEMW& pItem) override;
    void HeaderNotify(const NMHDR& pHeader) override;
    std::unique_ptr<TZubFileListItem> CreateListItem() override;
    int CompareItems(TZubFileListItem& pFirst, TZubFileListItem& pSecond) override;
    /// The sort column's shell column number.
    LPARAM CompareData() override { return GetSortShellIndex(); }
    void RowsSorted() override;
    std::wstring RowHint(TZubFileListItem& pItem) override;
    bool WantsPostPaint() const override { return true; }
    void PostPaintSubItem(TZubCheckableListItem& pItem, int pSubItem, NMLVCUSTOMDRAW& pDraw) override;

private:
    TZubFileListItem* AddDrive(const std::wstring& pPath, bool pChecked);
    void ExcludedPathAdded(const std::wstring& pPath);
    void DeleteSelectedRows();
    /// The percentage as the bar and its column show it: rounded half to even.
    static long RoundedPercent(double pPercent);

    std::unique_ptr<TZubPathList> fCheckedDrives;
    bool fOldReadOnly = false;
    bool fShowShellObjectNames = true;
    std::unique_ptr<TZubPathList> fExcludeList;
    TColor fStatusBarColor = cDefaultStatusBarColor;
    int fFreePercentageColumnIndex = 4;
    int fTotalSpaceShellColumnIndex = -1;
    int fFreeSpaceShellColumnIndex = -1;
    int fWarnLevel = 8;
    int fErrorLevel = 2;
};

} // namespace zub
