// Turns the text of the search box into include patterns, and tells from its full-path parts which drives need to be
// searched at all.
#pragma once

#include "ntfs/patterns/PatternList.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// One part of a search text between two ";", trimmed, as a pattern sees it.
struct TSearchTextPart {
    /// Without the slashes of a regular expression.
    std::wstring Text;
    TPatternClass Class = TPatternClass::pcWildcard;
    TPatternTarget Target = TPatternTarget::ptaObjectName;
    /// For a rooted full-path part the drive it names, with "\" ("C:\", or "\\server\share\"); else empty: the part
    /// asks for every drive.
    std::wstring Drive;
};

/// Parts at every ";"; an empty part between two ";" stays, one after a final ";" is dropped. A part that begins and
/// ends with "/" is a regular expression, one that holds "\" matches the full path.
std::vector<TSearchTextPart> SplitSearchText(std::wstring_view pSearchText);

/// The drive root ("C:\") or the share ("\\server\share\") that a rooted full path names; empty for any other path.
/// With pRemoveQuotes one pair of enclosing double quotes is removed first.
std::wstring RootedDriveOf(std::wstring_view pPath, bool pRemoveQuotes);

/// Fills pPatterns with the include patterns of the text, skipping parts that yield none, and pDrivesToSearch with
/// the drives of pImageDrives (in their order, without repeats) that the parts ask for: the named drive of a rooted
/// full-path part when there is an image of it, and every drive for any other part.
void ParseSearchText(std::wstring_view pSearchText, const std::vector<std::wstring>& pImageDrives,
                     TPatternList& pPatterns, std::vector<std::wstring>& pDrivesToSearch);

} // namespace zub
