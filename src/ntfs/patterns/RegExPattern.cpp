/*
 * Matches text against a regular expression held ready in fRegEx. PatternChanged rebuilds it from
 * the text and fOptions, and SetOption calls that after each change of an option. An fRegEx
 * without a value stands for an empty text or one that does not compile, and MatchesString then
 * reports no match. Errors raised while matching also end as no match, so just IsValid passes on a
 * reason.
 */
#include "ntfs/patterns/RegExPattern.h"

#include "foundation/core/OptionsReaderWriter.h"
#include "ntfs/patterns/Texts.h"

namespace zub {

TRegExPattern::TRegExPattern(std::wstring_view pPattern, TPatternType pPatternType)
{
    Initialize(pPattern, GuessTarget(pPattern), pPatternType);
}

TRegExPattern::TRegExPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType)
{
    Initialize(pPattern, pPatternTarget, pPatternType);
}

void TRegExPattern::PatternChanged()
{
    // Dropped first, so that an empty text or a failed compile does not leave the former
    // expression matching.
    fRegEx.reset();
    if (fPattern.empty())
        return;
    try {
        TRegEx regEx(fPattern, fOptions);
        // The limit is set before the expression is stored, so no match runs without it.
        regEx.SetMatchLimit(cMatchLimit);
        fRegEx.emplace(std::move(regEx));
    } catch (const ERegularExpressionError&) {
        // An expression that does not compile matches nothing; IsValid tells why.
    }
}

bool TRegExPattern::MatchesString(std::wstring_view pString) const
{
    if (!fRegEx)
        return false;
    try {
        return fRegEx->IsMatch(pString);
    } catch (const ERegularExpressionError&) {
        return false;
    }
}

bool TRegExPattern::MatchesAll() const
{
    return !fActive || fPattern == L".*" || fPattern == L".*?";
}

std::wstring_view TRegExPattern::ClassName() const noexcept
{
    return pattern_texts::cRegExPatternClassName;
}

void TRegExPattern::Assign(const IPattern& pSource)
{
    if (const auto* source = dynamic_cast<const TRegExPattern*>(&pSource))
        fOptions = source->fOptions;
    TCustomPattern::Assign(pSource);
}

void TRegExPattern::SetOption(TRegExOption pOption, bool pOn)
{
    // SetCaseSensitive passes the negated value: true arrives with pOn false and clears
    // IgnoreCase.
    fOptions = pOn ? fOptions | pOption : fOptions & ~pOption;
    PatternChanged();
}

void TRegExPattern::SetCaseSensitive(bool pValue)
{
    SetOption(TRegExOption::IgnoreCase, !pValue);
}

void TRegExPattern::SetCompile(bool pValue)
{
    SetOption(TRegExOption::Compiled, pValue);
}

bool TRegExPattern::IsValid(std::wstring* pErrorMessage)
{
    if (!fRegEx) {
        if (!TRegEx::IsValid(fPattern, fOptions, pErrorMessage))
            return false;
        // The text has passed the library's check, so the expression is built again. An empty text
        // still builds nothing, and the result is then false.
        PatternChanged();
        return fRegEx.has_value();
    }
    try {
        // A trial run whose result is ignored: it shows whether matching itself raises an error.
        fRegEx->IsMatch(L"test");
        return true;
    } catch (const ERegularExpressionError& error) {
        if (pErrorMessage != nullptr)
            *pErrorMessage = error.Message();
        return false;
    }
}

void TRegExPattern::WriteProperties(IOptionsReaderWriter& pWriter) const
{
    TCustomPattern::WriteProperties(pWriter);
    pWriter.WriteBool(L"CaseSensitive", CaseSensitive());
    pWriter.WriteBool(L"Compile", Compile());
}

void TRegExPattern::ReadProperties(IOptionsReaderWriter& pReader)
{
    const bool caseSensitive = pReader.ReadBool(L"CaseSensitive", CaseSensitive());
    const bool compile = pReader.ReadBool(L"Compile", Compile());
    // Both options are set directly in fOptions, without a rebuild for each, and before the base
    // class reads its part.
    fOptions = caseSensitive ? fOptions & ~TRegExOption::IgnoreCase : fOptions | TRegExOption::IgnoreCase;
    fOptions = compile ? fOptions | TRegExOption::Compiled : fOptions & ~TRegExOption::Compiled;
    TCustomPattern::ReadProperties(pReader);
}

} // namespace zub
