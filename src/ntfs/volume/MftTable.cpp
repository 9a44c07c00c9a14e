#include "ntfs/volume/MftTable.h"

#include "ntfs/format/FileRecord.h"
#include "platform/runtime/Exception.h"

namespace zub {

TMftTable::TMftTable(IVolumeDevice& pDevice, TMftGeometry pGeometry, std::vector<TDataRun> pRuns)
    : fDevice(pDevice), fGeometry(pGeometry), fRuns(std::move(pRuns))
{
}

uint64_t TMftTable::CoveredBytes() const noexcept
{
    uint64_t clusters = 0;
    for (const auto& run : fRuns)
        clusters += static_cast<uint64_t>(run.Length);
    return clusters * fGeometry.BytesPerCluster;
}

DWORD TMftTable::ReadRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord)
{
    const uint32_t size = fGeometry.BytesPerFileRecord;
    if (pMftRecordNumber < 0 || size == 0)
        return ERROR_INVALID_PARAMETER;
    const auto extents =
        MapContentRange(fRuns, fGeometry.BytesPerCluster, static_cast<uint64_t>(pMftRecordNumber) * size, size);
    if (extents.empty())
        return ERROR_INVALID_PARAMETER;
    pRecord.resize(size);
    size_t done = 0;
    // A record split over two runs is read in two parts and joined.
    for (const auto& extent : extents) {
        const DWORD error = ReadUnaligned(fDevice, fGeometry.BytesPerSector, extent.Offset,
                                          std::span(pRecord).subspan(done, static_cast<size_t>(extent.Length)));
        if (error != 0)
            return error;
        done += static_cast<size_t>(extent.Length);
    }
    if (IsFileRecord(TByteView(pRecord)))
        FixupFileRecord(pRecord);
    return 0;
}

bool TMftTable::ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer)
{
    if (pLcn < 0)
        return false;
    const DWORD error = ReadUnaligned(fDevice, fGeometry.BytesPerSector,
                                      static_cast<uint64_t>(pLcn) * fGeometry.BytesPerCluster, pBuffer);
    if (error != 0)
        throw EOSError(error, L"reading an attribute list of the file table");
    return true;
}

bool TMftTable::ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord)
{
    const DWORD error = ReadRecord(pMftRecordNumber, pRecord);
    if (error == ERROR_INVALID_PARAMETER)
        return false;
    if (error != 0)
        throw EOSError(error, L"reading a record of the file table");
    return true;
}

} // namespace zub
