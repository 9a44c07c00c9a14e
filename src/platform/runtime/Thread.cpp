#include "platform/runtime/Thread.h"

#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/ProcessEndLocks.h"

namespace zub {

namespace {

// Trivial on purpose: thread-local objects with destructors outlive their storage here.
thread_local TThread* tCurrentThread = nullptr;

constexpr int cPriorities[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                               THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                               THREAD_PRIORITY_TIME_CRITICAL};

constexpr const wchar_t* cCreateError = L"Thread creation error: ";
constexpr const wchar_t* cStartError = L"Thread start error: ";
constexpr const wchar_t* cSuspendError = L"Thread suspend error: ";
constexpr const wchar_t* cStartedTwice = L"Cannot call Start on a running or finished thread";
constexpr const wchar_t* cWaitForSelfFreeing = L"Cannot wait for a thread that frees itself";
constexpr const wchar_t* cWaitForSelf = L"A thread cannot wait for itself";
constexpr const wchar_t* cWaitForUnstarted = L"Cannot wait for a suspended thread";
constexpr const wchar_t* cWaitError = L"Waiting for a thread failed: ";

} // namespace

TThread::TThread()
{
    fHandle.Reset(CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &fThreadId));
    if (!fHandle)
        throw EThread(std::wstring(cCreateError) + SystemErrorMessage(GetLastError()));
}

TThread::~TThread()
{
    TMainThread::RemoveQueued(this);
    if (!fHandle || fThreadId == GetCurrentThreadId())
        return; // A thread that frees itself: the system thread ends right after this.
    if (!fStarted.exchange(true)) {
        fAbandoned = true;
        ResumeThread(fHandle.Get());
        WaitForSingleObject(fHandle.Get(), INFINITE);
        return;
    }
    Terminate();
    if (fSuspended.exchange(false))
        ResumeThread(fHandle.Get());
    TMainThread::WaitFor(fHandle.Get(), INFINITE);
}

void TThread::Start()
{
    if (fStarted.exchange(true) && !fSuspended.exchange(false))
        throw EThread(cStartedTwice);
    if (ResumeThread(fHandle.Get()) == static_cast<DWORD>(-1))
        throw EThread(std::wstring(cStartError) + SystemErrorMessage(GetLastError()));
}

void TThread::SetSuspended(bool pValue)
{
    if (!pValue) {
        if (Suspended())
            Start();
        return;
    }
    if (Suspended() || Finished())
        return;
    if (SuspendThread(fHandle.Get()) == static_cast<DWORD>(-1))
        throw EThread(std::wstring(cSuspendError) + SystemErrorMessage(GetLastError()));
    fSuspended = true;
}

void TThread::Terminate()
{
    fTerminated.store(true, std::memory_order_release);
    TerminatedSet();
}

void TThread::TerminateAndWait()
{
    Terminate();
    if (Suspended())
        Start();
    WaitFor();
}

DWORD TThread::WaitFor()
{
    if (fFreeOnTerminate)
        throw EThread(cWaitForSelfFreeing);
    if (fThreadId == GetCurrentThreadId())
        throw EThread(cWaitForSelf);
    if (Suspended())
        throw EThread(cWaitForUnstarted);
    if (TMainThread::WaitFor(fHandle.Get(), INFINITE) != WAIT_OBJECT_0)
        throw EThread(std::wstring(cWaitError) + SystemErrorMessage(GetLastError()));
    DWORD exitCode = 0;
    GetExitCodeThread(fHandle.Get(), &exitCode);
    return exitCode;
}

void TThread::Kill(DWORD pExitCode) noexcept
{
    if (fHandle && fThreadId != GetCurrentThreadId()) {
        // A thread stopped inside a heap would never leave its lock for the one below to take.
        if (fSuspended.exchange(false))
            ResumeThread(fHandle.Get());
        {
            // Held until the thread is gone, so that it dies in none of the locks the process still needs.
            const TProcessEndLocks locks;
            TerminateThread(fHandle.Get(), pExitCode);
            WaitForSingleObject(fHandle.Get(), INFINITE);
        }
        TMainThread::RemoveSynchronizedOf(fThreadId);
        fFinished.store(true, std::memory_order_release);
    }
}

TThreadPriority TThread::Priority() const
{
    const int value = GetThreadPriority(fHandle.Get());
    if (value == THREAD_PRIORITY_ERROR_RETURN)
        EOSError::RaiseLast(L"GetThreadPriority");
    for (size_t i = 0; i < std::size(cPriorities); ++i)
        if (cPriorities[i] == value)
            return static_cast<TThreadPriority>(i);
    return TThreadPriority::tpNormal;
}

void TThread::SetPriority(TThreadPriority pValue)
{
    EOSError::Check(SetThreadPriority(fHandle.Get(), cPriorities[static_cast<size_t>(pValue)]), L"SetThreadPriority");
}

TThread* TThread::Current() noexcept
{
    return tCurrentThread;
}

void TThread::NameForDebugger(const wchar_t* pName) noexcept
{
    // Looked up at run time: older systems lack it.
    using TSetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<TSetThreadDescription>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription"));
    if (setDescription)
        setDescription(GetCurrentThread(), pName);
}

void TThread::DoTerminate()
{
    if (fOnTerminate)
        Synchronize([this] { fOnTerminate(*this); });
}

DWORD WINAPI TThread::ThreadProc(void* pSelf) noexcept
{
    auto* self = static_cast<TThread*>(pSelf);
    if (self->fAbandoned)
        return 0;
    return self->Run();
}

DWORD TThread::Run() noexcept
{
    tCurrentThread = this;
    try {
        // Also for a thread terminated before it began: Execute sees the flag at its first check, and what it does on
        // its way out (such as clearing its owner's pointer to it) happens once, as for every other thread.
        Execute();
    } catch (...) {
        fFatalException = std::current_exception();
        HandleApplicationException(fFatalException);
    }
    const bool freeSelf = fFreeOnTerminate;
    const DWORD returnValue = fReturnValue;
    CatchAtTop([this] { DoTerminate(); });
    fFinished.store(true, std::memory_order_release);
    tCurrentThread = nullptr;
    if (freeSelf)
        CatchAtTop([this] { std::unique_ptr<TThread> self(this); });
    return returnValue;
}

} // namespace zub
