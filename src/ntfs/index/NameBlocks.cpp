#include "ntfs/index/NameBlocks.h"

#include "foundation/core/Exceptions.h"
#include "ntfs/format/NameCopy.h"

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
        CopyNameCharacters(fBlocks[handle >> fBlockBits].get() + (handle & (fBlockLength - 1)), pName.data(),
                           pName.size());
        fReleased -= pName.size();
        return handle;
    }
    if (fBlockLength - fUsedInLast < pName.size()) {
        if (fBlocks.size() >= (size_t{1} << (32 - fBlockBits)))
            throw std::bad_alloc();
        fBlocks.reserve(fBlocks.size() + 1);
        EndLastBlock();
        fBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(fBlockLength));
        fUsedInLast = 0;
    }
    const auto handle = static_cast<uint32_t>(((fBlocks.size() - 1) << fBlockBits) | fUsedInLast);
    CopyNameCharacters(fBlocks.back().get() + fUsedInLast, pName.data(), pName.size());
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

size_t TNameBlocks::TakeBlocks(size_t pFrom, size_t pTo, std::vector<TBlock>& pInto)
{
    const size_t end = std::min(pTo, fBlocks.size());
    for (size_t block = pFrom; block < end; ++block)
        if (fBlocks[block])
            pInto.push_back(std::move(fBlocks[block]));
    return std::max(pFrom, end);
}

uint32_t TNameBlocks::AdoptBlocks(std::vector<TBlock>& pBlocks, size_t pUsedInLast, size_t pStored)
{
    const auto first = static_cast<uint32_t>(fBlocks.size());
    if (pBlocks.empty())
        return first;
    if (fBlocks.size() + pBlocks.size() > (size_t{1} << (32 - fBlockBits)))
        throw std::bad_alloc();
    fBlocks.reserve(fBlocks.size() + pBlocks.size());
    EndLastBlock();
    for (TBlock& block : pBlocks)
        fBlocks.push_back(std::move(block));
    pBlocks.clear();
    fUsedInLast = std::min(pUsedInLast, fBlockLength);
    fStored += pStored;
    return first;
}

void TNameBlocks::EndLastBlock() noexcept
{
    if (!fBlocks.empty() && fBlocks.back() && fUsedInLast < fBlockLength)
        std::fill(fBlocks.back().get() + fUsedInLast, fBlocks.back().get() + fBlockLength, u'\0');
}

void TNameBlocks::Clear() noexcept
{
    for (auto& free : fFree)
        free = {};
    fBlocks.clear();
    fUsedInLast = fBlockLength;
    fStored = fReleased = 0;
}

} // namespace zub
