// One pass over the dictionaries of a volume image: the entries that an include pattern matches and no exclude
// pattern matches, copied out.
#pragma once

#include "ntfs/index/FileDictionary.h"
#include "ntfs/index/FolderDictionary.h"
#include "ntfs/index/ImagePaths.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/search/NamePrefilter.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zub {

/// What one pass counts while it runs; read from other threads for progress.
struct TMatchCounters {
    std::atomic<int> Searched = 0;
    std::atomic<int> Excluded = 0;
};

/// Reads the dictionaries only: the caller keeps writers off them for the whole pass. The patterns are tried in
/// the order of the search text; the first include that matches decides, then any exclude vetoes. A folder's path is
/// built once in a pass, from its parent's, and only when a pattern needs it. A folder's names are first scanned
/// together for the plain characters that the includes need, and only the names that hold them are matched; where
/// the dictionary's names are laid out, the other entries of the folder are not even read.
class TImageMatcher {
public:
    /// pIncludes in the reverse order of the search text (the last is tried first); pExcludes may be null.
    TImageMatcher(const TFolderDictionary& pFolders, const std::wstring& pDriveName, const TPatternList& pIncludes,
                  const TPatternList* pExcludes, TMatchCounters& pCounters);
    ~TImageMatcher();

    /// Asked every few hundred entries; True stops the pass.
    using TStopped = std::function<bool()>;
    /// Room in pResults for every entry that the passes of pFiles (may be null) and, with pFolders, the folders can
    /// give, when the includes take everything and no exclude may drop an entry; else nothing.
    void ReserveResults(const TFileDictionary* pFiles, bool pFolders, std::vector<TMftItemData>& pResults) const;
    /// The files of pFiles, each folder's list from its last entry to its first. False when stopped.
    bool SearchFiles(const TFileDictionary& pFiles, const TStopped& pStopped, std::vector<TMftItemData>& pResults);
    /// The folders, as items with sizes 0 and one link. False when stopped.
    bool SearchFolders(const TStopped& pStopped, std::vector<TMftItemData>& pResults);

private:
    struct TPrepared;
    class TFolderPath;
    class TSubject;
    static std::vector<TPrepared> Prepare(const TPatternList& pPatterns, bool pLastFirst);
    /// For each full-path pattern, the runs that neither the drive nor any folder's name holds.
    void FindRunsNoPathHolds(std::wstring_view pDriveName);
    /// The first of pPatterns that matches, given the folder's path.
    static bool AnyMatches(std::vector<TPrepared>& pPatterns, std::wstring_view pName, bool pIsFolder,
                           TFolderPath& pFolderPath, std::optional<TSubject>& pSubject);
    /// The entry passes the includes and the excludes; counts an exclusion.
    bool Accepts(std::wstring_view pName, bool pIsFolder, TFolderPath& pFolderPath);
    /// The run that a name of the folder must hold for the pattern to match it; none when any name may match.
    static const std::wstring* RequiredNameRun(TPrepared& pPattern, TFolderPath& pFolderPath);
    /// Marks in fMarks the files of fNames that an include may match; True when every one may.
    bool MarkCandidates(TFolderPath& pFolderPath);
    /// One folder's files, visited one by one; False when stopped.
    bool SearchListed(const TFileListView& pList, int64_t pParent, TFolderPath& pFolderPath, const TStopped& pStopped,
                      std::vector<TMftItemData>& pResults);
    /// Notes in the batch the places in a folder's laid-out names where the includes' runs stand, and asks the
    /// processor for the entries that hold them; False, noting nothing, when the names do not lie together or
    /// every name may match, so that the folder's files are visited one by one.
    bool GatherLaidOut(const TFileDictionary& pFiles, const TFileDictionary::TLaidOutList& pList,
                       const TFolderPath& pFolderPath);
    /// No include can match a folder: each needs a run in the name that no folder's name holds.
    bool NoFolderMayMatch() const;
    /// Appends pItem, making room first for what the rest of the pass is likely to find.
    void AddResult(TMftItemData&& pItem, std::vector<TMftItemData>& pResults);
    /// The files of the batch's folders whose names hold a place noted, without a visit of the other entries;
    /// empties the batch. False when stopped.
    bool SearchBatch(const TFileDictionary& pFiles, const TStopped& pStopped, std::vector<TMftItemData>& pResults);

    const TFolderDictionary& fFolders;
    TImagePathCache fPaths;
    std::vector<TPrepared> fIncludes;
    std::vector<TPrepared> fExcludes;
    bool fMatchesAll = false;
    /// Numbers the folders of this pass, so that a pattern knows which folder its cached runs belong to.
    uint64_t fFolderCount = 0;
    TMatchCounters& fCounters;
    /// One folder's files, their names and the names' marks, reused from folder to folder.
    std::vector<TFileItem> fItems;
    std::vector<std::wstring_view> fNames;
    std::vector<uint8_t> fMarks;
    /// For a folder whose names are laid out: the places where a run may stand, and the places of the entries
    /// whose names hold one.
    std::vector<const wchar_t*> fPlaces;
    std::vector<uint32_t> fCandidates;
    /// Laid-out folders whose places were found and whose entries are on their way from memory, with those places
    /// (a run of its length may begin there, in the name of about the entry guessed), in the order of the pass.
    struct THit {
        const wchar_t* Place;
        uint32_t RunLength;
        uint32_t Guess;
    };
    struct TBatchFolder;
    std::vector<TBatchFolder> fBatch;
    std::vector<THit> fHits;
    /// The entries of the pass so far, and of the whole pass.
    uint64_t fEntriesPassed = 0;
    uint64_t fEntriesToPass = 0;
};

} // namespace zub
