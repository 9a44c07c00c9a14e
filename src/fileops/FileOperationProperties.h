// The counters of one file operation, shared by the operation and its work items.
#pragma once

#include <atomic>
#include <cstdint>

namespace zub {

class TZubFileStream;

/// Every counter may change on any thread.
class TZUBFileOperationProperties {
public:
    uint32_t DeletedFolders() const noexcept { return fDeletedFolders; }
    uint32_t AffectedFiles() const noexcept { return fAffectedFiles; }
    uint32_t FailedFiles() const noexcept { return fFailedFiles; }
    uint32_t InvalidFiles() const noexcept { return fInvalidFiles; }
    bool OperationCanceledByUser() const noexcept { return fOperationCanceledByUser; }
    /// The code of the failure recorded last; 0 while nothing failed.
    uint32_t LastErrorCode() const noexcept { return fLastErrorCode; }

    void IncAffectedFiles(uint32_t pValue = 1) noexcept { fAffectedFiles += pValue; }
    void IncDeletedFolders(uint32_t pValue) noexcept { fDeletedFolders += pValue; }
    void IncFailedFiles(uint32_t pValue = 1) noexcept { fFailedFiles += pValue; }
    void IncInvalidFiles(uint32_t pValue = 1) noexcept { fInvalidFiles += pValue; }
    void CancelOperation() noexcept { fOperationCanceledByUser = true; }
    /// A non-zero code becomes the last error code; 0 leaves it.
    void SetLastErrorCode(uint32_t pCode) noexcept
    {
        if (pCode != 0)
            fLastErrorCode = pCode;
    }

    /// The closing lines of the log: end or cancellation with the time, the counts, the emptied folders.
    void LogToStream(TZubFileStream& pFileStream) const;

private:
    std::atomic<uint32_t> fDeletedFolders = 0;
    std::atomic<uint32_t> fAffectedFiles = 0;
    std::atomic<uint32_t> fFailedFiles = 0;
    std::atomic<uint32_t> fInvalidFiles = 0;
    std::atomic<bool> fOperationCanceledByUser = false;
    std::atomic<uint32_t> fLastErrorCode = 0;
};

} // namespace zub
