// A strict stand-in for a volume in tests: it reads an NTFS image file, insists on sector-aligned offsets, lengths
// and buffers as Windows does, answers the NTFS control codes "not supported" as Wine does, and fails reads on
// request.
#pragma once

#include "ntfs/volume/VolumeDevice.h"
#include "platform/runtime/Handle.h"

#include <atomic>
#include <memory>
#include <string>

namespace zub {

/// What a test can see of the reads a device got; shared with the devices made from it.
struct TImageDeviceLog {
    std::atomic<int> Reads = 0;
    std::atomic<int> Misaligned = 0;
    /// Reads issued and not yet waited for or cancelled.
    std::atomic<int> Outstanding = 0;
    /// A read that reaches this offset fails with ReadError (unless it is ~0).
    std::atomic<uint64_t> FailFrom = ~uint64_t{0};
    std::atomic<DWORD> ReadError = ERROR_CRC;
};

class TImageVolumeDevice : public IVolumeDevice {
public:
    TImageVolumeDevice(const std::wstring& pImagePath, uint32_t pSectorSize,
                       std::shared_ptr<TImageDeviceLog> pLog = std::make_shared<TImageDeviceLog>());

    DWORD Read(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override;
    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override;
    DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                         DWORD& pReturned) override;
    void CancelControl() override {}
    const std::shared_ptr<TImageDeviceLog>& Log() const noexcept { return fLog; }

private:
    TFileHandle fFile;
    uint32_t fSectorSize;
    std::shared_ptr<TImageDeviceLog> fLog;
};

/// The sector size that the image's boot sector states; 512 when it cannot be read.
uint32_t ImageSectorSize(const std::wstring& pImagePath);

} // namespace zub
