/// What both readers of a volume's file table share: the volume's device and geometry, and the parser state.
#pragma once

#include "ntfs/format/FileRecordParser.h"
#include "ntfs/format/MftEnumerator.h"
#include "ntfs/format/WireLayouts.h"
#include "ntfs/volume/VolumeDevice.h"

#include <memory>
#include <optional>
#include <string>

namespace zub {

class TBaseMftEnumerator : public IMftEnumerator {
public:
    /// The drive as given, such as "C:\".
    const std::wstring& Drive() const noexcept { return fDrive; }
    bool IsInitialized() const override { return fIsInitialized; }
    int64_t GetDriveMftRecordNumber() const override { return cRootMftRecordNumber; }
    uint32_t GetLastErrorCode() const override { return fLastErrorCode; }
    int GetNumberOfHardlinks() const override { return fParser ? fParser->GetNumberOfHardlinks() : 0; }
    TMftEnumOptions GetOptions() const override { return fOptions; }
    PMftItemData GetItemEntry(int pPosition) override;
    TAttributes GetAttributes() const;
    /// The item reset and the extension queue cleared, before the reader is used for another record.
    void ResetData();

    uint32_t BytesPerCluster() const noexcept { return fBytesPerCluster; }
    uint32_t BytesPerSector() const noexcept { return fBytesPerSector; }
    uint32_t BytesPerFileRecordSegment() const noexcept { return fBytesPerFileRecordSegment; }
    /// Bytes of the table to read: up to the last record in use; -1 before the volume data were read.
    int64_t MftValidDataLength() const noexcept { return fMftValidDataLength; }
    /// The volume's record count (valid data length of the volume data divided by the record size).
    int64_t LastMftRecordNumber() const noexcept { return fLastMftRecordNumber; }
    int64_t LastUsedRecordNumber() const noexcept { return fLastUsedRecordNumber; }

protected:
    /// Opens the device of pDrive when pDevice is empty; failures are kept as the last error code.
    TBaseMftEnumerator(std::wstring pDrive, std::unique_ptr<IVolumeDevice> pDevice, TMftEnumOptions pOptions);
    IVolumeDevice* Device() noexcept { return fDevice.get(); }
    TFileRecordParser& Parser() noexcept { return *fParser; }
    void SetLastErrorCode(uint32_t pCode) noexcept { fLastErrorCode = pCode; }

private:
    std::wstring fDrive;
    std::unique_ptr<IVolumeDevice> fDevice;
    TMftEnumOptions fOptions;
    uint32_t fLastErrorCode = 0;
    bool fIsInitialized = false;
    bool fLoadedVolumeData = false;
    int64_t fMftStartLcn = 0;
    int64_t fMftValidDataLength = -1;
    int64_t fLastMftRecordNumber = 0;
    int64_t fLastUsedRecordNumber = -1;
    uint32_t fBytesPerFileRecordSegment = 0xFFFFFFFF;
    uint32_t fBytesPerCluster = 0;
    uint32_t fBytesPerSector = 0;
    std::unique_ptr<TFileRecordParser> fParser;
};

/// Class operations on a volume's file table.
class TMft {
public:
    /// The volume data of the device: 0 or the Windows error.
    static DWORD GetNtfsVolumeData(IVolumeDevice& pDevice, TNtfsVolumeData& pData);
    /// The highest record in use: the file system answers the nearest record in use at or below the last one.
    static bool GetLastUsedMftRecordNumber(IVolumeDevice& pDevice, const TNtfsVolumeData& pData,
                                           int64_t& pMftRecordNumber);
    static bool GetLastUsedMftRecordNumber(std::wstring_view pDrive, int64_t& pMftRecordNumber);
    /// Reads the table's area once in 1 MiB blocks, so that a later read finds it in the cache.
    static bool PreLoadMft(std::wstring_view pDrive);
    /// Whether a walkable copy of the drive's tree fits the memory: about 600 bytes a record, out of the free memory
    /// (counted up to 0x73333333 bytes) less the process's working set.
    static bool HasSufficientMemory(std::wstring_view pDrive);
    static bool HasSufficientMemory(int64_t pLastUsedMftRecordNumber, uint64_t pFreeMemory, int64_t pWorkingSetSize);
};

/// The drive without trailing delimiter as the root folder's name: "C:" for "C:\".
std::u16string RootNameOfDrive(std::wstring_view pDrive);

} // namespace zub
