#include "ntfs/search/NamePrefilter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace zub {
namespace {

/// The marks that MarkHolders gives names laid out one after the other in one text, as a folder's names lie in
/// the image, and each kept apart; both must equal HoldsOrUnsure of each name.
void ExpectMarks(std::initializer_list<const wchar_t*> pTexts, std::wstring_view pRun,
                 const std::vector<int>& pExpected)
{
    const std::vector<std::wstring> names(pTexts.begin(), pTexts.end());
    std::wstring text;
    for (const auto& name : names)
        text += name;
    std::vector<std::wstring_view> together, apart;
    for (size_t i = 0, at = 0; i < names.size(); at += names[i].size(), ++i) {
        together.emplace_back(text.data() + at, names[i].size());
        apart.emplace_back(names[i]);
    }
    for (const auto* views : {&together, &apart}) {
        std::vector<uint8_t> marks(names.size(), 0);
        TNamePrefilter::MarkHolders(views->data(), views->size(), pRun, marks.data());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(marks[i], pExpected[i])
                << std::wstring(pRun) << " in \"" << names[i] << "\" together " << (views == &together);
            EXPECT_EQ(TNamePrefilter::HoldsOrUnsure(names[i], pRun), pExpected[i] != 0) << names[i];
        }
    }
}

TEST(NamePrefilterTest, MarksTheNamesThatHoldTheRunAndNoRunAcrossTwoNames)
{
    // Short names are read one character at a time, long ones eight at a time; a run that begins in one name and
    // ends in the next is in neither.
    ExpectMarks({L"budg", L"et.txt", L"Budget 2021.xlsx", L"my-BUDGET", L"bu", L"dget", L"", L"a budget"}, L"budget",
                {0, 0, 1, 1, 0, 0, 0, 1});
    ExpectMarks({L"x.log", L"report.LOG.txt", L"log", L"catalogue of things.doc", L"lo", L"g"}, L"log",
                {1, 1, 1, 1, 0, 0});
    // A dotless i, a long s and the Kelvin sign fold to i, s and k: such a name may hold a run with that letter,
    // and only such a run.
    ExpectMarks({L"\u0131mg_1.jpg", L"\u017Fetup", L"\u212Aey", L"\u0130stanbul", L"\u0131", L"plain name here"}, L"zz",
                {0, 0, 0, 0, 0, 0});
    ExpectMarks({L"\u0131mg_1.jpg", L"\u017Fetup", L"\u212Aey", L"\u0130stanbul", L"\u0131", L"plain name here"},
                L"ask", {1, 1, 1, 1, 1, 0});
    ExpectMarks({L"budget 2021 final \u212Aey.txt", L"x", L"a long name of notes for the year 2021 \u017F"}, L"budget",
                {1, 0, 0});
    // Long texts are read sixteen characters at a time, then eight, then by the last eight but one and the last.
    ExpectMarks({L"0123456789abcdefghijklmnopqrstuvwxyz budget", L"budget at the start of a long name", L"x",
                 L"0123456789abcdefghijklmnopqrstuvwxyz budge"},
                L"budget", {1, 1, 0, 0});
    ExpectMarks({L"abcdefghijklmnopqrsu_t", L"t", L"abcdefghijklmnopqrsuvwxyz", L"0123456789abcdefghijklmnopqrsu_T"},
                L"t", {1, 1, 0, 1});
    // Other characters outside ASCII hold nothing, and a character of a run is found in either case only for letters.
    ExpectMarks({L"Документы budget", L"写真写真写真写真写真", L"_notes", L"\x7Fnotes"}, L"_n", {0, 0, 1, 0});
    ExpectMarks({L"Документы budget", L"写真写真写真写真写真"}, L"budget", {1, 0});
}

TEST(NamePrefilterTest, FindsTheRunsThatEveryMatchMustHold)
{
    const struct {
        const wchar_t* text;
        TPatternClass patternClass;
        TPatternTarget target;
        std::vector<std::wstring> runs;
    } cases[] = {
        {L"budget", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, {L"budget"}},
        {L"*.log", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, {L"log"}},
        {L"n?tes1*", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, {L"n", L"tes1"}},
        {L"*.log;*.txt", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, {}},
        {L"Report", TPatternClass::pcExact, TPatternTarget::ptaObjectName, {}},
        {L"^img_?[0-9]+[.]jpe?g$", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName, {L"img", L"jp", L"g"}},
        {L"a|b", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName, {}},
        {L"Random\\*.txt", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, {L"random", L"txt"}},
        {L"budget", TPatternClass::pcWildcard, TPatternTarget::ptaParentFolderName, {}},
    };
    for (const auto& [text, patternClass, target, runs] : cases) {
        const IPatternRef pattern = CreatePattern(patternClass, text, target, TPatternType::ptyInclude);
        const TNamePrefilter filter(*pattern);
        EXPECT_EQ(filter.Runs(), runs) << text;
        EXPECT_EQ(filter.OnPath(), target == TPatternTarget::ptaFullPath && !runs.empty()) << text;
    }
}

} // namespace
} // namespace zub
