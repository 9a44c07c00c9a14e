/// The file table of a volume as a sequence of records on its device: where each record lies, read whole and fixed
/// up, also when it is split over two runs of the table.
#pragma once

#include "ntfs/format/DataRuns.h"
#include "ntfs/format/FileRecordParser.h"
#include "ntfs/volume/VolumeDevice.h"

#include <cstdint>
#include <vector>

namespace zub {

struct TMftGeometry {
    uint32_t BytesPerSector = 512;
    uint32_t BytesPerCluster = 0;
    uint32_t BytesPerFileRecord = 0;
};

class TMftTable : public IFileRecordSource {
public:
    TMftTable(IVolumeDevice& pDevice, TMftGeometry pGeometry, std::vector<TDataRun> pRuns);

    const TMftGeometry& Geometry() const noexcept { return fGeometry; }
    const std::vector<TDataRun>& Runs() const noexcept { return fRuns; }
    /// Bytes of the table that its runs cover.
    uint64_t CoveredBytes() const noexcept;
    /// Reads record pMftRecordNumber into pRecord, fixed up when it carries "FILE": 0 or a Windows error
    /// (ERROR_INVALID_PARAMETER beyond the runs).
    DWORD ReadRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord);

    bool ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer) override;
    /// Throws EOSError when the record cannot be read.
    bool ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord) override;

private:
    IVolumeDevice& fDevice;
    TMftGeometry fGeometry;
    std::vector<TDataRun> fRuns;
};

} // namespace zub
