// A whole-name pattern: the text matched equals the pattern's, ignoring case.
#pragma once

#include "ntfs/patterns/Pattern.h"

namespace zub {

class TExactPattern final : public TCustomPattern {
public:
    /// With its defaults: an empty text, which matches only an empty text.
    TExactPattern() = default;
    TExactPattern(std::wstring_view pPattern, TPatternType pPatternType);
    TExactPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType);

    bool MatchesString(std::wstring_view pString) const override;
    bool MatchesAll() const override { return !fActive; }
    TPatternClass PatternClass() const noexcept override { return TPatternClass::pcExact; }
    std::wstring_view ClassName() const noexcept override;
    /// The typed text with placeholders expanded (unchanged for the content target).
    const std::wstring& GetConvertedPattern() const noexcept override { return fConvertedPattern; }

protected:
    void PatternChanged() override;
    /// The folder part of the path holds the text between two backslashes or two slashes.
    bool MatchesAnyParentFolder(std::wstring_view pPath) const override;

private:
    std::wstring fConvertedPattern;
};

} // namespace zub
