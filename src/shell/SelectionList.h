// The check-box selection that the linked shell controls share: files, and folders with "\*" appended (the folder
// with everything in it), kept minimal as items are checked and unchecked, with the check state of any path, the
// totals of the selection counted on the pool, and a walk over every selected file.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/StringList.h"
#include "shell/FolderDescent.h"
#include "shell/ItemIdList.h"
#include "shell/SelectionListIndex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The system headers make FindFirstFile a macro; the program calls FindFirstFileW, and the name is this class's.
#undef FindFirstFile

namespace zub {

class TBasicWorkItem;
class TZubPathList;
class TZubSelectionList;
class TZubShellLink;

enum class TZubSelectionState { ssUnused, ssDisabled, ssChecked, ssUnChecked, ssGrayed };

/// The open find handles of the selection's file walk, innermost last, with the folder of the innermost one.
class TZubStack {
public:
    /// Ignored for an invalid handle; pPath is the folder below the current one (or a full path when empty).
    void Push(TFindHandle pHandle, std::wstring_view pPath);
    /// Closes the innermost handle; the current folder loses its last part.
    void Pop() noexcept;
    /// INVALID_HANDLE_VALUE when empty.
    HANDLE Top() const noexcept;
    bool Empty() const noexcept { return fHandles.empty(); }
    int Count() const noexcept { return static_cast<int>(fHandles.size()); }
    void Clear() noexcept;
    /// The folder of the innermost handle with a trailing backslash; '' when empty.
    const std::wstring& CurrentPath() const noexcept { return fCurrentPath; }
    /// The entry that the walk looks at; shared by all levels.
    WIN32_FIND_DATAW Win32FindData{};

private:
    std::vector<TFindHandle> fHandles;
    std::wstring fCurrentPath;
};

/// The entries and the totals. The entries change only on the main thread.
class TZubBaseSelectionList {
public:
    using TInvalidPathEvent = std::function<void(TZubBaseSelectionList& pSender, const std::wstring& pPath)>;
    using TNotifyEvent = std::function<void(TZubBaseSelectionList& pSender)>;

    explicit TZubBaseSelectionList(TZubShellLink* pParent);
    TZubBaseSelectionList(const TZubBaseSelectionList&) = delete;
    TZubBaseSelectionList& operator=(const TZubBaseSelectionList&) = delete;
    virtual ~TZubBaseSelectionList();

    virtual TZubSelectionState GetPathSelectionState(std::wstring_view pPath, bool& pIsSubItemOf) = 0;
    virtual void SelectionChanged(std::wstring_view pPath) = 0;
    virtual std::wstring CompletePathSelected(std::wstring_view pFullPath) = 0;
    virtual void AddPathToSelection(std::wstring_view pFullPath) = 0;
    virtual void RemovePathFromSelection(std::wstring_view pFullPath) = 0;
    /// Cancels the pending scans and empties the list.
    virtual void Clear();

    /// The entries, in the order of addition.
    const TStringList& Paths() const noexcept { return fList; }
    /// Cancels the scans and adds each of pValue's strings as AddPathToSelection does.
    virtual void SetPaths(const TStringList& pValue);
    void Assign(const TZubBaseSelectionList& pSelectionList) { SetPaths(pSelectionList.Paths()); }
    const std::wstring& Path(int pIndex) const { return GetListItem(pIndex); }
    int Count() const noexcept { return fList.Count(); }
    bool IsEmpty() const noexcept { return fList.Count() == 0; }
    /// The totals read 0 while scans that subtract are ahead of those that add.
    int64_t Size() const noexcept { return fSize > 0 ? fSize : 0; }
    int FileCount() const noexcept { return fFileCount > 0 ? fFileCount : 0; }
    int FolderCount() const noexcept { return fFolderCount > 0 ? fFolderCount : 0; }
    TZubShellLink* Parent() const noexcept { return fParent; }

    /// One line per entry, "entry=", in list order; the section is erased first.
    void SaveToIniFile(const std::wstring& pFileName, std::wstring_view pSection) const;
    /// The entries are the lines of the section, each up to its last "=".
    void LoadFromIniFile(const std::wstring& pFileName, std::wstring_view pSection);

    void SetOnInvalidPath(TInvalidPathEvent pHandler) { fOnInvalidPath = std::move(pHandler); }
    void SetOnChange(TNotifyEvent pHandler) { fOnChange = std::move(pHandler); }
    void SetOnCompletedCalculateFiles(TNotifyEvent pHandler) { fOnCompletedCalculateFiles = std::move(pHandler); }

protected:
    virtual const std::wstring& GetListItem(int pIndex) const { return fList[pIndex]; }
    void DoInvalidPath(const std::wstring& pPath);
    void DoChange();
    /// Terminates this list's scans, zeroes the totals and reports them; results still on their way are dropped.
    void ResetCalculation();
    void DoCompletedCalculateFiles();
    /// Marks the scans started from now on; those of earlier marks no longer count.
    uint64_t CalculationGeneration() const noexcept { return fCalculationGeneration; }
    /// Lives as long as the list: a scan's result that arrives after the list is gone finds it expired.
    std::weak_ptr<TZubBaseSelectionList*> Lifetime() const { return fLifetime; }
    void ScanStarted() noexcept { fScansStarted = true; }

    /// The entries change only through these, which keep the lookups in step.
    void AddListEntry(const std::wstring& pEntry);
    void DeleteListEntry(int pIndex);
    void PutListEntry(int pIndex, const std::wstring& pEntry);
    void ClearList();
    const TSelectionEntryIndex& Index() const noexcept { return *fIndex; }
    /// Copies share the lookups until one side changes.
    void ShareIndex(const TZubBaseSelectionList& pSource) { fIndex = pSource.fIndex; }

    TStringList fList;
    TZubShellLink* fParent;
    int64_t fSize = 0;
    int fFileCount = 0;
    int fFolderCount = 0;
    bool fDestroying = false;

private:
    TSelectionEntryIndex& WritableIndex();

    TInvalidPathEvent fOnInvalidPath;
    TNotifyEvent fOnChange;
    TNotifyEvent fOnCompletedCalculateFiles;
    uint64_t fCalculationGeneration = 0;
    /// Copies that only answer states never queue a scan, so their end leaves the pool alone.
    bool fScansStarted = false;
    std::shared_ptr<TZubBaseSelectionList*> fLifetime;
    std::shared_ptr<TSelectionEntryIndex> fIndex;

protected:
    /// The copy that readers on other threads share until the entries or the options change.
    std::shared_ptr<TZubSelectionList> fSnapshot;
};

class TZubSelectionList : public TZubBaseSelectionList {
public:
    /// pParent, when given, is told to redraw its controls' check boxes after every change.
    explicit TZubSelectionList(TZubShellLink* pParent = nullptr);
    /// The same parent, the entries as they stand (unchecked) and the three options; for reading on another thread.
    static std::unique_ptr<TZubSelectionList> CreateCopy(const TZubSelectionList& pSelectionList);
    /// A copy as CreateCopy makes it, shared by every reader until this list changes: nobody may change it.
    std::shared_ptr<TZubSelectionList> Snapshot();
    ~TZubSelectionList() override;

    TZubSelectionState GetPathSelectionState(std::wstring_view pPath, bool& pIsSubItemOf) override;
    void SelectionChanged(std::wstring_view pPath) override;
    std::wstring CompletePathSelected(std::wstring_view pFullPath) override;
    void AddPathToSelection(std::wstring_view pFullPath) override;
    void RemovePathFromSelection(std::wstring_view pFullPath) override;
    void Clear() override;

    void BeginUpdate() noexcept { ++fIsUpdating; }
    /// The last one reports the change.
    void EndUpdate();
    static TZubSelectionState BoolToSelectionState(bool pValue) noexcept
    {
        return pValue ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked;
    }
    TZubSelectionState IsPathSelected(std::wstring_view pPath);
    /// Also on a worker thread, on a copy that nobody changes meanwhile.
    TZubSelectionState IsPIDLSelected(const TItemIdListRef& pPidl, bool& pIsSubItemOf);
    void AddPIDLToSelection(const TItemIdListRef& pPidl);
    void RemovePIDLFromSelection(const TItemIdListRef& pPidl);
    TItemIdListRef CompletePIDLSelected(const TItemIdListRef& pPidl);
    /// Entries of pOldPath and below it follow the rename; no events.
    virtual void PathWasRenamed(std::wstring_view pOldPath, std::wstring_view pNewPath);

    /// The next selected file: the file entries first, then the files below the folder entries, depth-first; ''
    /// once at the end, after which the walk starts again.
    std::wstring FindNext();
    void ResetFindNext() noexcept;
    /// Every selected file, from a walk of its own that leaves a walk in progress as it was.
    std::unique_ptr<TZubPathList> GetListOfAllFiles();

    bool DifferentDrives() const;
    bool IsLocalPathSelected() const;
    bool IsUNCPathSelected() const;
    bool HandleShellLinks() const noexcept { return fHandleShellLinks; }
    void SetHandleShellLinks(bool pValue) noexcept
    {
        fHandleShellLinks = pValue;
        fSnapshot.reset();
    }
    bool CalculateSelectedFiles() const noexcept { return fCalculateSelectedFiles; }
    void SetCalculateSelectedFiles(bool pValue) noexcept
    {
        fCalculateSelectedFiles = pValue;
        fSnapshot.reset();
    }
    bool FollowReparsePoint() const noexcept { return fFollowReparsePoint; }
    void SetFollowReparsePoint(bool pValue) noexcept
    {
        fFollowReparsePoint = pValue;
        fSnapshot.reset();
    }
    bool RemoveInvalidPaths() const noexcept { return fRemoveInvalidPaths; }
    void SetRemoveInvalidPaths(bool pValue) noexcept { fRemoveInvalidPaths = pValue; }

    /// FindFirstFileW on the long form of pPath ("\\?\", "\\?\UNC\"), one trailing backslash removed.
    static HANDLE FindFirstFile(std::wstring_view pPath, WIN32_FIND_DATAW& pFindData);
    /// The folder above pPath, with its backslash.
    static std::wstring GetParentPathFromPath(std::wstring_view pPath);
    static bool IsFile(std::wstring_view pPath);
    /// A drive or share root, or a path with the directory attribute.
    static bool IsFolder(std::wstring_view pPath);
    static bool IsFolderToIgnore(std::wstring_view pName) noexcept { return pName == L"." || pName == L".."; }

protected:
    virtual std::wstring ExpandSelectedFolder(std::wstring_view pFolder, std::wstring_view pExceptItem);
    /// pPath becomes the entry form of the file or folder; false when it is neither.
    virtual bool CheckSelectablePath(std::wstring& pPath);
    virtual bool IsPathOrParentSelected(std::wstring_view pPath);
    virtual TZubSelectionState CalculateSelectionState(std::wstring_view pPath, bool& pIsSubItem);
    virtual void RemoveSubPaths(std::wstring_view pPath);
    virtual bool AllSubItemsSelected(std::wstring_view pFolder);
    virtual std::wstring CompleteFolderSelected(std::wstring_view pFolder, std::wstring_view pItem);

private:
    struct TWalk {
        TFindHandle Files; ///< the files of the innermost folder, read before its sub-folders
        WIN32_FIND_DATAW FilesData{};
        bool FilesFresh = false; ///< FilesData holds an entry not yet looked at
        TZubStack Stack;
        bool StackFresh = false; ///< the stack's find data holds an entry not yet looked at
        TFolderDescent Descent;
        int NextEntry = 0;     ///< the next entry whose folder the walk opens
        int NextFileEntry = 0; ///< the next entry looked at as a plain file
    };

    int IndexOfEntry(std::wstring_view pEntry) const;
    bool FolderShortcutTarget(std::wstring& pPath) const;
    bool AllSubItemsSelected(std::wstring_view pFolder, TFolderDescent& pDescent);
    void DeleteEntry(int pIndex, bool pAdjust);
    void StartSizeCalculation(std::wstring_view pPath, bool pSubtract);
    void AddCalculatedSizes(TBasicWorkItem& pItem, uint64_t pGeneration);
    void AppendEntry(const std::wstring& pEntry);
    static bool PushFolder(TWalk& pWalk, const std::wstring& pFolder, std::wstring_view pName, bool pIsReparsePoint);
    static void PopFolder(TWalk& pWalk) noexcept;
    /// False when pFolder surely has more children than entries below it, none of which can then be complete.
    bool MayBeComplete(const std::wstring& pFolder);

    struct TChildCount {
        uint64_t LastWrite = 0; ///< the folder's last write when counted: a child that comes or goes changes it
        int Count = 0;
    };
    std::unordered_map<std::wstring, TChildCount> fChildCounts;

    TWalk fWalk;
    int fExpandedFolders = 0;
    std::atomic<int> fIsUpdating = 0;
    bool fHandleShellLinks = true;
    bool fCalculateSelectedFiles = true;
    bool fFollowReparsePoint = false;
    bool fRemoveInvalidPaths = true;
};

/// Holds a selection list's changes together for a scope: its controls are told once, at the end, and not once
/// for each of thousands of rows checked in one go. A null list holds nothing.
class TZubSelectionUpdate {
public:
    explicit TZubSelectionUpdate(TZubSelectionList* pList) noexcept : fList(pList)
    {
        if (fList)
            fList->BeginUpdate();
    }
    TZubSelectionUpdate(const TZubSelectionUpdate&) = delete;
    TZubSelectionUpdate& operator=(const TZubSelectionUpdate&) = delete;
    ~TZubSelectionUpdate()
    {
        if (fList)
            fList->EndUpdate();
    }

private:
    TZubSelectionList* fList;
};

} // namespace zub
