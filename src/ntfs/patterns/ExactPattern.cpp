/*
 * Matches a whole text against a stored one, ignoring case. Both constructors pass through
 * Initialize, which ends in PatternChanged, so the converted text is ready before the first match.
 * The matching methods read that converted text and change nothing.
 */
#include "ntfs/patterns/ExactPattern.h"

#include "foundation/files/PathChecks.h"
#include "ntfs/patterns/Texts.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

/// Case ignored for every letter, as the file system compares names.
bool ContainsIgnoringCase(std::wstring_view pText, std::wstring_view pSub) noexcept
{
    // Adding start to the length, rather than subtracting the lengths, keeps the unsigned
    // arithmetic from wrapping when pSub is the longer one.
    for (size_t start = 0; start + pSub.size() <= pText.size(); ++start)
        if (OrdinalSameText(pText.substr(start, pSub.size()), pSub))
            return true;
    return false;
}

} // namespace

TExactPattern::TExactPattern(std::wstring_view pPattern, TPatternType pPatternType)
{
    Initialize(pPattern, GuessTarget(pPattern), pPatternType);
}

TExactPattern::TExactPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType)
{
    Initialize(pPattern, pPatternTarget, pPatternType);
}

void TExactPattern::PatternChanged()
{
    fConvertedPattern = fPatternTarget == TPatternTarget::ptaFileContent ? fPattern : ExpandPathPlaceholders(fPattern);
}

bool TExactPattern::MatchesString(std::wstring_view pString) const
{
    return pString.size() == fConvertedPattern.size() && OrdinalSameText(pString, fConvertedPattern);
}

bool TExactPattern::MatchesAnyParentFolder(std::wstring_view pPath) const
{
    const size_t delimiter = pPath.rfind(L'\\');
    if (delimiter == std::wstring_view::npos)
        return false;
    // The closing backslash is kept so that the last folder also stands between two delimiters:
    // "C:\Work\a.txt" gives "C:\Work\", which holds "\Work\" but not "\Wor\".
    const std::wstring_view folder = pPath.substr(0, delimiter + 1);
    return ContainsIgnoringCase(folder, L'\\' + fConvertedPattern + L'\\') ||
           ContainsIgnoringCase(folder, L'/' + fConvertedPattern + L'/');
}

std::wstring_view TExactPattern::ClassName() const noexcept
{
    return pattern_texts::cExactPatternClassName;
}

} // namespace zub
