#include "support/ImageVolumeDevice.h"

#include "platform/runtime/Exception.h"

namespace zub {

namespace {

class TCompletedRead : public IPendingRead {
public:
    TCompletedRead(DWORD pError, DWORD pBytes, std::shared_ptr<TImageDeviceLog> pLog)
        : fError(pError), fBytes(pBytes), fLog(std::move(pLog))
    {
        ++fLog->Outstanding;
    }
    ~TCompletedRead() override
    {
        if (!fWaited)
            --fLog->Outstanding;
    }
    DWORD Wait(DWORD& pBytesRead) override
    {
        if (!fWaited)
            --fLog->Outstanding;
        fWaited = true;
        pBytesRead = fBytes;
        return fError;
    }

private:
    DWORD fError;
    DWORD fBytes;
    std::shared_ptr<TImageDeviceLog> fLog;
    bool fWaited = false;
};

} // namespace

TImageVolumeDevice::TImageVolumeDevice(const std::wstring& pImagePath, uint32_t pSectorSize,
                                       std::shared_ptr<TImageDeviceLog> pLog)
    : fFile(CreateFileW(pImagePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr)),
      fSectorSize(pSectorSize), fLog(std::move(pLog))
{
    EOSError::Check(fFile.IsValid(), pImagePath);
}

DWORD TImageVolumeDevice::Read(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    ++fLog->Reads;
    if (pOffset % fSectorSize || pBuffer.size() % fSectorSize ||
        reinterpret_cast<uintptr_t>(pBuffer.data()) % fSectorSize) {
        ++fLog->Misaligned;
        return ERROR_INVALID_PARAMETER;
    }
    if (pOffset + pBuffer.size() > fLog->FailFrom)
        return fLog->ReadError;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(pOffset);
    position.OffsetHigh = static_cast<DWORD>(pOffset >> 32);
    DWORD bytes = 0;
    if (!ReadFile(fFile.Get(), pBuffer.data(), static_cast<DWORD>(pBuffer.size()), &bytes, &position))
        return GetLastError();
    return bytes < pBuffer.size() ? ERROR_HANDLE_EOF : 0;
}

std::unique_ptr<IPendingRead> TImageVolumeDevice::BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    const DWORD error = Read(pOffset, pBuffer);
    if (error == ERROR_INVALID_PARAMETER)
        throw EOSError(error, L"ReadFile");
    return std::make_unique<TCompletedRead>(error, error ? 0 : static_cast<DWORD>(pBuffer.size()), fLog);
}

DWORD TImageVolumeDevice::Control(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD& pReturned)
{
    pReturned = 0;
    return ERROR_NOT_SUPPORTED;
}

DWORD TImageVolumeDevice::ControlMftFile(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD& pReturned)
{
    pReturned = 0;
    return ERROR_NOT_SUPPORTED;
}

uint32_t ImageSectorSize(const std::wstring& pImagePath)
{
    TFileHandle file(CreateFileW(pImagePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    uint8_t sector[512] = {};
    DWORD bytes = 0;
    if (!file.IsValid() || !ReadFile(file.Get(), sector, sizeof sector, &bytes, nullptr) || bytes < sizeof sector)
        return 512;
    const uint32_t size = sector[0x0B] | sector[0x0C] << 8;
    return size == 512 || size == 1024 || size == 2048 || size == 4096 ? size : 512;
}

} // namespace zub
