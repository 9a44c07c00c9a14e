/*
 * Holds what the pattern classes share: choosing the text to test, changing the settings, storing
 * them and creating patterns. Each Matches overload picks a text by target from its own source (a
 * path, an enumerator or an image object), gives it to the class's MatchesString, and lets
 * ApplyType invert the result for an exclude. Changes of text, target or type end in
 * PatternChanged, where a class renews its converted text. Matching only reads these fields, which
 * is what allows several threads to match at once while nobody changes the pattern.
 */
#include "ntfs/patterns/Pattern.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/OptionsReaderWriter.h"
#include "foundation/files/Directories.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/Files.h"
#include "foundation/text/Mask.h"
#include "foundation/text/Path.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/FileContentSearch.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/Texts.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

// Removes one backslash at most: "C:\Data\" gives "C:\Data", and "C:\" gives "C:".
std::wstring_view WithoutTrailingDelimiter(std::wstring_view pPath) noexcept
{
    if (!pPath.empty() && pPath.back() == L'\\')
        pPath.remove_suffix(1);
    return pPath;
}

/// The last component of a path once one trailing backslash is removed.
std::wstring_view LastComponent(std::wstring_view pPath) noexcept
{
    // Without this step "C:\Data\Logs\" would give an empty name instead of "Logs".
    pPath = WithoutTrailingDelimiter(pPath);
    const size_t delimiter = pPath.rfind(L'\\');
    return delimiter == std::wstring_view::npos ? pPath : pPath.substr(delimiter + 1);
}

/// The name of the folder that holds the object at pPath: the last folder name of the text before its last
/// backslash.
std::wstring_view ParentFolderName(std::wstring_view pPath) noexcept
{
    // "C:\Data\a.txt" is cut to "C:\Data", whose last component is "Data". A bare name has no
    // parent here and gives an empty text.
    const size_t delimiter = pPath.rfind(L'\\');
    if (delimiter == std::wstring_view::npos)
        return {};
    return LastComponent(pPath.substr(0, delimiter));
}

bool ObjectExists(std::wstring_view pPath)
{
    return FileExistsLong(pPath) || LongPathDirectoryExists(pPath);
}

// When none of the characters occurs, find_first_of gives npos and the minimum turns that into the
// whole text. "C:\Da?a*" gives "C:\Da?a" for "*" but "C:\Da" for "*?".
std::wstring_view TextBefore(std::wstring_view pText, std::wstring_view pCharacters) noexcept
{
    return pText.substr(0, std::min(pText.find_first_of(pCharacters), pText.size()));
}

bool MaskMatches(std::wstring_view pName, std::wstring_view pMask)
{
    return TMask(pMask).Matches(pName);
}

} // namespace

// Compares the typed texts, not the converted ones, so a placeholder and its expansion count as
// different. "*.TXT" equals "*.txt" as a wildcard but not as a regular expression.
bool TCustomPattern::Equals(const IPattern* pPattern, bool pConsiderActive) const
{
    if (pPattern == nullptr || pPattern->PatternClass() != PatternClass())
        return false;
    // Two expressions that differ only in case mean different things (\d and \D).
    const bool sameText = PatternClass() == TPatternClass::pcRegEx ? pPattern->GetPattern() == fPattern
                                                                   : SameText(pPattern->GetPattern(), fPattern);
    return sameText && pPattern->GetPatternType() == fPatternType && pPattern->GetPatternTarget() == fPatternTarget &&
           (!pConsiderActive || pPattern->GetActive() == fActive);
}

bool TCustomPattern::Matches(std::wstring_view pPath, bool pConsiderPatternType) const
{
    bool matches = false;
    switch (fPatternTarget) {
    case TPatternTarget::ptaFileName:
        // The name is tested first, so the disk is asked about the folder only for names that
        // match.
        matches = MatchesString(LastComponent(pPath)) && !IsDirectoryPath(pPath);
        break;
    case TPatternTarget::ptaFullPath:
        matches = MatchesString(pPath);
        break;
    case TPatternTarget::ptaOwner:
        // The owner is looked up only for an existing file or folder; a missing object counts as
        // no match.
        matches = ObjectExists(pPath) && MatchesString(GetFileOwnerName(pPath));
        break;
    case TPatternTarget::ptaParentFolderName:
        matches = MatchesString(ParentFolderName(pPath));
        break;
    case TPatternTarget::ptaAnyParentFolderName:
        matches = MatchesAnyParentFolder(pPath);
        break;
    case TPatternTarget::ptaFolderName:
        matches = MatchesString(LastComponent(pPath)) && IsDirectoryPath(pPath);
        break;
    case TPatternTarget::ptaObjectName:
        matches = MatchesString(LastComponent(pPath));
        break;
    case TPatternTarget::ptaFileContent:
        matches = MatchesFileContent(pPath);
        break;
    default:
        // An unknown target must not pass as a plain mismatch, because an exclude would turn that
        // into a match.
        throw EUnknownEnumException(EnumTypeName<TPatternTarget>(), static_cast<uint32_t>(fPatternTarget));
    }
    return ApplyType(matches, pConsiderPatternType);
}

bool TCustomPattern::Matches(IHierarchicalEnumerator& pEnumerator, bool pConsiderPatternType) const
{
    bool matches = false;
    switch (fPatternTarget) {
    case TPatternTarget::ptaFileName:
        // The kind is tested before the text, so MatchesString, which may be the costlier test,
        // runs only for objects that are not folders.
        matches = !pEnumerator.IsFolder() && MatchesString(pEnumerator.GetObjectName());
        break;
    case TPatternTarget::ptaFullPath:
        matches = MatchesString(pEnumerator.GetFullPath());
        break;
    case TPatternTarget::ptaOwner:
        matches = MatchesString(pEnumerator.GetOwner());
        break;
    case TPatternTarget::ptaParentFolderName:
        matches = MatchesString(LastComponent(TPath::GetParentFolder(pEnumerator.GetFullPath())));
        break;
    case TPatternTarget::ptaAnyParentFolderName:
        matches = MatchesAnyParentFolder(pEnumerator.GetFullPath());
        break;
    case TPatternTarget::ptaFolderName:
        matches = pEnumerator.IsFolder() && MatchesString(pEnumerator.GetObjectName());
        break;
    case TPatternTarget::ptaObjectName:
        matches = MatchesString(pEnumerator.GetObjectName());
        break;
    case TPatternTarget::ptaFileContent:
        matches = MatchesFileContent(pEnumerator.GetFullPath());
        break;
    default:
        throw EUnknownEnumException(EnumTypeName<TPatternTarget>(), static_cast<uint32_t>(fPatternTarget));
    }
    return ApplyType(matches, pConsiderPatternType);
}

bool TCustomPattern::Matches(TPatternSubject& pSubject, bool pConsiderPatternType) const
{
    bool matches = false;
    switch (fPatternTarget) {
    case TPatternTarget::ptaFileName:
        matches = !pSubject.IsFolder() && MatchesString(pSubject.Name());
        break;
    case TPatternTarget::ptaFullPath:
        // The subject builds its path at the first request and keeps it, so further patterns
        // tested against the same subject reuse it.
        matches = MatchesString(pSubject.FullPath());
        break;
    case TPatternTarget::ptaParentFolderName:
        matches = MatchesString(ParentFolderName(pSubject.FullPath()));
        break;
    case TPatternTarget::ptaAnyParentFolderName:
        matches = MatchesAnyParentFolder(pSubject.FullPath());
        break;
    case TPatternTarget::ptaFolderName:
        matches = pSubject.IsFolder() && MatchesString(pSubject.Name());
        break;
    case TPatternTarget::ptaObjectName:
        matches = MatchesString(pSubject.Name());
        break;
    case TPatternTarget::ptaOwner:
    case TPatternTarget::ptaFileContent:
        // An image holds neither owners nor content; asking the disk for them is not this form's business.
        break;
    default:
        throw EUnknownEnumException(EnumTypeName<TPatternTarget>(), static_cast<uint32_t>(fPatternTarget));
    }
    // Owner and content targets arrive here with False, so an exclude gives True for them when its
    // type is considered.
    return ApplyType(matches, pConsiderPatternType);
}

bool TCustomPattern::MatchesAnyParentFolder(std::wstring_view pPath) const
{
    // The trailing backslash is ignored only to find the split: for "C:\Data\Logs\" the parent
    // part is "C:\Data", so a folder does not count as its own parent.
    const size_t delimiter = WithoutTrailingDelimiter(pPath).rfind(L'\\');
    if (delimiter == std::wstring_view::npos)
        return false;
    std::wstring_view parent = pPath.substr(0, delimiter);
    while (!parent.empty()) {
        const size_t split = parent.find(L'\\');
        const std::wstring_view part = parent.substr(0, split);
        // Skips the empty parts that the leading backslashes of "\\server\share" produce, and the
        // drive, such as "C:".
        if (!part.empty() && part.find(L':') == std::wstring_view::npos && MatchesString(part))
            return true;
        // The last part needs its own case: npos + 1 wraps to 0, and the loop would test the same
        // part forever.
        parent = split == std::wstring_view::npos ? std::wstring_view() : parent.substr(split + 1);
    }
    return false;
}

bool TCustomPattern::MatchesFileContent(std::wstring_view pPath) const
{
    // Uses the typed text, not the converted one, for every pattern class.
    return FileContainsText(pPath, fPattern);
}

// Errs towards True, since a wrong False would drop a whole branch from a walk, while a wrong True
// only costs time. The tests run in turn, and the first that succeeds decides.
bool TCustomPattern::FullPathCanBeReached(std::wstring_view pFullPath) const
{
    const std::wstring_view pattern = GetConvertedPattern();
    // A pattern without a root does not say where its matches lie, so no folder can be ruled out.
    if (!TPath::IsRooted(pattern))
        return true;
    if (TPath::IsSubPathOf(pFullPath, pattern, true))
        return true;
    // The text before the first star is fixed apart from question marks: "C:\Data\Lo*\*.txt" gives
    // "C:\Data\Lo".
    const std::wstring_view beforeStar = TextBefore(pattern, L"*");
    if (StartsText(pFullPath, beforeStar))
        return true;
    if (StartsText(pFullPath, TextBefore(pattern, L"*?")) &&
        MaskMatches(LastComponent(pFullPath), LastComponent(beforeStar)))
        return true;
    // Cuts the pattern to as many components as the folder has and matches the two as masks.
    // "C:\Data\Logs" holds two backslashes, so "C:\Data\L*\x\*.txt" is cut at its third, leaving
    // "C:\Data\L*", which matches.
    const auto depth = static_cast<size_t>(std::count(pFullPath.begin(), pFullPath.end(), L'\\'));
    size_t cut = 0;
    for (size_t found = 0; found <= depth && cut != std::wstring_view::npos; ++found)
        cut = pattern.find(L'\\', found == 0 ? 0 : cut + 1);
    // A pattern with too few backslashes leaves cut at npos and is used whole.
    return MaskMatches(pFullPath, pattern.substr(0, std::min(cut, pattern.size())));
}

// The classes are not compared: the typed text of a source of another class is read by the rules
// of this one. An empty source text raises EInvalidArgumentValue.
void TCustomPattern::Assign(const IPattern& pSource)
{
    fActive = pSource.GetActive();
    UpdatePattern(pSource.GetPattern(), pSource.GetPatternTarget(), pSource.GetPatternType());
}

void TCustomPattern::SetPattern(std::wstring_view pString)
{
    // Checked before the assignment, so a rejected text leaves the old one and its conversion in
    // place.
    if (pString.empty())
        throw EInvalidArgumentValue(L"pString", pString, pattern_texts::cEmptyPatternInSetter);
    fPattern = pString;
    PatternChanged();
}

void TCustomPattern::UpdatePattern(std::wstring_view pString, TPatternTarget pPatternTarget, TPatternType pPatternType)
{
    // Target and type are set directly, ahead of the text, so that PatternChanged runs once and
    // sees all the new values.
    fPatternTarget = pPatternTarget;
    fPatternType = pPatternType;
    SetPattern(pString);
}

void TCustomPattern::SetPatternTarget(TPatternTarget pPatternTarget)
{
    // The conversion can depend on the target: TExactPattern expands placeholders except for
    // ptaFileContent.
    fPatternTarget = pPatternTarget;
    PatternChanged();
}

void TCustomPattern::SetPatternType(TPatternType pPatternType)
{
    fPatternType = pPatternType;
    PatternChanged();
}

// Must be called from the body of the final class's constructor. During the base constructor a
// virtual call would not reach the derived PatternChanged, and the text would stay unconverted.
void TCustomPattern::Initialize(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType)
{
    if (pPattern.empty())
        throw EInvalidArgumentValue(L"pPattern", pPattern, pattern_texts::cEmptyPatternInConstructor);
    UpdatePattern(pPattern, pPatternTarget, pPatternType);
}

// "C:\Temp\*" is taken for a full path and "*.tmp" for an object name; a forward slash does not
// count.
TPatternTarget TCustomPattern::GuessTarget(std::wstring_view pPattern) noexcept
{
    return pPattern.find(L'\\') != std::wstring_view::npos ? TPatternTarget::ptaFullPath
                                                           : TPatternTarget::ptaObjectName;
}

void TCustomPattern::WriteProperties(IOptionsReaderWriter& pWriter) const
{
    // The typed text is stored, so placeholders are expanded anew after reading. The key names
    // must stay the same as in ReadProperties.
    pWriter.WriteString(L"Pattern", fPattern);
    pWriter.WriteBool(L"Active", fActive);
    pWriter.WriteString(L"PatternTarget", EnumName(fPatternTarget));
    pWriter.WriteString(L"PatternType", EnumName(fPatternType));
}

void TCustomPattern::ReadProperties(IOptionsReaderWriter& pReader)
{
    const auto target = EnumFromName<TPatternTarget>(pReader.ReadString(L"PatternTarget", EnumName(fPatternTarget)));
    const auto type = EnumFromName<TPatternType>(pReader.ReadString(L"PatternType", EnumName(fPatternType)));
    fActive = pReader.ReadBool(L"Active", fActive);
    // A name that belongs to no member gives no value, and the current setting stays. Both
    // settings must be in place before the text, whose conversion may depend on them.
    fPatternTarget = target.value_or(fPatternTarget);
    fPatternType = type.value_or(fPatternType);
    const std::wstring text = pReader.ReadString(L"Pattern", fPattern);
    // SetPattern would raise for an empty text, so it is bypassed; fPattern keeps its value, but
    // the conversion still has to follow a changed target or type.
    if (text.empty())
        PatternChanged();
    else
        SetPattern(text);
}

IPatternRef CreatePattern(TPatternClass pPatternClass, std::wstring_view pPattern, TPatternTarget pPatternTarget,
                          TPatternType pPatternType)
{
    switch (pPatternClass) {
    case TPatternClass::pcWildcard:
        return std::make_shared<TWildcardPattern>(pPattern, pPatternTarget, pPatternType);
    case TPatternClass::pcRegEx:
        return std::make_shared<TRegExPattern>(pPattern, pPatternTarget, pPatternType);
    case TPatternClass::pcExact:
        return std::make_shared<TExactPattern>(pPattern, pPatternTarget, pPatternType);
    }
    // Reached only by a value outside the enumeration, as each member returns above.
    throw EUnknownEnumException(EnumTypeName<TPatternClass>(), static_cast<uint32_t>(pPatternClass));
}

// The default constructors bypass the check for an empty text, so the result can exist before
// ReadProperties fills it in.
IPatternRef CreateDefaultPattern(std::wstring_view pClassName, std::wstring_view pUnknownMessage)
{
    if (SameText(pClassName, pattern_texts::cWildcardPatternClassName))
        return std::make_shared<TWildcardPattern>();
    if (SameText(pClassName, pattern_texts::cRegExPatternClassName))
        return std::make_shared<TRegExPattern>();
    if (SameText(pClassName, pattern_texts::cExactPatternClassName))
        return std::make_shared<TExactPattern>();
    std::wstring message(pUnknownMessage);
    // pUnknownMessage must contain "%s": without it find gives npos and replace raises
    // std::out_of_range. Only the first one is replaced.
    message.replace(message.find(L"%s"), 2, pClassName);
    throw EUnknownValueException(std::move(message));
}

} // namespace zub
