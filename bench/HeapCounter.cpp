/*
 * Replaces the program's global operator new and delete, so that allocations made through them are
 * counted. The forms of new pass through Allocate, which puts a small header before the caller's
 * bytes and adds the size to the live total; the forms of delete pass through Free, which reads
 * that header to subtract the size and pick the matching release. Direct calls of malloc are not
 * counted.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace zub {

namespace {

// Both counters are initialised at compile time, so they are ready for allocations made by
// constructors of other globals.
std::atomic<size_t> gLive = 0;
std::atomic<size_t> gPeak = 0;

// Each block carries its size in front, so that the delete without a size knows it.
constexpr size_t cHeader = 16;

void Count(size_t pSize) noexcept
{
    const size_t live = gLive.fetch_add(pSize, std::memory_order_relaxed) + pSize;
    size_t peak = gPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a peak at
    // least as high as live.
    while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

/// Blocks of the usual alignment come from malloc, which aligns to 16 bytes; the others from _aligned_malloc.
void* Allocate(size_t pSize, size_t pAlignment)
{
    const bool plain = pAlignment <= cHeader;
    // The front is a whole alignment, so the user's address stays aligned: for 64, the block
    // starts 64 bytes earlier and the header fills the last two size_t before the user's bytes.
    const size_t front = plain ? cHeader : pAlignment;
    auto* block =
        static_cast<unsigned char*>(plain ? std::malloc(pSize + front) : _aligned_malloc(pSize + front, front));
    if (!block)
        throw std::bad_alloc();
    unsigned char* user = block + front;
    reinterpret_cast<size_t*>(user)[-1] = pSize;
    // 0 marks a block from malloc, since the two kinds must go back through different functions.
    reinterpret_cast<size_t*>(user)[-2] = plain ? 0 : front;
    Count(pSize);
    return user;
}

void Free(void* pUser) noexcept
{
    if (!pUser)
        return;
    auto* user = static_cast<unsigned char*>(pUser);
    const size_t size = reinterpret_cast<size_t*>(user)[-1];
    const size_t front = reinterpret_cast<size_t*>(user)[-2];
    gLive.fetch_sub(size, std::memory_order_relaxed);
    if (front == 0)
        std::free(user - cHeader);
    else
        _aligned_free(user - front);
}

} // namespace

THeapFigures HeapFigures() noexcept
{
    // Two separate reads: they belong to one moment only while no other thread allocates.
    return {gLive.load(), gPeak.load()};
}

void ResetHeapPeak() noexcept
{
    gPeak = gLive.load();
}

} // namespace zub

void* operator new(size_t pSize)
{
    return zub::Allocate(pSize, 16);
}
void* operator new[](size_t pSize)
{
    return zub::Allocate(pSize, 16);
}
void* operator new(size_t pSize, std::align_val_t pAlignment)
{
    return zub::Allocate(pSize, static_cast<size_t>(pAlignment));
}
void* operator new[](size_t pSize, std::align_val_t pAlignment)
{
    return zub::Allocate(pSize, static_cast<size_t>(pAlignment));
}
void* operator new(size_t pSize, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so the failure becomes a
    // null pointer.
    try {
        return zub::Allocate(pSize, 16);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t pSize, const std::nothrow_t&) noexcept
{
    try {
        return zub::Allocate(pSize, 16);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pUser) noexcept
{
    zub::Free(pUser);
}
void operator delete[](void* pUser) noexcept
{
    zub::Free(pUser);
}
// The size passed is ignored here, as is the alignment below: Free relies on the header alone.
void operator delete(void* pUser, size_t) noexcept
{
    zub::Free(pUser);
}
void operator delete[](void* pUser, size_t) noexcept
{
    zub::Free(pUser);
}
void operator delete(void* pUser, std::align_val_t) noexcept
{
    zub::Free(pUser);
}
void operator delete[](void* pUser, std::align_val_t) noexcept
{
    zub::Free(pUser);
}
void operator delete(void* pUser, size_t, std::align_val_t) noexcept
{
    zub::Free(pUser);
}
void operator delete[](void* pUser, size_t, std::align_val_t) noexcept
{
    zub::Free(pUser);
}
