/// All access to a volume goes through this one narrow interface: reads at an offset, and control codes with
/// Windows' own buffer layouts. The readers only ever open a volume for reading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Control codes of the volume and of its file table.
namespace fsctl {
constexpr DWORD cGetNtfsVolumeData = 0x90064;
constexpr DWORD cGetNtfsFileRecord = 0x90068;
constexpr DWORD cGetRetrievalPointers = 0x90073;
constexpr DWORD cEnumUsnData = 0x900B3;
constexpr DWORD cReadUsnJournal = 0x900BB;
constexpr DWORD cCreateUsnJournal = 0x900E7;
constexpr DWORD cQueryUsnJournal = 0x900F4;
constexpr DWORD cDeleteUsnJournal = 0x900F8;
} // namespace fsctl

/// A read issued ahead. Destroying it before Wait cancels the read and waits for its end, so that its buffer may go.
class IPendingRead {
public:
    virtual ~IPendingRead() = default;
    /// Waits for the read: 0 or a Windows error, and the bytes that arrived.
    virtual DWORD Wait(DWORD& pBytesRead) = 0;
};

/// One opened volume. Offsets, lengths and buffer addresses of reads must be multiples of the sector size, as
/// Windows demands of a volume. A device belongs to one thread, except CancelControl.
class IVolumeDevice {
public:
    virtual ~IVolumeDevice() = default;
    /// Reads all of pBuffer at pOffset: 0, a Windows error, or ERROR_HANDLE_EOF for a short read.
    virtual DWORD Read(uint64_t pOffset, std::span<uint8_t> pBuffer) = 0;
    /// Issues a read of pBuffer at pOffset; pBuffer must outlive the returned read. Throws EOSError when it cannot
    /// be issued.
    virtual std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) = 0;
    /// A control code on the volume: 0 or a Windows error (ERROR_MORE_DATA with the part that fitted).
    virtual DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                          DWORD& pReturned) = 0;
    /// A control code on the volume's file table, the file "$MFT" in its root (its retrieval pointers).
    virtual DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                                 DWORD& pReturned) = 0;
    /// Ends a Control that blocks on another thread (a journal read waiting for records), and every later one,
    /// with ERROR_OPERATION_ABORTED: a device that was cancelled is done.
    virtual void CancelControl() = 0;
};

/// Makes the device of a drive root such as "C:\"; the default opens the volume through Windows with the stand-in
/// of TNtfsStandInDevice in front. Throws EOSError when the volume cannot be opened.
using TVolumeDeviceOpener = std::function<std::unique_ptr<IVolumeDevice>(std::wstring_view pDrive)>;

/// Opens the device of pDrive through the opener in force.
std::unique_ptr<IVolumeDevice> OpenVolumeDevice(std::wstring_view pDrive);
/// Installs pOpener (tests); an empty one restores the default. Call it while no reader is being created.
void SetVolumeDeviceOpener(TVolumeDeviceOpener pOpener);
/// The device through Windows alone, without the stand-in.
std::unique_ptr<IVolumeDevice> OpenWindowsVolumeDevice(std::wstring_view pDrive);

/// Bytes in a buffer whose address is a multiple of the largest sector size, as a volume read requires.
class TAlignedBuffer {
public:
    static constexpr size_t cAlignment = 4096;
    TAlignedBuffer() = default;
    explicit TAlignedBuffer(size_t pSize) { Resize(pSize); }
    /// Grows the buffer to at least pSize bytes (never shrinks); the contents are not kept.
    void Resize(size_t pSize);
    uint8_t* Data() noexcept { return fData.get(); }
    const uint8_t* Data() const noexcept { return fData.get(); }
    size_t Size() const noexcept { return fSize; }
    std::span<uint8_t> Span(size_t pOffset, size_t pLength) noexcept { return {fData.get() + pOffset, pLength}; }
    std::span<uint8_t> Span() noexcept { return {fData.get(), fSize}; }

private:
    struct TFree {
        void operator()(uint8_t* pData) const noexcept;
    };
    std::unique_ptr<uint8_t[], TFree> fData;
    size_t fSize = 0;
};

/// Reads pBuffer.size() bytes at any offset, through sector-aligned reads of the enclosing range.
DWORD ReadUnaligned(IVolumeDevice& pDevice, uint32_t pSectorSize, uint64_t pOffset, std::span<uint8_t> pBuffer);

/// Issues a control code with a growing output: from pInitialSize, doubled on ERROR_MORE_DATA up to pMaxSize.
/// 0 or the Windows error; pOutput holds what came back and pReturned its length.
DWORD ControlWithGrowingOutput(IVolumeDevice& pDevice, bool pOnMftFile, DWORD pCode, std::span<const uint8_t> pInput,
                               std::vector<uint8_t>& pOutput, DWORD& pReturned, size_t pInitialSize, size_t pMaxSize);

} // namespace zub
