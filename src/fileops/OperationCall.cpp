#include "fileops/OperationCall.h"

namespace zub {

TOperationLog::TOperationLog(std::unique_ptr<TZUBFileOperationLogFileStream> pStream, std::wstring pFileName)
    : fStream(std::move(pStream)), fFileName(std::move(pFileName))
{
}

TOperationLog::~TOperationLog()
{
    try {
        if (fStream)
            fStream->WriteLogLine({});
    } catch (...) {
        // The log's last line is lost with a full disk; nothing else depends on it.
    }
}

void TOperationLog::Line(std::wstring_view pLine)
{
    std::lock_guard lock(fLock);
    if (fStream)
        fStream->WriteLogLine(pLine);
}

void TOperationLog::Suspend()
{
    std::lock_guard lock(fLock);
    fStream.reset();
}

void TOperationLog::Resume()
{
    std::lock_guard lock(fLock);
    if (!fStream)
        fStream = std::make_unique<TZUBFileOperationLogFileStream>(fFileName, true);
}

void TOperationCall::AddError(const std::wstring& pPath, uint32_t pCode) const
{
    if (!Errors)
        return;
    std::lock_guard lock(*ErrorsLock);
    (*Errors)[pPath] = static_cast<int>(pCode);
}

void TOperationCall::RecordFailure(const std::wstring& pPath, uint32_t pCode) const
{
    if (Counters) {
        Counters->IncFailedFiles();
        Counters->SetLastErrorCode(pCode);
    }
    AddError(pPath, pCode);
}

} // namespace zub
