/// Stands in for the NTFS control codes on systems that answer "not supported" to them, as Wine does: volume data,
/// single file records, the table's retrieval pointers and the USN enumeration are answered from the volume's own
/// boot sector and table, in Windows' layouts. Where the system answers them itself, everything passes through.
#pragma once

#include "ntfs/volume/MftTable.h"
#include "ntfs/volume/VolumeDevice.h"

#include <memory>
#include <optional>

namespace zub {

class TNtfsStandInDevice : public IVolumeDevice {
public:
    explicit TNtfsStandInDevice(std::unique_ptr<IVolumeDevice> pInner);

    DWORD Read(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override;
    DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                         DWORD& pReturned) override;
    void CancelControl() override;

    /// Whether the control codes are answered here (known after the first of them).
    bool StandingIn() const noexcept { return fStandingIn.value_or(false); }

private:
    bool DecideStandIn();
    DWORD LoadTable();
    DWORD ReloadTable();
    DWORD VolumeData(std::span<uint8_t> pOutput, DWORD& pReturned);
    DWORD FileRecord(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned);
    DWORD RetrievalPointers(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned);
    DWORD EnumUsnData(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned);

    std::unique_ptr<IVolumeDevice> fInner;
    std::optional<bool> fStandingIn;
    std::unique_ptr<TMftTable> fTable;
    int64_t fNumberSectors = 0;
    int64_t fMftStartLcn = 0;
    int64_t fMft2StartLcn = 0;
    uint64_t fSerialNumber = 0;
    int64_t fMftValidDataLength = 0;
    std::vector<uint8_t> fRecord;
};

} // namespace zub
