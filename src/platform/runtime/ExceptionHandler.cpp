#include "platform/runtime/ExceptionHandler.h"

#include "platform/runtime/Exception.h"

namespace zub {

namespace {

SRWLOCK gHandlerLock = SRWLOCK_INIT;

TExceptionHandler& InstalledHandler()
{
    // Never destroyed: threads may still report while the process ends.
    static auto& handler = *new TExceptionHandler;
    return handler;
}

TExceptionHandler& DefaultHandler()
{
    static auto& handler = *new TExceptionHandler;
    return handler;
}

void WriteToDebugger(std::exception_ptr pError) noexcept
{
    try {
        std::rethrow_exception(std::move(pError));
    } catch (const std::exception& error) {
        const std::wstring text = ExceptionClassName(error) + L": " + ExceptionMessage(error) + L"\n";
        OutputDebugStringW(text.c_str());
    } catch (...) {
        OutputDebugStringW(L"An exception of unknown type was not handled.\n");
    }
}

} // namespace

void SetApplicationExceptionHandler(TExceptionHandler pHandler)
{
    AcquireSRWLockExclusive(&gHandlerLock);
    std::swap(InstalledHandler(), pHandler);
    ReleaseSRWLockExclusive(&gHandlerLock);
    // The previous handler is destroyed here, outside the lock.
}

void SetDefaultExceptionHandler(TExceptionHandler pHandler)
{
    AcquireSRWLockExclusive(&gHandlerLock);
    std::swap(DefaultHandler(), pHandler);
    ReleaseSRWLockExclusive(&gHandlerLock);
}

void HandleApplicationException(const std::exception_ptr& pError) noexcept
{
    if (!pError)
        return;
    try {
        AcquireSRWLockShared(&gHandlerLock);
        TExceptionHandler handler;
        try {
            handler = InstalledHandler() ? InstalledHandler() : DefaultHandler();
        } catch (...) {
        }
        ReleaseSRWLockShared(&gHandlerLock);
        if (handler)
            handler(pError);
        else
            WriteToDebugger(pError);
    } catch (...) {
        WriteToDebugger(pError);
    }
}

} // namespace zub
