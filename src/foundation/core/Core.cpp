/*
 * Holds two process-wide stores, a random generator and a list of shared pointers, each behind its
 * own lock. Both are built at first use, so they work before InitializeCore, which only reseeds
 * the generator; FinalizeCore empties the list.
 */
#include "foundation/core/Core.h"

#include "foundation/core/NotifyEvent.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/Thread.h"

#include <mutex>
#include <random>

namespace zub {

namespace {

TSlimLock gRandomLock;
// The reference itself is unguarded: callers hold gRandomLock for as long as they use it.
std::minstd_rand& Generator()
{
    static std::minstd_rand generator(static_cast<unsigned>(GetTickCount64() ^ GetCurrentProcessId()));
    return generator;
}

TSlimLock gWrapperLock;
std::vector<std::shared_ptr<void>>& OwnerlessWrappers()
{
    static std::vector<std::shared_ptr<void>> wrappers;
    return wrappers;
}

} // namespace

void InitializeCore()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    {
        std::lock_guard lock(gRandomLock);
        Generator().seed(static_cast<unsigned>(counter.QuadPart ^ GetCurrentProcessId()));
    }
    TThread::NameForDebugger(L"Main Thread");
}

void FinalizeCore()
{
    FreeOwnerlessWrappers();
}

uint32_t Random(uint32_t pRange)
{
    std::lock_guard lock(gRandomLock);
    // Both bounds are inclusive: pRange 6 yields 0 to 5.
    return std::uniform_int_distribution<uint32_t>(0, pRange - 1)(Generator());
}

void KeepOwnerlessWrapper(std::shared_ptr<void> pWrapper)
{
    std::lock_guard lock(gWrapperLock);
    OwnerlessWrappers().push_back(std::move(pWrapper));
}

void FreeOwnerlessWrappers()
{
    // The list is swapped out under the lock and destroyed after its release, so a destructor that
    // calls KeepOwnerlessWrapper does not lock twice; what it adds waits for the next call.
    std::vector<std::shared_ptr<void>> wrappers;
    {
        std::lock_guard lock(gWrapperLock);
        wrappers.swap(OwnerlessWrappers());
    }
}

} // namespace zub
