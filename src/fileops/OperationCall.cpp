#include "fileops/OperationCall.h"

#include "platform/runtime/TextCase.h"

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
    std::lock_guard lock(*ErrorsLock);
    if (Errors)
        (*Errors)[pPath] = static_cast<int>(pCode);
}

void TOperationCall::ReleaseErrors()
{
    std::lock_guard lock(*ErrorsLock);
    Errors = nullptr;
}

void TOperationCall::RecordFailure(const std::wstring& pPath, uint32_t pCode) const
{
    if (Counters) {
        Counters->IncFailedFiles();
        Counters->SetLastErrorCode(pCode);
    }
    AddError(pPath, pCode);
}

bool TOperationCall::FilledEarlier(const std::wstring& pDestination) const
{
    std::lock_guard lock(fFilledLock);
    return fFilled.contains(LocaleUpperCase(pDestination));
}

void TOperationCall::NoteFilled(const std::wstring& pDestination) const
{
    std::lock_guard lock(fFilledLock);
    fFilled.insert(LocaleUpperCase(pDestination));
}

} // namespace zub
