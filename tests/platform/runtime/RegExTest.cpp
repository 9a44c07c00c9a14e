/*
 * Checks TRegEx partly through tables of patterns, subjects and expected answers, run in loops
 * that print the pattern and subject on failure. Other tests look closer at the groups of a
 * TRegExMatch, at surrogates, at errors and the match limit, and at one const expression shared by
 * threads. Offsets count UTF-16 units, while the dot and the step after an empty match go by whole
 * characters.
 */
#include <gtest/gtest.h>

#include "platform/runtime/RegEx.h"

#include <thread>

namespace zub {

TEST(RegExTest, MatchesWithOptions)
{
    using enum TRegExOption;
    // In the CR LF subject ^b$ matches only with MultiLine, and then $ must hold before the CR, so
    // CR LF has to count as a line end.
    const struct {
        const wchar_t *pattern, *subject;
        TRegExOption options;
        bool matches;
    } cases[] = {
        {L"abc", L"xxABCxx", None, false},
        {L"abc", L"xxABCxx", IgnoreCase, true},
        {L"stra\u00dfe", L"STRASSE", IgnoreCase, false}, // no full case folding: one character stays one
        {L"\u00e4rger", L"\u00c4RGER.txt", IgnoreCase | Compiled, true},
        {L"^b$", L"a\r\nb\r\nc", None, false},
        {L"^b$", L"a\r\nb\r\nc", MultiLine, true},
        {L"a.b", L"a\nb", None, false},
        {L"a.b", L"a\nb", SingleLine, true},
        {L"a b # comment", L"ab", IgnorePatternSpace, true},
        {L"^\\w+$", L"\u00fcber", None, true}, // \w knows letters beyond ASCII
        {L"^.$", L"\U0001F600", None, true},   // a surrogate pair is one character
        {L"\\.log$", L"server.LOG", IgnoreCase | Compiled, true},
        {L"x*", L"abc", NotEmpty, false},
    };
    for (const auto& [pattern, subject, options, matches] : cases)
        EXPECT_EQ(TRegEx(pattern, options).IsMatch(subject), matches) << pattern << L" on " << subject;
}

TEST(RegExTest, GroupsByNumberAndName)
{
    // The second \w+ is greedy and takes all of docx, its x included, so (x)? is left without a
    // part in the match.
    const TRegEx expression(L"(?<name>\\w+)\\.(\\w+)(x)?", TRegExOption::Compiled);
    EXPECT_TRUE(expression.IsJitCompiled());
    const TRegExMatch match = expression.Match(L"see report.docx now");
    ASSERT_TRUE(match.Success());
    EXPECT_EQ(match.Index(), 4u);
    EXPECT_EQ(match.Value(), L"report.docx");
    // The whole match counts as group 0 and the named group also has number 1, so three pairs of
    // parentheses give 4.
    EXPECT_EQ(match.GroupCount(), 4u);
    EXPECT_EQ(match.Group(L"name").Value, L"report");
    EXPECT_EQ(match.Group(2).Value, L"docx");
    EXPECT_FALSE(match.Group(3).Success); // did not take part
    EXPECT_FALSE(match.Group(9).Success);
    EXPECT_FALSE(match.Group(L"missing").Success);
    EXPECT_FALSE(expression.Match(L"nodot").Success());
    EXPECT_EQ(expression.Match(L"nodot").Value(), L"");
}

TEST(RegExTest, AllMatchesAndNextMatch)
{
    const TRegEx digits(L"\\d+");
    const auto matches = digits.Matches(L"a1b22c333");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[2].Value(), L"333");
    EXPECT_EQ(matches[2].Index(), 6u);

    // Empty matches move on by one character, a surrogate pair counting as one.
    const TRegEx empty(L"x*");
    std::vector<size_t> positions;
    for (const auto& match : empty.Matches(L"a\U0001F600xx"))
        positions.push_back(match.Index());
    // After the empty match at 1 the search moves two units over the pair to 3, where xx is taken;
    // the last match is the empty one at the end, 5.
    EXPECT_EQ(positions, (std::vector<size_t>{0, 1, 3, 5}));
}

TEST(RegExTest, Split)
{
    // The expected parts are joined by "|" here.
    const struct {
        const wchar_t *pattern, *subject;
        size_t count;
        const wchar_t* parts;
    } cases[] = {
        {L",", L"a,b,,c", 0, L"a|b||c"},
        {L"\\s*;\\s*", L"*.txt ; *.doc;x", 0, L"*.txt|*.doc|x"},
        {L",", L"a,b,c,d", 2, L"a|b,c,d"},
        {L"", L"abc", 0, L"a|b|c"},
        {L",", L"", 0, L""},
        {L",", L",a,", 0, L"|a|"},
    };
    for (const auto& [pattern, subject, count, parts] : cases) {
        std::wstring joined;
        // Each part gets a bar after it, the last one too, so empty parts at the ends show: ,a,
        // gives |a|| and the expected text gets the same extra bar below.
        for (const std::wstring& part : TRegEx(pattern).Split(subject, count))
            joined += part + L"|";
        EXPECT_EQ(joined, std::wstring(parts) + L"|") << pattern << L" on " << subject;
    }
}

TEST(RegExTest, Replace)
{
    // In a replacement $` is the text before the match, $& the match and $' the text after it, so
    // b in abc becomes [a|b|c]. A group that took no part, or does not exist, gives nothing; $11
    // is read as group 11, not as group 1 and a 1.
    const struct {
        const wchar_t *pattern, *subject, *replacement;
        size_t count;
        const wchar_t* result;
    } cases[] = {
        {L"([a-z])([A-Z])", L"SearchResultListView", L"$1 $2", 0, L"Search Result List View"},
        {L"(?<y>\\d{4})-(?<m>\\d\\d)", L"2024-05", L"${m}/${y}", 0, L"05/2024"},
        {L"o", L"foo boo", L"0", 2, L"f00 boo"},
        {L"b", L"abc", L"[$`|$&|$']", 0, L"a[a|b|c]c"},
        {L"a", L"a", L"$$1", 0, L"$1"},
        {L"(a)(b)?", L"a", L"<$2>${1}$9", 0, L"<>a"},
        {L"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", L"abcdefghijk", L"$11$10", 0, L"kj"},
        {L"x*", L"ab", L"-", 0, L"-a-b-"},
    };
    for (const auto& [pattern, subject, replacement, count, result] : cases)
        EXPECT_EQ(TRegEx(pattern).Replace(subject, replacement, count), result) << pattern << L" on " << subject;

    EXPECT_EQ(TRegEx(L"\\d+").Replace(L"a1b22", [](const TRegExMatch& m) { return std::to_wstring(m.Length()); }),
              L"a1b2");
}

TEST(RegExTest, LoneSurrogatesNeitherRaiseNorShiftOffsets)
{
    // Names as NTFS may hold them: a high surrogate alone, a low one alone, and one at the very end.
    const std::wstring loneHigh = std::wstring(L"ab") + wchar_t(0xD800) + L"cd.txt";
    const std::wstring loneLow = std::wstring(1, wchar_t(0xDC00)) + L"x.txt";
    const std::wstring atEnd = std::wstring(L"name") + wchar_t(0xDBFF);

    const TRegEx extension(L"\\.txt$", TRegExOption::IgnoreCase | TRegExOption::Compiled);
    EXPECT_TRUE(extension.IsMatch(loneHigh));
    EXPECT_TRUE(extension.IsMatch(loneLow));
    EXPECT_FALSE(extension.IsMatch(atEnd));

    const TRegExMatch match = TRegEx(L"^ab(.)(cd)").Match(loneHigh);
    ASSERT_TRUE(match.Success());
    EXPECT_EQ(match.Group(1).Value, std::wstring(1, wchar_t(0xD800))); // the caller's unit, not a stand-in
    // The letters ab take units 0 and 1 and the lone surrogate unit 2, so cd starts at 3; a longer
    // substitute would shift it.
    EXPECT_EQ(match.Group(2).Index, 3u);
    EXPECT_TRUE(TRegEx(L"^name.$").IsMatch(atEnd));
    EXPECT_EQ(TRegEx(L"\\.").Split(loneHigh), (std::vector<std::wstring>{loneHigh.substr(0, 5), L"txt"}));
    // A start in the middle of a pair moves on to the next character instead of splitting it.
    EXPECT_FALSE(TRegEx(L"^").IsMatch(L"\U0001F600", 1));
}

TEST(RegExTest, ErrorsAndTheMatchLimit)
{
    std::wstring message;
    EXPECT_FALSE(TRegEx::IsValid(L"(abc", TRegExOption::None, &message));
    EXPECT_NE(message.find(L"at offset 4"), std::wstring::npos) << message;
    EXPECT_THROW(TRegEx(L"[z-a]"), ERegularExpressionError);
    EXPECT_THROW(TRegEx(std::wstring(L"a") + wchar_t(0xD800)), ERegularExpressionError);
    EXPECT_TRUE(TRegEx::IsValid(L"a|b"));

    // Nested quantifiers on a subject that fails late: exponential backtracking without a limit.
    const std::wstring subject = std::wstring(40, L'a') + L"!";
    for (const TRegExOption options : {TRegExOption::None, TRegExOption::Compiled}) {
        // The 40 letters can be divided among the repeated groups in 2^39 ways, and the ! makes
        // every one of them fail.
        TRegEx pathological(L"^(a+)+$", options);
        const auto start = std::chrono::steady_clock::now();
        // Reaching the limit raises an error instead of answering false, which would claim that
        // there is no match.
        EXPECT_THROW(pathological.IsMatch(subject), ERegularExpressionError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The lower limit applies to the expression already built, and after the errors it still
        // answers for a simple subject.
        pathological.SetMatchLimit(10);
        EXPECT_THROW(pathological.IsMatch(L"aaaaaaaaaaaaaaaaaaaa!"), ERegularExpressionError);
        EXPECT_TRUE(pathological.IsMatch(L"a"));
    }
}

TEST(RegExTest, EscapeMakesAnyTextLiteral)
{
    const std::wstring text = L"C:\\Program Files (x86)\\a+b [1].$^{2}|?*#-";
    // With IgnorePatternSpace a bare space would be dropped and a bare # would start a comment
    // that swallows the closing $, so Escape must cover both.
    const TRegEx literal(L"^" + TRegEx::Escape(text) + L"$", TRegExOption::IgnorePatternSpace);
    EXPECT_TRUE(literal.IsMatch(text));
    EXPECT_FALSE(literal.IsMatch(L"C:\\Program Files (x86)\\aab [1].$^{2}|?*#-"));
}

TEST(RegExTest, OneExpressionServesManyThreads)
{
    const TRegEx expression(L"^(\\w+)_(\\d+)\\.log$", TRegExOption::IgnoreCase | TRegExOption::Compiled);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // The names differ from thread to thread, so match data mixed up between threads
                // would show as a wrong number in group 2.
                const std::wstring name = L"worker" + std::to_wstring(t) + L"_" + std::to_wstring(i) + L".LOG";
                const TRegExMatch match = expression.Match(name);
                if (!match.Success() || match.Group(2).Value != std::to_wstring(i) || !expression.IsMatch(name) ||
                    expression.IsMatch(name + L"x"))
                    ++failures;
            }
        });
    // The threads use expression and failures by reference, so they must end before the count is
    // read and the locals go.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace zub
