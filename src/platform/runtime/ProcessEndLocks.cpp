#include "platform/runtime/ProcessEndLocks.h"

#include <algorithm>

namespace zub {

namespace {

// The loader's lock has no documented entry; ntdll has exported these two since the first NT versions.
using TLdrLockLoaderLock = LONG(NTAPI*)(ULONG pFlags, ULONG* pDisposition, ULONG_PTR* pCookie);
using TLdrUnlockLoaderLock = LONG(NTAPI*)(ULONG pFlags, ULONG_PTR pCookie);

struct TLoaderLockEntries {
    TLdrLockLoaderLock Lock = nullptr;
    TLdrUnlockLoaderLock Unlock = nullptr;
};

const TLoaderLockEntries& LoaderLockEntries() noexcept
{
    static const TLoaderLockEntries entries = [] {
        TLoaderLockEntries found;
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            found.Lock = reinterpret_cast<TLdrLockLoaderLock>(GetProcAddress(ntdll, "LdrLockLoaderLock"));
            found.Unlock = reinterpret_cast<TLdrUnlockLoaderLock>(GetProcAddress(ntdll, "LdrUnlockLoaderLock"));
        }
        if (!found.Lock || !found.Unlock)
            found = {};
        return found;
    }();
    return entries;
}

} // namespace

TProcessEndLocks::TProcessEndLocks() noexcept
{
    const TLoaderLockEntries& loader = LoaderLockEntries();
    ULONG_PTR cookie = 0;
    if (loader.Lock && loader.Lock(0, nullptr, &cookie) >= 0)
        fLoaderCookie = cookie;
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
    if (fLoaderCookie != 0)
        LoaderLockEntries().Unlock(0, fLoaderCookie);
}

} // namespace zub
