// One pass over the dictionaries of a volume image: the entries that an include pattern matches and no exclude
// pattern matches, copied out.
#pragma once

#include "ntfs/index/FileDictionary.h"
#include "ntfs/index/FolderDictionary.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/search/NamePrefilter.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// What one pass counts while it runs; read from other threads for progress.
struct TMatchCounters {
    std::atomic<int> Searched = 0;
    std::atomic<int> Excluded = 0;
};

/// Reads the dictionaries only: the caller keeps writers off them for the whole pass. The patterns are tried in
/// the order of the search text; the first include that matches decides, then any exclude vetoes. A folder's path is
/// built once for all its entries, and only when a pattern needs it.
class TImageMatcher {
public:
    /// pIncludes in the reverse order of the search text (the last is tried first); pExcludes may be null.
    TImageMatcher(const TFolderDictionary& pFolders, std::wstring pDriveName, const TPatternList& pIncludes,
                  const TPatternList* pExcludes, TMatchCounters& pCounters);
    ~TImageMatcher();

    /// Asked every few hundred entries; True stops the pass.
    using TStopped = std::function<bool()>;
    /// The files of pFiles, each folder's list from its last entry to its first. False when stopped.
    bool SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped, std::vector<TMftItemData>& pResults);
    /// The folders, as items with sizes 0 and one link. False when stopped.
    bool SearchFolders(const TStopped& pStopped, std::vector<TMftItemData>& pResults);

private:
    struct TPrepared;
    class TFolderPath;
    class TSubject;
    static std::vector<TPrepared> Prepare(const TPatternList& pPatterns, bool pLastFirst);
    /// The first of pPatterns that matches, given the folder's path.
    static bool AnyMatches(std::vector<TPrepared>& pPatterns, std::wstring_view pName, bool pIsFolder,
                           TFolderPath& pFolderPath, std::optional<TSubject>& pSubject);
    /// The entry passes the includes and the excludes; counts an exclusion.
    bool Accepts(std::wstring_view pName, bool pIsFolder, TFolderPath& pFolderPath);

    const TFolderDictionary& fFolders;
    std::wstring fDriveName;
    std::vector<TPrepared> fIncludes;
    std::vector<TPrepared> fExcludes;
    bool fMatchesAll = false;
    /// Numbers the folders of this pass, so that a pattern knows which folder its cached runs belong to.
    uint64_t fFolderCount = 0;
    TMatchCounters& fCounters;
};

} // namespace zub
