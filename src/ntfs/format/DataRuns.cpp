#include "ntfs/format/DataRuns.h"

#include <algorithm>

namespace zub {

namespace {

constexpr uint64_t cNonResidentHeaderSize = 0x40;
constexpr uint64_t cCompressedHeaderSize = 0x48;
/// No volume has more clusters than this; a run beyond it is damage.
constexpr int64_t cMaxClusters = int64_t{1} << 48;

/// Walks mapping pairs; pVisit(run) answers whether to go on. False when the pairs are damaged.
template <class TVisit>
bool WalkRuns(TByteView pAttribute, TVisit&& pVisit) noexcept
{
    const auto header = ReadNonResidentHeader(pAttribute);
    if (!header)
        return false;
    uint64_t position = header->MappingPairsOffset;
    int64_t vcn = header->FirstVcn;
    int64_t lcn = 0;
    while (pAttribute.Contains(position, 1)) {
        const uint8_t runHeader = pAttribute.U8(position);
        if (runHeader == 0)
            return true;
        const unsigned lengthBytes = runHeader & 0x0F;
        const unsigned offsetBytes = runHeader >> 4;
        if (lengthBytes == 0 || lengthBytes > 8 || offsetBytes > 8 ||
            !pAttribute.Contains(position + 1, lengthBytes + offsetBytes))
            return false;
        uint64_t length = 0;
        for (unsigned i = 0; i < lengthBytes; ++i)
            length |= uint64_t{pAttribute.U8(position + 1 + i)} << (8 * i);
        int64_t delta = 0;
        if (offsetBytes > 0) {
            uint64_t raw = 0;
            for (unsigned i = 0; i < offsetBytes; ++i)
                raw |= uint64_t{pAttribute.U8(position + 1 + lengthBytes + i)} << (8 * i);
            if (offsetBytes < 8 && (raw >> (8 * offsetBytes - 1)) & 1)
                raw |= ~uint64_t{0} << (8 * offsetBytes);
            delta = static_cast<int64_t>(raw);
        }
        if (length == 0 || length > static_cast<uint64_t>(cMaxClusters) || delta > cMaxClusters ||
            delta < -cMaxClusters || vcn > cMaxClusters)
            return false;
        TDataRun run{vcn, -1, static_cast<int64_t>(length)};
        if (offsetBytes > 0) {
            lcn += delta;
            if (lcn < 0 || lcn > cMaxClusters)
                return false;
            run.Lcn = lcn;
        }
        if (!pVisit(run))
            return true;
        vcn += run.Length;
        position += 1 + lengthBytes + offsetBytes;
    }
    return false;
}

} // namespace

std::optional<TNonResidentHeader> ReadNonResidentHeader(TByteView pAttribute) noexcept
{
    if (!pAttribute.Contains(0, cNonResidentHeaderSize) || pAttribute.U8(0x08) == 0)
        return std::nullopt;
    TNonResidentHeader header;
    header.FirstVcn = pAttribute.I64(0x10);
    header.LastVcn = pAttribute.I64(0x18);
    header.MappingPairsOffset = pAttribute.U16(0x20);
    header.CompressionUnit = pAttribute.U8(0x22);
    header.AllocatedSize = pAttribute.I64(0x28);
    header.DataSize = pAttribute.I64(0x30);
    header.ValidDataLength = pAttribute.I64(0x38);
    if (header.CompressionUnit != 0 && pAttribute.Contains(0, cCompressedHeaderSize))
        header.CompressedSize = pAttribute.I64(0x40);
    if (header.FirstVcn < 0 || header.LastVcn < header.FirstVcn - 1 || header.LastVcn > cMaxClusters ||
        header.AllocatedSize < 0 || header.DataSize < 0 || header.CompressedSize < 0 ||
        header.MappingPairsOffset > pAttribute.Size())
        return std::nullopt;
    return header;
}

std::vector<TDataRun> DecodeDataRuns(TByteView pAttribute, bool* pDamaged)
{
    std::vector<TDataRun> runs;
    const bool sound = WalkRuns(pAttribute, [&](const TDataRun& pRun) {
        runs.push_back(pRun);
        return true;
    });
    if (pDamaged)
        *pDamaged = !sound;
    if (!sound)
        runs.clear();
    return runs;
}

std::optional<TRunPosition> FindRunOfVcn(TByteView pAttribute, int64_t pVcn) noexcept
{
    const auto header = ReadNonResidentHeader(pAttribute);
    if (!header || pVcn < header->FirstVcn || pVcn > header->LastVcn)
        return std::nullopt;
    std::optional<TRunPosition> found;
    WalkRuns(pAttribute, [&](const TDataRun& pRun) {
        if (pVcn >= pRun.Vcn && pVcn < pRun.Vcn + pRun.Length) {
            const int64_t into = pVcn - pRun.Vcn;
            found = TRunPosition{pRun.IsSparse() ? -1 : pRun.Lcn + into, pRun.Length - into};
            return false;
        }
        return true;
    });
    return found;
}

std::vector<TVolumeExtent> MapContentRange(const std::vector<TDataRun>& pRuns, uint32_t pBytesPerCluster,
                                           uint64_t pContentOffset, uint64_t pLength)
{
    std::vector<TVolumeExtent> extents;
    if (pBytesPerCluster == 0)
        return extents;
    uint64_t runStart = 0;
    for (const auto& run : pRuns) {
        if (pLength == 0)
            break;
        const uint64_t runBytes = static_cast<uint64_t>(run.Length) * pBytesPerCluster;
        if (pContentOffset < runStart + runBytes) {
            if (run.IsSparse())
                return {};
            const uint64_t into = pContentOffset - runStart;
            const uint64_t take = std::min(pLength, runBytes - into);
            extents.push_back({static_cast<uint64_t>(run.Lcn) * pBytesPerCluster + into, take});
            pContentOffset += take;
            pLength -= take;
        }
        runStart += runBytes;
    }
    if (pLength != 0)
        extents.clear();
    return extents;
}

} // namespace zub
