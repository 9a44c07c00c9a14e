#include "foundation/text/Mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace zub {
namespace {

TEST(MaskTest, FollowsTheShellsRules)
{
    const struct {
        const wchar_t *mask, *name;
        bool matches;
    } cases[] = {
        {L"*.txt", L"Notes.TXT", true},
        {L"a?c", L"ac", false},
        {L"a?c", L"abc", true},
        {L"*.log; *.tmp", L"x.tmp", true},
        {L"*.log;*.tmp", L"x.doc", false},
        {L"*.log ;*.tmp", L"x.log", true}, // no name ends in a blank: the blank before ";" is skipped
        {L"a* ", L"ab", true},
        {L"ÄRGER*", L"ärger.txt", true},
        {L"*σ", L"ΛΟΓΟΣ", true},
        {L"*.*", L"README", true},
        {L"*.*.*", L"README", false},
        {L"*.*.*", L"read.me", true},
        {L"x*.*", L"xylophone", true},
        {L"", L"x", false},
        {L"a;", L"a", true},
        {L"**a**", L"bab", true},
        {L"*a", L"ab", false},
    };
    for (const auto& [mask, name, matches] : cases)
        EXPECT_EQ(TMask(mask).Matches(name), matches) << mask << " on " << name;

    EXPECT_EQ(ConvertMaskForPathMatchSpec(L"*.*"), L"*.*.*");
    EXPECT_EQ(ConvertMaskForPathMatchSpec(L"abc*.*"), L"abc*.*.*");
    EXPECT_EQ(ConvertMaskForPathMatchSpec(L"*.txt"), L"*.txt");
    EXPECT_EQ(ConvertMaskForPathMatchSpec(L"*.*x"), L"*.*x");
    EXPECT_TRUE(PathMatchesMask(L"Makefile", L"*."));
    EXPECT_FALSE(PathMatchesMask(L"Makefile.am", L"*."));
    EXPECT_FALSE(PathMatchesMask(L"Makefile", L"*.*"));
    EXPECT_TRUE(PathMatchesMask(L"a.b", L"*.*"));
}

TEST(MaskTest, AgreesWithTheShellOnRandomMasks)
{
    // Masks that end in "*.*" are left out: there the shell here differs from Windows, which we follow. So are masks
    // with a blank at the end, which the shell here keeps although no name on Windows ends in one.
    const std::wstring maskAlphabet = L"ab.*?; Äé";
    const std::wstring nameAlphabet = L"abAB.äÉ ";
    std::mt19937 random(20261228);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::wstring mask, name;
        for (int length = std::uniform_int_distribution(1, 8)(random); length > 0; --length)
            mask += maskAlphabet[std::uniform_int_distribution<size_t>(0, maskAlphabet.size() - 1)(random)];
        for (int length = std::uniform_int_distribution(1, 8)(random); length > 0; --length)
            name += nameAlphabet[std::uniform_int_distribution<size_t>(0, nameAlphabet.size() - 1)(random)];
        bool endsInAnyRest = false;
        for (size_t at = 0; at <= mask.size(); at = mask.find(L';', at) + 1) {
            const size_t end = std::min(mask.find(L';', at), mask.size());
            const std::wstring_view part = std::wstring_view(mask).substr(at, end - at);
            endsInAnyRest |= part.ends_with(L"*.*") || part.ends_with(L' ');
            if (end == mask.size())
                break;
        }
        if (endsInAnyRest)
            continue;
        ++compared;
        ASSERT_EQ(TMask(mask).Matches(name), PathMatchSpecW(name.c_str(), mask.c_str()) != FALSE)
            << "mask \"" << mask << "\" name \"" << name << "\"";
    }
    EXPECT_GT(compared, 10000);
}

TEST(MaskTest, AStateAfterAFirstPartMatchesAsTheWholeTextDoes)
{
    // Random masks and texts, each text split at every place: the state after the first part, continued with the
    // rest, decides as the whole text does; a dead state never matches and one that takes any rest always does.
    const std::wstring maskAlphabet = L"ab\\.*?;";
    const std::wstring textAlphabet = L"abAB\\.";
    std::mt19937 random(20261229);
    int dead = 0, anyRest = 0;
    for (int round = 0; round < 3000; ++round) {
        std::wstring mask, text;
        for (int length = std::uniform_int_distribution(1, 7)(random); length > 0; --length)
            mask += maskAlphabet[std::uniform_int_distribution<size_t>(0, maskAlphabet.size() - 1)(random)];
        for (int length = std::uniform_int_distribution(0, 9)(random); length > 0; --length)
            text += textAlphabet[std::uniform_int_distribution<size_t>(0, textAlphabet.size() - 1)(random)];
        const TMask compiled(mask);
        if (compiled.IsEmpty())
            continue;
        for (size_t split = 0; split <= text.size(); ++split) {
            const TMask::TState state = compiled.Continue(compiled.Start(), std::wstring_view(text).substr(0, split));
            ASSERT_TRUE(state.IsUsable());
            const bool whole = compiled.Matches(text);
            ASSERT_EQ(compiled.Accepts(compiled.Continue(state, std::wstring_view(text).substr(split))), whole)
                << "mask \"" << mask << "\" text \"" << text << "\" split " << split;
            if (TMask::IsDead(state)) {
                ++dead;
                ASSERT_FALSE(whole) << mask << " " << text;
            }
            if (compiled.AcceptsAnyRest(state)) {
                ++anyRest;
                ASSERT_TRUE(whole) << mask << " " << text;
                ASSERT_TRUE(compiled.Accepts(compiled.Continue(state, L"zz\\z"))) << mask << " " << text;
            }
        }
    }
    EXPECT_GT(dead, 100);
    EXPECT_GT(anyRest, 100);
    // A mask too long for a state of its own is matched whole.
    EXPECT_FALSE(TMask(std::wstring(600, L'a')).Start().IsUsable());
}

TEST(MaskTest, TakesLinearTimeOnAnyMask)
{
    // A backtracking matcher needs about n^k steps here.
    std::wstring mask;
    for (int star = 0; star < 40; ++star)
        mask += L"*a";
    mask += L"*b";
    const TMask compiled(mask + L";" + std::wstring(600, L'?'));
    const std::wstring name(30000, L'a');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(compiled.Matches(name));
    EXPECT_TRUE(compiled.Matches(name + L"b"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace zub
