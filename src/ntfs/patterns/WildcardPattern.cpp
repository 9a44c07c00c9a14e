#include "ntfs/patterns/WildcardPattern.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Mask.h"
#include "foundation/text/Path.h"
#include "ntfs/patterns/Texts.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

namespace {

/// A rooted text gets a star where it names a folder or a prefix; a relative one is sought anywhere in the path.
std::wstring ConvertFullPath(std::wstring_view pText)
{
    std::wstring converted = ExpandPathPlaceholders(pText);
    if (converted.starts_with(L'*'))
        return converted;
    const bool rooted = TPath::IsRooted(converted);
    if (!converted.ends_with(L';')) {
        if (rooted && converted.find(L'*') == std::wstring::npos)
            converted += L'*';
        else if ((converted.ends_with(L'\\') || !HasMaskWildcards(TPath::ExtractFileName(converted))) &&
                 !converted.ends_with(L'*'))
            converted += L'*';
    }
    if (!rooted && !converted.starts_with(L';'))
        converted.insert(0, 1, L'*');
    return converted;
}

/// A name without wildcards matches as a part of a name; a ";" at either end anchors that end, because the shell
/// reads ";" as a separator between masks.
std::wstring ConvertName(std::wstring_view pText)
{
    std::wstring converted = ExpandPathPlaceholders(pText);
    if (!HasMaskWildcards(pText)) {
        if (!pText.starts_with(L';'))
            converted.insert(0, 1, L'*');
        if (!pText.ends_with(L';'))
            converted += L'*';
    }
    return converted;
}

/// The longest run of characters other than "*" and "?" of a mask that is a single one and plain ASCII, lowered;
/// empty for several masks (";"), for runs outside ASCII, and for a run of one character.
std::wstring RequiredLiteral(std::wstring_view pMask)
{
    if (pMask.find(L';') != std::wstring_view::npos)
        return {};
    // The mask's leading blanks are skipped when it is matched.
    while (!pMask.empty() && pMask.front() == L' ')
        pMask.remove_prefix(1);
    std::wstring_view best;
    for (size_t start = 0; start < pMask.size();) {
        const size_t end = std::min(pMask.find_first_of(L"*?", start), pMask.size());
        const std::wstring_view run = pMask.substr(start, end - start);
        if (run.size() > best.size() && std::all_of(run.begin(), run.end(), [](wchar_t pChar) { return pChar < 0x80; }))
            best = run;
        start = end + 1;
    }
    // "*.*" at the end takes any rest, so its dot is no requirement.
    if (best.size() < 2)
        return {};
    return AsciiLowerCase(best);
}

} // namespace

TWildcardPattern::TWildcardPattern(std::wstring_view pPattern, TPatternType pPatternType)
{
    Initialize(pPattern, GuessTarget(pPattern), pPatternType);
}

TWildcardPattern::TWildcardPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType)
{
    Initialize(pPattern, pPatternTarget, pPatternType);
}

std::wstring TWildcardPattern::ConvertForTarget() const
{
    switch (fPatternTarget) {
    case TPatternTarget::ptaFullPath:
        return ConvertFullPath(fPattern);
    case TPatternTarget::ptaOwner:
        return ExpandPathPlaceholders(fPattern);
    case TPatternTarget::ptaFileContent:
        return fPattern;
    case TPatternTarget::ptaFileName:
    case TPatternTarget::ptaParentFolderName:
    case TPatternTarget::ptaAnyParentFolderName:
    case TPatternTarget::ptaFolderName:
    case TPatternTarget::ptaObjectName:
        return ConvertName(fPattern);
    }
    throw EUnknownEnumException(EnumTypeName<TPatternTarget>(), static_cast<uint32_t>(fPatternTarget));
}

void TWildcardPattern::PatternChanged()
{
    fEndsWithNoExtensionPattern = false;
    if (EndsText(fPattern, L"*.")) {
        fEndsWithNoExtensionPattern = true;
        fConvertedPattern = fPattern;
    } else if (fPattern.size() >= 2 && fPattern.front() == L'"' && fPattern.back() == L'"')
        fConvertedPattern = fPattern.substr(1, fPattern.size() - 2);
    else
        fConvertedPattern = ConvertForTarget();
    fConvertedPattern = ConvertMaskForPathMatchSpec(fConvertedPattern);

    fLiteral = RequiredLiteral(fEndsWithNoExtensionPattern
                                   ? std::wstring_view(fConvertedPattern).substr(0, fConvertedPattern.size() - 1)
                                   : std::wstring_view(fConvertedPattern));
    if (fPattern.empty())
        fMask.reset();
    else if (fEndsWithNoExtensionPattern)
        fMask.emplace(std::wstring_view(fConvertedPattern).substr(0, fConvertedPattern.size() - 1));
    else
        fMask.emplace(fConvertedPattern);
}

bool TWildcardPattern::MatchesString(std::wstring_view pString) const
{
    if (!fMask || !MayMatch(pString))
        return false;
    if (!fEndsWithNoExtensionPattern)
        return fMask->Matches(pString);
    if (pString.find(L'.') == std::wstring_view::npos)
        return fMask->Matches(pString);
    if (pString.find(L'\\') == std::wstring_view::npos)
        return false;
    std::wstring_view last = pString;
    if (last.ends_with(L'\\'))
        last.remove_suffix(1);
    last = last.substr(last.rfind(L'\\') + 1);
    return last.find(L'.') == std::wstring_view::npos && fMask->Matches(pString);
}

bool TWildcardPattern::MayMatch(std::wstring_view pString) const noexcept
{
    if (fLiteral.empty() || pString.size() < fLiteral.size())
        return fLiteral.empty();
    const wchar_t first = fLiteral.front();
    const size_t last = pString.size() - fLiteral.size();
    bool plain = true;
    for (size_t start = 0; start < pString.size(); ++start) {
        const wchar_t c = pString[start];
        // Outside ASCII the shell's case folding may meet an ASCII letter (a dotless i is an I), so only the full
        // match can tell.
        if (c >= 0x80) {
            plain = false;
            break;
        }
        if (start <= last && AsciiLower(c) == first) {
            size_t matched = 1;
            while (matched < fLiteral.size() && AsciiLower(pString[start + matched]) == fLiteral[matched])
                ++matched;
            if (matched == fLiteral.size())
                return true;
        }
    }
    return !plain;
}

bool TWildcardPattern::MatchesAll() const
{
    return !fActive || (fPatternType == TPatternType::ptyInclude && fPattern == L"*");
}

std::wstring TWildcardPattern::ToString() const
{
    if (EndsText(fConvertedPattern, L"*.*.*"))
        return fConvertedPattern.substr(0, fConvertedPattern.size() - 2);
    return fConvertedPattern;
}

std::wstring_view TWildcardPattern::ClassName() const noexcept
{
    return pattern_texts::cWildcardPatternClassName;
}

} // namespace zub
