// A generated NTFS volume that exists only as the answers of a device: its boot sector and file table are made on
// each read from a seed, so that volumes of millions of entries cost no disk and little memory.
#pragma once

#include "ntfs/volume/VolumeDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zub {

/// The tree of a generated volume: for each record, whether it is a folder and its parent folder. Names and sizes
/// follow from the record number and the seed. Record 16 is the folder "Random" in the root, which holds the rest.
class TSyntheticVolumeShape {
public:
    static constexpr uint32_t cBytesPerSector = 512;
    static constexpr uint32_t cBytesPerCluster = 4096;
    static constexpr uint32_t cBytesPerRecord = 1024;
    static constexpr int64_t cMftStartLcn = 4;
    static constexpr int64_t cRootRecord = 5;
    static constexpr int64_t cFirstEntry = 16;

    /// pEntries files and folders below the root; pFolderPercent of them are folders.
    TSyntheticVolumeShape(uint64_t pEntries, uint64_t pSeed = 1, unsigned pFolderPercent = 8);

    uint64_t Entries() const noexcept { return fParents.size(); }
    uint64_t Folders() const noexcept { return fFolders; }
    /// Records in the table: the system's first sixteen and the entries.
    uint64_t Records() const noexcept { return cFirstEntry + Entries(); }
    uint64_t TableBytes() const noexcept { return Records() * cBytesPerRecord; }
    uint64_t VolumeBytes() const noexcept;
    /// The name of an entry's record as the volume lists it, and the characters of all names together.
    std::u16string Name(int64_t pRecord) const;
    uint64_t NameCharacters() const;
    bool IsFolder(int64_t pRecord) const;
    int64_t Parent(int64_t pRecord) const;
    /// The record as it lies on the disk (update sequence applied); 1024 bytes.
    void WriteRecord(int64_t pRecord, uint8_t* pInto) const;
    void WriteBootSector(uint8_t* pInto) const;

private:
    uint64_t fSeed;
    /// Parent record and folder flag (the top bit) of each entry, from record 16 on.
    std::vector<uint32_t> fParents;
    uint64_t fFolders = 0;
};

/// A device over a generated volume, answering reads only; the NTFS control codes are "not supported", as Wine
/// answers them, so that the readers see it through the stand-in as they see a real drive here.
class TSyntheticVolumeDevice : public IVolumeDevice {
public:
    explicit TSyntheticVolumeDevice(std::shared_ptr<const TSyntheticVolumeShape> pShape);

    DWORD Read(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override;
    DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                         DWORD& pReturned) override;
    void CancelControl() override {}

private:
    std::shared_ptr<const TSyntheticVolumeShape> fShape;
};

/// Makes every drive that the readers open the generated volume, seen through the stand-in; none restores the
/// default.
void UseSyntheticVolume(std::shared_ptr<const TSyntheticVolumeShape> pShape);

} // namespace zub
