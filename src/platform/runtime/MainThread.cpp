#include "platform/runtime/MainThread.h"

#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MessageWindow.h"

#include <deque>

namespace zub {

namespace {

constexpr UINT cWakeMessage = WM_USER + 1;

/// What a waiting Synchronize caller learns; lives on the caller's stack.
struct TSyncCall {
    std::exception_ptr Error;
    bool Done = false;
};

struct TCall {
    std::function<void()> Work;
    const void* Target = nullptr;
    TSyncCall* Sync = nullptr; ///< Null for a queued call.
    uint64_t Number = 0;
};

struct TState {
    SRWLOCK Lock = SRWLOCK_INIT;
    CONDITION_VARIABLE CallDone = CONDITION_VARIABLE_INIT;
    std::deque<TCall> Calls;   // Guarded by Lock.
    uint64_t LastNumber = 0;   // Guarded by Lock.
    bool Finalized = false;    // Guarded by Lock.
    bool WakePosted = false;   // Guarded by Lock.
    HWND WakeWindow = nullptr; // Guarded by Lock.
    std::atomic<DWORD> MainId{0};
    TKernelHandle WakeEvent;                // Created once by Initialize, then only read.
    std::unique_ptr<TMessageWindow> Window; // Main thread only.
};

TState& State()
{
    // Never destroyed: workers may still call in while the process ends.
    static auto& state = *new TState;
    return state;
}

class TExclusive {
public:
    explicit TExclusive(SRWLOCK& pLock) noexcept : fLock(pLock) { AcquireSRWLockExclusive(&fLock); }
    TExclusive(const TExclusive&) = delete;
    TExclusive& operator=(const TExclusive&) = delete;
    ~TExclusive() { ReleaseSRWLockExclusive(&fLock); }

private:
    SRWLOCK& fLock;
};

/// Under the lock: tells the main thread that calls wait.
void WakeMainThread(TState& pState) noexcept
{
    if (pState.WakeEvent)
        SetEvent(pState.WakeEvent.Get());
    if (!pState.WakePosted && pState.WakeWindow && PostMessageW(pState.WakeWindow, cWakeMessage, 0, 0))
        pState.WakePosted = true;
}

void FinishSynchronized(TState& pState, TSyncCall& pSync, std::exception_ptr pError) noexcept
{
    {
        TExclusive guard(pState.Lock);
        pSync.Error = std::move(pError);
        pSync.Done = true;
    }
    WakeAllConditionVariable(&pState.CallDone);
}

/// Runs the calls that wait now, not those that they queue in turn. With pReport, an exception of a queued call
/// goes to the application's handler and the run goes on; without, it leaves the run.
bool RunCalls(bool pReport)
{
    TState& state = State();
    uint64_t last = 0;
    {
        TExclusive guard(state.Lock);
        last = state.LastNumber;
    }
    bool ran = false;
    for (;;) {
        TCall call;
        {
            TExclusive guard(state.Lock);
            if (state.Calls.empty() || state.Calls.front().Number > last) {
                if (state.Calls.empty() && state.WakeEvent)
                    ResetEvent(state.WakeEvent.Get());
                return ran;
            }
            call = std::move(state.Calls.front());
            state.Calls.pop_front();
        }
        ran = true;
        if (call.Sync) {
            std::exception_ptr error;
            try {
                call.Work();
            } catch (...) {
                error = std::current_exception();
            }
            call.Work = nullptr;
            FinishSynchronized(state, *call.Sync, std::move(error));
        } else if (pReport) {
            CatchAtTop(call.Work);
        } else {
            call.Work();
        }
    }
}

std::exception_ptr FinalizedError()
{
    return std::make_exception_ptr(EThread(L"The main thread no longer runs calls from other threads."));
}

} // namespace

void TMainThread::Initialize()
{
    TState& state = State();
    state.MainId = GetCurrentThreadId();
    if (!state.WakeEvent) {
        state.WakeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        EOSError::Check(state.WakeEvent.IsValid(), L"Creating the main thread's wake event");
    }
    state.Window = std::make_unique<TMessageWindow>([](UINT pMessage, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (pMessage != cWakeMessage)
            return std::nullopt;
        {
            TExclusive guard(State().Lock);
            State().WakePosted = false;
        }
        RunCalls(true);
        return 0;
    });
    TExclusive guard(state.Lock);
    state.Finalized = false;
    state.WakePosted = false;
    state.WakeWindow = state.Window->Handle();
    if (!state.Calls.empty())
        WakeMainThread(state);
}

void TMainThread::Finalize()
{
    TState& state = State();
    std::deque<TCall> dropped;
    {
        TExclusive guard(state.Lock);
        state.Finalized = true;
        state.WakeWindow = nullptr;
        dropped.swap(state.Calls);
        if (state.WakeEvent)
            ResetEvent(state.WakeEvent.Get());
        for (TCall& call : dropped)
            if (call.Sync) {
                call.Sync->Error = FinalizedError();
                call.Sync->Done = true;
            }
    }
    WakeAllConditionVariable(&state.CallDone);
    state.Window.reset();
    // The dropped calls' closures are destroyed here, outside the lock.
}

bool TMainThread::IsCurrent() noexcept
{
    return State().MainId.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

DWORD TMainThread::Id() noexcept
{
    return State().MainId.load(std::memory_order_relaxed);
}

void TMainThread::Synchronize(std::function<void()> pWork)
{
    if (IsCurrent()) {
        pWork();
        return;
    }
    TState& state = State();
    TSyncCall sync;
    {
        TExclusive guard(state.Lock);
        if (state.MainId == 0)
            throw EThread(L"The main thread has not been set up for calls from other threads.");
        if (state.Finalized)
            std::rethrow_exception(FinalizedError());
        state.Calls.push_back({std::move(pWork), nullptr, &sync, ++state.LastNumber});
        WakeMainThread(state);
        while (!sync.Done)
            SleepConditionVariableSRW(&state.CallDone, &state.Lock, INFINITE, 0);
    }
    if (sync.Error)
        std::rethrow_exception(sync.Error);
}

void TMainThread::Queue(std::function<void()> pWork, const void* pTarget)
{
    if (!pWork)
        return;
    TState& state = State();
    {
        TExclusive guard(state.Lock);
        if (!state.Finalized) {
            state.Calls.push_back({std::move(pWork), pTarget, nullptr, ++state.LastNumber});
            WakeMainThread(state);
            return;
        }
    }
    // Dropped: the closure is destroyed outside the lock.
}

void TMainThread::RemoveQueued(const void* pTarget)
{
    if (!pTarget)
        return;
    TState& state = State();
    std::deque<TCall> dropped;
    {
        TExclusive guard(state.Lock);
        std::erase_if(state.Calls, [&](TCall& pCall) {
            if (pCall.Sync || pCall.Target != pTarget)
                return false;
            dropped.push_back(std::move(pCall));
            return true;
        });
        if (state.Calls.empty() && state.WakeEvent)
            ResetEvent(state.WakeEvent.Get());
    }
    // The dropped closures are destroyed here, outside the lock: they may own objects that queue again.
}

bool TMainThread::RunPending()
{
    if (!IsCurrent())
        throw EThread(L"Pending main-thread calls can only be run on the main thread.");
    return RunCalls(false);
}

DWORD TMainThread::WaitFor(HANDLE pHandle, DWORD pTimeoutMs)
{
    TState& state = State();
    if (!IsCurrent() || !state.WakeEvent)
        return WaitForSingleObject(pHandle, pTimeoutMs);
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        RunCalls(true);
        DWORD remaining = INFINITE;
        if (pTimeoutMs != INFINITE) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            remaining = elapsed >= pTimeoutMs ? 0 : static_cast<DWORD>(pTimeoutMs - elapsed);
        }
        const HANDLE handles[] = {pHandle, state.WakeEvent.Get()};
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, remaining);
        if (result != WAIT_OBJECT_0 + 1)
            return result;
        if (remaining == 0)
            return WaitForSingleObject(pHandle, 0);
    }
}

void TMainThread::Sleep(DWORD pMilliseconds)
{
    TState& state = State();
    if (!IsCurrent() || !state.WakeEvent) {
        ::Sleep(pMilliseconds);
        return;
    }
    const ULONGLONG end = GetTickCount64() + pMilliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        if (WaitForSingleObject(state.WakeEvent.Get(), static_cast<DWORD>(end - now)) == WAIT_OBJECT_0)
            RunCalls(true);
    }
}

HANDLE TMainThread::WakeEvent() noexcept
{
    return State().WakeEvent.Get();
}

} // namespace zub
