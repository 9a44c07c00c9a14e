/*
 * Counts, under upper-case keys, how often an entry text occurs and how many entries lie below a
 * folder, so that both questions take one hash lookup. Add and Remove run the same count with
 * opposite signs, and cancel out only when given the same text.
 */
#include "shell/SelectionListIndex.h"

#include "platform/runtime/TextCase.h"

#include <windows.h>

namespace zub {

namespace {

// A count that falls to 0 is erased, so Contains can test for the key alone; lowering an unknown
// key changes nothing.
void Bump(std::unordered_map<std::wstring, int>& pCounts, std::wstring&& pKey, int pDelta)
{
    if (pDelta > 0) {
        pCounts[std::move(pKey)] += pDelta;
    } else if (const auto at = pCounts.find(pKey); at != pCounts.end() && (at->second += pDelta) <= 0) {
        pCounts.erase(at);
    }
}

} // namespace

std::wstring TSelectionEntryIndex::Key(std::wstring_view pText)
{
    // Empty text goes this way too, as LCMapStringEx fails for a length of 0.
    if (std::ranges::all_of(pText, [](wchar_t pChar) { return pChar < 0x80; }))
        return AsciiUpperCase(pText);
    // The system's case table without a locale's rules, as names compare on the file system.
    const int size = static_cast<int>(pText.size());
    std::wstring result(pText.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, pText.data(), size, result.data(), size, nullptr, nullptr,
                      0) != size)
        return AsciiUpperCase(pText);
    return result;
}

void TSelectionEntryIndex::Count(std::wstring_view pEntry, int pDelta)
{
    // Adding "C:\Data\a.txt" raises the folders "C:\" and "C:\DATA\" by one, then the entry
    // "C:\DATA\A.TXT".
    std::wstring key = Key(pEntry);
    for (size_t at = key.find(L'\\'); at != std::wstring::npos; at = key.find(L'\\', at + 1))
        Bump(fFolders, key.substr(0, at + 1), pDelta);
    Bump(fEntries, std::move(key), pDelta);
}

void TSelectionEntryIndex::Add(std::wstring_view pEntry)
{
    Count(pEntry, 1);
}

void TSelectionEntryIndex::Remove(std::wstring_view pEntry)
{
    Count(pEntry, -1);
}

void TSelectionEntryIndex::Clear() noexcept
{
    fEntries.clear();
    fFolders.clear();
}

bool TSelectionEntryIndex::Contains(std::wstring_view pEntry) const
{
    return fEntries.contains(Key(pEntry));
}

int TSelectionEntryIndex::CountBelow(std::wstring_view pFolder) const
{
    const auto at = fFolders.find(Key(pFolder));
    return at == fFolders.end() ? 0 : at->second;
}

} // namespace zub
