// The texts of the pattern objects and lists that users see: captions, errors and the stored class names.
#pragma once

#include <string_view>

namespace zub::pattern_texts {

constexpr std::wstring_view cTargetCaptions[] = {
    L"File Name",   L"Full Path",           L"Owner",        L"Parent Folder Name", L"Any Parent Folder Name",
    L"Folder Name", L"File or Folder Name", L"File Content",
};
constexpr std::wstring_view cTypeCaptions[] = {L"Include", L"Exclude"};
constexpr std::wstring_view cClassCaptions[] = {L"Wildcard", L"Regular Expr.", L"Whole Name"};

constexpr std::wstring_view cEmptyPatternInConstructor = L"Empty pattern is not allowed!";
constexpr std::wstring_view cEmptyPatternInSetter = L"Empty patterns are not allowed!";
constexpr std::wstring_view cUnknownPatternClass = L"Class \"%s\" is no knonw class derived by TCustomPattern.";
constexpr std::wstring_view cUnknownPatternType = L"Unknown pattern type \"%s\".";
constexpr std::wstring_view cPatternTargetsEmpty = L"TPatternTargets is empty.";

/// Stored in option sections and XML elements: they name the classes and stay as they are.
constexpr std::wstring_view cWildcardPatternClassName = L"TWildcardPattern";
constexpr std::wstring_view cRegExPatternClassName = L"TRegExPattern";
constexpr std::wstring_view cExactPatternClassName = L"TExactPattern";
constexpr std::wstring_view cPatternListClassName = L"TPatternList";
constexpr std::wstring_view cExcludePatternListClassName = L"TExcludePatternList";
constexpr std::wstring_view cEmptyPatternListMatchesAllName = L"EmptyPatternListMatchesAll";

} // namespace zub::pattern_texts
