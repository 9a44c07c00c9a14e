// What the search benchmarks share: an image filled by the product's fill, and the program's default excludes.
#pragma once

#include "ntfs/index/MftImage.h"
#include "ntfs/patterns/PatternList.h"
#include "settings/GlobalOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zub {

/// An image of pDrive filled on this thread; it has no owner, so no main thread is told.
inline std::shared_ptr<TMftImage> FilledImage(const std::wstring& pDrive)
{
    auto image = TMftImage::Create(pDrive);
    image->Fill(nullptr);
    if (image->GetState() != TStorageState::ssFilled)
        std::fprintf(stderr, "the image of %ls did not fill\n", pDrive.c_str());
    return image;
}

/// BestOfThree of a search whose results are released after each round, outside the time measured: the program
/// keeps a search's results until the next one and releases them elsewhere.
template <class TWork>
double BestOfThreeSearches(TWork&& pWork)
{
    std::vector<TMftItemData> results;
    const auto round = [&] {
        results = {};
        const auto start = std::chrono::steady_clock::now();
        pWork(results);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    round();
    double best = 1e300;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, round());
    return best;
}

/// The excludes that the program's options hold when nobody changed them.
inline const TPatternList& DefaultExcludes()
{
    return TGlobalOptions::GetInstance().DefaultExcludePatterns();
}

} // namespace zub
