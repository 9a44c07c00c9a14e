// The list of arbitrary paths that fills itself by a background search of a folder: a column set modelled on the
// documents folder with "In Folder" at a fixed place, rows the shell cannot parse filled from the file system,
// optional thumbnails, the totals of size and count, and rows kept current by the shell's notifications.
#pragma once

#include "platform/runtime/MainThread.h"
#include "shell/controls/CustomFileList.h"
#include "shell/controls/FileSearch.h"
#include "shell/controls/SearchOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zub {

class TWorkerThreadPool;

/// The folder being scanned.
using TOnSearchProgress = std::function<void(TWidget& pSender, const std::wstring& pPath)>;
using TOnEndSearch = std::function<void(TWidget& pSender)>;

/// Main thread only. The searches run on a pool of the list's own, which the list ends before it goes.
class TZubFileList : public TZubCustomFileList, public IFileSearchTarget, public IThumbnailViewer {
public:
    static constexpr std::wstring_view cClassName = L"TZubFileList";
    /// Notification work that scans the rows stops above this many rows.
    static constexpr int cMaxRowsForNotifications = 5000;
    /// Created or changed paths, and re-checks below a folder, are looked at no more often than this.
    static constexpr uint64_t cNotificationInterval = 1000;
    /// A folder update right after a search of that folder is ignored for this long.
    static constexpr uint64_t cSearchQuietTime = 5000;
    static constexpr int cDefaultThumbnailSize = 96;

    TZubFileList();
    ~TZubFileList() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Starts a background search of pPath; the rows already listed stay.
    void Search(const std::wstring& pPath);
    /// Ends the running searches, forcibly when they do not stop in time; rows already added stay.
    void Stop();
    /// Whether a search is queued or running.
    bool Searching() const;

    /// A path ending in a delimiter is a folder row.
    TZubFileListItem* Add(const std::wstring& pPath, bool pChecked) override;
    int SetColumnVisibility(const SHCOLUMNID& pColumnId, bool pVisible) override;
    int GetColumnPosition(const SHCOLUMNID& pColumnId) override;

    /// Sums over all rows or the selected ones; a folder's share arrives later from the background.
    int64_t TotalFileSize();
    int TotalFileCount();
    int64_t SelectedFileSize();
    int SelectedFileCount();

    /// The criteria of the next search.
    TZubSearchOptions& SearchOptions() noexcept { return *fSearchOptions; }
    /// Copies the criteria; the caller keeps its object.
    void SetSearchOptions(const TZubSearchOptions& pValue) { fSearchOptions->Assign(pValue); }
    bool AllowDropToBackground() const noexcept { return fAllowDropToBackground; }
    void SetAllowDropToBackground(bool pValue) noexcept { fAllowDropToBackground = pValue; }
    /// The position of the "In Folder" column.
    int InFolderColumnIndex() const noexcept { return fInFolderColumnIndex; }

    TOnSearchProgress OnSearchProgress;
    TOnEndSearch OnEndSearch;

    void CreateColumns() override;
    void CreateHeaderMenu() override;
    void FillSubItems(TZubCheckableListItem& pItem, int pColumn) override;
    void InitItem(TZubCheckableListItem& pItem) override;
    void ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                  const std::wstring& pNewPath) override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                        DWORD* pEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;

    // IFileSearchTarget.
    void BeginAdding() override { BeginUpdate(); }
    void EndAdding() override { EndUpdate(); }
    bool ContainsPath(const std::wstring& pPath) override { return ReturnItemInList(pPath) != nullptr; }
    void AddPath(const std::wstring& pPath) override { Add(pPath, false); }
    int RowCount() override { return ItemCount(); }
    void Resort() override { SortItems(0); }
    void SearchProgress(const std::wstring& pPath) override;
    void QueueForTarget(std::function<void()> pWork) override { fQueue.Queue(std::move(pWork)); }

    // IThumbnailViewer.
    void ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag pTag) override;
    using TZubBaseShellListView::ThumbnailReady;

protected:
    void WindowCreated() override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    void Edit(TMessage& pMessage, const LVITEMW& pItem) override;
    bool SortsByParentFolder() override;

private:
    /// The kinds of folder whose columns the list may use start without a sort column.
    void StartUnsorted();
    /// Sets the browser to the documents folder, else the Windows folder; false when neither binds.
    bool BindDocumentsFolder();
    void FillUnparsedRow(TZubFileListItem& pRow, int pColumn);
    void QueueThumbnail(TZubFileListItem& pRow);
    /// A created or changed path gets a row when the criteria accept it; the row found or made, or null.
    TZubFileListItem* AddIfNew(const std::wstring& pPath);
    void SearchFolderAgain(const std::wstring& pPath);
    void RecheckBelow(const std::wstring& pPath);
    void QueueSearch(const std::wstring& pPath, bool pOnlyNewFiles);
    /// Sums of FileSize and FileCount over the rows; pSelectedOnly for the selected ones.
    std::pair<int64_t, int> Totals(bool pSelectedOnly);

    std::unique_ptr<TZubSearchOptions> fSearchOptions;
    bool fAllowDropToBackground = true;
    uint64_t fLastAddIfNotExistsSearch = 0;
    uint64_t fLastDeleteIfNotExistsSearch = 0;
    TStringList fOldSelection;
    int fInFolderColumnIndex = 1;
    std::unique_ptr<TWorkerThreadPool> fSearchThreadPool;
    /// Drops the search's queued calls (progress, re-sorts) with the list.
    TQueueTarget fQueue;
};

} // namespace zub
