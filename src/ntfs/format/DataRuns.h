/// The mapping pairs of a non-resident attribute: which clusters of the volume hold which part of its content.
#pragma once

#include "ntfs/format/ByteView.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zub {

/// One run of clusters. A sparse run has no clusters on the volume (Lcn -1).
struct TDataRun {
    int64_t Vcn = 0;
    int64_t Lcn = -1;
    int64_t Length = 0;

    bool IsSparse() const noexcept { return Lcn < 0; }
    bool operator==(const TDataRun&) const = default;
};

/// Where the run holding one VCN lies: its LCN at that VCN (-1 when sparse) and the clusters left in the run.
struct TRunPosition {
    int64_t Lcn = -1;
    int64_t ClustersLeft = 0;
};

/// The fields of a non-resident attribute header that locate and size its content.
struct TNonResidentHeader {
    int64_t FirstVcn = 0;
    int64_t LastVcn = -1;
    uint16_t MappingPairsOffset = 0;
    uint8_t CompressionUnit = 0;
    int64_t AllocatedSize = 0;
    int64_t DataSize = 0;
    int64_t ValidDataLength = 0;
    /// Present only when the attribute is compressed.
    int64_t CompressedSize = 0;
};

/// Reads the header of the non-resident attribute that pAttribute spans; empty when it is damaged.
std::optional<TNonResidentHeader> ReadNonResidentHeader(TByteView pAttribute) noexcept;

/// Decodes the mapping pairs of the non-resident attribute that pAttribute spans, starting at its first VCN.
/// Empty with pDamaged set when a run header, length or offset leaves the attribute or makes no sense.
std::vector<TDataRun> DecodeDataRuns(TByteView pAttribute, bool* pDamaged = nullptr);

/// The run holding pVcn, walking the attribute's mapping pairs; empty when no run holds it.
std::optional<TRunPosition> FindRunOfVcn(TByteView pAttribute, int64_t pVcn) noexcept;

/// One contiguous piece of the volume: a byte offset on it and a length.
struct TVolumeExtent {
    uint64_t Offset = 0;
    uint64_t Length = 0;

    bool operator==(const TVolumeExtent&) const = default;
};

/// The pieces of the volume that hold pLength bytes of content from pContentOffset, given the content's runs and
/// the cluster size; empty when the runs do not cover the range or a part of it is sparse.
std::vector<TVolumeExtent> MapContentRange(const std::vector<TDataRun>& pRuns, uint32_t pBytesPerCluster,
                                           uint64_t pContentOffset, uint64_t pLength);

} // namespace zub
