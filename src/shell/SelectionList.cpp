/*
 * Keeps a list of checked files and folders and answers whether a given path is checked, partly
 * checked, unchecked or not selectable. Entries stand in order in fList and are counted by text in
 * a separate index; the helpers that add, delete, replace or clear entries change both. A state
 * query follows a folder shortcut, turns the path into its entry form, then looks for that entry,
 * the folders above it and anything below it. Copies share the index until one side writes.
 */
#include "shell/SelectionList.h"

#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/PathList.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/FolderSizeWorkItem.h"
#include "shell/SelectionPaths.h"
#include "shell/ShellLink.h"

namespace zub {

// ---- TZubBaseSelectionList ----

TZubBaseSelectionList::TZubBaseSelectionList(TZubShellLink* pParent)
    : fParent(pParent), fLifetime(std::make_shared<TZubBaseSelectionList*>(this)),
      fIndex(std::make_shared<TSelectionEntryIndex>())
{
    fList.SetCaseSensitive(false);
}

TZubBaseSelectionList::~TZubBaseSelectionList() = default;

void TZubBaseSelectionList::AddListEntry(const std::wstring& pEntry)
{
    // Dropped first: if no reader holds the snapshot, its share of the index ends here, use_count
    // falls back to 1 and WritableIndex need not copy. A reader that still holds it goes on with
    // the old entries.
    fSnapshot.reset();
    fList.Add(pEntry);
    WritableIndex().Add(pEntry);
}

void TZubBaseSelectionList::DeleteListEntry(int pIndex)
{
    fSnapshot.reset();
    // A copy, since the index still needs the text once the list has let go of it.
    const std::wstring entry = fList[pIndex];
    fList.Delete(pIndex);
    WritableIndex().Remove(entry);
}

void TZubBaseSelectionList::PutListEntry(int pIndex, const std::wstring& pEntry)
{
    fSnapshot.reset();
    const std::wstring old = fList[pIndex];
    fList.Put(pIndex, pEntry);
    TSelectionEntryIndex& index = WritableIndex();
    index.Remove(old);
    index.Add(pEntry);
}

void TZubBaseSelectionList::ClearList()
{
    fSnapshot.reset();
    fList.Clear();
    // A new index and not a cleared one, because copies may still be reading the shared one.
    fIndex = std::make_shared<TSelectionEntryIndex>();
}

TSelectionEntryIndex& TZubBaseSelectionList::WritableIndex()
{
    // A copy on another thread may still read the lookups it shares: this list goes on with its own.
    if (fIndex.use_count() > 1)
        fIndex = std::make_shared<TSelectionEntryIndex>(*fIndex);
    return *fIndex;
}

void TZubBaseSelectionList::DoInvalidPath(const std::wstring& pPath)
{
    if (fOnInvalidPath)
        fOnInvalidPath(*this, pPath);
}

void TZubBaseSelectionList::DoChange()
{
    if (fOnChange)
        fOnChange(*this);
}

void TZubBaseSelectionList::ResetCalculation()
{
    ++fCalculationGeneration;
    if (TWorkerThreadPool* pool = GlobalThreadPool(); pool && fScansStarted)
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    fSize = 0;
    fFileCount = 0;
    fFolderCount = 0;
    DoCompletedCalculateFiles();
}

void TZubBaseSelectionList::DoCompletedCalculateFiles()
{
    // No handler is called from the destructor, which sets fDestroying before it resets the
    // totals.
    if (fOnCompletedCalculateFiles && !fDestroying)
        fOnCompletedCalculateFiles(*this);
}

void TZubBaseSelectionList::SetPaths(const TStringList& pValue)
{
    const std::vector<std::wstring> paths = pValue.ToVector(); // pValue may be this list's own entries
    // Comes before the adds, so that it cannot end scans that they start or wipe totals that they
    // build.
    ResetCalculation();
    fList.BeginUpdate();
    const TScopeGuard endUpdate([this] { fList.EndUpdate(); });
    ClearList();
    for (const std::wstring& path : paths)
        AddPathToSelection(path);
}

void TZubBaseSelectionList::Clear()
{
    ResetCalculation();
    ClearList();
}

// ---- TZubSelectionList: entries and states ----

TZubSelectionList::TZubSelectionList(TZubShellLink* pParent) : TZubBaseSelectionList(pParent) {}

// Entries go straight into fList: the index is taken over whole afterwards, so counting them one
// by one would be wasted work. Event handlers are not copied.
std::unique_ptr<TZubSelectionList> TZubSelectionList::CreateCopy(const TZubSelectionList& pSelectionList)
{
    auto copy = std::make_unique<TZubSelectionList>(pSelectionList.fParent);
    for (const std::wstring& entry : pSelectionList.fList)
        copy->fList.Add(entry);
    copy->ShareIndex(pSelectionList);
    copy->fFollowReparsePoint = pSelectionList.fFollowReparsePoint;
    copy->fHandleShellLinks = pSelectionList.fHandleShellLinks;
    copy->fCalculateSelectedFiles = pSelectionList.fCalculateSelectedFiles;
    return copy;
}

std::shared_ptr<TZubSelectionList> TZubSelectionList::Snapshot()
{
    if (!fSnapshot)
        fSnapshot = CreateCopy(*this);
    return fSnapshot;
}

TZubSelectionList::~TZubSelectionList()
{
    fDestroying = true;
    ResetCalculation();
}

void TZubSelectionList::EndUpdate()
{
    // Updates nest: after two BeginUpdate calls the first EndUpdate leaves 1 and stays silent, the
    // second reaches 0 and reports with an empty path, as no single item stands for the change.
    if (--fIsUpdating == 0)
        SelectionChanged(L"");
}

int TZubSelectionList::IndexOfEntry(std::wstring_view pEntry) const
{
    // The hash lookup spares absent entries the walk through the list, which is needed only for
    // the position.
    if (!Index().Contains(pEntry))
        return -1;
    for (int i = 0; i < fList.Count(); ++i)
        if (OrdinalSameText(fList[i], pEntry))
            return i;
    return -1;
}

// True means a folder that holds the shortcut file, not that the link was read: pPath is replaced
// only when a target was found, and otherwise keeps its form, final star included.
bool TZubSelectionList::FolderShortcutTarget(std::wstring& pPath) const
{
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(WithoutFinalStar(pPath));
    if (folder.empty() || IsDriveOrShareRoot(folder) || !FileExistsLong(folder + L"\\" + cFolderShortcutFile) ||
        !IsFolder(folder))
        return false;
    // A folder shortcut whose link cannot be read stays the folder it is.
    if (std::wstring target = GetShortcutTarget(folder + L"\\" + cFolderShortcutFile); !target.empty())
        pPath = std::move(target);
    return true;
}

TZubSelectionState TZubSelectionList::GetPathSelectionState(std::wstring_view pPath, bool& pIsSubItemOf)
{
    pIsSubItemOf = false;
    if (pPath.empty())
        return TZubSelectionState::ssDisabled;
    std::wstring path(pPath);
    // IsFolder accepts a root without asking the disk, so a drive that cannot be reached has to be
    // ruled out here.
    if (IsDriveOrShareRoot(path) && !IsDriveAccessible(path))
        return TZubSelectionState::ssDisabled;
    std::wstring target = path;
    if (FolderShortcutTarget(target)) {
        // With link handling off a folder shortcut cannot be checked; with it on, the state is
        // that of its target, or of the folder itself if the link cannot be read.
        if (!fHandleShellLinks)
            return TZubSelectionState::ssDisabled;
        path = std::move(target);
    }
    if (!CheckSelectablePath(path))
        return TZubSelectionState::ssDisabled;
    return CalculateSelectionState(path, pIsSubItemOf);
}

// An existing folder given as "C:\Data" or "C:\Data\" becomes "C:\Data\*", while a plain file path
// stays as it is. On false pPath may already have lost its star, so it is of use only after true.
bool TZubSelectionList::CheckSelectablePath(std::wstring& pPath)
{
    if (pPath.empty() || IsFolderToIgnore(pPath))
        return false;
    // Only "folder\*" is the entry form of a folder; a name ending in "*" is a pattern, which names no object.
    if (pPath.ends_with(L"\\*"))
        pPath = WithoutFinalStar(pPath);
    if (IsFile(pPath))
        return true;
    if (!IsFolder(pPath))
        return false;
    pPath = TPath::IncludeTrailingPathDelimiter(pPath) + L"*";
    return true;
}

// Climbs from the path through the folders above it, in entry form: "C:\Data\a.txt" is looked up
// first, then "C:\Data\*", "C:\*", "C:*" and "*", where the length test ends the climb. The number
// of lookups depends on the depth of the path, not on the length of the list.
bool TZubSelectionList::IsPathOrParentSelected(std::wstring_view pPath)
{
    for (std::wstring path(pPath);;) {
        if (Index().Contains(path))
            return true;
        std::wstring parent;
        if (!path.ends_with(L'*')) {
            parent = EntryFolderPart(path) + L"*";
        } else {
            if (path.size() <= 2)
                return false;
            parent = EntryFolderPart(std::wstring_view(path).substr(0, path.size() - 2)) + L"*";
        }
        if (OrdinalSameText(parent, path))
            return false;
        path = std::move(parent);
    }
}

TZubSelectionState TZubSelectionList::CalculateSelectionState(std::wstring_view pPath, bool& pIsSubItem)
{
    if (IsPathOrParentSelected(pPath)) {
        // Checked through a folder above it, not by an entry of its own.
        pIsSubItem = !Index().Contains(pPath);
        return TZubSelectionState::ssChecked;
    }
    pIsSubItem = false;
    // The backslash keeps neighbours apart: for "C:\Data\*" the prefix is "C:\Data\", which
    // "C:\Data2\a.txt" does not start with. An entry "C:\Data\Sub\b.txt" does, so the folder is
    // ssGrayed. The folder's own entry would count as well, but was caught above.
    const std::wstring prefix = pPath.ends_with(L'*') ? std::wstring(pPath.substr(0, pPath.size() - 1))
                                                      : TPath::IncludeTrailingPathDelimiter(pPath);
    // Fails only for a star that follows no backslash: "C:\Data\re*" leaves "C:\Data\re", for
    // which the index keeps no count.
    if (prefix.ends_with(L'\\'))
        return Index().HasEntryBelow(prefix) ? TZubSelectionState::ssGrayed : TZubSelectionState::ssUnChecked;
    // A name that is no folder's: any entry that holds it.
    const std::wstring upper = LocaleUpperCase(prefix);
    for (const std::wstring& entry : fList)
        if (LocaleUpperCase(entry).find(upper) != std::wstring::npos)
            return TZubSelectionState::ssGrayed;
    return TZubSelectionState::ssUnChecked;
}

TZubSelectionState TZubSelectionList::IsPathSelected(std::wstring_view pPath)
{
    bool isSubItem = false;
    return GetPathSelectionState(pPath, isSubItem);
}

TZubSelectionState TZubSelectionList::IsPIDLSelected(const TItemIdListRef& pPidl, bool& pIsSubItemOf)
{
    pIsSubItemOf = false;
    if (!pPidl)
        return TZubSelectionState::ssDisabled;
    // The network and Computer lie right below the desktop; asking the shell whether a deeper object is one of
    // them would cost two comparisons through the namespace for every row of a linked view.
    if (pPidl->Depth() == 1) {
        // The two containers are never ssChecked: they are ssGrayed if some entry lies inside,
        // else ssDisabled.
        if (pPidl->IsSpecialFolder(TZubShellFolder::SF_NETWORK))
            return IsUNCPathSelected() ? TZubSelectionState::ssGrayed : TZubSelectionState::ssDisabled;
        if (pPidl->IsSpecialFolder(TZubShellFolder::SF_DRIVES))
            return IsLocalPathSelected() ? TZubSelectionState::ssGrayed : TZubSelectionState::ssDisabled;
    }
    return GetPathSelectionState(pPidl->Path(), pIsSubItemOf);
}

void TZubSelectionList::AddPIDLToSelection(const TItemIdListRef& pPidl)
{
    if (!pPidl)
        return;
    // Opened after the null test, so a null item reports nothing; otherwise the guard closes the
    // update on leaving, even by an exception.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    AddPathToSelection(pPidl->Path());
}

void TZubSelectionList::RemovePIDLFromSelection(const TItemIdListRef& pPidl)
{
    if (!pPidl)
        return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    RemovePathFromSelection(pPidl->Path());
}

std::wstring TZubSelectionList::CompletePathSelected(std::wstring_view pFullPath)
{
    return CompleteFolderSelected(EntryFolderPart(pFullPath), pFullPath);
}

TItemIdListRef TZubSelectionList::CompletePIDLSelected(const TItemIdListRef& pPidl)
{
    if (!pPidl)
        return nullptr;
    return TZubItemIdList::Create(CompletePathSelected(pPidl->Path()));
}

void TZubSelectionList::SelectionChanged(std::wstring_view pPath)
{
    fWalk.NextEntry = 0;
    fWalk.NextFileEntry = 0;
    DoChange();
    // During an update the change event still goes out, but the refresh waits for the last
    // EndUpdate.
    if (fParent && fIsUpdating == 0) {
        const TItemIdListRef pidl = pPath.empty() ? nullptr : TZubItemIdList::Create(EntryObjectPath(pPath));
        fParent->Refresh(nullptr, TRefreshLevel::rfCheckboxes, pidl);
    }
}

// Entries are replaced in place, so their order and number stay. Renaming "C:\Data" to "C:\Docs"
// turns "C:\Data\*" into "C:\Docs\*" and "C:\Data\a.txt" into "C:\Docs\a.txt"; "C:\Data2\*" stays,
// as the prefix ends in a backslash.
void TZubSelectionList::PathWasRenamed(std::wstring_view pOldPath, std::wstring_view pNewPath)
{
    const std::wstring prefix = TPath::IncludeTrailingPathDelimiter(pOldPath);
    const std::wstring newFolder = TPath::ExcludeTrailingPathDelimiter(pNewPath);
    for (int i = 0; i < fList.Count(); ++i) {
        const std::wstring& entry = fList[i];
        if (SamePath(entry, pOldPath))
            PutListEntry(i, std::wstring(pNewPath));
        else if (entry.size() > prefix.size() &&
                 OrdinalSameText(std::wstring_view(entry).substr(0, prefix.size()), prefix))
            PutListEntry(i, newFolder + L"\\" + entry.substr(prefix.size()));
    }
}

bool TZubSelectionList::DifferentDrives() const
{
    if (fList.Count() < 2)
        return false;
    // Comparing with the first entry is enough: if none differs from it, all share its drive.
    const std::wstring first = TPath::ExtractDrivePart(fList[0]);
    for (const std::wstring& entry : fList)
        if (!SamePath(TPath::ExtractDrivePart(entry), first))
            return true;
    return false;
}

bool TZubSelectionList::IsLocalPathSelected() const
{
    return std::ranges::any_of(fList,
                               [](const std::wstring& pEntry) { return pEntry.size() >= 2 && pEntry[1] == L':'; });
}

bool TZubSelectionList::IsUNCPathSelected() const
{
    return std::ranges::any_of(fList, [](const std::wstring& pEntry) { return pEntry.starts_with(L"\\\\"); });
}

} // namespace zub
