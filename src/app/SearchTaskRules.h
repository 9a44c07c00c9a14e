// The rules of the main window's search task that need no window: the typing delays, the patterns built from a
// folder, the state after a fill, the progress position and the texts of the status bar and the empty list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// What the main window's search waits for or does.
enum class TBrisklocateTask : std::uint8_t {
    /// Nothing to search: empty text, no matching drive, or nothing asked yet.
    csDoNothing,
    /// A search is asked for or running.
    csDoSearch,
    /// A search was asked for while an image fills; it waits for the fill.
    csDoImageFillBeforeSearch,
    /// The user typed while an image filled; the fill's end searches.
    csDoSearchAfterImageFill,
    /// The last search item has reported its end.
    csDoAfterSearch,
};

/// pText without the blanks and control characters at its ends, as the search box's text is compared.
constexpr std::wstring_view TrimmedText(std::wstring_view pText) noexcept
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return pText;
}

/// Milliseconds from the key release to the search: 10 after a paste, 2000 for one character, 1000 for two and
/// 250 for any other length of the untrimmed text.
unsigned AutoSearchDelay(std::wstring_view pSearchText, bool pPasted) noexcept;

/// The folder that "/LIMITTODIR" names in a command line, as a search pattern: "C:\Data\*". A quoted folder runs to
/// its closing quote, an unquoted one to the next "/" or the end; a folder already ending in "*" is kept as it is.
/// Empty without the switch or a folder.
std::wstring GetLimitToDirPattern(std::wstring_view pCommandLine);

/// The search text that a folder chosen with the browse button gives: each name part of pSearchText (regular
/// expressions between "/" left out, the folder part of a path cut off, "*" for nothing) once, each behind
/// pFolder. pLastPartLength gets the length of the last part, which the window selects.
std::wstring FolderSearchText(std::wstring_view pFolder, std::wstring_view pSearchText, size_t& pLastPartLength);

/// The drive roots ("C:\") of the absolute parts of a search text, in order, with the parts they came from.
struct TSearchTextDrive {
    std::wstring Part;
    std::wstring Drive;
};
std::vector<TSearchTextDrive> SearchTextDrives(std::wstring_view pSearchText);

/// The task once a fill has ended: with every image filled, a waiting search runs (csDoSearchAfterImageFill, to
/// be requested) and anything else becomes csDoNothing; otherwise the task stays.
TBrisklocateTask TaskAfterFill(TBrisklocateTask pTask, bool pAllFilled) noexcept;

/// The progress bar's position: the search's progress, or while a search waits for a fill, half the fill's
/// progress during the fill and 50 plus half the search's after it. Halves round to even.
int ProgressPosition(TBrisklocateTask pTask, bool pFilling, int pFillProgress, int pSearchProgress) noexcept;

/// What the status texts are made of.
struct TStatusFacts {
    TBrisklocateTask Task = TBrisklocateTask::csDoNothing;
    int ImageCount = 0;
    bool Filling = false;
    bool SearchFieldEmpty = true;
    /// The text names a ticked drive, or is a plain name pattern.
    bool DriveMatches = false;
    int RowCount = 0;
    bool IncludeFiles = true;
    bool IncludeFolders = false;
    std::wstring SearchMessage;
    std::wstring ResultMessage;
    int ExcludedItems = 0;
};
struct TStatusTexts {
    /// The result list's message while it is empty.
    std::wstring EmptyListMessage;
    /// Status panel 2.
    std::wstring Hint;
    /// Status panel 0.
    std::wstring ResultCount;
};
TStatusTexts ComputeStatusTexts(const TStatusFacts& pFacts);
/// "Search Results: " and the counts, as status panel 0 shows them.
std::wstring ResultCountText(int pRowCount, std::wstring_view pResultMessage, int pExcludedItems);
/// Status panel 0 while two or more rows are selected.
std::wstring SelectedCountText(int pSelectedCount);

} // namespace zub
