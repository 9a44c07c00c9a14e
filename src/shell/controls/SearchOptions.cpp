/*
 * Decides whether one directory entry belongs to a search. The setters prepare the work: dates
 * become UTC file times and the filter text becomes a list of terms, so that Matches has little
 * left to do but compare. Matches leaves at the first criterion that fails, going from the kind of
 * entry through the terms, the size and the hidden attribute to MatchesDates. Reset must run
 * before a filter is split, because it gives the term list its rules for order and duplicates; the
 * constructor sees to that.
 */
#include "shell/controls/SearchOptions.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/FileTime.h"
#include "foundation/text/Mask.h"
#include "platform/runtime/PropertyInfo.h"

namespace zub {

namespace {

constexpr std::wstring_view cAllNames = L"*";

// Cuts blanks and control characters, that is everything up to U+0020, from both ends. The result
// is a view into pText and lasts no longer than that text.
std::wstring_view TrimmedTerm(std::wstring_view pText) noexcept
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return pText;
}

/// The entry's time is outside the bounds that are set.
bool OutsideBounds(const FILETIME& pTime, bool pHasMax, const FILETIME& pMax, bool pHasMin, const FILETIME& pMin)
{
    // Both comparisons are strict, so a time equal to a bound passes. A bound that is not set is
    // skipped, whatever its file time holds.
    return (pHasMax && CompareFileTime(&pTime, &pMax) > 0) || (pHasMin && CompareFileTime(&pTime, &pMin) < 0);
}

} // namespace

void TZubSearchOptions::TDateBound::Set(TDateTime pValue)
{
    Date = pValue;
    // Date and FileTime must change together: IsSet looks at Date, while the comparison uses
    // FileTime.
    FileTime = TZubFileTime::FromLocalDateTime(pValue);
}

TZubSearchOptions::TZubSearchOptions()
{
    // Reset is virtual, but during construction this class's own version runs, not the override of
    // a derived class.
    Reset();
}

const TPropertyTable& TZubSearchOptions::Properties()
{
    using T = TZubSearchOptions;
    // The defaults stated here equal the values Reset sets, so change both together.
    static const TPropertyTable table{
        Property<&T::MaxFileSize, &T::SetMaxFileSize>(L"MaxFileSize"),
        Property<&T::MinFileSize, &T::SetMinFileSize>(L"MinFileSize"),
        Property<&T::RecursiveSearch, &T::SetRecursiveSearch>(L"RecursiveSearch").Default(true),
        Property<&T::CreationDateMax, &T::SetCreationDateMax>(L"CreationDateMax").AsDateTime(),
        Property<&T::CreationDateMin, &T::SetCreationDateMin>(L"CreationDateMin").AsDateTime(),
        Property<&T::AccessDateMax, &T::SetAccessDateMax>(L"AccessDateMax").AsDateTime(),
        Property<&T::AccessDateMin, &T::SetAccessDateMin>(L"AccessDateMin").AsDateTime(),
        Property<&T::LastWriteDateMax, &T::SetLastWriteDateMax>(L"LastWriteDateMax").AsDateTime(),
        Property<&T::LastWriteDateMin, &T::SetLastWriteDateMin>(L"LastWriteDateMin").AsDateTime(),
        Property<&T::FilesAndFolders, &T::SetFilesAndFolders>(L"FilesAndFolders")
            .Default(TFilesFolders::ffFilesAndFolders),
        Property<&T::IncludeHidden, &T::SetIncludeHidden>(L"IncludeHidden").Default(false),
        Property<&T::Filter, &T::SetFilter>(L"Filter"),
        Property<&T::AutoWildcard, &T::SetAutoWildcard>(L"AutoWildcard").Default(true),
        Property<&T::UseFullPathWhenComparing, &T::SetUseFullPathWhenComparing>(L"UseFullPathWhenComparing")
            .Default(false),
    };
    return table;
}

void TZubSearchOptions::Reset()
{
    fRecursiveSearch = true;
    fIncludeHidden = false;
    fMaxFileSize = -1;
    fMinFileSize = 0;
    fSplittedFilter.Clear();
    fSplittedFilter.SetSorted(true);
    fSplittedFilter.SetCaseSensitive(false);
    fSplittedFilter.SetDuplicates(TDuplicates::Ignore);
    // The term list stays empty here, and Matches then skips the name test instead of trying "*".
    fFilter = cAllNames;
    fFilesAndFolders = TFilesFolders::ffFilesAndFolders;
    fAutoWildcard = true;
    fUseFullPathWhenComparing = false;
    for (TDateBound* bound : {&fCreationDateMax, &fCreationDateMin, &fAccessDateMax, &fAccessDateMin,
                              &fLastWriteDateMax, &fLastWriteDateMin})
        bound->Set(0);
}

void TZubSearchOptions::Assign(const TPersistent& pSource)
{
    const auto* source = dynamic_cast<const TZubSearchOptions*>(&pSource);
    if (!source) {
        TPersistent::Assign(pSource);
        return;
    }
    if (source == this)
        return;
    // Going through the setters rebuilds the derived file times and terms. FilesAndFolders asks
    // the virtual getter, so an override in the source supplies the value that is copied.
    SetCreationDateMax(source->CreationDateMax());
    SetCreationDateMin(source->CreationDateMin());
    SetAccessDateMax(source->AccessDateMax());
    SetAccessDateMin(source->AccessDateMin());
    SetLastWriteDateMax(source->LastWriteDateMax());
    SetLastWriteDateMin(source->LastWriteDateMin());
    SetRecursiveSearch(source->RecursiveSearch());
    SetFilesAndFolders(source->FilesAndFolders());
    SetMaxFileSize(source->MaxFileSize());
    SetMinFileSize(source->MinFileSize());
    // Set ahead of the filter, so that the source's filter is split just once, under the source's
    // setting.
    SetAutoWildcard(source->AutoWildcard());
    SetFilter(source->Filter());
    SetIncludeHidden(source->IncludeHidden());
    SetUseFullPathWhenComparing(source->UseFullPathWhenComparing());
}

void TZubSearchOptions::SetFilter(std::wstring_view pValue)
{
    // Cleared ahead of the empty check, so that an empty filter drops the old terms too. A text
    // such as ";" is stored as it is but yields no terms, and so lets every name through.
    fSplittedFilter.Clear();
    if (pValue.empty()) {
        fFilter = cAllNames;
        return;
    }
    fFilter = pValue;
    SplitFilter();
}

void TZubSearchOptions::SetAutoWildcard(bool pValue)
{
    fAutoWildcard = pValue;
    // The automatic wildcards are part of the stored terms, so a new setting means splitting the
    // filter again.
    fSplittedFilter.Clear();
    SplitFilter();
}

// Only adds terms, so callers clear the list first. With AutoWildcard on, "*.txt; report ;;" gives
// "*.txt" and "*report*"; the blank pieces are dropped.
void TZubSearchOptions::SplitFilter()
{
    std::wstring_view rest = fFilter;
    while (true) {
        const size_t separator = rest.find(L';');
        const std::wstring_view term = TrimmedTerm(rest.substr(0, separator));
        if (!term.empty()) {
            if (fAutoWildcard && !HasMaskWildcards(term))
                fSplittedFilter.Add(std::wstring(cAllNames) + std::wstring(term) + std::wstring(cAllNames));
            else
                fSplittedFilter.Add(std::wstring(term));
        }
        if (separator == std::wstring_view::npos)
            break;
        // After a closing ";" the rest is empty and the next round ends the loop: in "a;" the
        // separator is at 1, and substr(2) is still valid at the very end.
        rest = rest.substr(separator + 1, cMaxTermText);
    }
}

bool TZubSearchOptions::Matches(const WIN32_FIND_DATAW& pFindData, std::wstring_view pFolderPath) const
{
    // The length is capped at the size of the array, so the read stays inside it even without a
    // terminating null.
    const std::wstring_view name(pFindData.cFileName, wcsnlen(pFindData.cFileName, MAX_PATH));
    if (name == L"." || name == L"..")
        return false;
    const bool isFolder = (pFindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    switch (GetFilesAndFolders()) {
    case TFilesFolders::ffFilesOnly:
        if (isFolder)
            return false;
        break;
    case TFilesFolders::ffFoldersOnly:
        if (!isFolder)
            return false;
        break;
    case TFilesFolders::ffFilesAndFolders:
        break;
    }
    if (fSplittedFilter.Count() > 0) {
        // Path and name are joined as they are: "C:\Data\" and "a.txt" give "C:\Data\a.txt". The
        // string needs its own variable because compared only views it.
        const std::wstring fullPath =
            fUseFullPathWhenComparing ? std::wstring(pFolderPath) + std::wstring(name) : std::wstring();
        const std::wstring_view compared = fUseFullPathWhenComparing ? std::wstring_view(fullPath) : name;
        bool matched = false;
        for (int index = 0; index < fSplittedFilter.Count() && !matched; ++index)
            matched = PathMatchesMask(compared, fSplittedFilter[index]);
        if (!matched)
            return false;
    }
    const int64_t size = GetFindDataFileSize(pFindData);
    // Both bounds are inclusive. A negative maximum means none, while 0 lets only empty entries
    // through. Folders take this test as well.
    if (size < fMinFileSize || (fMaxFileSize >= 0 && size > fMaxFileSize))
        return false;
    if ((pFindData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 && !fIncludeHidden)
        return false;
    return MatchesDates(pFindData);
}

bool TZubSearchOptions::MatchesDates(const WIN32_FIND_DATAW& pFindData) const
{
    if (OutsideBounds(pFindData.ftCreationTime, fCreationDateMax.IsSet(), fCreationDateMax.FileTime,
                      fCreationDateMin.IsSet(), fCreationDateMin.FileTime))
        return false;
    if (OutsideBounds(pFindData.ftLastAccessTime, fAccessDateMax.IsSet(), fAccessDateMax.FileTime,
                      fAccessDateMin.IsSet(), fAccessDateMin.FileTime))
        return false;
    return !OutsideBounds(pFindData.ftLastWriteTime, fLastWriteDateMax.IsSet(), fLastWriteDateMax.FileTime,
                          fLastWriteDateMin.IsSet(), fLastWriteDateMin.FileTime);
}

} // namespace zub
