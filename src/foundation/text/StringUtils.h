// Routines on UTF-16 text that nearly every part of the program uses: splitting quoted lists, prefix and suffix
// tests, containment, replacing, trimming repeated prefixes and suffixes, enclosing characters, comparison with
// flags, joining, number and date recognition, regular expressions, XML-safe text and the scrambler of stored
// option values.
//
// Positions are 1-based, as stored texts and callers count them. Comparisons are of three kinds, named per routine:
// ordinal (code units), ignoring ASCII case ("a" to "z" only), and the user locale's (with or without case).
// Trimming removes blanks and control characters. All routines may run on any thread.
#pragma once

#include "platform/runtime/Format.h"
#include "platform/runtime/StringList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zub {

// Splitting and joining.

/// Clears pList and fills it with the items of pText separated by pDelimiter; a section in pQuoteChar keeps
/// delimiters and stands for its content (a doubled quote character for one). With pKeepQuotes a quoted item keeps
/// its quotes; with pTrim items lose blanks around them. "a,,b" gives a, '', b; "a," gives a and ''.
void SplitQuoted(std::wstring_view pText, TStringList& pList, wchar_t pDelimiter, wchar_t pQuoteChar, bool pKeepQuotes,
                 bool pTrim);
/// Appends the trimmed parts between ordinal occurrences of pDelimiter; inner empty parts count, a last empty part
/// does not.
void SplitTrimmed(std::wstring_view pText, TStringList& pList, std::wstring_view pDelimiter);
std::unique_ptr<TStringList> CreateSplitTrimmedList(std::wstring_view pText, std::wstring_view pDelimiter);
/// Every item in pQuote, joined by pSeparator; '' for an empty list.
std::wstring JoinQuoted(const TStringList& pList, std::wstring_view pSeparator, std::wstring_view pQuote);
/// pText1 + pSeparator + pText2, without doubling the separator where one text already has it at the joint.
/// The text's UTF-8 bytes, every one but the unreserved characters of a URL (letters, digits, "-", ".", "_", "~")
/// as "%XX": a part of an address or a "mailto:" command.
std::wstring PercentEncode(std::wstring_view pText);
std::wstring ConcatWithSeparator(std::wstring_view pText1, std::wstring_view pText2, std::wstring_view pSeparator);

// Tests.

/// By the locale comparison, with or without case; an empty pSubText is always found.
bool StartsWithText(std::wstring_view pText, std::wstring_view pSubText, bool pCaseSensitive);
/// Ordinal with case, ignoring ASCII case without; an empty pSubText is always found.
bool EndsWithText(std::wstring_view pText, std::wstring_view pSubText, bool pCaseSensitive) noexcept;
/// Starts and ends with pSubText, without case.
bool IsEnclosedBy(std::wstring_view pText, std::wstring_view pSubText);
/// The locale's search without case, or ordinal; False for an empty pSubText.
bool ContainsSubText(std::wstring_view pText, std::wstring_view pSubText, bool pIgnoreCase);
bool ContainsChar(std::wstring_view pText, wchar_t pChar) noexcept;
bool ContainsAnyChar(std::wstring_view pText, std::wstring_view pChars) noexcept;
bool ContainsWildcards(std::wstring_view pText) noexcept;
/// True for an empty text.
bool ConsistsOfChars(std::wstring_view pText, std::wstring_view pChars) noexcept;
/// Decimal digits of any script, and with pAllowSeparators the locale's decimal and thousands separators.
bool IsNumeric(std::wstring_view pText, bool pAllowSeparators);
/// Flag 2 removes one enclosing double quote from each text first; flag 1 ignores ASCII case.
inline constexpr uint32_t cStringsEqualIgnoreCase = 1, cStringsEqualIgnoreQuotes = 2;
bool StringsEqual(std::wstring_view pText1, std::wstring_view pText2, uint32_t pFlags);
bool TextEquals(std::wstring_view pText1, std::wstring_view pText2, bool pIgnoreCase);
/// The expression matches somewhere, ignoring case. ERegularExpressionError for an invalid pattern.
bool MatchesRegEx(std::wstring_view pPattern, std::wstring_view pText);

// Searching and extracting.

size_t CountChar(std::wstring_view pText, wchar_t pChar) noexcept;
/// Non-overlapping ordinal occurrences from the left; 0 for an empty pSubText.
size_t CountSubText(std::wstring_view pText, std::wstring_view pSubText) noexcept;
/// 1-based position of the last ordinal occurrence; 0 when there is none.
size_t LastPos(std::wstring_view pText, std::wstring_view pSubText) noexcept;
/// 1-based position of the first occurrence at or after pOffset, ignoring ASCII case; 0 when none.
size_t PosText(std::wstring_view pText, std::wstring_view pSubText, size_t pOffset = 1) noexcept;
/// The text after the last occurrence of pSubText; the whole text when there is none.
std::wstring ExtractAfterLast(std::wstring_view pText, std::wstring_view pSubText);
/// The text before the pN-th pChar (the first for pN <= 1); the whole text when there are fewer.
std::wstring ExtractBeforeNthChar(std::wstring_view pText, wchar_t pChar, int pN);
std::wstring ExtractBeforeWildcard(std::wstring_view pText);
/// Group pGroupIndex (0: the whole match) of the first match, ignoring case; '' without match or group.
std::wstring GetRegExGroupValue(std::wstring_view pPattern, std::wstring_view pText, size_t pGroupIndex);

// Changing.

/// Every occurrence of pOld replaced, ignoring case by the user locale.
std::wstring ReplaceTextAll(std::wstring_view pText, std::wstring_view pOld, std::wstring_view pNew);
void ReplaceTextInPlace(std::wstring& pText, std::wstring_view pOld, std::wstring_view pNew);
/// Every occurrence of pOld replaced, matched character by character, from the left and without overlap.
std::wstring ReplaceOrdinalAll(std::wstring_view pText, std::wstring_view pOld, std::wstring_view pNew);
/// Each old text in turn replaced by pNewText.
void ReplaceAllTexts(std::wstring& pText, std::span<const std::wstring_view> pOldTexts, std::wstring_view pNewText);
/// Each old text replaced by its partner, in order, each step on the result of the one before. The two lists
/// must be equally long (EInvalidArgumentValue).
void ReplaceTextPairs(std::wstring& pText, std::span<const std::wstring_view> pOldTexts,
                      std::span<const std::wstring_view> pNewTexts);
/// CR LF, CR and LF become pChar; unless pChar is L'\0', a doubled pChar then becomes one (in one pass).
std::wstring ReplaceLineBreaks(std::wstring_view pText, wchar_t pChar);
/// U+FDD0 to U+FDEF, U+FFFE and U+FFFF replaced.
std::wstring ReplaceInvalidXMLChars(std::wstring_view pText, std::wstring_view pReplacement);
/// Every match replaced ($1 names a group); multi-line always, case by pCaseSensitive, "." across line breaks
/// with pSingleLine.
std::wstring ReplaceRegEx(std::wstring_view pText, std::wstring_view pPattern, std::wstring_view pReplacement,
                          bool pSingleLine, bool pCaseSensitive);
std::wstring RemoveChars(std::wstring_view pText, std::wstring_view pChars);
/// pFormat with "\t", "\r", "\n" and "\\" (in either case) turned into tab, CR, LF and backslash in one pass from
/// the left, then formatted with pArgs. EConvertError for arguments that do not fit.
std::wstring FormatEscapedArgs(std::wstring_view pFormat, std::span<const TFormatArg> pArgs);
template <class... TArgs>
std::wstring FormatEscaped(std::wstring_view pFormat, const TArgs&... pArgs)
{
    const TFormatArg args[sizeof...(TArgs) + 1] = {TFormatArg(pArgs)..., TFormatArg(nullptr)};
    return FormatEscapedArgs(pFormat, std::span<const TFormatArg>(args, sizeof...(TArgs)));
}
/// pCount blanks; '' for 0 or less.
std::wstring Spaces(int pCount);
inline std::wstring EmptyText()
{
    return {};
}

// Enclosing, prefixes and suffixes; each returns the text unchanged when there is nothing to do.

std::wstring EnsureLeadingChar(std::wstring_view pText, wchar_t pChar);
std::wstring EnsureTrailingChar(std::wstring_view pText, wchar_t pChar);
std::wstring EnsureEnclosingChar(std::wstring_view pText, wchar_t pChar);
std::wstring RemoveLeadingChar(std::wstring_view pText, wchar_t pChar);
std::wstring RemoveTrailingChar(std::wstring_view pText, wchar_t pChar);
/// Without the first and last character when the text starts and ends with pChar (a lone pChar gives '').
std::wstring RemoveEnclosingChar(std::wstring_view pText, wchar_t pChar);
/// Locale comparison without case.
std::wstring EnsureLeadingText(std::wstring_view pText, std::wstring_view pPrefix);
std::wstring RemoveLeadingText(std::wstring_view pText, std::wstring_view pPrefix);
/// Ignoring ASCII case, once.
std::wstring RemoveTrailingText(std::wstring_view pText, std::wstring_view pSuffix);
/// pPrefix removed again and again, by the locale comparison without case.
std::wstring TrimLeadingText(std::wstring_view pText, std::wstring_view pPrefix);
/// pSuffix removed again and again, ordinally with case.
std::wstring TrimTrailingText(std::wstring_view pText, std::wstring_view pSuffix);

// Conversion.

/// pDateTime is 0 unless the text holds the locale's date separator and parses as the locale's date and time; a
/// text with a backslash (a path) is no date unless the separator is the backslash.
bool TryTextToDateTime(std::wstring_view pText, double& pDateTime);
/// The trimmed text as a number with pDecimalSeparator, without grouping; pDefault when it does not parse.
double TextToFloatDef(std::wstring_view pText, double pDefault, wchar_t pDecimalSeparator);

// The scrambler of stored option values: reversible under the same key, written as upper-case hexadecimal pairs.

std::string EncryptToHex(std::string_view pText, uint32_t pKey);
/// The text that EncryptToHex scrambled with pKey; '' for a text that is not pairs of hexadecimal digits.
std::string DecryptFromHex(std::string_view pHexText, uint32_t pKey);

} // namespace zub
