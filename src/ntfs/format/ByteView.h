/// A bounds-checked view of bytes read from a volume: every read outside the view answers zero, so that no length
/// or offset taken from the disk can lead a decoder out of its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zub {

class TByteView {
public:
    constexpr TByteView() noexcept = default;
    constexpr TByteView(const uint8_t* pData, size_t pSize) noexcept : fData(pData), fSize(pData ? pSize : 0) {}
    constexpr TByteView(std::span<const uint8_t> pBytes) noexcept : TByteView(pBytes.data(), pBytes.size()) {}

    constexpr const uint8_t* Data() const noexcept { return fData; }
    constexpr size_t Size() const noexcept { return fSize; }
    constexpr bool Empty() const noexcept { return fSize == 0; }
    /// Whether pLength bytes from pOffset lie inside the view (overflow-safe).
    constexpr bool Contains(uint64_t pOffset, uint64_t pLength) const noexcept
    {
        return pOffset <= fSize && pLength <= fSize - pOffset;
    }
    /// The part from pOffset of pLength bytes; empty when it does not lie wholly inside.
    constexpr TByteView Sub(uint64_t pOffset, uint64_t pLength) const noexcept
    {
        return Contains(pOffset, pLength) ? TByteView(fData + pOffset, static_cast<size_t>(pLength)) : TByteView();
    }
    /// The rest from pOffset; empty beyond the end.
    constexpr TByteView From(uint64_t pOffset) const noexcept
    {
        return pOffset <= fSize ? TByteView(fData + pOffset, fSize - static_cast<size_t>(pOffset)) : TByteView();
    }
    std::span<const uint8_t> Bytes() const noexcept { return {fData, fSize}; }

    uint8_t U8(uint64_t pOffset) const noexcept { return Get<uint8_t>(pOffset); }
    uint16_t U16(uint64_t pOffset) const noexcept { return Get<uint16_t>(pOffset); }
    uint32_t U32(uint64_t pOffset) const noexcept { return Get<uint32_t>(pOffset); }
    uint64_t U64(uint64_t pOffset) const noexcept { return Get<uint64_t>(pOffset); }
    int64_t I64(uint64_t pOffset) const noexcept { return static_cast<int64_t>(Get<uint64_t>(pOffset)); }

private:
    // The volume's layouts are little-endian, as is every machine this builds for.
    template <class T>
    T Get(uint64_t pOffset) const noexcept
    {
        T value{};
        if (Contains(pOffset, sizeof(T)))
            std::memcpy(&value, fData + pOffset, sizeof(T));
        return value;
    }

    const uint8_t* fData = nullptr;
    size_t fSize = 0;
};

/// Writes a little-endian value at pOffset when it fits; the counterpart of TByteView for building wire buffers.
template <class T>
bool PutLittleEndian(std::span<uint8_t> pBytes, size_t pOffset, T pValue) noexcept
{
    if (pOffset > pBytes.size() || sizeof(T) > pBytes.size() - pOffset)
        return false;
    std::memcpy(pBytes.data() + pOffset, &pValue, sizeof(T));
    return true;
}

} // namespace zub
