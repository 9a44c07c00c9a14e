// What the volume benchmarks share: the best of three warm rounds, the table of figures beside their yardsticks and
// targets, and the program frame around one measurement.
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

/// Milliseconds since pStart.
inline double MillisecondsSince(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pStart).count();
}

/// A table of figures, each beside its yardstick and the target it is held to; counts the targets missed.
class TTargetTable {
public:
    explicit TTargetTable(const char* pTitle) : fTitle(pTitle)
    {
        std::printf("\n%s\n%-44s %10s %10s %8s  %-16s %s\n", pTitle, "work", "figure", "yardstick", "ratio", "target",
                    "");
    }
    /// pFigure may be at most pMaxRatio times pYardstick (a cost: time, bytes).
    void AtMost(const char* pWork, double pFigure, double pYardstick, double pMaxRatio)
    {
        const double ratio = pFigure / pYardstick;
        Row(pWork, pFigure, pYardstick, ratio, "at most " + Times(pMaxRatio), ratio <= pMaxRatio);
    }
    /// pFigure must be pMinFactor times faster than pYardstick.
    void Faster(const char* pWork, double pFigure, double pYardstick, double pMinFactor)
    {
        const double factor = pYardstick / pFigure;
        Row(pWork, pFigure, pYardstick, factor, pMinFactor == 1 ? "no slower" : Times(pMinFactor) + " faster",
            factor >= pMinFactor);
    }
    /// A figure held to a bound of its own (no yardstick).
    void Bound(const char* pWork, double pFigure, double pBound, const char* pUnit)
    {
        Row(pWork, pFigure, 0, 0, "at most " + Format(pBound) + " " + pUnit, pFigure <= pBound);
    }
    /// A figure shown for comparison only.
    void Note(const char* pWork, double pFigure, double pYardstick)
    {
        Row(pWork, pFigure, pYardstick, pYardstick > 0 ? pFigure / pYardstick : 0, "", true);
    }
    int Missed() const noexcept { return fMissed; }
    ~TTargetTable()
    {
        if (fMissed == 0)
            std::printf("%s: every target met\n", fTitle);
        else
            std::printf("%s: %d TARGETS MISSED\n", fTitle, fMissed);
    }

private:
    static std::string Format(double pValue)
    {
        char text[32];
        std::snprintf(text, sizeof text, pValue == static_cast<long long>(pValue) ? "%.0f" : "%.1f", pValue);
        return text;
    }
    static std::string Times(double pValue) { return Format(pValue) + " times"; }
    void Row(const char* pWork, double pFigure, double pYardstick, double pRatio, const std::string& pTarget, bool pMet)
    {
        char yardstick[16] = "", ratio[16] = "";
        if (pYardstick > 0) {
            std::snprintf(yardstick, sizeof yardstick, "%.0f", pYardstick);
            std::snprintf(ratio, sizeof ratio, "%.2f", pRatio);
        }
        std::printf("%-44s %10.1f %10s %8s  %-16s %s\n", pWork, pFigure, yardstick, ratio, pTarget.c_str(),
                    pTarget.empty() ? ""
                    : pMet          ? "met"
                                    : "MISSED");
        fMissed += pMet ? 0 : 1;
    }
    const char* fTitle;
    int fMissed = 0;
};

/// Runs pRun on the program's arguments; usage errors give 2, exceptions 1.
template <class TRun>
int RunBench(int pArgc, wchar_t** pArgv, const char* pUsage, int pMinArgs, int pMaxArgs, TRun&& pRun)
{
    if (pArgc - 1 < pMinArgs || pArgc - 1 > pMaxArgs) {
        std::fprintf(stderr, "usage: %s\n", pUsage);
        return 2;
    }
    try {
        return pRun(pArgc, pArgv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

} // namespace zub
