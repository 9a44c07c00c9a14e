#include "app/results/ResultDataPool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace zub {

TResultDataPool::TPlace* TResultDataPool::FreshPlace()
{
    if (fObjectsUsed == cObjectsPerBlock) {
        ++fObjectBlock;
        fObjectsUsed = 0;
    }
    if (fObjectBlock == fObjectBlocks.size()) {
        fObjectBlocks.reserve(fObjectBlocks.size() + 1);
        // Left uninitialised: a place is written when it is handed out.
        fObjectBlocks.push_back(std::make_unique_for_overwrite<TPlace[]>(cObjectsPerBlock));
    }
    return &fObjectBlocks[fObjectBlock][fObjectsUsed++];
}

std::wstring_view TResultDataPool::StoreName(std::u16string_view pName)
{
    // Each name is followed by a null, so that comparisons can read it as it lies here.
    const size_t stored = pName.size() + 1;
    while (fNameBlock < fNameBlocks.size() && fCharactersUsed + stored > fNameBlocks[fNameBlock].Size) {
        ++fNameBlock;
        fCharactersUsed = 0;
    }
    if (fNameBlock == fNameBlocks.size()) {
        const size_t size = std::max(cCharactersPerBlock, stored);
        fNameBlocks.reserve(fNameBlocks.size() + 1);
        fNameBlocks.push_back({std::make_unique_for_overwrite<wchar_t[]>(size), size});
        fCharactersUsed = 0;
    }
    wchar_t* text = fNameBlocks[fNameBlock].Text.get() + fCharactersUsed;
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::memcpy(text, pName.data(), pName.size() * sizeof(wchar_t));
    text[pName.size()] = L'\0';
    fCharactersUsed += stored;
    return {text, pName.size()};
}

TBLFileSystemData* TResultDataPool::Create(const IMftImageRef& pImage, const TMftItemData& pItem)
{
    // Both steps that may fail come before the place is taken; a name stored in vain only takes its room.
    const std::wstring_view name = StoreName(pItem.Name());
    TPlace* place = fFreeList ? fFreeList : FreshPlace();
    if (place == fFreeList)
        fFreeList = place->NextFree;
    ++fCount;
    static_assert(std::is_nothrow_constructible_v<TBLFileSystemData, const IMftImageRef&, const TMftItemData&,
                                                  std::wstring_view>);
    return ::new (static_cast<void*>(place->Object)) TBLFileSystemData(pImage, pItem, name);
}

void TResultDataPool::Free(TBLFileSystemData* pData) noexcept
{
    if (!pData)
        return;
    pData->~TBLFileSystemData();
    if (--fCount == 0) {
        // The list was emptied, most often for the next search, which takes the blocks again from the start.
        fObjectBlock = 0;
        fObjectsUsed = 0;
        fFreeList = nullptr;
        fNameBlock = 0;
        fCharactersUsed = 0;
        return;
    }
    auto* place = reinterpret_cast<TPlace*>(pData);
    place->NextFree = fFreeList;
    fFreeList = place;
}

} // namespace zub
