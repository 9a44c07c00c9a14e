// A cheap test that rules most names out before a pattern's own match: the plain characters that every text a
// pattern matches must hold, sought with ASCII case folding.
#pragma once

#include "ntfs/patterns/Pattern.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Never rules out a text the pattern matches: a text with one of the few characters outside ASCII that fold to an
/// ASCII letter passes wherever the run holds that letter.
class TNamePrefilter {
public:
    /// Sought in the name for wildcards and expressions on names, in the folder's path or the name for full-path
    /// ones; nothing is sought for other patterns, whose every text passes.
    explicit TNamePrefilter(const IPattern& pPattern);

    /// The runs of lower-case characters that a text must hold; empty when nothing can be told.
    const std::vector<std::wstring>& Runs() const noexcept { return fRuns; }
    bool OnPath() const noexcept { return fOnPath; }
    /// Whether pText may match: it holds every run (or a character outside ASCII that may stand for one of its
    /// letters).
    bool MayMatch(std::wstring_view pText) const noexcept;
    /// For a full-path wildcard: which runs the folder's path already holds, one bit each.
    uint64_t RunsIn(std::wstring_view pFolderPath) const noexcept;
    /// Whether a path of that folder may match: the name holds every run its folder's path lacks.
    bool MayMatch(uint64_t pRunsInFolder, std::wstring_view pName) const noexcept;

    /// The longest run whose bit pSkipped lacks, or none.
    const std::wstring* LongestRun(uint64_t pSkipped = 0) const noexcept;

    /// Sets pMarks[i] to 1 for each of the pCount names that holds pLowerRun (HoldsOrUnsure); leaves the others.
    /// Names that lie one after the other in memory, as a folder's names do in the image, are scanned as one text.
    static void MarkHolders(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun,
                            uint8_t* pMarks) noexcept;
    /// Appends to pPlaces, front to back, every place of pText where pLowerRun begins ignoring case and every
    /// character that folds to a letter of the run. A place is found whether or not the run crosses from one name of
    /// the text to the next: the caller tells.
    static void FindPlaces(std::wstring_view pText, std::wstring_view pLowerRun, std::vector<const wchar_t*>& pPlaces);
    /// Whether pText holds pLowerRun ignoring case; True also when pText has a character that folds to a letter of
    /// the run (to any ASCII letter for an empty run).
    static bool HoldsOrUnsure(std::wstring_view pText, std::wstring_view pLowerRun) noexcept;

private:
    void TakeRunsOfMask(std::wstring_view pMask);
    void TakeRunsOfExpression(std::wstring_view pExpression);

    std::vector<std::wstring> fRuns;
    bool fOnPath = false;
};

} // namespace zub
