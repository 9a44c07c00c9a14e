// A regular-expression pattern: the expression may occur anywhere in the text matched.
#pragma once

#include "ntfs/patterns/Pattern.h"
#include "platform/runtime/RegEx.h"

#include <optional>

namespace zub {

class TRegExPattern final : public TCustomPattern {
public:
    /// Most backtracking steps one match may take: far more than any sensible expression needs on a path, and few
    /// enough that an expression such as (a+)+$ gives up on a name in well under a millisecond.
    static constexpr uint32_t cMatchLimit = 100000;

    /// With its defaults: an empty text, ignoring case, compiled; it matches nothing.
    TRegExPattern() = default;
    TRegExPattern(std::wstring_view pPattern, TPatternType pPatternType);
    TRegExPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType);

    /// Never while the expression does not compile; an expression that gives up counts as no match.
    bool MatchesString(std::wstring_view pString) const override;
    /// An active pattern of exactly ".*" or ".*?".
    bool MatchesAll() const override;
    TPatternClass PatternClass() const noexcept override { return TPatternClass::pcRegEx; }
    std::wstring_view ClassName() const noexcept override;
    /// Also takes CaseSensitive and Compile from a regular-expression source.
    void Assign(const IPattern& pSource) override;
    void WriteProperties(IOptionsReaderWriter& pWriter) const override;
    void ReadProperties(IOptionsReaderWriter& pReader) override;

    bool CaseSensitive() const noexcept { return !HasOption(fOptions, TRegExOption::IgnoreCase); }
    void SetCaseSensitive(bool pValue);
    bool Compile() const noexcept { return HasOption(fOptions, TRegExOption::Compiled); }
    void SetCompile(bool pValue);
    bool IsCompiled() const noexcept { return fRegEx.has_value(); }
    /// Whether the expression compiles, with the library's text when not.
    bool IsValid(std::wstring* pErrorMessage = nullptr);

protected:
    void PatternChanged() override;

private:
    void SetOption(TRegExOption pOption, bool pOn);

    TRegExOption fOptions = TRegExOption::IgnoreCase | TRegExOption::Compiled;
    /// Matching is safe from many threads at once, so the expression needs no lock of its own.
    std::optional<TRegEx> fRegEx;
};

} // namespace zub
