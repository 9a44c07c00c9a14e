// A compiled regular expression over UTF-16 text: match, groups by number and name, all matches, split and replace.
#pragma once

#include "platform/runtime/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A pattern that does not compile, or a match that the library gave up (the match limit was reached).
class ERegularExpressionError : public EException {
public:
    ZUB_EXCEPTION_CLASS(ERegularExpressionError)
    using EException::EException;
};

/// Options of an expression; combine them with |.
enum class TRegExOption : uint32_t {
    None = 0,
    IgnoreCase = 1 << 0,         ///< letters match either case (Unicode case folding)
    MultiLine = 1 << 1,          ///< ^ and $ also match at line breaks inside the text
    ExplicitCapture = 1 << 2,    ///< plain (...) groups don't capture; only named groups do
    Compiled = 1 << 3,           ///< compile to machine code where the platform allows it
    SingleLine = 1 << 4,         ///< . also matches line breaks
    IgnorePatternSpace = 1 << 5, ///< blanks and # comments in the pattern are ignored
    NotEmpty = 1 << 6,           ///< an empty match does not count
};

constexpr TRegExOption operator|(TRegExOption pLeft, TRegExOption pRight) noexcept
{
    return static_cast<TRegExOption>(static_cast<uint32_t>(pLeft) | static_cast<uint32_t>(pRight));
}
constexpr TRegExOption operator&(TRegExOption pLeft, TRegExOption pRight) noexcept
{
    return static_cast<TRegExOption>(static_cast<uint32_t>(pLeft) & static_cast<uint32_t>(pRight));
}
constexpr TRegExOption operator~(TRegExOption pValue) noexcept
{
    return static_cast<TRegExOption>(~static_cast<uint32_t>(pValue) & 0x7Fu);
}
constexpr bool HasOption(TRegExOption pOptions, TRegExOption pOption) noexcept
{
    return (pOptions & pOption) != TRegExOption::None;
}

/// One captured group of a match. Positions are code-unit offsets into the subject.
struct TRegExGroup {
    bool Success = false;
    size_t Index = 0;
    size_t Length = 0;
    std::wstring Value;
};

/// The outcome of one match: the whole match is group 0.
class TRegExMatch {
public:
    bool Success() const noexcept { return !fGroups.empty() && fGroups[0].Success; }
    size_t Index() const noexcept { return Success() ? fGroups[0].Index : 0; }
    size_t Length() const noexcept { return Success() ? fGroups[0].Length : 0; }
    /// The matched text; empty without a match.
    const std::wstring& Value() const noexcept;
    /// Group 0 is the whole match; groups count as in the pattern, whether they took part or not.
    size_t GroupCount() const noexcept { return fGroups.size(); }
    /// The group of that number; a number beyond the pattern's gives an unsuccessful group.
    const TRegExGroup& Group(size_t pNumber) const noexcept;
    /// The group of that name; a name the pattern lacks gives an unsuccessful group.
    const TRegExGroup& Group(std::wstring_view pName) const noexcept;

private:
    friend class TRegEx;
    std::vector<TRegExGroup> fGroups;
    std::shared_ptr<const std::vector<std::pair<std::wstring, size_t>>> fNames;
};

/// A compiled expression. Compilation happens once; matching is safe from many threads at once. Subjects may hold
/// lone surrogates (file names can): each then counts as the character U+FFFD, and offsets stay those of the subject.
/// A match that needs more steps than the match limit raises ERegularExpressionError instead of running on.
class TRegEx {
public:
    /// Raises ERegularExpressionError with the library's text and the offset when the pattern does not compile.
    explicit TRegEx(std::wstring_view pPattern, TRegExOption pOptions = TRegExOption::None);
    ~TRegEx();
    TRegEx(TRegEx&&) noexcept;
    TRegEx& operator=(TRegEx&&) noexcept;

    const std::wstring& Pattern() const noexcept;
    TRegExOption Options() const noexcept;
    /// Whether the expression runs as machine code.
    bool IsJitCompiled() const noexcept;
    /// Number of capturing groups, group 0 not counted.
    size_t CaptureCount() const noexcept;

    /// The most backtracking steps one match may take; 1,000,000 unless set (whole names and lines need far fewer).
    /// Set it before the expression is shared between threads.
    uint32_t MatchLimit() const noexcept;
    void SetMatchLimit(uint32_t pLimit);

    bool IsMatch(std::wstring_view pSubject, size_t pStart = 0) const;
    TRegExMatch Match(std::wstring_view pSubject, size_t pStart = 0) const;
    /// The match after pPrevious in the same subject; an empty match moves on by one character.
    TRegExMatch NextMatch(std::wstring_view pSubject, const TRegExMatch& pPrevious) const;
    /// Every match from left to right, not overlapping.
    std::vector<TRegExMatch> Matches(std::wstring_view pSubject) const;

    /// The texts between matches. An empty match at the very start or end makes no empty part. With pCount > 0 at most
    /// pCount parts are made, the last holding the rest of the subject.
    std::vector<std::wstring> Split(std::wstring_view pSubject, size_t pCount = 0) const;

    /// Replaces each match (the first pCount when pCount > 0) by pReplacement, in which $0..$99 and ${n} stand for a
    /// group by number, ${name} for a group by name, $& for the match, $` and $' for the text before and after it,
    /// and $$ for a dollar sign. A group that did not take part gives an empty text.
    std::wstring Replace(std::wstring_view pSubject, std::wstring_view pReplacement, size_t pCount = 0) const;
    /// Replaces each match by what pEvaluator returns for it.
    std::wstring Replace(std::wstring_view pSubject, const std::function<std::wstring(const TRegExMatch&)>& pEvaluator,
                         size_t pCount = 0) const;

    /// Whether pPattern compiles; pErrorMessage receives the library's text when not.
    static bool IsValid(std::wstring_view pPattern, TRegExOption pOptions = TRegExOption::None,
                        std::wstring* pErrorMessage = nullptr);
    static bool IsMatch(std::wstring_view pSubject, std::wstring_view pPattern, TRegExOption pOptions);
    /// pText with every character that has a meaning in a pattern escaped.
    static std::wstring Escape(std::wstring_view pText);

private:
    struct TImpl;
    std::unique_ptr<TImpl> fImpl;

    TRegExMatch RunMatch(std::wstring_view pSubject, size_t pStart, uint32_t pExtraFlags) const;
    std::wstring Substitute(const TRegExMatch& pMatch, std::wstring_view pSubject,
                            std::wstring_view pReplacement) const;
};

} // namespace zub
