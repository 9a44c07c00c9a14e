// Registry values under a form's placement name that the form did not write: shorter and longer than the 44 bytes of
// a stored placement, and a text.
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstddef>
#include <vector>

namespace zub {

struct TRegistryValue {
    DWORD Type;
    std::vector<std::byte> Bytes;
};

/// Made from a placement that the form stored.
inline std::vector<TRegistryValue> ForeignPlacementValues(const std::vector<std::byte>& pStored)
{
    const std::vector<std::byte> shorter(pStored.begin(), pStored.begin() + 40);
    std::vector<std::byte> longer = pStored;
    longer.resize(60);
    return {{REG_BINARY, shorter}, {REG_BINARY, longer}, {REG_SZ, {std::byte{'x'}, {}, {}, {}}}};
}

} // namespace zub
