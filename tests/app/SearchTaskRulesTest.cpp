// The search task's rules without a window: delays, folder patterns, progress, the state after a fill and the
// status texts.
#include <gtest/gtest.h>

#include "app/SearchTaskRules.h"
#include "platform/runtime/Utf.h"

namespace zub {
namespace {

// The shorter the text, the longer the wait: 2000 for one character, 1000 for two, 250 from three.
// An empty text takes the short 250 as well, and a paste waits only 10 even for one character.
TEST(SearchTaskRulesTest, TheDelayFollowsTheTextLengthAndAPaste)
{
    EXPECT_EQ(AutoSearchDelay(L"a", false), 2000u);
    EXPECT_EQ(AutoSearchDelay(L"ab", false), 1000u);
    EXPECT_EQ(AutoSearchDelay(L"abc", false), 250u);
    EXPECT_EQ(AutoSearchDelay(L"", false), 250u);
    EXPECT_EQ(AutoSearchDelay(L"a", true), 10u);
}

// The switch is found in any case. The wildcard is joined with exactly one backslash, so "C:\"
// gives "C:\*", and a folder that already ends in "\*" stays as it is. Without quotes the folder
// ends before " /TRAY"; an unclosed quote runs to the end of the line. An empty folder gives no
// pattern, just like a missing switch.
TEST(SearchTaskRulesTest, TheFolderOfLimitToDirRunsToItsClosingQuoteOrTheNextSwitch)
{
    const struct {
        const wchar_t *commandLine, *pattern;
    } cases[] = {
        {LR"("B.exe" /LIMITTODIR "C:\Users\Public")", LR"(C:\Users\Public\*)"},
        {LR"("B.exe" /limittodir "C:\")", LR"(C:\*)"},
        {LR"("B.exe" /LIMITTODIR "C:\$Data\Ünïcode folder" /TRAY)", LR"(C:\$Data\Ünïcode folder\*)"},
        {LR"("B.exe" /LIMITTODIR C:\$Data /TRAY)", LR"(C:\$Data\*)"},
        {LR"("B.exe" /LIMITTODIR D:\Music\*)", LR"(D:\Music\*)"},
        {LR"("B.exe" /LIMITTODIR "")", L""},
        {LR"("B.exe" /TRAY)", L""},
        {LR"("B.exe" /LIMITTODIR "C:\Open quote)", LR"(C:\Open quote\*)"},
    };
    for (const auto& [commandLine, pattern] : cases)
        EXPECT_EQ(GetLimitToDirPattern(commandLine), pattern) << ToUtf8(commandLine);
}

TEST(SearchTaskRulesTest, AChosenFolderKeepsTheNamePartsOnce)
{
    const struct {
        const wchar_t *text, *result;
        size_t lastPart;
    } cases[] = {
        {L"*.txt;report;/x.*/", LR"(D:\Data\*.txt;D:\Data\*)", 1},
        {L"", LR"(D:\Data\*)", 1},
        {LR"(C:\Windows\*.exe;*.EXE;*.dll)", LR"(D:\Data\*.exe;D:\Data\*.dll)", 5},
    };
    for (const auto& [text, result, lastPart] : cases) {
        // Reset for each case, so the length checked below was set by this very call.
        size_t length = 0;
        EXPECT_EQ(FolderSearchText(LR"(D:\Data)", text, length), result) << ToUtf8(text);
        EXPECT_EQ(length, lastPart) << ToUtf8(text);
    }
}

TEST(SearchTaskRulesTest, AbsolutePartsNameTheirDrives)
{
    // Four parts give three entries, as "*.txt" names no drive; the network path counts as one.
    // Blanks around a part are dropped, and the drive letter keeps its case.
    const auto drives = SearchTextDrives(LR"(*.txt; c:\Windows\*.exe ;\\server\share\x;D:\)");
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].Drive, LR"(c:\)");
    EXPECT_EQ(drives[0].Part, LR"(c:\Windows\*.exe)");
    EXPECT_EQ(drives[2].Drive, LR"(D:\)");
}

TEST(SearchTaskRulesTest, AFillEndsTheWaitOfASearch)
{
    using enum TBrisklocateTask;
    // With true as second argument a waiting search moves on and a plain csDoSearch ends in
    // csDoNothing; with false the task stays as it was.
    EXPECT_EQ(TaskAfterFill(csDoImageFillBeforeSearch, true), csDoSearchAfterImageFill);
    EXPECT_EQ(TaskAfterFill(csDoSearchAfterImageFill, true), csDoSearchAfterImageFill);
    EXPECT_EQ(TaskAfterFill(csDoSearch, true), csDoNothing);
    EXPECT_EQ(TaskAfterFill(csDoImageFillBeforeSearch, false), csDoImageFillBeforeSearch);
}

TEST(SearchTaskRulesTest, AFillTakesTheFirstHalfOfTheProgress)
{
    using enum TBrisklocateTask;
    // A search without a fill uses the whole bar: its 70 is shown as it is and the 30 of the fill
    // is ignored.
    EXPECT_EQ(ProgressPosition(csDoSearch, true, 30, 70), 70);
    EXPECT_EQ(ProgressPosition(csDoImageFillBeforeSearch, true, 100, 0), 50);
    // Halves round to the even neighbour: 5 gives 2.5 and so 2, while 7 gives 3.5 and so 4.
    EXPECT_EQ(ProgressPosition(csDoImageFillBeforeSearch, true, 5, 0), 2);
    EXPECT_EQ(ProgressPosition(csDoSearchAfterImageFill, true, 7, 0), 4);
    // The search fills the second half: 50 + 40 / 2 = 70.
    EXPECT_EQ(ProgressPosition(csDoSearchAfterImageFill, false, 100, 40), 70);
    EXPECT_EQ(ProgressPosition(csDoSearchAfterImageFill, false, 100, 100), 100);
}

TEST(SearchTaskRulesTest, TheStatusTextsTellWhatIsMissing)
{
    using enum TBrisklocateTask;
    // One set of facts is changed step by step, so each check builds on the lines above it and
    // their order matters. The messages go from the most basic gap to the last: no drive and no
    // pattern, no drive, no matching path, then a finished search without results.
    TStatusFacts facts{.Task = csDoNothing, .ResultMessage = L"Files found"};
    EXPECT_TRUE(ComputeStatusTexts(facts).EmptyListMessage.starts_with(
        L"Please select a drive and specify a search pattern to start a search.\r\nUse the wildcards"));
    facts.SearchFieldEmpty = false;
    EXPECT_EQ(ComputeStatusTexts(facts).EmptyListMessage, L"Please select a drive to start a search.");
    facts.ImageCount = 1;
    EXPECT_TRUE(ComputeStatusTexts(facts).EmptyListMessage.starts_with(L"The entered search path does not match"));
    facts.DriveMatches = true;
    facts.Filling = true;
    EXPECT_EQ(ComputeStatusTexts(facts).Hint, L"Scanning MFT ...");
    facts.Filling = false;
    EXPECT_EQ(ComputeStatusTexts(facts).EmptyListMessage,
              L"The search is complete. No matching results have been found.\r\nCaution. Only searched for files.");
    // While a search runs, its own message is used both as the hint and in the empty list.
    facts.Task = csDoSearch;
    facts.SearchMessage = L"Searching for files ...";
    const TStatusTexts searching = ComputeStatusTexts(facts);
    EXPECT_EQ(searching.Hint, L"Searching for files ...");
    EXPECT_EQ(searching.EmptyListMessage, L"Searching for files ...");
}

TEST(SearchTaskRulesTest, TheResultCountGroupsThousands)
{
    // An excluded count of 0 is still written out.
    EXPECT_EQ(ResultCountText(1234567, L"Items found", 0), L"Search Results:    1,234,567 Items found   0 Excluded");
    EXPECT_EQ(SelectedCountText(12000), L"Selected: 12,000");
}

} // namespace
} // namespace zub
