// What the volume benchmarks share: the best of three warm rounds, and the program frame around one measurement.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

namespace zub {

/// The fastest of three rounds, in ms, after a first round that warms the caches.
template <class TWork>
double BestOfThree(TWork&& pWork)
{
    pWork();
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        pWork();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

/// Runs pRun on the one argument, the volume image; usage errors give 2, exceptions 1.
template <class TRun>
int RunOnImage(int pArgc, wchar_t** pArgv, const char* pName, TRun&& pRun)
{
    if (pArgc != 2) {
        std::fprintf(stderr, "usage: %s IMAGE\n", pName);
        return 2;
    }
    try {
        return pRun(std::wstring(pArgv[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

} // namespace zub
