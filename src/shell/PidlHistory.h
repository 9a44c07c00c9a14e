// The back-and-forward history of the folders that a shell view has shown.
#pragma once

#include "shell/ItemIdList.h"

#include <string>
#include <vector>

namespace zub {

/// Absolute lists with a current position. After Add the current entry is the last one; entries after it exist only
/// after moves back. Main thread only.
class TPidlHistory {
public:
    TPidlHistory() = default;
    virtual ~TPidlHistory() = default;

    /// Ignores null, invalid lists and the current entry; drops the entries after the current one.
    virtual void Add(const TItemIdListRef& pPidl);
    /// Negative pDelta looks back, positive forward.
    bool IsMovePossible(int pDelta) const noexcept;
    /// Moves at most pDelta entries, never out of the history.
    virtual void MoveBack(int pDelta) noexcept;
    virtual void MoveForward(int pDelta) noexcept;
    /// The entry's path, or its in-folder display name for a virtual folder.
    std::wstring GetPaths(int pIndex) const;

    /// -1 for an empty history.
    int Position() const noexcept { return fEntries.empty() ? -1 : fPosition; }
    /// Stored as given.
    void SetPosition(int pValue) noexcept { fPosition = pValue; }
    /// Null while the position is below 0.
    TItemIdListRef CurrentItemIDList() const;
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    const TItemIdListRef& Items(int pIndex) const { return fEntries.at(static_cast<size_t>(pIndex)); }

private:
    std::vector<TItemIdListRef> fEntries;
    int fPosition = -1;
};

} // namespace zub
