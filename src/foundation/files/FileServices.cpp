#include "foundation/files/FileServices.h"

#include <winioctl.h>

#include <atomic>
#include <vector>

namespace zub {

namespace {

/// The header of one stream in a backup read: id, attributes, 64-bit size and the name's length in bytes.
constexpr DWORD cStreamHeaderSize = 20;

class TSystemFileServices final : public IFileServices {
public:
    bool NextFindEntry(HANDLE pFindHandle, WIN32_FIND_DATAW& pFindData) override
    {
        return ::FindNextFileW(pFindHandle, &pFindData) != FALSE;
    }
    DWORD SetCompression(HANDLE pFile, USHORT pCompressionFormat) override
    {
        DWORD returned = 0;
        if (!DeviceIoControl(pFile, FSCTL_SET_COMPRESSION, &pCompressionFormat, sizeof pCompressionFormat, nullptr, 0,
                             &returned, nullptr))
            return GetLastError();
        return 0;
    }
    int64_t NamedStreamsSize(HANDLE pFile, bool& pHasStreams) override
    {
        int64_t size = 0;
        pHasStreams = false;
        void* context = nullptr;
        for (;;) {
            WIN32_STREAM_ID header{};
            DWORD read = 0;
            if (!BackupRead(pFile, reinterpret_cast<BYTE*>(&header), cStreamHeaderSize, &read, FALSE, FALSE,
                            &context) ||
                read < cStreamHeaderSize)
                break;
            if (header.dwStreamNameSize > 0) {
                std::vector<BYTE> name(header.dwStreamNameSize);
                if (!BackupRead(pFile, name.data(), header.dwStreamNameSize, &read, FALSE, FALSE, &context))
                    break;
                size += header.Size.QuadPart;
                pHasStreams = true;
            }
            if (header.Size.QuadPart > 0) {
                DWORD low = 0, high = 0;
                BackupSeek(pFile, header.Size.LowPart, static_cast<DWORD>(header.Size.HighPart), &low, &high, &context);
            }
        }
        if (context) {
            DWORD read = 0;
            BackupRead(pFile, nullptr, 0, &read, TRUE, FALSE, &context);
        }
        return size;
    }
};

TSystemFileServices gSystemFileServices;
std::atomic<IFileServices*> gFileServices{nullptr};

} // namespace

IFileServices& SystemFileServices()
{
    return gSystemFileServices;
}

IFileServices& FileServices()
{
    IFileServices* services = gFileServices.load();
    return services ? *services : gSystemFileServices;
}

void SetFileServices(IFileServices* pServices)
{
    gFileServices.store(pServices);
}

} // namespace zub
