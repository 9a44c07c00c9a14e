// Names kept together in large blocks, so that a volume's million names cost no allocation each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zub {

/// A stored name stays where it is until the blocks go, so views of it stay valid while it is in use. A stored name
/// is known by a 32-bit handle. A name given back with its handle is reused for a later name of the same length;
/// one given back by its length alone is only counted. Not thread-safe.
class TNameBlocks {
public:
    /// Blocks of a MiB, which the heap takes from the system and gives back to it of their own: a fill that lays
    /// its names out again leaves no freed blocks behind in the heap.
    static constexpr uint32_t cBlockBits = 19;
    /// Characters per block; no stored name is longer.
    static constexpr size_t cBlockLength = size_t{1} << cBlockBits;
    /// The longest name stored: NTFS names have at most 255 characters.
    static constexpr size_t cMaxNameLength = 0xFFFF;

    /// A lasting copy of pName (at most cMaxNameLength characters).
    uint32_t Store(std::u16string_view pName);
    std::u16string_view View(uint32_t pHandle, size_t pLength) const noexcept
    {
        if (pLength == 0)
            return {};
        return {fBlocks[pHandle >> cBlockBits].get() + (pHandle & (cBlockLength - 1)), pLength};
    }
    /// Counts a stored name as no longer used.
    void Release(size_t pLength) noexcept { fReleased += pLength; }
    /// Gives a stored name's room back for reuse; views of it are invalid from then on.
    void Release(uint32_t pHandle, size_t pLength);
    size_t UsedLength() const noexcept { return fStored - fReleased; }
    size_t ReleasedLength() const noexcept { return fReleased; }
    /// Bytes taken by the blocks.
    size_t AllocatedBytes() const noexcept { return fBlocks.size() * cBlockLength * sizeof(char16_t); }
    void Clear() noexcept;
    /// Frees the blocks that lie wholly before the one holding pHandle, for a reader that has copied every name
    /// stored before it: views of those names are invalid from then on, and Store must not follow.
    void FreeBlocksBefore(uint32_t pHandle) noexcept;

private:
    std::vector<std::unique_ptr<char16_t[]>> fBlocks;
    /// Handles of given-back names by length (up to NTFS's 255 characters).
    std::vector<uint32_t> fFree[256];
    size_t fUsedInLast = cBlockLength;
    size_t fStored = 0;
    size_t fReleased = 0;
};

static_assert(sizeof(wchar_t) == sizeof(char16_t), "names are UTF-16 in both forms");

/// A stored name as the text that patterns and paths take; the same code units.
inline std::wstring_view AsWideText(std::u16string_view pName) noexcept
{
    return {reinterpret_cast<const wchar_t*>(pName.data()), pName.size()};
}

} // namespace zub
