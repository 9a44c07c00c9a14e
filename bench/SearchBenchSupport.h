// What the search benchmarks share: an image filled by the product's fill, and the program's default excludes.
#pragma once

#include "ntfs/index/MftImage.h"
#include "ntfs/patterns/PatternList.h"
#include "settings/GlobalOptions.h"

#include <cstdio>
#include <memory>
#include <string>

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

/// The excludes that the program's options hold when nobody changed them.
inline const TPatternList& DefaultExcludes()
{
    return TGlobalOptions::GetInstance().DefaultExcludePatterns();
}

} // namespace zub
