// A shell wildcard pattern: a name without wildcards matches as a part of a name, a quoted text as a whole name.
#pragma once

#include "foundation/text/Mask.h"
#include "ntfs/patterns/Pattern.h"

#include <optional>

namespace zub {

class TWildcardPattern final : public TCustomPattern {
public:
    /// With its defaults: an empty text, which matches nothing.
    TWildcardPattern() = default;
    TWildcardPattern(std::wstring_view pPattern, TPatternType pPatternType);
    TWildcardPattern(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType);

    bool MatchesString(std::wstring_view pString) const override;
    /// An active include of exactly "*".
    bool MatchesAll() const override;
    /// The converted mask, with a trailing "*.*.*" shown as "*.*" again.
    std::wstring ToString() const override;
    TPatternClass PatternClass() const noexcept override { return TPatternClass::pcWildcard; }
    std::wstring_view ClassName() const noexcept override;
    /// The shell mask actually matched.
    const std::wstring& GetConvertedPattern() const noexcept override { return fConvertedPattern; }
    /// The compiled mask when MatchesString(pText) is exactly its Matches(pText), so that a text may be matched in
    /// parts through the mask's states; none for a text ending in "*.", and where a short way decides otherwise.
    const TMask* ResumableMask() const noexcept;
    /// A text ending in "*." matches only names without an extension.
    bool EndsWithNoExtensionPattern() const noexcept { return fEndsWithNoExtensionPattern; }

protected:
    void PatternChanged() override;

private:
    std::wstring ConvertForTarget() const;
    enum class TLiteralSearch : uint8_t { Found, Missing, Unsure };
    /// Found with ASCII folding; else Unsure once a character comes whose case partner is an ASCII letter, which
    /// the mask folds its own way (a dotless i is an I); else Missing.
    TLiteralSearch FindLiteral(std::wstring_view pString) const noexcept;
    /// The compiled mask's answer, taking the short way for the common shapes.
    bool MaskMatches(std::wstring_view pString) const noexcept;

    /// Masks that a plain ASCII name answers without the automaton: "*", and one literal with or without a star at
    /// either end.
    enum class TShape : uint8_t { Mask, All, Contains, StartsWith, EndsWith, Equals };

    std::wstring fConvertedPattern;
    bool fEndsWithNoExtensionPattern = false;
    /// The converted mask, or in no-extension mode the mask without its trailing ".".
    std::optional<TMask> fMask;
    /// The longest run of plain ASCII characters of a single mask, in lower case: an ASCII name must hold it for
    /// the mask to match, so it is sought before the full match. Empty when there is none.
    std::wstring fLiteral;
    TShape fShape = TShape::Mask;
};

} // namespace zub
