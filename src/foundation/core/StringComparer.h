// The shared comparer that orders, compares and hashes strings without regard to ASCII letter case.
#pragma once

#include <cstdint>
#include <string_view>

namespace zub {

/// Bob Jenkins' lookup3 hash ("hashlittle") of pLength bytes.
uint32_t BobJenkinsHash(const void* pData, size_t pLength, uint32_t pSeed = 0) noexcept;

class TCaseInSensitiveStringComparer {
public:
    /// The one shared instance; any thread.
    static const TCaseInSensitiveStringComparer& GetInstance() noexcept;

    /// A to Z fold to a to z; other characters compare by code. Negative, zero or positive.
    int Compare(std::wstring_view pLeft, std::wstring_view pRight) const noexcept;
    bool Equals(std::wstring_view pLeft, std::wstring_view pRight) const noexcept;
    /// lookup3 with seed 0 over the UTF-16 code units of the lower-cased text.
    uint32_t GetHashCode(std::wstring_view pValue) const;

    /// For ordered and hashed standard containers.
    bool operator()(std::wstring_view pLeft, std::wstring_view pRight) const noexcept
    {
        return Compare(pLeft, pRight) < 0;
    }
};

} // namespace zub
