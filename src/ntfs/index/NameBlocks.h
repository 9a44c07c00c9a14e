// Names kept together in large blocks, so that a volume's million names cost no allocation each.
#pragma once

#include <array>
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
    /// Blocks of a MiB, which the heap takes from the system and gives back to it of their own.
    static constexpr uint32_t cLargeBlockBits = 19;
    /// Blocks of 128 KiB, for names laid out by a fill: small enough that the fill can hand blocks on as it empties
    /// them, instead of holding two copies at once and leaving one behind in the heap.
    static constexpr uint32_t cSmallBlockBits = 16;
    using TBlock = std::unique_ptr<char16_t[]>;
    /// The longest name stored: NTFS names have at most 255 characters.
    static constexpr size_t cMaxNameLength = 0xFFFF;
    static_assert((size_t{1} << cSmallBlockBits) > cMaxNameLength, "every name fits a block");

    explicit TNameBlocks(uint32_t pBlockBits = cLargeBlockBits) noexcept
        : fBlockBits(pBlockBits), fBlockLength(size_t{1} << pBlockBits), fUsedInLast(fBlockLength)
    {
    }
    /// Characters per block; no stored name is longer.
    size_t BlockLength() const noexcept { return fBlockLength; }
    uint32_t BlockBits() const noexcept { return fBlockBits; }

    /// A lasting copy of pName (at most cMaxNameLength characters).
    uint32_t Store(std::u16string_view pName);
    std::u16string_view View(uint32_t pHandle, size_t pLength) const noexcept
    {
        if (pLength == 0)
            return {};
        return {fBlocks[pHandle >> fBlockBits].get() + (pHandle & (fBlockLength - 1)), pLength};
    }
    /// Counts a stored name as no longer used.
    void Release(size_t pLength) noexcept { fReleased += pLength; }
    /// Gives a stored name's room back for reuse; views of it are invalid from then on.
    void Release(uint32_t pHandle, size_t pLength);
    size_t UsedLength() const noexcept { return fStored - fReleased; }
    size_t ReleasedLength() const noexcept { return fReleased; }
    /// Bytes taken by the blocks.
    size_t AllocatedBytes() const noexcept { return fBlocks.size() * fBlockLength * sizeof(char16_t); }
    void Clear() noexcept;
    /// Moves the blocks from pFrom to before pTo to pInto, for a reader that has copied every name stored in them:
    /// views of those names are invalid from then on, and Store must not follow. Answers where the next such move
    /// may start. Moves of blocks that do not overlap may run on several threads at once.
    size_t TakeBlocks(size_t pFrom, size_t pTo, std::vector<TBlock>& pInto);
    /// Appends whole blocks filled elsewhere, holding pStored characters of names, the last of them used up to
    /// pUsedInLast; the number of the first, by which the handles of the names in them are counted. pBlocks is
    /// empty afterwards.
    uint32_t AdoptBlocks(std::vector<TBlock>& pBlocks, size_t pUsedInLast, size_t pStored);

    /// Calls pVisit with the characters of each block up to where names were stored in it, as one text in which
    /// every name stored lies whole (given-back names too); what follows the names in a block that Store or
    /// AdoptBlocks ended holds zeros, which no name does. An adopted block is given whole, as its filler left it.
    template <class TVisit>
    void ForEachText(TVisit&& pVisit) const
    {
        for (size_t block = 0; block < fBlocks.size(); ++block)
            if (fBlocks[block])
                pVisit(std::u16string_view(fBlocks[block].get(),
                                           block + 1 == fBlocks.size() ? fUsedInLast : fBlockLength));
    }

private:
    /// Fills the rest of the last block with zeros, before a block follows it.
    void EndLastBlock() noexcept;

    uint32_t fBlockBits;
    size_t fBlockLength;
    std::vector<TBlock> fBlocks;
    /// Handles of given-back names by length (up to NTFS's 255 characters).
    std::array<std::vector<uint32_t>, 256> fFree;
    size_t fUsedInLast;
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
