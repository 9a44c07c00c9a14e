// The text form of a pattern list: one pattern per line, or parts separated by ";".
#include "foundation/text/Mask.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cIncludePrefix = L"(+)";
constexpr std::wstring_view cExcludePrefix = L"(-)";
constexpr std::wstring_view cInactiveMarker = L"<||";

// Cuts every character up to and including the blank, so tabs and line ends go too; blanks inside
// the text stay.
std::wstring_view Trim(std::wstring_view pText) noexcept
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return pText;
}

} // namespace

IPatternRef TPatternList::ParseLine(const std::wstring& pLine, TPatternType pPatternType)
{
    if (pLine.empty())
        return {};
    // A line of blanks is no empty line: it gives an empty pattern, which is refused.
    std::wstring_view text = Trim(pLine);
    // A prefix in the line overrides the type passed in, which holds just for lines without one.
    if (StartsText(text, cIncludePrefix)) {
        pPatternType = TPatternType::ptyInclude;
        text.remove_prefix(cIncludePrefix.size());
    } else if (StartsText(text, cExcludePrefix)) {
        pPatternType = TPatternType::ptyExclude;
        text.remove_prefix(cExcludePrefix.size());
    }

    if (text.starts_with(L'/') && (EndsText(text, L"/i") || text.ends_with(L'/'))) {
        // Read before the cuts below remove the ending. "/^~/i" ignores case and shrinks to "^~/i"
        // and then "^~"; "/^~/" is case-sensitive and shrinks to "^~/" and then "^~".
        const bool caseSensitive = !EndsText(text, L"/i");
        text.remove_prefix(1);
        if (EndsText(text, L"/i"))
            text.remove_suffix(2);
        if (text.ends_with(L'/'))
            text.remove_suffix(1);
        auto pattern = std::make_shared<TRegExPattern>(text, pPatternType);
        pattern->SetCaseSensitive(caseSensitive);
        return pattern;
    }
    // A line that begins with the marker has neither leading blanks nor a type prefix, so the
    // trimmed text begins with the marker too and the cut removes exactly that. The type is
    // therefore the one passed in.
    if (pLine.starts_with(cInactiveMarker)) {
        text.remove_prefix(cInactiveMarker.size());
        IPatternRef pattern;
        if (HasMaskWildcards(text))
            pattern = std::make_shared<TWildcardPattern>(text, pPatternType);
        else
            pattern = std::make_shared<TExactPattern>(text, pPatternType);
        pattern->SetActive(false);
        return pattern;
    }
    if (HasMaskWildcards(text))
        return std::make_shared<TWildcardPattern>(text, pPatternType);
    return std::make_shared<TExactPattern>(text, pPatternType);
}

void TPatternList::SplitPatternText(std::wstring_view pText, TStringList& pLines)
{
    // The separator, quote and strictness settings come before SetDelimitedText, which splits the
    // text by them.
    pLines.SetDelimiter(L';');
    pLines.SetQuoteChar(L'"');
    pLines.SetStrictDelimiter(true);
    pLines.SetDelimitedText(pText);
}

void TPatternList::AddStrings(const TStringList& pStrings, TPatternType pPatternType)
{
    // ParseLine gives no pattern for an empty line; testing for that here keeps Add from raising
    // EArgumentNilException.
    for (int index = 0; index < pStrings.Count(); ++index)
        if (auto pattern = ParseLine(pStrings[index], pPatternType))
            Add(std::move(pattern));
}

void TPatternList::AddStrings(std::wstring_view pStrings, TPatternType pPatternType)
{
    TStringList lines;
    SplitPatternText(pStrings, lines);
    AddStrings(lines, pPatternType);
}

void TPatternList::Assign(const TStringList& pStrings, TPatternType pPatternType)
{
    // Clear drops the patterns but leaves the flag for the empty list as it was.
    Clear();
    AddStrings(pStrings, pPatternType);
}

void TPatternList::Assign(std::wstring_view pString)
{
    TStringList lines;
    SplitPatternText(pString, lines);
    // This goes through the virtual overload, so an exclude list turns lines without a prefix into
    // excludes. AddStrings uses the type it is given instead.
    Assign(lines);
}

void TPatternList::AssignTo(TStringList* pStrings) const
{
    if (pStrings == nullptr)
        return;
    pStrings->Clear();
    for (const auto& pattern : fItems) {
        // Slashes and the case suffix are added for regular expressions alone, so that ParseLine
        // can tell them from other patterns.
        if (const auto* regEx = dynamic_cast<const TRegExPattern*>(pattern.get()))
            pStrings->Add(L'/' + regEx->GetPattern() + (regEx->CaseSensitive() ? L"/" : L"/i"));
        else
            pStrings->Add(pattern->GetPattern());
    }
}

std::wstring TPatternList::ToString(bool pActiveOnly, TPatternTargets pPatternTargets,
                                    TPatternTypes pPatternTypes) const
{
    std::wstring text;
    for (const auto& pattern : fItems) {
        if ((pActiveOnly && !pattern->GetActive()) ||
            (!pPatternTargets.IsEmpty() && !pPatternTargets.Contains(pattern->GetPatternTarget())) ||
            (!pPatternTypes.IsEmpty() && !pPatternTypes.Contains(pattern->GetPatternType())))
            continue;
        // With exactly one type asked for, every pattern shown has that type and the prefix would
        // say nothing. An empty set means both types, so the prefix is written.
        if (pPatternTypes.Count() != 1)
            text += pattern->GetPatternType() == TPatternType::ptyExclude ? cExcludePrefix : cIncludePrefix;
        text += pattern->ToString();
        text += L"; ";
    }
    // Each pattern leaves "; " behind it: "(+)a; (-)b; " is trimmed to "(+)a; (-)b;" and then
    // loses the last semicolon. When no pattern passes the filters the result is empty.
    std::wstring result(Trim(text));
    if (result.ends_with(L';'))
        result.pop_back();
    return result;
}

} // namespace zub
