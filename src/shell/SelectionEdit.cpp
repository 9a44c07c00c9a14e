// Checking and unchecking: the entries stay minimal, and every entry that comes or goes starts a scan that keeps
// the totals.
#include "foundation/files/PathChecks.h"
#include "foundation/files/PathList.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/FolderSizeWorkItem.h"
#include "shell/SelectionList.h"
#include "shell/SelectionPaths.h"

namespace zub {

namespace {

/// Calls pVisit with the full path and find data of every child of pFolder ("." and ".." left out) until it
/// answers false; false when the folder cannot be opened.
template <class TVisit>
bool ForEachChild(const std::wstring& pFolder, TVisit pVisit)
{
    WIN32_FIND_DATAW data{};
    const TFindHandle find(TZubSelectionList::FindFirstFile(pFolder + L"\\*", data));
    if (!find)
        return false;
    // A visitor that answers false only ends the listing; the result stays true, because it tells
    // whether the folder could be opened.
    do {
        if (!TZubSelectionList::IsFolderToIgnore(data.cFileName) && !pVisit(pFolder + L"\\" + data.cFileName, data))
            break;
    } while (FindNextFileW(find.Get(), &data));
    return true;
}

bool IsDirectory(const WIN32_FIND_DATAW& pData) noexcept
{
    return (pData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

void TZubSelectionList::AppendEntry(const std::wstring& pEntry)
{
    AddListEntry(pEntry);
    SelectionChanged(pEntry);
}

// Adds nothing for a path that is already checked, on its own or through a folder above it.
// Otherwise the entries below it give way to the new one, and if that completes a folder, the
// folder is added by the same steps in a recursive call.
void TZubSelectionList::AddPathToSelection(std::wstring_view pFullPath)
{
    if (pFullPath.empty())
        return;
    fList.BeginUpdate();
    // Ends the update on every early return as well; the recursive call nests a pair of its own.
    const TScopeGuard endUpdate([this] { fList.EndUpdate(); });
    std::wstring path(pFullPath);
    if (fHandleShellLinks)
        FolderShortcutTarget(path);
    // The check works on a copy, so that the path reported as invalid, and kept if invalid paths
    // stay, is the text from before the check.
    std::wstring entry = path;
    if (!CheckSelectablePath(entry)) {
        DoInvalidPath(path);
        if (fRemoveInvalidPaths)
            return;
        entry = path;
    }
    bool isSubItem = false;
    const TZubSelectionState state = GetPathSelectionState(entry, isSubItem);
    if (state == TZubSelectionState::ssChecked)
        return;
    // The entries below are counted off before the folder is scanned as a whole; otherwise their
    // files would count twice.
    if (state == TZubSelectionState::ssGrayed)
        RemoveSubPaths(entry);
    if (fCalculateSelectedFiles) {
        // A file is counted at once, while a folder's totals arrive later through
        // AddCalculatedSizes.
        if (!IsFolderEntry(entry)) {
            // A path that is missing (kept because invalid paths stay) adds no size.
            fSize += std::max<int64_t>(GetFileSizeOfPath(entry), 0);
            ++fFileCount;
            DoCompletedCalculateFiles();
        } else {
            StartSizeCalculation(EntryObjectPath(entry), false);
        }
    }
    AppendEntry(entry);
    // The entry C:\Data\* is looked up as C:\Data. An answer that is the same path ends the chain,
    // and an empty one is dropped by the first test of the recursive call.
    const std::wstring object = TPath::ExcludeTrailingPathDelimiter(WithoutFinalStar(entry));
    if (const std::wstring complete = CompletePathSelected(object); !SamePath(complete, object))
        AddPathToSelection(complete);
}

// An entry of its own is deleted. A path covered by a checked folder has that folder broken up
// into its other children. A grayed folder loses the entries below it, and an unchecked path
// changes nothing.
void TZubSelectionList::RemovePathFromSelection(std::wstring_view pFullPath)
{
    fList.BeginUpdate();
    const TScopeGuard endUpdate([this] { fList.EndUpdate(); });
    // A folder given in its entry form is the folder: so it is counted off once, and expanding a checked parent
    // leaves it out.
    std::wstring path = IsFolderEntry(pFullPath) ? EntryObjectPath(pFullPath) : std::wstring(pFullPath);
    if (fHandleShellLinks)
        FolderShortcutTarget(path);
    bool isSubItem = false;
    switch (GetPathSelectionState(path, isSubItem)) {
    case TZubSelectionState::ssChecked: {
        std::wstring folder = EntryFolderPart(path);
        bool folderIsSubItem = false;
        if (fCalculateSelectedFiles && !isSubItem && !OrdinalSameText(folder, path) &&
            GetPathSelectionState(folder, folderIsSubItem) == TZubSelectionState::ssChecked)
            StartSizeCalculation(folder, true);
        if (isSubItem) {
            // Counts the folders broken up during this one removal. If C:\A is checked and
            // C:\A\B\x.txt is removed, B and then A are expanded, so the folder count drops by 2
            // and a scan of x.txt is subtracted.
            fExpandedFolders = 0;
            std::wstring topmost = ExpandSelectedFolder(EntryFolderPart(path), path);
            if (fCalculateSelectedFiles) {
                // Each folder that was expanded counted itself in the scan of the topmost one, and is no entry now.
                fFolderCount -= fExpandedFolders;
                StartSizeCalculation(path, true);
            }
            // The topmost entry goes last, because the climb in ExpandSelectedFolder relies on the
            // parents still being checked. It is not subtracted: its children were appended
            // without scans, and what it counted now stands for them.
            if (CheckSelectablePath(topmost))
                DeleteEntry(IndexOfEntry(topmost), false);
        } else {
            std::wstring entry = path;
            CheckSelectablePath(entry);
            DeleteEntry(IndexOfEntry(entry), true);
        }
        break;
    }
    case TZubSelectionState::ssGrayed:
        RemoveSubPaths(path);
        break;
    default:
        break;
    }
    if (fList.Empty())
        ResetCalculation();
}

// Gives every child of pFolder except pExceptItem an entry, then does the same for the parent with
// this folder as the exception, as long as the parent is checked. Returns the last folder reached,
// whose own entry the caller deletes.
std::wstring TZubSelectionList::ExpandSelectedFolder(std::wstring_view pFolder, std::wstring_view pExceptItem)
{
    std::wstring folder = TPath::ExcludeTrailingPathDelimiter(pFolder);
    if (!OrdinalSameText(folder, pExceptItem)) {
        // The children are collected first, so the list changes only after the search handle is
        // closed.
        std::vector<std::wstring> added;
        const bool opened = ForEachChild(folder, [&](const std::wstring& pChild, const WIN32_FIND_DATAW& pData) {
            if (!OrdinalSameText(pChild, pExceptItem))
                added.push_back(IsDirectory(pData) ? pChild + L"\\*" : pChild);
            return true;
        });
        if (!opened)
            return folder;
        ++fExpandedFolders;
        for (const std::wstring& entry : added)
            AppendEntry(entry);
    }
    const std::wstring parent = GetParentPathFromPath(folder);
    bool isSubItem = false;
    // A path that is its own parent would recurse without end if it were not stopped here.
    if (!parent.empty() && !SamePath(parent, folder) &&
        GetPathSelectionState(parent, isSubItem) == TZubSelectionState::ssChecked)
        return ExpandSelectedFolder(parent, folder);
    return folder;
}

void TZubSelectionList::RemoveSubPaths(std::wstring_view pPath)
{
    const std::wstring path = WithoutFinalStar(pPath);
    // Runs from the end, so that a deletion does not shift the entries still to be tested.
    for (int i = fList.Count() - 1; i >= 0; --i)
        if (TZubPathList::IsSubPathOf(path, fList[i]))
            DeleteEntry(i, true);
}

bool TZubSelectionList::AllSubItemsSelected(std::wstring_view pFolder)
{
    TFolderDescent descent;
    return AllSubItemsSelected(pFolder, descent);
}

// True when the folder has an entry in either form, or when each of its children is selected,
// which is checked recursively for subfolders. The listing stops at the first child that is not.
bool TZubSelectionList::AllSubItemsSelected(std::wstring_view pFolder, TFolderDescent& pDescent)
{
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(pFolder);
    if (Index().Contains(folder) || Index().Contains(folder + L"\\*"))
        return true;
    bool any = false, all = true;
    ForEachChild(folder, [&](const std::wstring& pChild, const WIN32_FIND_DATAW& pData) {
        any = true;
        if (!IsDirectory(pData)) {
            all = Index().Contains(pChild);
        } else if (!Index().Contains(pChild + L"\\*")) {
            // A link back into this descent would never end: such a folder is not taken as selected.
            all = pDescent.Enter(pChild, (pData.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
            if (all) {
                all = AllSubItemsSelected(pChild, pDescent);
                // Leaves only what was entered, so the descent holds just the folders on the way
                // down to the current one.
                pDescent.Leave();
            }
        }
        return all;
    });
    // An empty folder, or one that cannot be opened, has no child to vouch for it and does not
    // count as selected.
    return any && all;
}

// A cheap test that can only rule a folder out: with 4 children and 2 entries below it, 4 <= 2 + 1
// fails and no child needs checking. Entries deeper down count as well, so true proves nothing and
// CompleteFolderSelected still checks each child.
bool TZubSelectionList::MayBeComplete(const std::wstring& pFolder)
{
    // Each child that is selected holds an entry of its own: a folder with more children than entries below it is
    // not complete. Counting the children once per change of the folder keeps checking its files one by one linear.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The trailing delimiter matters for a drive: "C:" alone means its current directory, not its
    // root. On failure the answer is true, which leaves the decision to the full check.
    if (!GetFileAttributesExW(TPath::IncludeTrailingPathDelimiter(pFolder).c_str(), GetFileExInfoStandard, &data))
        return true;
    const uint64_t lastWrite =
        (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    const std::wstring key = TSelectionEntryIndex::Key(pFolder);
    auto at = fChildCounts.find(key);
    // The last write time acts as the version of the kept count; a different time forces a new
    // count.
    if (at == fChildCounts.end() || at->second.LastWrite != lastWrite) {
        int count = 0;
        if (!ForEachChild(pFolder, [&](const std::wstring&, const WIN32_FIND_DATAW&) {
                ++count;
                return true;
            }))
            return true;
        at = fChildCounts.insert_or_assign(key, TChildCount{lastWrite, count}).first;
    }
    // The item being completed may be no entry yet.
    return at->second.Count <= Index().CountBelow(TPath::IncludeTrailingPathDelimiter(pFolder)) + 1;
}

// Finds the highest folder that is complete once pItem is taken as selected. If C:\A\B holds only
// x, which is selected, and pItem y, B is complete and C:\A is tried with B as the item; an
// unselected child there makes the answer C:\A\B. The answer is empty when a folder on the way
// cannot be listed.
std::wstring TZubSelectionList::CompleteFolderSelected(std::wstring_view pFolder, std::wstring_view pItem)
{
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(pFolder);
    if (!folder.empty() && !MayBeComplete(folder))
        return std::wstring(pItem);
    bool complete = true;
    if (!ForEachChild(folder, [&](const std::wstring& pChild, const WIN32_FIND_DATAW&) {
            complete = OrdinalSameText(pChild, pItem) || AllSubItemsSelected(pChild);
            return complete;
        }))
        return {};
    if (!complete)
        return std::wstring(pItem);
    // The climb ends where the folder part of a path is the path itself; that path is returned
    // with its trailing delimiter.
    if (folder != pItem)
        return CompleteFolderSelected(EntryFolderPart(folder), folder);
    return TPath::IncludeTrailingPathDelimiter(pItem);
}

// An index outside the list is ignored, so the result of a failed lookup can be passed in. pAdjust
// starts a scan that counts the entry off; callers pass false when the totals are kept or reset in
// another way.
void TZubSelectionList::DeleteEntry(int pIndex, bool pAdjust)
{
    if (pIndex < 0 || pIndex >= fList.Count())
        return;
    // A copy, because the notification needs the text after the entry is gone.
    const std::wstring entry = fList[pIndex];
    if (fCalculateSelectedFiles && pAdjust)
        StartSizeCalculation(EntryObjectPath(entry), true);
    DeleteListEntry(pIndex);
    SelectionChanged(entry);
}

void TZubSelectionList::Clear()
{
    fChildCounts.clear();
    // Scans still running belong to the entries that go now; a later selection must not receive them.
    ResetCalculation();
    // Entries go one by one so that SelectionChanged runs for each. No scans are started, since
    // the totals are zeroed below.
    while (!fList.Empty())
        DeleteEntry(0, false);
    fSize = 0;
    fFileCount = 0;
    fFolderCount = 0;
}

void TZubSelectionList::StartSizeCalculation(std::wstring_view pPath, bool pSubtract)
{
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!fCalculateSelectedFiles || !pool)
        return;
    auto item = std::make_shared<TZubFolderSizeWorkItem>(std::wstring(pPath), true, fFollowReparsePoint);
    item->SetFactor(pSubtract ? -1 : 1);
    item->SetGroupTag(reinterpret_cast<TWorkItemTag>(this));
    // The scan can outlast the list: the handler holds only a weak reference to it, and the
    // generation lets results from before a reset be recognised.
    item->SetOnTerminate([lifetime = Lifetime(), generation = CalculationGeneration()](TBasicWorkItem& pItem) {
        if (const std::shared_ptr<TZubBaseSelectionList*> list = lifetime.lock())
            static_cast<TZubSelectionList*>(*list)->AddCalculatedSizes(pItem, generation);
    });
    // Noted before the pool gets the item, so that a quick scan cannot end before its start is
    // known.
    ScanStarted();
    pool->AddWorkItem(std::move(item));
}

void TZubSelectionList::AddCalculatedSizes(TBasicWorkItem& pItem, uint64_t pGeneration)
{
    if (pItem.TerminateRequested() || pGeneration != CalculationGeneration())
        return;
    // The cast holds because StartSizeCalculation attaches this handler to folder size items only.
    const auto& scan = static_cast<const TZubFolderSizeWorkItem&>(pItem);
    // The factor is 1 or -1: a scan of 3 files with factor -1 lowers the file count by 3.
    fSize += scan.Factor() * scan.Size();
    fFileCount += scan.Factor() * scan.FileCount();
    fFolderCount += scan.Factor() * scan.FolderCount();
    // Files may change between the scan that added them and the one that subtracts them; an empty
    // list drops any such remainder.
    if (fList.Empty()) {
        fSize = 0;
        fFileCount = 0;
        fFolderCount = 0;
    }
    DoCompletedCalculateFiles();
}

} // namespace zub
