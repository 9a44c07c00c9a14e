// What one search item needs besides its image: the search text, its private copy of the exclude list, and whether
// files and folders are searched, which the program's options decide.
#pragma once

#include "ntfs/patterns/PatternList.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Whether search results hold files and folders.
struct TSearchInclusion {
    bool IncludeFiles = true;
    bool IncludeFolders = false;
};
/// The program's options answer it; an empty source restores the default above. Set by the start-up list.
void SetSearchInclusionSource(std::function<TSearchInclusion()> pSource);
TSearchInclusion CurrentSearchInclusion();

class TSearchOptions {
public:
    /// Keeps a copy of the active patterns of pExcludePatternList, which may be null.
    TSearchOptions(std::wstring_view pSearchPattern, const TExcludePatternList* pExcludePatternList);

    /// None when the search was given none.
    const TExcludePatternList* ExcludePatternList() const noexcept { return fExcludePatternList.get(); }
    const std::wstring& SearchPattern() const noexcept { return fSearchPattern; }
    /// Read from the program's options at each call.
    bool IncludeFiles() const { return CurrentSearchInclusion().IncludeFiles; }
    bool IncludeFolders() const { return CurrentSearchInclusion().IncludeFolders; }

private:
    std::unique_ptr<TExcludePatternList> fExcludePatternList;
    std::wstring fSearchPattern;
};

} // namespace zub
