/*
 * Checks how the rows of a tree become delimited text, from the single cell up to whole files and
 * clipboard strings. The rules for cells and numbers are tested with tables of input and expected
 * output, and the exports by comparing the complete text of small trees. What counts as a number
 * depends on the decimal and grouping characters, so the tests that export a tree set the current
 * settings first. One test has the CSV file read back by Python, and the last one cancels an
 * export or clears its list through a scripted progress display.
 */
#include "app/export/DelimitedText.h"
#include "ExportFixture.h"
#include "app/export/TreeFileExport.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/TextWriter.h"
#include "support/HostCommand.h"
#include "support/TextSettings.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// A number with an optional unit is written bare and trimmed, while other text is put in quotes
// with its inner quotes doubled. A number is quoted too when its unit holds the separator, as in 1
// a;b.txt. With an empty quote nothing can be protected, so a TAB, CR or LF becomes one space
// each: a, TAB, b, CR, LF, c turns into a b, two spaces, c.
TEST(DelimitedTextTest, EachCellIsEscapedByOneRule)
{
    const struct {
        bool german;
        const wchar_t *separator, *quote;
        // With the guard on, text that begins like a formula gets an apostrophe inside its quotes,
        // also after leading spaces or a TAB. A signed number stays bare only without a unit: -5
        // is kept, -5 KB is guarded.
        bool guard;
        const wchar_t *text, *written;
    } cases[] = {
        // German settings: decimal comma, thousands full stop.
        {true, L";", L"\"", false, L"1.234 KB", L"1.234 KB"},
        {true, L";", L"\"", false, L" 1.2345 ", L"1.2345"},
        {true, L";", L"\"", false, L"12.34.56", L"\"12.34.56\""},
        {true, L";", L"\"", false, L"12,-", L"12,-"},
        {true, L";", L"\"", false, L",5", L"\",5\""},
        {true, L";", L"\"", false, L"1 a;b.txt", L"\"1 a;b.txt\""},
        {true, L";", L"\"", false, L"say \"hi\".txt", L"\"say \"\"hi\"\".txt\""},
        {true, L";", L"\"", false, L"two\r\nlines", L"\"two\r\nlines\""},
        // English settings with the comma as separator: no grouping can be recognised.
        {false, L",", L"\"", false, L"1,234", L"\"1,234\""},
        {false, L",", L"\"", false, L"1.5 KB", L"1.5 KB"},
        {false, L",", L"\"", false, L".5", L"\".5\""},
        {false, L",", L"\"", false, L"12 %", L"12 %"},
        {false, L",", L"\"", false, L"inf", L"\"inf\""},
        // CSV files: what a spreadsheet program would run as a formula gets an apostrophe.
        {false, L",", L"\"", true, L"=cmd|' /C calc'!A0", L"\"'=cmd|' /C calc'!A0\""},
        {false, L",", L"\"", true, L"@SUM(A1)", L"\"'@SUM(A1)\""},
        {false, L",", L"\"", true, L"-5", L"-5"},
        {false, L",", L"\"", true, L"+1.5", L"+1.5"},
        {false, L",", L"\"", true, L"-5 KB", L"\"'-5 KB\""},
        {false, L",", L"\"", true, L"\tx.txt", L"\"'\tx.txt\""},
        {false, L",", L"\"", true, L"  =1+1", L"\"'  =1+1\""},
        // Text files and the clipboard: no quotes, so no cell may break the line or the columns.
        {false, L"\t", L"", false, L"a\tb\r\nc", L"a b  c"},
        {false, L"\t", L"", false, L"=x", L"=x"},
        // A number whose unit holds a TAB is no reason to keep the TAB when another character separates.
        {false, L";", L"", false, L"1 a\tb", L"1 a b"},
        {false, L";", L"", false, L"1 a\rb", L"1 a b"},
        {false, L";", L"", false, L"1 KB", L"1 KB"},
    };
    for (const auto& c : cases) {
        const TDelimitedCellFormat format(c.separator, c.quote, c.guard,
                                          c.german ? GermanSettings() : EnglishSettings());
        // AppendCell adds to the string it is given, so each case starts with an empty one.
        std::wstring out;
        format.AppendCell(out, c.text);
        EXPECT_EQ(out, c.written) << ToUtf8(c.text);
    }
}

// The rule decides whether 6.1 is a number in German settings, where the full stop groups
// thousands. grInnerGroups lets the short last group pass and reads 61, while grAllGroups demands
// three digits after each full stop and takes it as text. A comma followed by a dash stands for no
// decimals, so 12,- reads as 12.
TEST(DelimitedTextTest, WorkbookNumbersNeedFullGroups)
{
    const struct {
        const wchar_t* text;
        TGroupRule rule;
        bool numeric;
        double value;
        const wchar_t* unit;
    } cases[] = {
        {L"6.1", TGroupRule::grInnerGroups, true, 61, L""},
        {L"6.1", TGroupRule::grAllGroups, false, 0, L""},
        {L"1.234,5 KB", TGroupRule::grAllGroups, true, 1234.5, L"KB"},
        {L"12,5%", TGroupRule::grAllGroups, true, 12.5, L"%"},
        {L"12,- \u20AC", TGroupRule::grAllGroups, true, 12, L"\u20AC"},
        {L"1.2.3", TGroupRule::grAllGroups, false, 0, L""},
        {L"abc", TGroupRule::grAllGroups, false, 0, L""},
    };
    for (const auto& c : cases) {
        const auto number = ParseNumericText(c.text, GermanSettings(), c.rule);
        // For a text that is not numeric only the missing result is checked, and the value and
        // unit of its table row are not used.
        ASSERT_EQ(number.has_value(), c.numeric) << ToUtf8(c.text);
        if (number) {
            EXPECT_DOUBLE_EQ(number->Value, c.value) << ToUtf8(c.text);
            EXPECT_EQ(number->Unit, c.unit) << ToUtf8(c.text);
        }
    }
}

/// What a reader should see of a hostile name: a lone surrogate can only arrive as the replacement character.
std::wstring AsRead(const std::wstring& pName)
{
    std::wstring name = pName;
    // Only U+D800 is mapped. Another lone surrogate among the hostile names would have to be added
    // here.
    for (wchar_t& c : name)
        if (c == 0xD800)
            c = 0xFFFD;
    return name;
}

TEST(DelimitedTextTest, HostileNamesComeBackThroughAnOutsideCsvReader)
{
    // The German run separates by semicolon because the comma is its decimal sign.
    for (const bool german : {false, true}) {
        const TCurrentSettingsScope settings(german ? GermanSettings() : EnglishSettings());
        TTextTree list({L"Name", L"Size"}, HostileRows());
        TScratchFolder folder;
        const std::wstring csv = folder.File(L"list.csv");
        ASSERT_EQ(ExportTreeToFile(list.Tree(), csv, false, true, german ? L";" : L",", L"", false, false, nullptr,
                                   L" ", L"", false),
                  0u);
        // The reader's cells, joined by U+001F and rows by U+001E, against ours.
        std::wstring expected = L"Name\x1FSize";
        for (const auto& row : HostileRows()) {
            const std::wstring& name = row[0];
            // The expected apostrophe follows the first character, except for +1, which is a plain
            // number and stays as it is. An empty name is fine here: name[0] is then the
            // terminating zero, which is not found among the four signs.
            const bool formula = std::wstring_view(L"=+-@").find(name[0]) != std::wstring_view::npos && name != L"+1";
            expected += L"\x1E" + std::wstring(formula ? L"'" : L"") + AsRead(name) + L"\x1F" + row[1];
        }
        const std::wstring expectedFile = folder.File(L"expected.txt");
        // The span below only looks at these bytes, so the string needs a name to outlive the
        // building of the argument.
        const std::string expectedUtf8 = ToUtf8(expected);
        ReplaceFileBytes(expectedFile, std::as_bytes(std::span(expectedUtf8)));
        // The script takes the CSV file, the expected file and the separator. The encoding
        // utf-8-sig drops the leading mark, and newline='' keeps CR and LF inside cells unchanged.
        // On a difference it prints the rows it read, which then appear in the test's message.
        const wchar_t* const reader =
            L"import csv,sys\n"
            L"rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=sys.argv[3]))\n"
            L"want=[r.split('\\x1f') for r in open(sys.argv[2],encoding='utf-8',newline='').read().split('\\x1e')]\n"
            L"print('OK' if rows==want else repr(rows))";
        // Python runs on the host, outside the Windows environment, so both paths are translated
        // to the host's form.
        const THostResult read = RunOnHost({L"python3", L"-c", reader, HostPathOfWindowsPath(csv),
                                            HostPathOfWindowsPath(expectedFile), german ? L";" : L","});
        EXPECT_EQ(read.Output, "OK\n") << (german ? "German: " : "English: ") << read.Output;
    }
}

TEST(DelimitedTextTest, TextFilesContinueWithoutSecondMarkAndWithTheirTitle)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TTextTree list({L"Name"}, {{L"a"}, {L"b"}});
    TScratchFolder folder;
    const std::wstring txt = folder.File(L"list.txt");
    // The third argument chooses between starting the file anew with false and continuing it with
    // true.
    ASSERT_EQ(ExportTreeToFile(list.Tree(), txt, false, true, L";", L"", false, false, nullptr, L" ", L"Run 1", false),
              0u);
    EXPECT_EQ(FileText(txt), "\xEF\xBB\xBF\r\nRun 1\r\n\r\nName\r\na\r\nb\r\n");
    ASSERT_EQ(ExportTreeToFile(list.Tree(), txt, true, true, L";", L"", false, false, nullptr, L" ", L"Run 2", false),
              0u);
    // The continued file has two empty lines between the runs, and no second mark in the middle.
    EXPECT_EQ(FileText(txt), "\xEF\xBB\xBF\r\nRun 1\r\n\r\nName\r\na\r\nb\r\n\r\n\r\nRun 2\r\n\r\nName\r\na\r\nb\r\n");
    // Replacing a file that exists starts with two empty lines.
    ASSERT_EQ(ExportTreeToFile(list.Tree(), txt, false, true, L";", L"", false, false, nullptr, L" ", L"Run 3", false),
              0u);
    EXPECT_EQ(FileText(txt), "\xEF\xBB\xBF\r\n\r\nRun 3\r\n\r\nName\r\na\r\nb\r\n");
}

TEST(DelimitedTextTest, SourcesIndentsAndColumnsFollowTheTree)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TTextTree list({L"Name", L"Size", L"Hidden"});
    const TVirtualNode parent = list.Add({L"folder", L"1", L"x"});
    const TVirtualNode child = list.Add({L"file", L"2", L"y"}, parent);
    list.Add({L"other", L"3", L"z"});
    list.Tree().SetColumnVisible(2, false);
    // Size moves to the front. The export follows the shown order and leaves out the hidden
    // column, so the header reads Size, Name.
    list.Tree().SetColumnPosition(1, 0);
    list.Model().SetSelected(parent, true);
    // The indent stands before the row's first exported cell, whichever column that is: here the
    // child's size becomes two spaces and 2.
    EXPECT_EQ(GetAsText(list.Tree(), false, true, true, false, L"\t", L"", nullptr, false),
              L"Size\tName\r\n1\tfolder\r\n  2\tfile\r\n3\tother\r\n");
    // A selected parent takes its children along, unless only expanded rows count.
    EXPECT_EQ(GetAsText(list.Tree(), true, false, true, false, L"\t", L"", nullptr, false),
              L"1\tfolder\r\n  2\tfile\r\n");
    // The parent is not expanded, so its child drops out although the parent is selected.
    EXPECT_EQ(GetAsText(list.Tree(), true, false, true, true, L"\t", L"", nullptr, false), L"1\tfolder\r\n");
    list.Model().SetCheckState(child, TCheckState::csCheckedNormal);
    // Here only checked rows are taken. The child keeps the indent of its level although its
    // parent is not written, and no header is asked for.
    EXPECT_EQ(GetAsText(list.Tree(), false, false, true, false, L",", L"", nullptr, true), L"  2,file\r\n");

    // Rows without a visible column (the tree's first column is always visible, so a tree without columns): an
    // empty header line and no row, and the stream answers False.
    TTextTree columnless({}, {{L"x"}});
    // The flag starts as true, so reading false afterwards shows that the call itself has set it.
    bool cancelled = true;
    EXPECT_EQ(GetAsText(columnless.Tree(), false, true, true, false, L"\t", L"", nullptr, false, &cancelled), L"\r\n");
    EXPECT_FALSE(cancelled);

    // A list without rows writes its header and succeeds.
    TScratchFolder folder;
    TTextTree empty({L"Name"});
    TTextWriter writer(folder.File(L"empty.txt"), false);
    // Having no rows is a success, unlike having no column to write.
    EXPECT_TRUE(WriteToStream(empty.Tree(), writer, TVSTTextSourceType::tstAll, true, true, false, L";", L"", nullptr,
                              L" ", L""));
}

TEST(DelimitedTextTest, ACancelIsReportedAndTheClearedListStillWritesItsRows)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TTextTree list({L"Name"}, {{L"a"}, {L"b"}, {L"c"}, {L"d"}});
    TScratchFolder folder;
    const std::wstring txt = folder.File(L"list.txt");

    TScriptedProgress cancelling;
    // The third question is answered with a cancel. The display is asked once before each row, so
    // a and b are already written and c is not.
    cancelling.CancelAt = 3;
    EXPECT_EQ(ExportTreeToFile(list.Tree(), txt, false, true, L";", L"", false, false, &cancelling, L" ", L"", false),
              static_cast<uint32_t>(ERROR_CANCELLED));
    // The cancelled export leaves the text file with the rows written so far.
    EXPECT_EQ(FileText(txt), "\xEF\xBB\xBFName\r\na\r\nb\r\n");
    EXPECT_EQ(cancelling.fClosed, 1);
    EXPECT_EQ(cancelling.fMax, 0);
    bool cancelled = false;
    // The same display is used again, so its count of questions goes back to 0. Otherwise the
    // cancel would not come at the third question of the next export.
    cancelling.fAsked = 0;
    // Unlike the file, the string is given up altogether: a cancel yields an empty text and not
    // the first two rows.
    EXPECT_EQ(GetAsText(list.Tree(), false, true, true, false, L"\t", L"", &cancelling, false, &cancelled), L"");
    EXPECT_TRUE(cancelled);

    // The list is cleared while the progress display pumps messages: the rows of the start are written.
    TScriptedProgress clearing;
    // Clearing at the second question frees the rows while they are being written. The export must
    // therefore hold all that it needs from before the first question and may not go back to the
    // tree's nodes.
    clearing.OnAsk = [&](int pQuestion) {
        if (pQuestion == 2)
            list.Model().Clear();
    };
    EXPECT_EQ(ExportTreeToFile(list.Tree(), txt, false, true, L";", L"", false, false, &clearing, L" ", L"", false),
              0u);
    // All four nodes were really freed, so c and d in the file cannot come from rows that were
    // still in the list.
    EXPECT_EQ(list.Freed(), 4);
    EXPECT_EQ(FileText(txt), "\xEF\xBB\xBFName\r\na\r\nb\r\nc\r\nd\r\n");
    // The progress runs to the count of rows at the start, although the list is empty by then.
    EXPECT_EQ(clearing.fPosition, 4);
}

} // namespace
} // namespace zub
