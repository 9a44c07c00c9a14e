#include "ntfs/search/SearchOptions.h"

#include "platform/runtime/Locks.h"

#include <mutex>

namespace zub {

namespace {

TSlimLock gInclusionLock;
std::function<TSearchInclusion()> gInclusionSource;

} // namespace

void SetSearchInclusionSource(std::function<TSearchInclusion()> pSource)
{
    std::lock_guard<TSlimLock> lock(gInclusionLock);
    gInclusionSource = std::move(pSource);
}

TSearchInclusion CurrentSearchInclusion()
{
    std::function<TSearchInclusion()> source;
    {
        std::lock_guard<TSlimLock> lock(gInclusionLock);
        source = gInclusionSource;
    }
    return source ? source() : TSearchInclusion{};
}

TSearchOptions::TSearchOptions(std::wstring_view pSearchPattern, const TExcludePatternList* pExcludePatternList)
    : fSearchPattern(pSearchPattern)
{
    if (pExcludePatternList) {
        fExcludePatternList = std::make_unique<TExcludePatternList>(pExcludePatternList->EmptyPatternListMatchesAll(),
                                                                    TPatternType::ptyExclude);
        fExcludePatternList->Assign(*pExcludePatternList, true);
    }
}

} // namespace zub
