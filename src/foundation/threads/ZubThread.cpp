#include "foundation/threads/ZubThread.h"

#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/MainThread.h"

namespace zub {

namespace {

// Trivial thread-local data only: a pointer has no destructor.
thread_local TZubThread* tCurrentThread = nullptr;

} // namespace

void SetCurrentThreadName(const wchar_t* pName) noexcept
{
    // Windows 10 1607 and later; looked up by name, as older systems lack it.
    using TSetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<TSetThreadDescription>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription"));
    if (setDescription)
        setDescription(GetCurrentThread(), pName);
}

int SystemThreadPriority(TThreadPriority pPriority) noexcept
{
    static constexpr int cValues[] = {
        THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
    return cValues[static_cast<int>(pPriority)];
}

TZubThread::TZubThread(int32_t pThreadId) : fThreadId(pThreadId)
{
    fHandle.Reset(CreateThread(nullptr, 0, &ThreadProc, this, CREATE_SUSPENDED, &fSystemThreadId));
    if (!fHandle)
        throw EThread(L"The thread could not be created: " + SystemErrorMessage(GetLastError()));
}

TZubThread::TZubThread() : TZubThread(-1)
{
    fThreadId = static_cast<int32_t>(reinterpret_cast<uintptr_t>(fHandle.Get()) & 0xFFFFFFFFu);
}

TZubThread::~TZubThread() = default;

void TZubThread::Start()
{
    if (fSuspended.exchange(false))
        ResumeThread(fHandle.Get());
}

void TZubThread::Terminate()
{
    fTerminated = true;
    TerminatedSet();
}

bool TZubThread::Terminated() const
{
    while (fPaused && !fTerminated)
        Sleep(50);
    return fTerminated;
}

void TZubThread::SetBackgroundMode(bool pValue)
{
    if (pValue == fBackgroundMode)
        return;
    fBackgroundMode = pValue;
    SetThreadPriority(GetCurrentThread(), pValue ? THREAD_MODE_BACKGROUND_BEGIN : THREAD_MODE_BACKGROUND_END);
}

void TZubThread::SetPriority(TThreadPriority pValue)
{
    fPriority = pValue;
    ::SetThreadPriority(fHandle.Get(), SystemThreadPriority(pValue));
}

TZubThread* TZubThread::Current() noexcept
{
    return tCurrentThread;
}

void TZubThread::DoTerminate()
{
    fIsFinished = true;
    try {
        if (fOnTerminate)
            TMainThread::Synchronize([this] { fOnTerminate(*this); });
    } catch (...) {
        // The pool must hear of the end whatever the handler did.
    }
    if (fThreadPool)
        NotifyThreadPool();
}

void TZubThread::NotifyThreadPool()
{
    fThreadPool->LeaveThread(*this);
}

DWORD WINAPI TZubThread::ThreadProc(void* pSelf)
{
    auto* self = static_cast<TZubThread*>(pSelf);
    tCurrentThread = self;
    // No exception leaves a thread: one that ends Execute ends the thread like a normal return.
    try {
        if (!self->fTerminated)
            self->Execute();
    } catch (...) {
    }
    try {
        self->DoTerminate();
    } catch (...) {
    }
    tCurrentThread = nullptr;
    delete self;
    return 0;
}

} // namespace zub
