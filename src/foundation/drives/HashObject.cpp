/*
 * Wraps the Windows CryptoAPI hash calls for one digest at a time. The first object made acquires
 * the provider that all later ones share. A caller checks Valid, feeds bytes in as many pieces as
 * it likes, and calls Finish once.
 */
#include "foundation/drives/HashObject.h"

#include <limits>

namespace zub {

namespace {

/// Held from the first calculation to the end of the process; a verify-only context needs no key container.
class TCryptProvider {
public:
    TCryptProvider() noexcept
    {
        constexpr DWORD cFlags = CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET;
        // The AES provider type comes first because it offers SHA-256; with the older type as
        // fallback, MD5 still works.
        if (!CryptAcquireContextW(&fProvider, nullptr, nullptr, PROV_RSA_AES, cFlags) &&
            !CryptAcquireContextW(&fProvider, nullptr, nullptr, PROV_RSA_FULL, cFlags))
            fProvider = 0;
    }
    TCryptProvider(const TCryptProvider&) = delete;
    TCryptProvider& operator=(const TCryptProvider&) = delete;
    ~TCryptProvider()
    {
        if (fProvider)
            CryptReleaseContext(fProvider, 0);
    }
    HCRYPTPROV Get() const noexcept { return fProvider; }

private:
    HCRYPTPROV fProvider = 0;
};

HCRYPTPROV Provider() noexcept
{
    static TCryptProvider provider; // created once, also when two threads start together
    return provider.Get();
}

} // namespace

THashObject::THashObject(THashType pHashType) noexcept
{
    const ALG_ID algorithm = THashUtils::HashTypeToAlgorithmID(pHashType);
    const HCRYPTPROV provider = Provider();
    // Handle 0 marks the object as invalid and keeps the destructor from destroying anything.
    if (algorithm == 0 || provider == 0 || !CryptCreateHash(provider, algorithm, 0, 0, &fHash))
        fHash = 0;
}

THashObject::~THashObject()
{
    if (fHash)
        CryptDestroyHash(fHash);
}

bool THashObject::Feed(const void* pBytes, size_t pCount) noexcept
{
    auto bytes = static_cast<const BYTE*>(pBytes);
    while (pCount > 0) {
        // The system takes a 32-bit count, so 5000000000 bytes go in as 2147483647, 2147483647 and
        // 705032706.
        const DWORD part = static_cast<DWORD>(std::min<size_t>(pCount, std::numeric_limits<DWORD>::max() / 2));
        if (!CryptHashData(fHash, bytes, part, 0))
            return false;
        bytes += part;
        pCount -= part;
    }
    return true;
}

bool THashObject::Finish(std::span<uint8_t> pHash) noexcept
{
    DWORD length = static_cast<DWORD>(pHash.size());
    // The length is compared because a 32-byte span for an MD5 digest succeeds with only 16 bytes
    // written.
    return CryptGetHashParam(fHash, HP_HASHVAL, pHash.data(), &length, 0) && length == pHash.size();
}

} // namespace zub
