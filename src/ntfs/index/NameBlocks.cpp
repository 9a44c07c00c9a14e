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

void TNameBlocks::Clear() noexcept
{
    fBlocks.clear();
    fUsedInLast = cBlockLength;
    fStored = fReleased = 0;
}

} // namespace zub
