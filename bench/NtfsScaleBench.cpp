// How the fill and the search grow with the volume: four million entries beside one million, on generated volumes
// of the same shape; and how soon a fill or a search stops when asked to, on the larger one.
//
// Usage: bench_ntfs_scale
#include "ntfs/search/ImageMatcher.h"
#include "ntfs/search/SearchText.h"

#include "BenchSupport.h"
#include "SearchBenchSupport.h"
#include "SyntheticVolume.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace zub {
namespace {

constexpr int cStops = 5;

class TStopFlag : public ITerminate {
public:
    bool IsTerminating() const override { return fSet.load(); }
    void Set() noexcept { fSet = true; }

private:
    std::atomic<bool> fSet = false;
};

/// One pass of the search for pText over the image, into pResults (empty); the entries found.
size_t Search(const TMftImage& pImage, const wchar_t* pText, const std::function<bool()>& pStopped,
              std::vector<TMftItemData>& pResults)
{
    TPatternList includes(true, TPatternType::ptyInclude);
    std::vector<std::wstring> drives;
    ParseSearchText(pText, {pImage.GetDriveName()}, includes, drives);
    const TImageReadLock reading = pImage.LockForReading();
    TMatchCounters counters;
    TImageMatcher matcher(*pImage.GetFolders(), pImage.GetDriveName(), includes, nullptr, counters);
    // As the search work item does: a search that takes everything never stops to move its results to more room.
    matcher.ReserveResults(pImage.GetFiles(), true, pResults);
    if (matcher.SearchFiles(*pImage.GetFiles(), pStopped, pResults))
        matcher.SearchFolders(pStopped, pResults);
    return pResults.size();
}

struct TScaleFigures {
    double Fill = 0;
    double Word = 0;
    double Everything = 0;
};

TScaleFigures Measure(uint64_t pEntries)
{
    UseSyntheticVolume(std::make_shared<TSyntheticVolumeShape>(pEntries));
    TScaleFigures figures;
    // Releasing an image is no part of its fill, nor releasing a search's results part of the search: neither is
    // in the time measured (the search bench and the fill bench measure so too).
    std::shared_ptr<TMftImage> image;
    figures.Fill = BestOfThreeKeeping(image, [] { return FilledImage(L"M:\\"); });
    const auto never = [] { return false; };
    size_t found = 0;
    figures.Word = BestOfThreeSearches([&](auto& pResults) { found = Search(*image, L"budget", never, pResults); });
    figures.Everything = BestOfThreeSearches([&](auto& pResults) { Search(*image, L"*", never, pResults); });
    std::printf("%llu entries: %.0f in the image, %zu found for \"budget\"\n",
                static_cast<unsigned long long>(pEntries), static_cast<double>(image->FilledItemsCount()), found);
    SetVolumeDeviceOpener(nullptr);
    return figures;
}

/// The longest of several waits from asking the work on another thread to stop until it has returned; a round
/// whose work ended before it was asked is not counted.
template <class TWork>
double LongestStop(const char* pWork, TWork&& pRun)
{
    double longest = 0;
    int counted = 0;
    for (int round = 0; round < cStops; ++round) {
        TStopFlag stop;
        std::atomic<int> state = 0;
        std::thread worker([&] {
            state = 1;
            pRun(stop);
            state = 2;
        });
        while (state == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 30 * round));
        const auto asked = std::chrono::steady_clock::now();
        const bool stillRunning = state == 1;
        stop.Set();
        worker.join();
        if (stillRunning) {
            longest = std::max(longest, MillisecondsSince(asked));
            ++counted;
        }
    }
    if (counted < cStops)
        std::printf("%s: %d of %d rounds ended before they were asked to stop\n", pWork, cStops - counted, cStops);
    return longest;
}

int Run(int, wchar_t**)
{
    const TScaleFigures one = Measure(1'000'000);
    const TScaleFigures four = Measure(4'000'000);
    {
        TTargetTable table("Four million entries (ms) beside one million");
        table.Note("fill", four.Fill, one.Fill);
        table.Note("search for a word", four.Word, one.Word);
        table.Note("search for *, every entry copied out", four.Everything, one.Everything);
        table.AtMost("fill and search for a word", four.Fill + four.Word, one.Fill + one.Word, 4.5);
        table.AtMost("fill and search for *", four.Fill + four.Everything, one.Fill + one.Everything, 4.5);
    }

    UseSyntheticVolume(std::make_shared<TSyntheticVolumeShape>(4'000'000));
    const double fillStop = LongestStop("a fill", [](const TStopFlag& pStop) {
        const auto image = TMftImage::Create(L"M:\\");
        image->Fill(&pStop);
    });
    const auto image = FilledImage(L"M:\\");
    SetVolumeDeviceOpener(nullptr);
    const auto searchStop = [&](const wchar_t* pText) {
        // The results of a round are released at the start of the next, before it is asked to stop.
        std::vector<TMftItemData> results;
        return LongestStop("a search", [&](const TStopFlag& pStop) {
            results = {};
            Search(
                *image, pText, [&] { return pStop.IsTerminating(); }, results);
        });
    };
    TTargetTable stops("Stopping, on four million entries (ms from the request to the end, the longest of five)");
    stops.Bound("a fill", fillStop, 50, "ms");
    stops.Bound("a search for *", searchStop(L"*"), 50, "ms");
    stops.Bound("a search for a regular expression", searchStop(L"/(a|e|i)+.*[0-9]{3}x$/"), 50, "ms");
    stops.Bound("a search for a full path", searchStop(L"Random\\*\\*budget*"), 50, "ms");
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunBench(pArgc, pArgv, "bench_ntfs_scale", 0, 0, zub::Run);
}
