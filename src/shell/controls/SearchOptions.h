// The criteria of a walk over folders on disk (name terms with automatic wildcards, files or folders, size and date
// bounds, hidden entries, recursion) and the test that decides one directory entry.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Persistent.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

class TPropertyTable;

enum class TFilesFolders { ffFilesOnly, ffFoldersOnly, ffFilesAndFolders };
ZUB_ENUM_INFO(TFilesFolders, ffFilesOnly, ffFoldersOnly, ffFilesAndFolders)

/// A date bound of 1 or less sets no bound. The bounds are local date-times, compared in UTC. Not locked: a search
/// works on its own copy.
class TZubSearchOptions : public TPersistent {
    ZUB_PERSISTENT(TZubSearchOptions, TPersistent)
public:
    /// The longest piece of filter text taken after each ";".
    static constexpr size_t cMaxTermText = 10000;

    TZubSearchOptions();
    TZubSearchOptions(const TZubSearchOptions&) = delete;
    TZubSearchOptions& operator=(const TZubSearchOptions&) = delete;
    static const TPropertyTable& Properties();

    /// Every criterion back to "all entries below the folder, hidden ones left out".
    virtual void Reset();
    /// From other search options, all criteria; any other source is refused.
    void Assign(const TPersistent& pSource) override;
    /// Decides one entry found in pFolderPath (which ends with a delimiter).
    virtual bool Matches(const WIN32_FIND_DATAW& pFindData, std::wstring_view pFolderPath) const;

    int64_t MaxFileSize() const noexcept { return fMaxFileSize; }
    /// -1: no upper bound.
    void SetMaxFileSize(int64_t pValue) noexcept { fMaxFileSize = pValue; }
    int64_t MinFileSize() const noexcept { return fMinFileSize; }
    void SetMinFileSize(int64_t pValue) noexcept { fMinFileSize = pValue; }
    bool RecursiveSearch() const noexcept { return fRecursiveSearch; }
    void SetRecursiveSearch(bool pValue) noexcept { fRecursiveSearch = pValue; }
    virtual TFilesFolders GetFilesAndFolders() const noexcept { return fFilesAndFolders; }
    TFilesFolders FilesAndFolders() const noexcept { return GetFilesAndFolders(); }
    void SetFilesAndFolders(TFilesFolders pValue) noexcept { fFilesAndFolders = pValue; }
    bool IncludeHidden() const noexcept { return fIncludeHidden; }
    void SetIncludeHidden(bool pValue) noexcept { fIncludeHidden = pValue; }
    /// Terms separated by ";"; '' is stored as "*" and leaves no terms.
    const std::wstring& Filter() const noexcept { return fFilter; }
    void SetFilter(std::wstring_view pValue);
    /// A term without "*" and "?" finds every name that contains it.
    bool AutoWildcard() const noexcept { return fAutoWildcard; }
    void SetAutoWildcard(bool pValue);
    /// The terms are matched against the folder path followed by the name.
    bool UseFullPathWhenComparing() const noexcept { return fUseFullPathWhenComparing; }
    void SetUseFullPathWhenComparing(bool pValue) noexcept { fUseFullPathWhenComparing = pValue; }
    /// The terms of Filter: sorted, each once whatever its letter case.
    const TStringList& FilterList() const noexcept { return fSplittedFilter; }

    TDateTime CreationDateMax() const noexcept { return fCreationDateMax.Date; }
    TDateTime CreationDateMin() const noexcept { return fCreationDateMin.Date; }
    TDateTime AccessDateMax() const noexcept { return fAccessDateMax.Date; }
    TDateTime AccessDateMin() const noexcept { return fAccessDateMin.Date; }
    TDateTime LastWriteDateMax() const noexcept { return fLastWriteDateMax.Date; }
    TDateTime LastWriteDateMin() const noexcept { return fLastWriteDateMin.Date; }
    void SetCreationDateMax(TDateTime pValue) { fCreationDateMax.Set(pValue); }
    void SetCreationDateMin(TDateTime pValue) { fCreationDateMin.Set(pValue); }
    void SetAccessDateMax(TDateTime pValue) { fAccessDateMax.Set(pValue); }
    void SetAccessDateMin(TDateTime pValue) { fAccessDateMin.Set(pValue); }
    void SetLastWriteDateMax(TDateTime pValue) { fLastWriteDateMax.Set(pValue); }
    void SetLastWriteDateMin(TDateTime pValue) { fLastWriteDateMin.Set(pValue); }
    /// The bounds as UTC file times, worked out when the dates are set.
    const FILETIME& CreationDateMax_FileTime() const noexcept { return fCreationDateMax.FileTime; }
    const FILETIME& CreationDateMin_FileTime() const noexcept { return fCreationDateMin.FileTime; }
    const FILETIME& AccessDateMax_FileTime() const noexcept { return fAccessDateMax.FileTime; }
    const FILETIME& AccessDateMin_FileTime() const noexcept { return fAccessDateMin.FileTime; }
    const FILETIME& LastWriteDateMax_FileTime() const noexcept { return fLastWriteDateMax.FileTime; }
    const FILETIME& LastWriteDateMin_FileTime() const noexcept { return fLastWriteDateMin.FileTime; }

protected:
    virtual bool MatchesDates(const WIN32_FIND_DATAW& pFindData) const;

private:
    /// A date and its UTC file time.
    struct TDateBound {
        TDateTime Date = 0;
        FILETIME FileTime{};
        void Set(TDateTime pValue);
        bool IsSet() const noexcept { return Date > 1; }
    };
    void SplitFilter();

    int64_t fMaxFileSize = -1;
    int64_t fMinFileSize = 0;
    bool fRecursiveSearch = true;
    TDateBound fCreationDateMax, fCreationDateMin;
    TDateBound fAccessDateMax, fAccessDateMin;
    TDateBound fLastWriteDateMax, fLastWriteDateMin;
    TFilesFolders fFilesAndFolders = TFilesFolders::ffFilesAndFolders;
    bool fIncludeHidden = false;
    std::wstring fFilter = L"*";
    bool fAutoWildcard = true;
    bool fUseFullPathWhenComparing = false;
    TStringList fSplittedFilter;
};

} // namespace zub
