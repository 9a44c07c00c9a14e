// The volume device through Windows: one overlapped handle on "\\.\X:" for reads and control codes, and the file
// "$MFT" of the root, opened on first use, for the table's retrieval pointers.
#include "ntfs/volume/VolumeDevice.h"

#include "ntfs/volume/NtfsStandInDevice.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"

#include <mutex>

namespace zub {

namespace {

/// One overlapped operation with its own event; its end is always awaited before the OVERLAPPED goes.
class TOverlappedOperation {
public:
    TOverlappedOperation() : fEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        EOSError::Check(fEvent.IsValid(), L"CreateEventW");
        fOverlapped.hEvent = fEvent.Get();
    }
    OVERLAPPED* Prepare(uint64_t pOffset)
    {
        ResetEvent(fEvent.Get());
        fOverlapped.Internal = 0;
        fOverlapped.InternalHigh = 0;
        fOverlapped.Offset = static_cast<DWORD>(pOffset);
        fOverlapped.OffsetHigh = static_cast<DWORD>(pOffset >> 32);
        return &fOverlapped;
    }
    void Cancel(HANDLE pFile) noexcept { CancelIoEx(pFile, &fOverlapped); }
    /// The outcome once the operation ended; pCancel, when signalled first, cancels it.
    DWORD Finish(HANDLE pFile, DWORD& pBytes, HANDLE pCancel = nullptr)
    {
        if (pCancel) {
            const HANDLE handles[] = {fEvent.Get(), pCancel};
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
                CancelIoEx(pFile, &fOverlapped);
        }
        pBytes = 0;
        if (GetOverlappedResult(pFile, &fOverlapped, &pBytes, TRUE))
            return 0;
        return GetLastError();
    }

private:
    TKernelHandle fEvent;
    OVERLAPPED fOverlapped{};
};

class TWindowsPendingRead : public IPendingRead {
public:
    TWindowsPendingRead(HANDLE pFile, std::unique_ptr<TOverlappedOperation> pOperation, DWORD pLength)
        : fFile(pFile), fOperation(std::move(pOperation)), fLength(pLength)
    {
    }
    ~TWindowsPendingRead() override
    {
        if (!fDone) {
            fOperation->Cancel(fFile);
            DWORD bytes = 0;
            fOperation->Finish(fFile, bytes, nullptr);
        }
    }
    DWORD Wait(DWORD& pBytesRead) override
    {
        fDone = true;
        const DWORD error = fOperation->Finish(fFile, pBytesRead);
        return error == 0 && pBytesRead < fLength ? ERROR_HANDLE_EOF : error;
    }

private:
    HANDLE fFile;
    std::unique_ptr<TOverlappedOperation> fOperation;
    DWORD fLength;
    bool fDone = false;
};

class TWindowsVolumeDevice : public IVolumeDevice {
public:
    explicit TWindowsVolumeDevice(std::wstring_view pDrive) : fCancel(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        std::wstring drive(pDrive);
        while (!drive.empty() && (drive.back() == L'\\' || drive.back() == L'/'))
            drive.pop_back();
        fRoot = drive + L"\\";
        fDevicePath = L"\\\\.\\" + drive;
        fVolume = TFileHandle(CreateFileW(fDevicePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        EOSError::Check(fVolume.IsValid(), fDevicePath);
        EOSError::Check(fCancel.IsValid(), L"CreateEventW");
    }

    DWORD Read(uint64_t pOffset, std::span<uint8_t> pBuffer) override
    {
        TOverlappedOperation operation;
        const DWORD length = static_cast<DWORD>(pBuffer.size());
        if (!ReadFile(fVolume.Get(), pBuffer.data(), length, nullptr, operation.Prepare(pOffset)) &&
            GetLastError() != ERROR_IO_PENDING)
            return GetLastError();
        DWORD bytes = 0;
        const DWORD error = operation.Finish(fVolume.Get(), bytes);
        return error == 0 && bytes < length ? ERROR_HANDLE_EOF : error;
    }

    std::unique_ptr<IPendingRead> BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer) override
    {
        auto operation = std::make_unique<TOverlappedOperation>();
        const DWORD length = static_cast<DWORD>(pBuffer.size());
        if (!ReadFile(fVolume.Get(), pBuffer.data(), length, nullptr, operation->Prepare(pOffset)) &&
            GetLastError() != ERROR_IO_PENDING)
            EOSError::RaiseLast(L"ReadFile");
        return std::make_unique<TWindowsPendingRead>(fVolume.Get(), std::move(operation), length);
    }

    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override
    {
        if (WaitForSingleObject(fCancel.Get(), 0) == WAIT_OBJECT_0)
            return ERROR_OPERATION_ABORTED;
        return Issue(HandleFor(pCode), pCode, pInput, pOutput, pReturned, fCancel.Get());
    }

    DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                         DWORD& pReturned) override
    {
        if (!fMftFile.IsValid()) {
            // Windows takes the name in any case; Wine opens the table only as "$MFT".
            fMftFile = TFileHandle(CreateFileW((fRoot + L"$MFT").c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
            if (!fMftFile.IsValid())
                return GetLastError();
        }
        return Issue(fMftFile.Get(), pCode, pInput, pOutput, pReturned, nullptr);
    }

    void CancelControl() override { SetEvent(fCancel.Get()); }

private:
    /// NTFS creates and deletes a change journal only through a handle opened for writing as well; every other
    /// code, and a volume that refuses writing, goes through the handle for reading (which then gives the error).
    HANDLE HandleFor(DWORD pCode)
    {
        if (pCode != fsctl::cCreateUsnJournal && pCode != fsctl::cDeleteUsnJournal)
            return fVolume.Get();
        std::lock_guard<TSlimLock> lock(fWritableLock);
        if (!fWritable.IsValid())
            fWritable = TFileHandle(CreateFileW(fDevicePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                FILE_FLAG_OVERLAPPED, nullptr));
        return fWritable.IsValid() ? fWritable.Get() : fVolume.Get();
    }

    static DWORD Issue(HANDLE pFile, DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                       DWORD& pReturned, HANDLE pCancel)
    {
        TOverlappedOperation operation;
        pReturned = 0;
        if (DeviceIoControl(pFile, pCode, const_cast<uint8_t*>(pInput.data()), static_cast<DWORD>(pInput.size()),
                            pOutput.data(), static_cast<DWORD>(pOutput.size()), nullptr, operation.Prepare(0)))
            return operation.Finish(pFile, pReturned);
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA)
            return error;
        return operation.Finish(pFile, pReturned, pCancel);
    }

    std::wstring fRoot;
    std::wstring fDevicePath;
    TFileHandle fVolume;
    /// Opened on the first journal creation or deletion; guarded, as control codes may come from two threads.
    TSlimLock fWritableLock;
    TFileHandle fWritable;
    TFileHandle fMftFile;
    TKernelHandle fCancel;
};

TSlimLock gOpenerLock;
TVolumeDeviceOpener gOpener;

} // namespace

std::unique_ptr<IVolumeDevice> OpenWindowsVolumeDevice(std::wstring_view pDrive)
{
    return std::make_unique<TWindowsVolumeDevice>(pDrive);
}

std::unique_ptr<IVolumeDevice> OpenVolumeDevice(std::wstring_view pDrive)
{
    TVolumeDeviceOpener opener;
    {
        std::lock_guard<TSlimLock> lock(gOpenerLock);
        opener = gOpener;
    }
    if (opener)
        return opener(pDrive);
    return std::make_unique<TNtfsStandInDevice>(OpenWindowsVolumeDevice(pDrive));
}

void SetVolumeDeviceOpener(TVolumeDeviceOpener pOpener)
{
    std::lock_guard<TSlimLock> lock(gOpenerLock);
    gOpener = std::move(pOpener);
}

void TAlignedBuffer::TFree::operator()(uint8_t* pData) const noexcept
{
    ::operator delete[](pData, std::align_val_t{cAlignment});
}

void TAlignedBuffer::Resize(size_t pSize)
{
    if (pSize <= fSize)
        return;
    const size_t rounded = (pSize + cAlignment - 1) / cAlignment * cAlignment;
    fData.reset(static_cast<uint8_t*>(::operator new[](rounded, std::align_val_t{cAlignment})));
    fSize = rounded;
}

DWORD ReadUnaligned(IVolumeDevice& pDevice, uint32_t pSectorSize, uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    if (pBuffer.empty())
        return 0;
    const uint64_t sector = pSectorSize ? pSectorSize : 512;
    const uint64_t start = pOffset / sector * sector;
    const uint64_t end = (pOffset + pBuffer.size() + sector - 1) / sector * sector;
    TAlignedBuffer scratch(static_cast<size_t>(end - start));
    const DWORD error = pDevice.Read(start, scratch.Span(0, static_cast<size_t>(end - start)));
    if (error == 0)
        std::memcpy(pBuffer.data(), scratch.Data() + (pOffset - start), pBuffer.size());
    return error;
}

DWORD ControlWithGrowingOutput(IVolumeDevice& pDevice, bool pOnMftFile, DWORD pCode, std::span<const uint8_t> pInput,
                               std::vector<uint8_t>& pOutput, DWORD& pReturned, size_t pInitialSize, size_t pMaxSize)
{
    size_t size = std::max<size_t>(pInitialSize, 8);
    for (;;) {
        pOutput.assign(size, 0);
        const DWORD error = pOnMftFile ? pDevice.ControlMftFile(pCode, pInput, pOutput, pReturned)
                                       : pDevice.Control(pCode, pInput, pOutput, pReturned);
        if (error != ERROR_MORE_DATA && error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_BUFFER_OVERFLOW)
            return error;
        // The output only doubles up to a bound: a device that always wants more must not exhaust the memory.
        if (size >= pMaxSize)
            return error;
        size = std::min(size * 2, pMaxSize);
    }
}

} // namespace zub
