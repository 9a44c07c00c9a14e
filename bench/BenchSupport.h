// What the benchmarks share: the best of three warm rounds, the table of figures beside their yardsticks and
// targets, and the program frame around one measurement, whose exit status tells a failure or a missed target.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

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

/// BestOfThree of a work that makes an object, kept in pKept: the object of each round is released before the next
/// round's clock starts, so that its release is not part of the time measured; the last one stays in pKept.
template <class TKept, class TWork>
double BestOfThreeKeeping(TKept& pKept, TWork&& pWork)
{
    pKept = pWork();
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        pKept = {};
        const auto start = std::chrono::steady_clock::now();
        pKept = pWork();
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

/// The targets missed and the failures of every table of this process: what RunBench's exit status reports.
inline int& MissedInProcess() noexcept
{
    static int missed = 0;
    return missed;
}

/// A table of figures, each beside its yardstick and the target it is held to; counts the targets missed. A bench
/// that can't measure what the table is for says why with Fail, which counts as a miss; a table left by an
/// exception counts as failed too.
class TTargetTable {
public:
    explicit TTargetTable(const char* pTitle) : fTitle(pTitle), fExceptions(std::uncaught_exceptions())
    {
        std::printf("\n%s\n%-44s %10s %10s %8s  %-16s %s\n", pTitle, "work", "figure", "yardstick", "ratio", "target",
                    "");
    }
    TTargetTable(const TTargetTable&) = delete;
    TTargetTable& operator=(const TTargetTable&) = delete;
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
    /// The bench could not go on: pReason is printed in the table and counts as a missed target.
    void Fail(const std::string& pReason)
    {
        std::printf("FAILED: %s\n", pReason.c_str());
        fFailed = true;
        Count(false);
    }
    int Missed() const noexcept { return fMissed; }
    ~TTargetTable()
    {
        if (std::uncaught_exceptions() > fExceptions)
            Fail("ended by an error before its end");
        if (fFailed)
            std::printf("%s: FAILED; %d TARGETS MISSED, the failure counted as one\n", fTitle, fMissed);
        else if (fMissed == 0)
            std::printf("%s: every target met\n", fTitle);
        else
            std::printf("%s: %d TARGETS MISSED\n", fTitle, fMissed);
        std::fflush(stdout);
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
        Count(pMet);
    }
    void Count(bool pMet) noexcept
    {
        if (pMet)
            return;
        ++fMissed;
        ++MissedInProcess();
    }
    const char* fTitle;
    int fExceptions;
    int fMissed = 0;
    bool fFailed = false;
};

/// Runs pRun on the program's arguments and gives the exit status: 2 for a usage error, 1 for an exception, the
/// status of pRun when it is not 0 (a failure of its own, said in its table), 3 when it ran to its end but a table
/// missed a target, else 0.
template <class TRun>
int RunBench(int pArgc, wchar_t** pArgv, const char* pUsage, int pMinArgs, int pMaxArgs, TRun&& pRun)
{
    if (pArgc - 1 < pMinArgs || pArgc - 1 > pMaxArgs) {
        std::fprintf(stderr, "usage: %s\n", pUsage);
        return 2;
    }
    int status = 0;
    try {
        status = pRun(pArgc, pArgv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    if (status == 0 && MissedInProcess() > 0)
        status = 3;
    const std::string_view name = std::string_view(pUsage).substr(0, std::string_view(pUsage).find(' '));
    if (status != 0 && status != 3)
        std::printf("%.*s: FAILED\n", static_cast<int>(name.size()), name.data());
    else if (status == 3)
        std::printf("%.*s: %d TARGETS MISSED\n", static_cast<int>(name.size()), name.data(), MissedInProcess());
    std::fflush(stdout);
    return status;
}

} // namespace zub
