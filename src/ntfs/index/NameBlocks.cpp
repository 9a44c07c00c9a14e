#include "ntfs/index/NameBlocks.h"

#include "foundation/core/Exceptions.h"

#include <algorithm>
#include <new>

namespace zub {

uint32_t TNameBlocks::Store(std::u16string_view pName)
{
    if (pName.size() > cMaxNameLength)
        throw EInvalidArgumentValue(L"pName", L"", L"A name is longer than 65535 characters");
    if (pName.empty())
        return 0;
    if (pName.size() < std::size(fFree) && !fFree[pName.size()].empty()) {
        std::vector<uint32_t>& free = fFree[pName.size()];
        const uint32_t handle = free.back();
        free.pop_back();
        std::copy(pName.begin(), pName.end(), fBlocks[handle >> cBlockBits].get() + (handle & (cBlockLength - 1)));
        fReleased -= pName.size();
        return handle;
    }
    if (cBlockLength - fUsedInLast < pName.size()) {
        if (fBlocks.size() >= (size_t{1} << (32 - cBlockBits)))
            throw std::bad_alloc();
        fBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(cBlockLength));
        fUsedInLast = 0;
    }
    const auto handle = static_cast<uint32_t>(((fBlocks.size() - 1) << cBlockBits) | fUsedInLast);
    std::copy(pName.begin(), pName.end(), fBlocks.back().get() + fUsedInLast);
    fUsedInLast += pName.size();
    fStored += pName.size();
    return handle;
}

void TNameBlocks::Release(uint32_t pHandle, size_t pLength)
{
    fReleased += pLength;
    if (pLength > 0 && pLength < std::size(fFree))
        fFree[pLength].push_back(pHandle);
}

void TNameBlocks::FreeBlocksBefore(uint32_t pHandle) noexcept
{
    const size_t end = std::min<size_t>(pHandle >> cBlockBits, fBlocks.size());
    for (size_t block = 0; block < end; ++block)
        fBlocks[block].reset();
}

void TNameBlocks::Clear() noexcept
{
    for (auto& free : fFree)
        free = {};
    fBlocks.clear();
    fUsedInLast = cBlockLength;
    fStored = fReleased = 0;
}

} // namespace zub
