// The storage of the result rows' data objects and their names: both are made in large blocks, so that a search of
// a million matches asks the heap for a few hundred blocks instead of two million small pieces, and a list emptied
// for the next search hands its blocks to that search, whose memory is then already in place.
#pragma once

#include "app/results/BLFileSystemData.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zub {

/// Main thread only, as the rows are. An object lives from Create to Free; the pool must outlive its objects.
/// The names of freed objects are given back only when the last object goes.
class TResultDataPool {
public:
    static constexpr size_t cObjectsPerBlock = 4096;
    static constexpr size_t cCharactersPerBlock = 65536;

    TResultDataPool() = default;
    TResultDataPool(const TResultDataPool&) = delete;
    TResultDataPool& operator=(const TResultDataPool&) = delete;
    /// The objects must all have been freed.
    ~TResultDataPool() = default;

    /// A new object for the item of pImage; a freed place is taken first.
    TBLFileSystemData* Create(const IMftImageRef& pImage, const TMftItemData& pItem);
    /// Destroys an object of this pool. When the last one goes, every block is free for the next objects.
    void Free(TBLFileSystemData* pData) noexcept;
    /// The objects alive.
    size_t Count() const noexcept { return fCount; }
    /// The blocks held, of objects and of names.
    size_t BlockCount() const noexcept { return fObjectBlocks.size() + fNameBlocks.size(); }

private:
    union TPlace {
        TPlace* NextFree;
        alignas(TBLFileSystemData) std::byte Object[sizeof(TBLFileSystemData)];
    };
    /// A place never used since the pool was last empty.
    TPlace* FreshPlace();
    /// A copy of pName, followed by a null, that stays until the pool is empty.
    std::wstring_view StoreName(std::u16string_view pName);

    std::vector<std::unique_ptr<TPlace[]>> fObjectBlocks;
    /// The block that fresh places come from, and the places taken from it.
    size_t fObjectBlock = 0;
    size_t fObjectsUsed = 0;
    TPlace* fFreeList = nullptr;
    /// Blocks of names, each of at least cCharactersPerBlock; the one being filled and its characters used.
    struct TNameBlock {
        std::unique_ptr<wchar_t[]> Text;
        size_t Size;
    };
    std::vector<TNameBlock> fNameBlocks;
    size_t fNameBlock = 0;
    size_t fCharactersUsed = 0;
    size_t fCount = 0;
};

} // namespace zub
