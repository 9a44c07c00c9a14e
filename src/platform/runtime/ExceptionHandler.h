// The one place where an exception ends that reached the top of a thread, a window procedure or a callback.
#pragma once

#include <exception>
#include <functional>

namespace zub {

/// Receives an exception that nobody else caught. Called on the thread that caught it; must not throw.
using TExceptionHandler = std::function<void(std::exception_ptr pError)>;

/// Installs the program's handler (the crash-report set-up does so at start-up); an empty handler restores the
/// default, which writes the class name and message to the debugger output.
void SetApplicationExceptionHandler(TExceptionHandler pHandler);

/// The handler used while none is installed (the application object's report); an empty one restores the debugger
/// output.
void SetDefaultExceptionHandler(TExceptionHandler pHandler);

/// Hands pError to the installed handler, else the default one. Safe on any thread; an exception thrown by the
/// handler is dropped.
void HandleApplicationException(const std::exception_ptr& pError) noexcept;

/// Runs pWork and hands any exception it throws to HandleApplicationException; for the tops of threads, window
/// procedures and callbacks, which no exception may leave. Returns whether pWork ended normally.
template <class TWork>
bool CatchAtTop(TWork&& pWork) noexcept
{
    try {
        std::forward<TWork>(pWork)();
        return true;
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return false;
    }
}

} // namespace zub
