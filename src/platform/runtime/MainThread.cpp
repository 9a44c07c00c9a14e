#include "platform/runtime/MainThread.h"

#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/MessageWindow.h"

#include <deque>
#include <mutex>

namespace zub {

namespace {

constexpr UINT cWakeMessage = WM_USER + 1;

constexpr const wchar_t* cNotSetUp = L"The main thread has not been set up for calls from other threads.";
constexpr const wchar_t* cFinalized = L"The main thread no longer runs calls from other threads.";
constexpr const wchar_t* cNotMainThread = L"Pending main-thread calls can only be run on the main thread.";

/// What a waiting Synchronize caller learns. Shared with the list, so that a caller killed while it waits leaves
/// nothing behind that the main thread would write to; and it waits on an event of its own, not on a condition
/// variable, whose wait blocks would stay behind on the dead thread's stack. The event resets itself when the
/// caller's wait takes the signal, so the record can serve a next call as it is.
struct TSyncCall {
    std::exception_ptr Error;
    TKernelHandle Finished{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

/// Finished records kept for reuse, which saves creating an event per call.
constexpr size_t cKeptSyncCalls = 16;

struct TCall {
    std::function<void()> Work;
    const void* Target = nullptr;
    std::shared_ptr<TSyncCall> Sync; ///< Null for a queued call.
    uint64_t Number = 0;
    DWORD Caller = 0;
};

struct TState {
    TSlimLock Lock;
    std::deque<TCall> Calls;                               // Guarded by Lock.
    uint64_t LastNumber = 0;                               // Guarded by Lock.
    bool Finalized = false;                                // Guarded by Lock.
    bool WakePosted = false;                               // Guarded by Lock.
    HWND WakeWindow = nullptr;                             // Guarded by Lock.
    std::vector<std::shared_ptr<TSyncCall>> FreeSyncCalls; // Guarded by Lock.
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

using TExclusive = std::lock_guard<TSlimLock>;

/// Tells the main thread that calls wait. Called after the lock is released: a caller killed right after it must
/// not leave the lock taken.
void WakeMainThread(TState& pState) noexcept
{
    HWND window = nullptr;
    {
        TExclusive guard(pState.Lock);
        if (!pState.WakePosted && pState.WakeWindow) {
            window = pState.WakeWindow;
            pState.WakePosted = true;
        }
    }
    if (pState.WakeEvent)
        SetEvent(pState.WakeEvent.Get());
    if (window && !PostMessageW(window, cWakeMessage, 0, 0)) {
        TExclusive guard(pState.Lock);
        pState.WakePosted = false;
    }
}

void FinishSynchronized(TSyncCall& pSync, std::exception_ptr pError) noexcept
{
    pSync.Error = std::move(pError);
    SetEvent(pSync.Finished.Get());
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
            if (state.Calls.empty() || state.Calls.front().Number > last)
                return ran;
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
            FinishSynchronized(*call.Sync, std::move(error));
        } else if (pReport) {
            CatchAtTop(call.Work);
        } else {
            call.Work();
        }
    }
}

std::exception_ptr FinalizedError()
{
    return std::make_exception_ptr(EThread(cFinalized));
}

} // namespace

void TMainThread::Initialize()
{
    TState& state = State();
    state.MainId = GetCurrentThreadId();
    if (!state.WakeEvent) {
        // Auto-reset: the main thread's wait takes the signal and then runs what waits; a call that comes later
        // signals again.
        state.WakeEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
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
    bool waiting = false;
    {
        TExclusive guard(state.Lock);
        state.Finalized = false;
        state.WakePosted = false;
        state.WakeWindow = state.Window->Handle();
        waiting = !state.Calls.empty();
    }
    if (waiting)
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
    }
    for (TCall& call : dropped)
        if (call.Sync)
            FinishSynchronized(*call.Sync, FinalizedError());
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
    std::shared_ptr<TSyncCall> sync;
    {
        TExclusive guard(state.Lock);
        if (!state.FreeSyncCalls.empty()) {
            sync = std::move(state.FreeSyncCalls.back());
            state.FreeSyncCalls.pop_back();
        }
    }
    if (!sync) {
        sync = std::make_shared<TSyncCall>();
        EOSError::Check(sync->Finished.IsValid(), L"Creating the event of a synchronised call");
    }
    {
        TExclusive guard(state.Lock);
        if (state.MainId == 0)
            throw EThread(cNotSetUp);
        if (state.Finalized)
            std::rethrow_exception(FinalizedError());
        state.Calls.push_back({std::move(pWork), nullptr, sync, ++state.LastNumber, GetCurrentThreadId()});
    }
    WakeMainThread(state);
    WaitForSingleObject(sync->Finished.Get(), INFINITE);
    const std::exception_ptr error = std::exchange(sync->Error, nullptr);
    {
        TExclusive guard(state.Lock);
        if (state.FreeSyncCalls.size() < cKeptSyncCalls)
            state.FreeSyncCalls.push_back(std::move(sync));
    }
    if (error)
        std::rethrow_exception(error);
}

void TMainThread::Queue(std::function<void()> pWork, const void* pTarget)
{
    if (!pWork)
        return;
    TState& state = State();
    bool queued = false;
    {
        TExclusive guard(state.Lock);
        if (!state.Finalized) {
            state.Calls.push_back({std::move(pWork), pTarget, nullptr, ++state.LastNumber, GetCurrentThreadId()});
            queued = true;
        }
    }
    // After Finalize the call is dropped here, its closure destroyed outside the lock.
    if (queued)
        WakeMainThread(state);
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
    }
    // The dropped closures are destroyed here, outside the lock: they may own objects that queue again.
}

void TMainThread::RemoveSynchronizedOf(DWORD pThreadId)
{
    TState& state = State();
    std::deque<TCall> dropped;
    {
        TExclusive guard(state.Lock);
        std::erase_if(state.Calls, [&](TCall& pCall) {
            if (!pCall.Sync || pCall.Caller != pThreadId)
                return false;
            dropped.push_back(std::move(pCall));
            return true;
        });
    }
}

bool TMainThread::RunPending()
{
    if (!IsCurrent())
        throw EThread(cNotMainThread);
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
