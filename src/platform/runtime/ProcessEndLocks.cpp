#include "platform/runtime/ProcessEndLocks.h"

#include <algorithm>

namespace zub {

namespace {

// The loader's and the process block's locks have no documented entries; ntdll has exported these since the first
// NT versions. The process's end takes them in this order, as do a thread's start and end.
using TLdrLockLoaderLock = LONG(NTAPI*)(ULONG pFlags, ULONG* pDisposition, ULONG_PTR* pCookie);
using TLdrUnlockLoaderLock = LONG(NTAPI*)(ULONG pFlags, ULONG_PTR pCookie);
using TRtlPebLock = void(NTAPI*)();

struct TLockEntries {
    TLdrLockLoaderLock LockLoader = nullptr;
    TLdrUnlockLoaderLock UnlockLoader = nullptr;
    TRtlPebLock LockPeb = nullptr;
    TRtlPebLock UnlockPeb = nullptr;
};

template <class TEntry>
TEntry Entry(HMODULE pNtdll, const char* pName) noexcept
{
    return reinterpret_cast<TEntry>(reinterpret_cast<void*>(GetProcAddress(pNtdll, pName)));
}

const TLockEntries& LockEntries() noexcept
{
    static const TLockEntries entries = [] {
        TLockEntries found;
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            found.LockLoader = Entry<TLdrLockLoaderLock>(ntdll, "LdrLockLoaderLock");
            found.UnlockLoader = Entry<TLdrUnlockLoaderLock>(ntdll, "LdrUnlockLoaderLock");
            found.LockPeb = Entry<TRtlPebLock>(ntdll, "RtlAcquirePebLock");
            found.UnlockPeb = Entry<TRtlPebLock>(ntdll, "RtlReleasePebLock");
        }
        if (!found.LockLoader || !found.UnlockLoader)
            found.LockLoader = nullptr, found.UnlockLoader = nullptr;
        if (!found.LockPeb || !found.UnlockPeb)
            found.LockPeb = nullptr, found.UnlockPeb = nullptr;
        return found;
    }();
    return entries;
}

} // namespace

TProcessEndLocks::TProcessEndLocks() noexcept
{
    const TLockEntries& entries = LockEntries();
    ULONG_PTR cookie = 0;
    if (entries.LockLoader && entries.LockLoader(0, nullptr, &cookie) >= 0)
        fLoaderCookie = cookie;
    if (entries.LockPeb) {
        entries.LockPeb();
        fHoldsPebLock = true;
    }
    try {
        // Sized before the first heap is locked; a heap made between the two calls stays unlocked, which only
        // matters to a thread that was killed while making it.
        std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
        const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
        heaps.resize(std::min<size_t>(count, heaps.size()));
        fHeaps.reserve(heaps.size());
        for (HANDLE heap : heaps)
            if (HeapLock(heap))
                fHeaps.push_back(heap);
    } catch (...) {
        // Without memory for the list the heaps stay unlocked; the loader's lock, which the process's end takes
        // first, is held all the same.
    }
}

TProcessEndLocks::~TProcessEndLocks()
{
    for (auto heap = fHeaps.rbegin(); heap != fHeaps.rend(); ++heap)
        HeapUnlock(*heap);
    if (fHoldsPebLock)
        LockEntries().UnlockPeb();
    if (fLoaderCookie != 0)
        LockEntries().UnlockLoader(0, fLoaderCookie);
}

} // namespace zub
