#include "platform/runtime/Exception.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <typeinfo>

namespace zub {

namespace {

std::wstring WithContext(std::wstring pMessage, std::wstring_view pContext)
{
    if (pContext.empty())
        return pMessage;
    return std::wstring(pContext) + L": " + pMessage;
}

} // namespace

TStackTrace TStackTrace::Capture(unsigned pSkip) noexcept
{
    TStackTrace trace;
    trace.fCount =
        RtlCaptureStackBackTrace(pSkip + 1, static_cast<DWORD>(trace.fFrames.size()), trace.fFrames.data(), nullptr);
    return trace;
}

EException::EException(std::wstring pMessage, std::source_location pWhere)
    : EException(std::move(pMessage), nullptr, pWhere)
{
}

EException::EException(std::wstring pMessage, std::exception_ptr pInner, std::source_location pWhere)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): the inner exception is kept, not raised
    : fMessage(std::move(pMessage)), fNarrow(ToUtf8(fMessage)), fInner(std::move(pInner)), fWhere(pWhere),
      fStack(TStackTrace::Capture(1))
{
}

void EException::SetMessage(std::wstring pMessage)
{
    fMessage = std::move(pMessage);
    fNarrow = ToUtf8(fMessage);
}

std::wstring SystemErrorMessage(DWORD pCode)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, pCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const TLocalMemory owner(buffer);
    std::wstring text;
    if (length && buffer)
        text.assign(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

EOSError::EOSError(DWORD pCode, std::wstring_view pContext, std::source_location pWhere)
    : EException(WithContext(L"System Error.  Code: " + std::to_wstring(pCode) + L".\r\n" + SystemErrorMessage(pCode),
                             pContext),
                 pWhere),
      fCode(pCode)
{
}

void EOSError::Check(bool pSucceeded, std::wstring_view pContext, std::source_location pWhere)
{
    if (!pSucceeded)
        RaiseLast(pContext, pWhere);
}

void EOSError::RaiseLast(std::wstring_view pContext, std::source_location pWhere)
{
    throw EOSError(GetLastError(), pContext, pWhere);
}

EComError::EComError(HRESULT pResult, std::wstring_view pContext, std::source_location pWhere)
    : EException(WithContext(SystemErrorMessage(static_cast<DWORD>(pResult)), pContext), pWhere), fResult(pResult)
{
}

void EComError::Check(HRESULT pResult, std::wstring_view pContext, std::source_location pWhere)
{
    if (FAILED(pResult))
        throw EComError(pResult, pContext, pWhere);
}

std::wstring ExceptionMessage(const std::exception& pError)
{
    if (const auto* own = dynamic_cast<const EException*>(&pError))
        return own->Message();
    return FromUtf8(pError.what());
}

std::wstring ExceptionClassName(const std::exception& pError)
{
    if (const auto* own = dynamic_cast<const EException*>(&pError))
        return std::wstring(own->ClassName());
    return FromUtf8(typeid(pError).name());
}

} // namespace zub
