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
    /// A text ending in "*." matches only names without an extension.
    bool EndsWithNoExtensionPattern() const noexcept { return fEndsWithNoExtensionPattern; }

protected:
    void PatternChanged() override;

private:
    std::wstring ConvertForTarget() const;

    std::wstring fConvertedPattern;
    bool fEndsWithNoExtensionPattern = false;
    /// The converted mask, or in no-extension mode the mask without its trailing ".".
    std::optional<TMask> fMask;
};

} // namespace zub
