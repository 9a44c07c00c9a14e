// Byte streams: the abstract stream, a stream on a Windows file handle, a file stream that opens paths of any
// length, and a stream in memory.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A file that could not be created (open errors are EFileStreamError, shown as "EFOpenError").
class EFCreateError : public EFileStreamError {
public:
    ZUB_EXCEPTION_CLASS(EFCreateError)
    using EFileStreamError::EFileStreamError;
    EFCreateError(std::wstring pMessage, DWORD pCode) : EFileStreamError(std::move(pMessage)), fCode(pCode) {}
    /// The Windows error code of the failure; 0 where none was given.
    DWORD Code() const noexcept { return fCode; }

private:
    DWORD fCode = 0;
};

/// Fewer bytes could be read than a caller required.
class EReadError : public EStreamError {
public:
    ZUB_EXCEPTION_CLASS(EReadError)
    using EStreamError::EStreamError;
};

/// Fewer bytes could be written than a caller required.
class EWriteError : public EStreamError {
public:
    ZUB_EXCEPTION_CLASS(EWriteError)
    using EStreamError::EStreamError;
};

/// The file-mode word of a file stream: access in the low two bits, sharing in bits 4 to 7, fmCreate to create.
using TFileMode = uint16_t;
constexpr TFileMode fmOpenRead = 0x0000;
constexpr TFileMode fmOpenWrite = 0x0001;
constexpr TFileMode fmOpenReadWrite = 0x0002;
/// With fmCreate: fail when the file exists instead of emptying it.
constexpr TFileMode fmExclusive = 0x0004;
constexpr TFileMode fmShareCompat = 0x0000;
constexpr TFileMode fmShareExclusive = 0x0010;
constexpr TFileMode fmShareDenyWrite = 0x0020;
constexpr TFileMode fmShareDenyRead = 0x0030;
constexpr TFileMode fmShareDenyNone = 0x0040;
/// Creates the file, or empties an existing one; opened for reading and writing.
constexpr TFileMode fmCreate = 0xFF00;

enum class TSeekOrigin { Beginning, Current, End };

/// The path in the form that Windows opens at any length: paths of 248 characters and more become absolute and get
/// the prefix "\\?\" (or "\\?\UNC\" for a share); shorter ones and those already prefixed stay as they are.
std::wstring ExtendedLengthPath(std::wstring_view pPath);

/// A sequence of bytes with a position. Not safe for use by several threads at once.
class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    /// Reads up to pCount bytes at the position and moves it on; fewer at the end. EOSError when the system fails.
    virtual size_t Read(void* pBuffer, size_t pCount) = 0;
    /// Writes pCount bytes at the position and moves it on; the number written. EOSError when the system fails.
    virtual size_t Write(const void* pBuffer, size_t pCount) = 0;
    /// Moves the position and returns it; a position beyond the end is allowed, one before the start is not.
    virtual int64_t Seek(int64_t pOffset, TSeekOrigin pOrigin) = 0;
    virtual int64_t Size() const = 0;
    /// Cuts or extends the stream; the position stays unless it lies beyond the new end.
    virtual void SetSize(int64_t pSize) = 0;

    int64_t Position() const { return const_cast<TStream*>(this)->Seek(0, TSeekOrigin::Current); }
    void SetPosition(int64_t pPosition) { Seek(pPosition, TSeekOrigin::Beginning); }

    /// Reads exactly pCount bytes; EReadError when the stream ends first.
    void ReadBuffer(void* pBuffer, size_t pCount);
    void ReadBuffer(std::span<std::byte> pBuffer) { ReadBuffer(pBuffer.data(), pBuffer.size()); }
    /// Writes exactly pCount bytes; EWriteError when fewer were taken.
    void WriteBuffer(const void* pBuffer, size_t pCount);
    void WriteBuffer(std::span<const std::byte> pBuffer) { WriteBuffer(pBuffer.data(), pBuffer.size()); }
    /// Copies pCount bytes from pSource's position; with pCount 0, the whole of pSource from its start.
    /// Returns the number of bytes copied.
    int64_t CopyFrom(TStream& pSource, int64_t pCount);
    /// Everything from the position to the end.
    std::vector<std::byte> ReadToEnd();
};

/// A stream on a Windows file handle that the caller owns.
class THandleStream : public TStream {
public:
    explicit THandleStream(HANDLE pHandle) noexcept : fHandle(pHandle) {}

    HANDLE Handle() const noexcept { return fHandle; }

    size_t Read(void* pBuffer, size_t pCount) override;
    size_t Write(const void* pBuffer, size_t pCount) override;
    int64_t Seek(int64_t pOffset, TSeekOrigin pOrigin) override;
    int64_t Size() const override;
    void SetSize(int64_t pSize) override;

protected:
    HANDLE fHandle;
};

/// A stream on a file that it opens and closes. Paths may be of any length.
class TFileStream : public THandleStream {
public:
    /// Opens or creates pFileName by the mode word (fmCreate, fmOpenRead, ... with a share mode). EFCreateError or
    /// EFileStreamError, naming the file and the system's reason, when that fails.
    TFileStream(std::wstring pFileName, TFileMode pMode);
    /// A stream on a handle that it takes over; the name is only for messages.
    explicit TFileStream(TFileHandle pHandle, std::wstring pFileName = {});
    ~TFileStream() override;

    const std::wstring& FileName() const noexcept { return fFileName; }

private:
    TFileHandle fOwned;
    std::wstring fFileName;
};

/// A stream held in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::byte> pBytes) : fBytes(std::move(pBytes)) {}

    size_t Read(void* pBuffer, size_t pCount) override;
    size_t Write(const void* pBuffer, size_t pCount) override;
    int64_t Seek(int64_t pOffset, TSeekOrigin pOrigin) override;
    int64_t Size() const override { return static_cast<int64_t>(fBytes.size()); }
    void SetSize(int64_t pSize) override;

    std::span<std::byte> Memory() noexcept { return fBytes; }
    std::span<const std::byte> Memory() const noexcept { return fBytes; }
    const std::vector<std::byte>& Bytes() const noexcept { return fBytes; }
    void Clear() noexcept;

    /// Replaces the content by the whole of pStream (from its start) and sets the position to 0.
    void LoadFromStream(TStream& pStream);
    void LoadFromFile(const std::wstring& pFileName);
    /// Writes the whole content, whatever the position.
    void SaveToStream(TStream& pStream) const;
    void SaveToFile(const std::wstring& pFileName) const;

private:
    std::vector<std::byte> fBytes;
    size_t fPosition = 0;
};

} // namespace zub
