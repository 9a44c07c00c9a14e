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
    if (!converted.ends_with(L';') &&
        ((rooted && converted.find(L'*') == std::wstring::npos) ||
         ((converted.ends_with(L'\\') || !HasMaskWildcards(TPath::ExtractFileName(converted))) &&
          !converted.ends_with(L'*'))))
        converted += L'*';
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

bool IsPlainAscii(std::wstring_view pText) noexcept
{
    return std::all_of(pText.begin(), pText.end(), [](wchar_t pChar) { return pChar < 0x80; });
}

/// pRegion equals the lower-case pLiteral when ASCII letters are lowered.
bool SameAsciiLower(std::wstring_view pRegion, std::wstring_view pLiteral) noexcept
{
    return pRegion.size() == pLiteral.size() &&
           std::equal(pRegion.begin(), pRegion.end(), pLiteral.begin(),
                      [](wchar_t pChar, wchar_t pLower) { return AsciiLower(pChar) == pLower; });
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
    std::wstring_view compiled = fConvertedPattern;
    if (fEndsWithNoExtensionPattern)
        compiled.remove_suffix(1);
    while (!compiled.empty() && compiled.front() == L' ')
        compiled.remove_prefix(1);
    fShape = TShape::Mask;
    if (compiled == L"*")
        fShape = TShape::All;
    else if (!fLiteral.empty() && compiled.size() >= fLiteral.size() && compiled.size() <= fLiteral.size() + 2) {
        const bool leadingStar = compiled.starts_with(L'*');
        const bool trailingStar = compiled.ends_with(L'*');
        if (compiled.size() == fLiteral.size() + leadingStar + trailingStar)
            fShape = leadingStar ? (trailingStar ? TShape::Contains : TShape::EndsWith)
                                 : (trailingStar ? TShape::StartsWith : TShape::Equals);
    }
    if (fPattern.empty())
        fMask.reset();
    else if (fEndsWithNoExtensionPattern)
        fMask.emplace(std::wstring_view(fConvertedPattern).substr(0, fConvertedPattern.size() - 1));
    else
        fMask.emplace(fConvertedPattern);
}

bool TWildcardPattern::MatchesString(std::wstring_view pString) const
{
    if (!fMask)
        return false;
    if (!fEndsWithNoExtensionPattern)
        return MaskMatches(pString);
    if (pString.find(L'.') == std::wstring_view::npos)
        return MaskMatches(pString);
    if (pString.find(L'\\') == std::wstring_view::npos)
        return false;
    std::wstring_view last = pString;
    if (last.ends_with(L'\\'))
        last.remove_suffix(1);
    last = last.substr(last.rfind(L'\\') + 1);
    return last.find(L'.') == std::wstring_view::npos && MaskMatches(pString);
}

bool TWildcardPattern::MaskMatches(std::wstring_view pString) const noexcept
{
    // A literal found with ASCII folding is found by the automaton too; one that is missed can only be there in
    // characters outside ASCII, which the automaton folds its own way.
    const size_t length = fLiteral.size();
    std::wstring_view region;
    switch (fShape) {
    case TShape::All:
        return true;
    case TShape::Mask:
        return (fLiteral.empty() || FindLiteral(pString) != TLiteralSearch::Missing) && fMask->Matches(pString);
    case TShape::Contains:
        switch (FindLiteral(pString)) {
        case TLiteralSearch::Found:
            return true;
        case TLiteralSearch::Missing:
            return false;
        case TLiteralSearch::Unsure:
            break;
        }
        return fMask->Matches(pString);
    case TShape::StartsWith:
        region = pString.substr(0, std::min(length, pString.size()));
        break;
    case TShape::EndsWith:
        region = pString.substr(pString.size() - std::min(length, pString.size()));
        break;
    case TShape::Equals:
        region = pString;
        break;
    }
    if (SameAsciiLower(region, fLiteral))
        return true;
    return !IsPlainAscii(region) && fMask->Matches(pString);
}

TWildcardPattern::TLiteralSearch TWildcardPattern::FindLiteral(std::wstring_view pString) const noexcept
{
    const wchar_t first = fLiteral.front();
    const size_t length = fLiteral.size();
    for (size_t start = 0; start < pString.size(); ++start) {
        const wchar_t c = pString[start];
        // Other characters outside ASCII can be no part of the ASCII literal, for the automaton neither.
        if (c >= 0x80) {
            if (FoldsToAscii(c))
                return TLiteralSearch::Unsure;
            continue;
        }
        if (AsciiLower(c) == first && pString.size() - start >= length &&
            SameAsciiLower(pString.substr(start, length), fLiteral))
            return TLiteralSearch::Found;
    }
    return TLiteralSearch::Missing;
}

const TMask* TWildcardPattern::ResumableMask() const noexcept
{
    if (!fMask || fEndsWithNoExtensionPattern)
        return nullptr;
    // The mask skips the blanks at the end of a text; a literal compared at the end does not.
    if ((fShape == TShape::EndsWith || fShape == TShape::Equals) && fLiteral.ends_with(L' '))
        return nullptr;
    return &*fMask;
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
