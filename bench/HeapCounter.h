// Counts the bytes that operator new hands out and has not yet taken back, and their peak: a program that links
// HeapCounter.cpp measures what its data structures hold, apart from the system's own heaps and the allocator's
// rounding.
#pragma once

#include <cstddef>

namespace zub {

struct THeapFigures {
    size_t Live = 0;
    size_t Peak = 0;
};

THeapFigures HeapFigures() noexcept;
/// Starts a new peak from the bytes live now.
void ResetHeapPeak() noexcept;

} // namespace zub
