#include "ntfs/patterns/WildcardPattern.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "ntfs/patterns/Texts.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

bool HasWildcard(std::wstring_view pText) noexcept
{
    return pText.find_first_of(L"*?") != std::wstring_view::npos;
}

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
        else if ((converted.ends_with(L'\\') || !HasWildcard(TPath::ExtractFileName(converted))) &&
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
    if (!HasWildcard(pText)) {
        if (!pText.starts_with(L';'))
            converted.insert(0, 1, L'*');
        if (!pText.ends_with(L';'))
            converted += L'*';
    }
    return converted;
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
