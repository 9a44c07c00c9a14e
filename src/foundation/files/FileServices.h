// The few system calls of the file routines whose failures a test must be able to bring about: the next entry of
// a listing, the compression of a file and the named streams of a file. The real calls answer until a replacement is
// installed.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zub {

class IFileServices {
public:
    virtual ~IFileServices() = default;
    /// FindNextFileW: true with the next entry, else false with the thread's last error set.
    virtual bool NextFindEntry(HANDLE pFindHandle, WIN32_FIND_DATAW& pFindData) = 0;
    /// FSCTL_SET_COMPRESSION on an open handle: 0 or the system error code.
    virtual DWORD SetCompression(HANDLE pFile, USHORT pCompressionFormat) = 0;
    /// The total length of the named streams of a file opened for a backup read; pHasStreams: it has one or more.
    virtual int64_t NamedStreamsSize(HANDLE pFile, bool& pHasStreams) = 0;
};

/// The real calls.
IFileServices& SystemFileServices();
/// The installed services, or the real calls.
IFileServices& FileServices();
/// Installs pServices for the whole process (not owned); nullptr restores the real calls.
void SetFileServices(IFileServices* pServices);

} // namespace zub
