// Read access to a file of any size through a movable window of a read-only file mapping, so that large files can
// be hashed or searched without reading them into memory. The bytes under the window may vanish with the medium:
// read them with GuardedCopy (platform/runtime/FaultGuard.h).
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/Stream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zub {

/// One object serves one thread; only the stop flag may be set from another.
class IMemoryMappedFile {
public:
    virtual ~IMemoryMappedFile() = default;
    /// The file size taken at creation.
    virtual int64_t GetSize() const = 0;
    virtual uint32_t GetActualWindowSize() const = 0;
    /// The last positioning reached or passed the end; an empty file is at its end at once.
    virtual bool GetEOF() const = 0;
    /// The current window's bytes: valid until the window moves or the object goes; nullptr before the first.
    virtual const std::byte* GetWindowPointer() const = 0;
    virtual bool GetReadOnly() const = 0;
    /// A stop request for the caller's long operation; the object itself never reads it.
    virtual bool GetOperationsTerminated() const = 0;
    virtual void TerminateOperations() = 0;
};

class IReadOnlyMemoryMappedFile : public IMemoryMappedFile {
public:
    virtual int64_t GetWindowPosition() const = 0;
    virtual uint32_t GetWindowSize() const = 0;
    virtual bool GetAutoAlignOffset() const = 0;
    virtual THandleStream* GetFileStream() const = 0;
    /// A position at or past the end sets the position to the size and EOF without mapping anything.
    virtual void SetWindowPosition(int64_t pNewPosition) = 0;
    /// EInvalidArgumentValue for a window larger than the file.
    virtual void SetWindowSize(uint32_t pNewWindowSize) = 0;
    /// Used at the next remapping: offsets are aligned down to the allocation granularity, or else must be aligned.
    virtual void SetAutoAlignOffset(bool pValue) = 0;
};

class TReadOnlyMemoryMappedFile final : public IReadOnlyMemoryMappedFile {
public:
    /// Opens the file for reading, sharing everything. With pKeepLastAccessTime the file's access and write times
    /// are not updated by the reads; with pIgnorePreamble a byte-order mark is skipped (the first window still
    /// starts at 0, aligned). The platform's file-stream error when the file cannot be opened.
    static std::shared_ptr<IReadOnlyMemoryMappedFile> CreateNewInstance(std::wstring_view pFileName,
                                                                        bool pKeepLastAccessTime, uint32_t pWindowSize,
                                                                        bool pIgnorePreamble);
    /// Maps an open stream, which the object owns.
    static std::shared_ptr<IReadOnlyMemoryMappedFile> CreateNewInstance(std::unique_ptr<THandleStream> pFileStream,
                                                                        uint32_t pWindowSize, int64_t pPreambleLength);
    /// Maps a stream that the caller keeps alive longer than the object.
    static std::shared_ptr<IReadOnlyMemoryMappedFile> CreateNewInstance(THandleStream& pFileStream,
                                                                        uint32_t pWindowSize, int64_t pPreambleLength);

    int64_t GetSize() const override { return fSize; }
    uint32_t GetActualWindowSize() const override { return fActualWindowSize; }
    bool GetEOF() const override { return fEOF; }
    const std::byte* GetWindowPointer() const override { return static_cast<const std::byte*>(fView.Get()); }
    bool GetReadOnly() const override { return fReadOnly; }
    bool GetOperationsTerminated() const override { return fOperationsTerminated.load(); }
    void TerminateOperations() override { fOperationsTerminated.store(true); }

    int64_t GetWindowPosition() const override { return fOffset; }
    uint32_t GetWindowSize() const override { return fWindowSize; }
    bool GetAutoAlignOffset() const override { return fAutoAlignOffset; }
    THandleStream* GetFileStream() const override { return fFileStream; }
    void SetWindowPosition(int64_t pNewPosition) override;
    void SetWindowSize(uint32_t pNewWindowSize) override;
    void SetAutoAlignOffset(bool pValue) override { fAutoAlignOffset = pValue; }

    TReadOnlyMemoryMappedFile(std::unique_ptr<THandleStream> pOwnedStream, THandleStream* pFileStream,
                              uint32_t pWindowSize, int64_t pPreambleLength);

private:
    void MapWindow();

    std::unique_ptr<THandleStream> fOwnedStream;
    THandleStream* fFileStream;
    TKernelHandle fMMFileHandle;
    TMappedView fView;
    uint32_t fActualWindowSize = 0;
    bool fEOF = false;
    bool fReadOnly = true;
    int64_t fSize = 0;
    std::atomic<bool> fOperationsTerminated{false};
    int64_t fOffset = 0;
    uint32_t fWindowSize = 0;
    bool fAutoAlignOffset = true;
    uint32_t fAllocationGranularity = 0;
};

} // namespace zub
