// The lookups of the selection's entries by text, without case: whether an entry is there, and whether an entry
// lies below a folder. Lists of thousands of entries answer these for every row of a linked control.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace zub {

class TSelectionEntryIndex {
public:
    void Add(std::wstring_view pEntry);
    void Remove(std::wstring_view pEntry);
    void Clear() noexcept;
    bool Contains(std::wstring_view pEntry) const;
    /// Whether some entry starts with pFolder, which ends in a backslash.
    bool HasEntryBelow(std::wstring_view pFolder) const { return CountBelow(pFolder) > 0; }
    /// The number of entries that start with pFolder, which ends in a backslash.
    int CountBelow(std::wstring_view pFolder) const;

    /// The form in which texts that are the same name without case are equal.
    static std::wstring Key(std::wstring_view pText);

private:
    /// Adds pDelta to the count of pEntry and of each folder above it.
    void Count(std::wstring_view pEntry, int pDelta);

    std::unordered_map<std::wstring, int> fEntries;
    std::unordered_map<std::wstring, int> fFolders;
};

} // namespace zub
