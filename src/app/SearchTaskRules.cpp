/*
 * Holds the decisions of the search task as functions of their arguments alone: how long to wait
 * after typing, what a chosen folder makes of the search text, which drives a text names, which
 * task follows a fill, and what progress and status show. They keep no state and touch no control,
 * so the order of calls does not matter. FolderSearchText and SearchTextDrives share TrimmedParts,
 * so both split a text in the same way.
 */
#include "app/SearchTaskRules.h"

#include "app/MainFormTexts.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

constexpr std::wstring_view cLimitToDir = L"/LIMITTODIR";

// "a; b;;" gives "a", "b" and one empty part: the empty piece between the last two semicolons
// stays, the one after the final semicolon goes.
std::vector<std::wstring> TrimmedParts(std::wstring_view pText)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= pText.size()) {
        // Without a further semicolon, find returns npos, which min cuts to the text's end; start
        // then passes the size and the loop stops.
        const size_t end = std::min(pText.find(L';', start), pText.size());
        const std::wstring_view part = TrimmedText(pText.substr(start, end - start));
        // An empty last part is dropped; empty parts inside are kept, as the search splits them.
        if (!part.empty() || end < pText.size())
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool IsRegularExpression(std::wstring_view pPart)
{
    // The size test keeps a lone "/" from serving as both its opening and closing slash.
    return pPart.size() >= 2 && pPart.front() == L'/' && pPart.back() == L'/';
}

} // namespace

unsigned AutoSearchDelay(std::wstring_view pSearchText, bool pPasted) noexcept
{
    if (pPasted)
        return 10;
    // Short texts wait longer, as more typing is likely to follow. An empty text takes the default
    // of 250.
    switch (pSearchText.size()) {
    case 1:
        return 2000;
    case 2:
        return 1000;
    default:
        return 250;
    }
}

// Finds the first switch in any letter case and turns its folder into a pattern: /LIMITTODIR
// "C:\My Docs" gives C:\My Docs\*. Empty when the switch or its folder is missing.
std::wstring GetLimitToDirPattern(std::wstring_view pCommandLine)
{
    size_t found = std::wstring_view::npos;
    for (size_t at = 0; at + cLimitToDir.size() <= pCommandLine.size(); ++at)
        if (SameText(pCommandLine.substr(at, cLimitToDir.size()), cLimitToDir)) {
            found = at;
            break;
        }
    if (found == std::wstring_view::npos)
        return {};
    std::wstring_view rest = pCommandLine.substr(found + cLimitToDir.size());
    while (!rest.empty() && rest.front() <= L' ')
        rest.remove_prefix(1);
    std::wstring folder;
    if (!rest.empty() && rest.front() == L'"') {
        // A missing closing quote takes the rest of the line.
        const size_t close = rest.find(L'"', 1);
        folder = rest.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
    } else {
        // An unquoted folder may contain spaces and ends at the next slash, where another switch
        // may begin.
        folder = rest.substr(0, rest.find(L'/'));
    }
    folder = std::wstring(TrimmedText(folder));
    std::erase(folder, L'"');
    if (folder.empty())
        return {};
    // A folder that already ends in "*" is left as it is.
    if (!folder.ends_with(L'*')) {
        if (!folder.ends_with(L'\\'))
            folder += L'\\';
        folder += L'*';
    }
    return folder;
}

// Moves the name patterns of the old text into the new folder. With C:\Data, "*.txt; report"
// becomes "C:\Data\*.txt;C:\Data\*" and pLastPartLength is 1: a plain word without wildcards or
// backslash turns into "*".
std::wstring FolderSearchText(std::wstring_view pFolder, std::wstring_view pSearchText, size_t& pLastPartLength)
{
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(pFolder);
    std::vector<std::wstring> names;
    for (const std::wstring& part : TrimmedParts(pSearchText)) {
        if (part.empty() || IsRegularExpression(part))
            continue;
        std::wstring rest;
        if (part.find(L'\\') == std::wstring::npos)
            rest = ContainsWildcards(part) ? part : std::wstring();
        else
            TPath::SplitPathWithWildcards(part, rest);
        if (rest.empty())
            rest = L"*";
        // Patterns that differ only in case are kept once, as they would repeat the same path.
        if (std::ranges::none_of(names, [&](const std::wstring& pName) { return SameText(pName, rest); }))
            names.push_back(std::move(rest));
    }
    // An empty text, or one of regular expressions alone, searches the whole folder. This also
    // guarantees that names.back() below exists.
    if (names.empty())
        names.emplace_back(L"*");
    std::wstring text;
    for (const std::wstring& name : names) {
        if (!text.empty())
            text += L';';
        text += folder + name;
    }
    pLastPartLength = names.back().size();
    return text;
}

std::vector<TSearchTextDrive> SearchTextDrives(std::wstring_view pSearchText)
{
    std::vector<TSearchTextDrive> drives;
    for (std::wstring& part : TrimmedParts(pSearchText)) {
        if (part.empty() || TPath::IsRelative(part))
            continue;
        // Worked out before the next line moves part away.
        std::wstring drive = TPath::IncludeTrailingPathDelimiter(TPath::GetDrive(part, true));
        drives.push_back({std::move(part), std::move(drive)});
    }
    return drives;
}

TBrisklocateTask TaskAfterFill(TBrisklocateTask pTask, bool pAllFilled) noexcept
{
    if (!pAllFilled)
        return pTask;
    if (pTask == TBrisklocateTask::csDoImageFillBeforeSearch || pTask == TBrisklocateTask::csDoSearchAfterImageFill)
        return TBrisklocateTask::csDoSearchAfterImageFill;
    return TBrisklocateTask::csDoNothing;
}

int ProgressPosition(TBrisklocateTask pTask, bool pFilling, int pFillProgress, int pSearchProgress) noexcept
{
    // A search that had to wait for a fill shares the bar with it: a fill at 60 shows 30, the
    // search at 60 shows 80. Exact halves round to even by default, so 25 gives 12.
    const auto half = [](int pValue) { return static_cast<int>(std::nearbyint(pValue / 2.0)); };
    if (pTask != TBrisklocateTask::csDoImageFillBeforeSearch && pTask != TBrisklocateTask::csDoSearchAfterImageFill)
        return pSearchProgress;
    if (pFilling)
        return half(pFillProgress);
    return half(pSearchProgress) + 50;
}

std::wstring ResultCountText(int pRowCount, std::wstring_view pResultMessage, int pExcludedItems)
{
    // The n format takes a floating-point value, hence the cast; the precision of 0 drops the
    // decimals.
    return Format(L"%s   %.0n %s   %d %s", MainFormTexts::cSearchResults, static_cast<double>(pRowCount),
                  pResultMessage, pExcludedItems, MainFormTexts::cExcluded);
}

std::wstring SelectedCountText(int pSelectedCount)
{
    return MainFormTexts::cSelected + Format(L"%.0n", static_cast<double>(pSelectedCount));
}

TStatusTexts ComputeStatusTexts(const TStatusFacts& pFacts)
{
    using namespace MainFormTexts;
    TStatusTexts texts;
    const bool searchEnded =
        pFacts.Task == TBrisklocateTask::csDoNothing || pFacts.Task == TBrisklocateTask::csDoAfterSearch;
    // The first case that holds decides, so a missing image or pattern is reported before a
    // running fill. With rows present and the search ended, no case applies and both the list
    // message and the hint stay empty.
    if (pFacts.ImageCount == 0) {
        texts.EmptyListMessage = pFacts.SearchFieldEmpty ? std::wstring(cSelectDriveAndPattern) + L"\r\n" + cUsage
                                                         : std::wstring(cSelectDrive);
    } else if (pFacts.SearchFieldEmpty) {
        texts.EmptyListMessage = std::wstring(cEnterPattern) + L"\r\n" + cUsage;
    } else if (!pFacts.DriveMatches) {
        texts.EmptyListMessage = cPathDoesNotMatch;
    } else if (pFacts.Filling) {
        texts.EmptyListMessage = texts.Hint = cScanningMft;
    } else if (pFacts.RowCount == 0 && searchEnded) {
        texts.EmptyListMessage = cNoResults;
        if (pFacts.IncludeFiles && !pFacts.IncludeFolders)
            texts.EmptyListMessage += std::wstring(L"\r\n") + cOnlyFiles;
        else if (pFacts.IncludeFolders && !pFacts.IncludeFiles)
            texts.EmptyListMessage += std::wstring(L"\r\n") + cOnlyFolders;
    } else if (!searchEnded) {
        // Also applies when rows are already present, so the hint shows the search message until
        // the search ends.
        texts.EmptyListMessage = texts.Hint = pFacts.SearchMessage;
    }
    texts.ResultCount = ResultCountText(pFacts.RowCount, pFacts.ResultMessage, pFacts.ExcludedItems);
    return texts;
}

} // namespace zub
