// File services that pass to the real calls unless told to fail: a listing that breaks off after a number of
// entries, a compression that succeeds and records what was asked, and named streams that the system here can't
// make.
#pragma once

#include "foundation/files/FileServices.h"

#include <optional>
#include <vector>

namespace zub {

class TFakeFileServices final : public IFileServices {
public:
    TFakeFileServices() { SetFileServices(this); }
    ~TFakeFileServices() override { SetFileServices(nullptr); }
    TFakeFileServices(const TFakeFileServices&) = delete;
    TFakeFileServices& operator=(const TFakeFileServices&) = delete;

    bool NextFindEntry(HANDLE pFindHandle, WIN32_FIND_DATAW& pFindData) override
    {
        if (FindNextError && fNextCalls++ >= FindNextSucceeding) {
            SetLastError(*FindNextError);
            return false;
        }
        return SystemFileServices().NextFindEntry(pFindHandle, pFindData);
    }
    DWORD SetCompression(HANDLE, USHORT pCompressionFormat) override
    {
        CompressionRequests.push_back(pCompressionFormat);
        return CompressionError;
    }
    int64_t NamedStreamsSize(HANDLE pFile, bool& pHasStreams) override
    {
        if (!NamedStreams)
            return SystemFileServices().NamedStreamsSize(pFile, pHasStreams);
        pHasStreams = true;
        return *NamedStreams;
    }

    /// Set: find-next calls after the first FindNextSucceeding fail with this code.
    std::optional<DWORD> FindNextError;
    int FindNextSucceeding = 0;
    /// What SetCompression answers, and the formats it was asked for.
    DWORD CompressionError = 0;
    std::vector<USHORT> CompressionRequests;
    /// Set: every file has named streams of this total length.
    std::optional<int64_t> NamedStreams;

private:
    int fNextCalls = 0;
};

} // namespace zub
