/*
 * Works on one cursor into a vector of shared lists: a new visit cuts off what lies after the
 * cursor and appends, while the moves only shift the cursor and clamp it at the ends.
 */
#include "shell/PidlHistory.h"

namespace zub {

void TPidlHistory::Add(const TItemIdListRef& pPidl)
{
    if (!pPidl || pPidl->IsInvalid())
        return;
    if (const TItemIdListRef current = CurrentItemIDList(); current && current->CompareTo(pPidl) == 0)
        return;
    // With A, B, C and position 0, adding D drops C and B, which leaves A, D and position 1.
    while (!fEntries.empty() && Count() - 1 > fPosition)
        fEntries.pop_back();
    fEntries.push_back(pPidl);
    fPosition = Count() - 1;
}

bool TPidlHistory::IsMovePossible(int pDelta) const noexcept
{
    if (fEntries.empty())
        return false;
    if (pDelta > 0)
        return Count() - Position() - 1 >= pDelta;
    // A pDelta of -2 needs a position of at least 2. Widened first, because negating the smallest
    // int would overflow.
    return Position() >= -static_cast<long long>(pDelta);
}

void TPidlHistory::MoveBack(int pDelta) noexcept
{
    for (int i = 0; i < pDelta && fPosition > 0; ++i)
        --fPosition;
}

void TPidlHistory::MoveForward(int pDelta) noexcept
{
    for (int i = 0; i < pDelta && fPosition < Count() - 1; ++i)
        ++fPosition;
}

std::wstring TPidlHistory::GetPaths(int pIndex) const
{
    const TItemIdListRef& entry = Items(pIndex);
    std::wstring path = entry->Path();
    if (!path.empty() || entry->IsInvalid())
        return path;
    // A list of depth 0 has no last item to split off for a parent folder.
    if (entry->Depth() == 0)
        return entry->DisplayName();
    TComPtr<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(SHBindToParent(entry->WindowsPointer(), IID_IShellFolder, parent.PutVoid(), &child)))
        return {};
    return ShellDisplayNameOf(parent.Get(), child, SHGDN_INFOLDER);
}

TItemIdListRef TPidlHistory::CurrentItemIDList() const
{
    if (fPosition < 0 || fPosition >= Count())
        return nullptr;
    return fEntries[static_cast<size_t>(fPosition)];
}

} // namespace zub
