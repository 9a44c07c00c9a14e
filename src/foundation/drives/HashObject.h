// One digest in the making on the process's shared cryptographic provider.
#pragma once

#include "foundation/drives/Hashes.h"

namespace zub {

/// Created on the shared provider, which is acquired once for the process; Valid() is false when the provider or the
/// hash object could not be had. Any thread, one object per calculation.
class THashObject {
public:
    explicit THashObject(THashType pHashType) noexcept;
    THashObject(const THashObject&) = delete;
    THashObject& operator=(const THashObject&) = delete;
    ~THashObject();

    bool Valid() const noexcept { return fHash != 0; }
    bool Feed(const void* pBytes, size_t pCount) noexcept;
    /// Reads the digest into pHash, whose length must be the digest's; the object takes no more bytes afterwards.
    bool Finish(std::span<uint8_t> pHash) noexcept;

private:
    HCRYPTHASH fHash = 0;
};

} // namespace zub
