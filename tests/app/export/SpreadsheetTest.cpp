/*
 * Writes lists to .xlsx and .xls workbooks and checks them in memory, byte by byte and through
 * outside readers in Python. There are two ways in: ExportSheet runs the whole tree export, while
 * TZUBXLSReadWrite is driven directly as CreateForFile, AddSheetWithName, Text2Cell and Write. A
 * sheet added to an existing workbook goes in front of the old ones, which must read as before.
 * When an export is refused, fails or is cancelled, the file on disk must stay as it was. Number
 * and date texts depend on the current settings, so tests that look at them set the language for
 * their own scope.
 */
#include "ExportFixture.h"
#include "app/export/SheetExport.h"
#include "app/export/TreeFileExport.h"
#include "app/export/XLSReadWrite.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/HostCommand.h"
#include "support/TextSettings.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <objbase.h>
#include <propidl.h>

namespace zub {
namespace {

// The same cell text can turn into different kinds, depending on its content, its column and the
// current settings. Each case goes into a row of its own in column 1, because column 0 is treated
// differently.
TEST(SpreadsheetTest, CellTextsBecomeNumbersDatesLinksOrTexts)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TScratchFolder folder;
    auto book = TZUBXLSReadWrite::CreateForFile(folder.File(L"types.xlsx"), L"Author");
    TWorksheet& sheet = book->AddSheetWithName(L"S", 0);
    // "12 %" is stored as 12 / 100 = 0.12, while "1.5 KB" stays 1.5 and carries its unit in the
    // format. The date is a count of days: January 1, 2024 is 45292, and 74 days later is 45366. A
    // path with "?" gets no link, since Windows allows no such file name, and "=1+1" stays a text,
    // not a formula.
    const struct {
        const wchar_t* text;
        TCellKind kind;
        double number;
        const wchar_t* format;
        bool link;
    } cases[] = {
        {L"12 %", TCellKind::ckNumber, 0.12, L"0.00%", false},
        {L"1.5 KB", TCellKind::ckNumber, 1.5, L"0.00\"KB\"", false},
        {L"42", TCellKind::ckNumber, 42, L"", false},
        {L"5 a\"b", TCellKind::ckString, 0, L"", false},
        {L"3/15/2024", TCellKind::ckDateTime, 45366, L"m/d/yyyy", false},
        {L"C:\\Temp\\a.txt", TCellKind::ckString, 0, L"", true},
        {L"C:\\Temp\\a?.txt", TCellKind::ckString, 0, L"", false},
        {L"C:\\Temp\\#1 100%.txt", TCellKind::ckString, 0, L"", true},
        {L"=1+1", TCellKind::ckString, 0, L"", false},
    };
    uint32_t row = 0;
    for (const auto& c : cases) {
        // Column comes before row here, as in FindCell.
        book->Text2Cell(c.text, 1, row, sheet, 2);
        const TCell* cell = sheet.FindCell(1, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Kind, c.kind) << ToUtf8(c.text);
        if (c.kind != TCellKind::ckString)
            EXPECT_DOUBLE_EQ(cell->Number, c.number) << ToUtf8(c.text);
        else
            EXPECT_EQ(cell->Text, c.text);
        // A cell holds only the index of its format; the formats themselves belong to the
        // workbook.
        const TCellFormat& format = book->Book().Formats()[cell->Format];
        EXPECT_EQ(format.NumberFormat, c.format) << ToUtf8(c.text);
        // Underline and colour together mark a link, so a cell without one must not have both.
        EXPECT_EQ(format.Underline && format.Color == 0x0000FF, c.link) << ToUtf8(c.text);
        ++row;
    }
    // Link addresses are file URLs: a reader takes neither "#" nor "%" of the name for more than a character.
    ASSERT_EQ(sheet.Hyperlinks().size(), 2u);
    EXPECT_EQ(sheet.Hyperlinks()[0].Address, L"file:///C:/Temp/a.txt");
    // "#" would start a fragment and "%" an escape in a URL, so they become %23 and %25. The blank
    // stays.
    EXPECT_EQ(sheet.Hyperlinks()[1].Address, L"file:///C:/Temp/%231 100%25.txt");

    // The first column stays text.
    book->Text2Cell(L"42", 0, row, sheet, 2);
    // The text "42" became a number in column 1 above. In column 0, where the exported names
    // stand, it is kept as written.
    EXPECT_EQ(sheet.FindCell(0, row)->Kind, TCellKind::ckString);

    // In a German locale a version number is no grouped number.
    const TCurrentSettingsScope german(GermanSettings());
    auto germanBook = TZUBXLSReadWrite::CreateForFile(folder.File(L"german.xlsx"), L"Author");
    TWorksheet& germanSheet = germanBook->AddSheetWithName(L"S", 0);
    germanBook->Text2Cell(L"6.1", 1, 0, germanSheet, 2);
    // In German the dot groups thousands, so a group needs three digits. "6.1" has only one and
    // stays a text; reading it as 61 would spoil a version number.
    EXPECT_EQ(germanSheet.FindCell(1, 0)->Kind, TCellKind::ckString);
    germanBook->Text2Cell(L"1.234,5 KB", 1, 1, germanSheet, 2);
    // Here the dot does group three digits and the comma is the decimal sign: "1.234,5" is 1234.5.
    EXPECT_DOUBLE_EQ(germanSheet.FindCell(1, 1)->Number, 1234.5);
}

// Excel allows at most 31 characters in a sheet name, forbids some of them such as ":" and "/",
// and takes no apostrophe at either end. The names must keep these rules and still differ from the
// sheets already there.
TEST(SpreadsheetTest, SheetNamesAreValidUniqueAndShort)
{
    TScratchFolder folder;
    auto book = TZUBXLSReadWrite::CreateForFile(folder.File(L"names.xlsx"), L"");
    EXPECT_EQ(book->GetUniqueSheetName(L"Results: a/b", false), L"Results_ a_b");
    EXPECT_EQ(book->GetUniqueSheetName(L"'quoted'", false), L"_quoted_");
    const std::wstring dated = book->GetUniqueSheetName(L"", true);
    // An empty name together with true gives a made-up name of fixed length. Only the length is
    // checked, since the text changes from run to run.
    EXPECT_EQ(dated.size(), 19u) << ToUtf8(dated);
    const std::wstring forty(40, L'x');
    EXPECT_EQ(book->GetUniqueSheetName(forty, false), std::wstring(31, L'x'));
    // From here on the name of 31 x is taken, so the same request has to give another one.
    book->AddSheetWithName(std::wstring(31, L'x'), 0);
    const std::wstring taken = book->GetUniqueSheetName(forty, false);
    EXPECT_EQ(taken.size(), 31u);
    EXPECT_TRUE(taken.starts_with(std::wstring(30, L'x') + L" ") || taken.ends_with(L"(2)")) << ToUtf8(taken);
    // The number needs room inside the limit: " (2)" takes 4 characters, which leaves 31 - 4 = 27
    // of the name.
    EXPECT_EQ(book->GetAlternativeSheetName(std::wstring(31, L'x'), 2), std::wstring(27, L'x') + L" (2)");
    book->AddSheetWithName(std::wstring(27, L'x') + L" (2)", 0);
    // With " (2)" taken as well the search counts on, although the caller asked to start at 2.
    EXPECT_EQ(book->GetAlternativeSheetName(std::wstring(31, L'x'), 2), std::wstring(27, L'x') + L" (3)");
}

/// A list of names, sizes, dates and paths.
class TTypedList : public TTextTree {
public:
    // Each column leads to another kind of cell: the name stays text despite its "=", the sizes
    // 1.5, 2.5 and 3.5 become numbers, then come a date and a link. The Add calls work because the
    // base class has set up its tree by then.
    TTypedList() : TTextTree({L"Name", L"Size", L"Changed", L"Path"})
    {
        for (size_t i = 0; i < 3; ++i)
            Add({L"=file" + std::to_wstring(i) + L".txt", std::to_wstring(i + 1) + L".5 KB", L"3/15/2024",
                 L"C:\\Data\\file" + std::to_wstring(i) + L".txt"});
    }
};

// The append option is false, and yet a workbook that is already there keeps its sheets and gains
// one. pTitle becomes the name of the new sheet.
uint32_t ExportSheet(TTextTree& pList, const std::wstring& pPath, const wchar_t* pTitle = L"Run",
                     IZubProgressControl* pProgress = nullptr)
{
    return ExportTreeToFile(pList.Tree(), pPath, false, true, L";", L"", false, false, pProgress, L" ", pTitle, false);
}

// The script finds the workbook's path, translated for the host, in sys.argv[1]. An error in
// Python shows as an Output that differs from the expected text.
THostResult ReadBack(const std::wstring& pScript, const std::wstring& pPath)
{
    // The outside readers are the system's own packages.
    return RunOnHost({L"/usr/bin/python3", L"-c", pScript, HostPathOfWindowsPath(pPath)});
}

TEST(SpreadsheetTest, ASecondExportAddsAFrontSheetThatOutsideReadersSee)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TScratchFolder folder;
    TTypedList first;
    TTextTree second({L"Name"}, {{L"second"}});
    for (const wchar_t* name : {L"list.xlsx", L"list.xls"}) {
        const std::wstring path = folder.File(name);
        ASSERT_EQ(ExportSheet(first, path, L"First"), 0u) << ToUtf8(name);
        // The second export goes to the same path, so each file ends up with two sheets, the newer
        // one in front.
        ASSERT_EQ(ExportSheet(second, path, L"Second"), 0u) << ToUtf8(name);
    }
    // Index 1 is the sheet of the first export. Its cells show what must survive the carrying
    // over: bold header, text with "=", number with format, date and link.
    const THostResult xlsx = ReadBack(
        L"import sys,openpyxl\n"
        L"b=openpyxl.load_workbook(sys.argv[1])\n"
        L"s=b[b.sheetnames[1]]\n"
        L"print(b.sheetnames)\n"
        L"print(b[b.sheetnames[0]]['A2'].value, s['A1'].font.b, s['A2'].value, s['B2'].value, s['B2'].number_format,"
        L" s['C2'].is_date, s['D2'].hyperlink.target, s['D2'].font.u)",
        folder.File(L"list.xlsx"));
    EXPECT_EQ(xlsx.Output,
              "['Second', 'First']\nsecond True =file0.txt 1.5 0.00\"KB\" True file:///C:/Data/file0.txt single\n");
    // xlrd counts rows and columns from 0, so (1,0) is the cell openpyxl calls A2. A font weight
    // of 700 is bold.
    const THostResult xls = ReadBack(L"import sys,xlrd\n"
                                     L"b=xlrd.open_workbook(sys.argv[1],formatting_info=True)\n"
                                     L"s=b.sheet_by_index(1)\n"
                                     L"print(b.sheet_names())\n"
                                     L"print(b.sheet_by_index(0).cell_value(1,0), s.cell_value(1,0), s.cell_value(1,1),"
                                     L" s.cell_type(1,2)==xlrd.XL_CELL_DATE, s.hyperlink_map[(1,3)].url_or_path,"
                                     L" b.font_list[b.xf_list[s.cell_xf_index(0,0)].font_index].weight)",
                                     folder.File(L"list.xls"));
    EXPECT_EQ(xls.Output, "['Second', 'First']\nsecond =file0.txt 1.5 True file:///C:/Data/file0.txt 700\n");
}

// The last author has to be added when the properties lack it, not merely replaced.
TEST(SpreadsheetTest, ACarriedWorkbookTakesItsLastAuthorAlsoWhenItHadNone)
{
    TScratchFolder folder;
    TTypedList list;
    const std::wstring path = folder.File(L"authored.xlsx");
    ASSERT_EQ(ExportSheet(list, path), 0u);
    // As another program may write it: properties without the last author.
    const THostResult stripped = ReadBack(L"import sys,zipfile,re\n"
                                          L"z=zipfile.ZipFile(sys.argv[1]);parts={n:z.read(n) for n in z.namelist()};"
                                          L"z.close()\n"
                                          L"parts['docProps/core.xml']=re.sub(rb'<cp:lastModifiedBy>.*?</cp:lastModifi"
                                          L"edBy>',b'',parts['docProps/core.xml'])\n"
                                          L"z=zipfile.ZipFile(sys.argv[1],'w')\n"
                                          L"[z.writestr(n,d) for n,d in parts.items()];z.close();print('ok')",
                                          path);
    ASSERT_EQ(stripped.Output, "ok\n");
    auto book = TZUBXLSReadWrite::CreateForFile(path, L"Anna");
    book->Text2Cell(L"x", 0, 0, book->AddSheetWithName(L"More", 0), 2);
    book->Write();
    const THostResult read =
        ReadBack(L"import sys,openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).properties.lastModifiedBy)", path);
    EXPECT_EQ(read.Output, "Anna\n");
}

TEST(SpreadsheetTest, HostileNamesComeBackThroughOutsideWorkbookReaders)
{
    // Both languages are tried because the settings decide how texts are parsed, and no name may
    // change under either of them.
    for (const bool german : {false, true}) {
        const TCurrentSettingsScope settings(german ? GermanSettings() : EnglishSettings());
        TTextTree list({L"Name", L"Size"}, HostileRows());
        TScratchFolder folder;
        // What a workbook can hold of each name: a lone surrogate becomes "?".
        std::wstring expected;
        for (const auto& row : HostileRows()) {
            std::wstring name = row[0];
            for (wchar_t& c : name)
                if (c == 0xD800)
                    c = L'?';
            // The names are joined with the character 1E, since one of them holds a line break and
            // a newline could not separate them. The separator is left out only while the result
            // is empty, so the first name must not be empty.
            expected += (expected.empty() ? L"" : L"\x1E") + name;
        }
        const std::wstring expectedFile = folder.File(L"expected.txt");
        const std::string expectedUtf8 = ToUtf8(expected);
        ReplaceFileBytes(expectedFile, std::as_bytes(std::span(expectedUtf8)));
        for (const wchar_t* name : {L"hostile.xlsx", L"hostile.xls"}) {
            const std::wstring path = folder.File(name);
            ASSERT_EQ(ExportSheet(list, path), 0u) << ToUtf8(name);
            // The second argument is the file with the expected names. It is opened with
            // newline='' so that Python leaves the "\r\n" inside a name alone, and reading starts
            // below the header row.
            const THostResult read = RunOnHost(
                {L"/usr/bin/python3", L"-c",
                 L"import sys,xlrd,openpyxl\n"
                 L"p=sys.argv[1]\n"
                 L"if p.endswith('.xls'):\n"
                 L"  s=xlrd.open_workbook(p).sheet_by_index(0); names=[s.cell_value(r,0) for r in range(1,s.nrows)]\n"
                 L"else:\n"
                 L"  s=openpyxl.load_workbook(p).worksheets[0]; names=[r[0].value for r in s.iter_rows(min_row=2)]\n"
                 L"want=open(sys.argv[2],encoding='utf-8',newline='').read().split('\\x1e')\n"
                 L"print('OK' if names==want else repr(names))",
                 HostPathOfWindowsPath(path), HostPathOfWindowsPath(expectedFile)});
            EXPECT_EQ(read.Output, "OK\n") << ToUtf8(name) << (german ? " German" : " English");
        }
    }
}

// A workbook of another program may be refused or carried over. Refused means the file is
// unchanged; carried over means that its old sheets read the same behind the new one.
TEST(SpreadsheetTest, WorkbooksOfOtherProgramsKeepTheirSheetsOrAreLeftAlone)
{
    const std::wstring samples = test::SamplesFolder();
    if (samples.empty())
        GTEST_SKIP() << "no sample documents here";
    const TCurrentSettingsScope settings(EnglishSettings());
    TScratchFolder folder;
    TTypedList list;
    int carriedXls = 0, carriedXlsx = 0;
    for (const wchar_t* name :
         {L"SampleSS.xls", L"TestUnicode.xls", L"SampleSS.xlsx", L"OPCCompliance_NoCoreProperties.xlsx"}) {
        const std::wstring original = samples + L"\\office\\" + name;
        const std::wstring copy = folder.File(name);
        ASSERT_TRUE(CopyFileW(original.c_str(), copy.c_str(), FALSE)) << ToUtf8(name);
        // CopyFileW copies the attributes too, so a read-only sample would give a read-only copy
        // that the export refuses.
        SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
        const std::string before = FileText(copy);
        const uint32_t result = ExportSheet(list, copy, L"New");
        if (result != 0) {
            // Refused: the file is as it was.
            EXPECT_EQ(FileText(copy), before) << ToUtf8(name);
            continue;
        }
        // The old sheets read as before, behind the new one.
        const THostResult compared =
            RunOnHost({L"/usr/bin/python3", L"-c",
                       L"import sys,xlrd,openpyxl\n"
                       L"def dump(p):\n"
                       L"  if p.endswith('.xls'):\n"
                       L"    b=xlrd.open_workbook(p)\n"
                       L"    return [(s.name,[s.row_values(r) for r in range(s.nrows)]) for s in b.sheets()]\n"
                       L"  b=openpyxl.load_workbook(p)\n"
                       L"  return [(s.title,[[c.value for c in r] for r in s.iter_rows()]) for s in b.worksheets]\n"
                       L"old=dump(sys.argv[1]);new=dump(sys.argv[2])\n"
                       L"print('OK' if new[1:]==old and new[0][0]=='New' and new[0][1][1][0]=='=file0.txt' else "
                       L"repr(new[0][:1]))",
                       HostPathOfWindowsPath(original), HostPathOfWindowsPath(copy)});
        EXPECT_EQ(compared.Output, "OK\n") << ToUtf8(name);
        // The conditional yields the counter itself, so the increment reaches the right one. A
        // name ending in ".xlsx" does not end in ".xls".
        ++(std::wstring_view(name).ends_with(L".xls") ? carriedXls : carriedXlsx);
    }
    // Refusing everything would pass the loop: at least one workbook of each format is carried over.
    EXPECT_GE(carriedXls, 1);
    EXPECT_GE(carriedXlsx, 1);
}

// In an .xls, long texts run on from one record into the next, and a carried workbook must have
// its string table extended without harm to the old entries.
TEST(SpreadsheetTest, LongTextsComeBackWholeFromAnXlsAlsoWhenItIsCarriedOver)
{
    TScratchFolder folder;
    // Longer than a record, across several records, and longer than a cell holds (which is cut to 32767).
    const std::wstring first = std::wstring(9000, L'a') + L"\u4E2D" + std::wstring(100, L'b');
    // 40001 characters, so the cut at 32767 keeps the x and 32766 of the c.
    const std::wstring second = L"x" + std::wstring(40000, L'c');
    const std::wstring third = std::wstring(5000, L'd') + L" \U0001F600";
    // The first text comes twice, so two cells have to give back the same long string.
    TTextTree list({L"Name"}, {{first}, {L"short"}, {second}, {first}});
    TTextTree more({L"Name"}, {{third}});
    // Writes the expected texts into a file and returns its path for the host. Texts of this
    // length go through a file rather than the command line.
    const auto expect = [&](const std::wstring& pName, std::initializer_list<std::wstring> pTexts) {
        std::wstring joined;
        for (const std::wstring& text : pTexts)
            joined += (joined.empty() ? L"" : L"\x1E") + text;
        const std::string bytes = ToUtf8(joined);
        ReplaceFileBytes(folder.File(pName), std::as_bytes(std::span(bytes)));
        return HostPathOfWindowsPath(folder.File(pName));
    };
    const std::wstring script = L"import sys,xlrd\n"
                                L"b=xlrd.open_workbook(sys.argv[1])\n"
                                L"got=[s.cell_value(r,0) for s in b.sheets() for r in range(1,s.nrows)]\n"
                                L"want=open(sys.argv[2],encoding='utf-8').read().split('\\x1e')\n"
                                L"print('OK' if got==want else repr([len(t) for t in got]))";
    const std::wstring cut = second.substr(0, 32767);
    const std::wstring path = folder.File(L"long.xls");
    ASSERT_EQ(ExportSheet(list, path, L"First"), 0u);
    EXPECT_EQ(RunOnHost({L"/usr/bin/python3", L"-c", script, HostPathOfWindowsPath(path),
                         expect(L"one.txt", {first, L"short", cut, first})})
                  .Output,
              "OK\n");
    // The file's own string table goes on with the new sheet's texts.
    ASSERT_EQ(ExportSheet(more, path, L"Second"), 0u);
    // The new sheet stands in front, so its text is expected before the four of the first export.
    EXPECT_EQ(RunOnHost({L"/usr/bin/python3", L"-c", script, HostPathOfWindowsPath(path),
                         expect(L"two.txt", {third, first, L"short", cut, first})})
                  .Output,
              "OK\n");
    // So does the table of a workbook another program wrote.
    const std::wstring samples = test::SamplesFolder();
    // Without the samples the test ends here and still counts the checks above, instead of being
    // skipped.
    if (samples.empty())
        return;
    const std::wstring copy = folder.File(L"sample.xls");
    ASSERT_TRUE(CopyFileW((samples + L"\\office\\SampleSS.xls").c_str(), copy.c_str(), FALSE));
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(ExportSheet(more, copy, L"New"), 0u);
    const THostResult compared =
        RunOnHost({L"/usr/bin/python3", L"-c",
                   L"import sys,xlrd\n"
                   L"old=xlrd.open_workbook(sys.argv[1]);new=xlrd.open_workbook(sys.argv[2])\n"
                   L"dump=lambda b:[(s.name,[s.row_values(r) for r in range(s.nrows)]) for s in b.sheets()]\n"
                   L"want=open(sys.argv[3],encoding='utf-8').read()\n"
                   L"print('OK' if dump(new)[1:]==dump(old) and new.sheet_by_index(0).cell_value(1,0)==want else 'no')",
                   HostPathOfWindowsPath(samples + L"\\office\\SampleSS.xls"), HostPathOfWindowsPath(copy),
                   expect(L"three.txt", {third})});
    EXPECT_EQ(compared.Output, "OK\n");
}

// An .xls sheet has 65536 rows, one of them for the header, so 65535 names fit: n0 to n65534. The
// second sheet repeats the header and takes the other 4465, which makes 4466 rows, starting with
// n65535.
TEST(SpreadsheetTest, RowsBeyondAnXlsSheetContinueOnASecondSheet)
{
    TScratchFolder folder;
    TTextTree list({L"Name"});
    for (int i = 0; i < 70000; ++i)
        list.Add({L"n" + std::to_wstring(i)});
    const std::wstring path = folder.File(L"long.xls");
    ASSERT_EQ(ExportSheet(list, path, L"Long"), 0u);
    const THostResult read = ReadBack(L"import sys,xlrd\n"
                                      L"b=xlrd.open_workbook(sys.argv[1])\n"
                                      L"print(b.sheet_names(), [s.nrows for s in b.sheets()],"
                                      L" b.sheet_by_index(1).cell_value(0,0), b.sheet_by_index(1).cell_value(1,0))",
                                      path);
    EXPECT_EQ(read.Output, "['Long', 'Long (2)'] [65536, 4466] Name n65535\n");
}

TEST(SpreadsheetTest, ACorruptLockedOrCancelledWorkbookIsLeftAlone)
{
    TScratchFolder folder;
    TTypedList list;
    // The first four bytes are those of a ZIP archive, as an .xlsx has them, but no archive
    // follows. A look at the signature alone would accept it.
    const std::string junk = "PK\x03\x04 this is no workbook";
    for (const wchar_t* name : {L"corrupt.xlsx", L"corrupt.xls"}) {
        const std::wstring path = folder.File(name);
        ReplaceFileBytes(path, std::as_bytes(std::span(junk)));
        EXPECT_NE(ExportSheet(list, path), 0u) << ToUtf8(name);
        EXPECT_EQ(FileText(path), junk) << ToUtf8(name);
    }
    // Open in another program: the sharing violation is reported and the workbook kept.
    const std::wstring locked = folder.File(L"locked.xlsx");
    ASSERT_EQ(ExportSheet(list, locked), 0u);
    const std::string before = FileText(locked);
    {
        TAnsweringDialogs dialogs;
        // Share mode 0 keeps the file from being opened by anyone else until the handle is closed.
        const HANDLE other = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ExportSheet(list, locked), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
        // Closed before the next ASSERT, which could leave the function with the file still
        // locked. The comparison after the block needs to open it as well.
        CloseHandle(other);
        ASSERT_EQ(dialogs.Errors.size(), 1u);
        EXPECT_NE(dialogs.Errors[0].find(L"Please ensure that the file is not opened in another application."),
                  std::wstring::npos)
            << ToUtf8(dialogs.Errors[0]);
    }
    EXPECT_EQ(FileText(locked), before);

    TScriptedProgress cancelling;
    // The list has three rows, so the second question comes while they are still being copied. No
    // file may exist afterwards.
    cancelling.CancelAt = 2;
    const std::wstring cancelled = folder.File(L"cancelled.xlsx");
    EXPECT_EQ(ExportSheet(list, cancelled, L"Run", &cancelling), static_cast<uint32_t>(ERROR_CANCELLED));
    EXPECT_EQ(GetFileAttributesW(cancelled.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(cancelling.fClosed, 1);
}

/// The names in pFolder.
std::vector<std::wstring> FolderNames(const TScratchFolder& pFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(pFolder.File(L"*").c_str(), &data);
    // A failed search gives an empty list.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // The entries for the folder itself and its parent are left out; subfolders are listed.
        if (std::wstring_view(data.cFileName) != L"." && std::wstring_view(data.cFileName) != L"..")
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The order in which a search returns names depends on the file system, so sorting makes the
    // result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The cancel comes after the rows are copied, when the workbook is already being written. This is
// tried with a new file and with an existing one, in both formats.
TEST(SpreadsheetTest, ACancelWhileTheWorkbookIsWrittenLeavesTheFileAsItWas)
{
    TAnsweringDialogs dialogs;
    TScratchFolder folder;
    TTextTree list({L"Name"});
    for (int i = 0; i < 3000; ++i)
        list.Add({L"n" + std::to_wstring(i)});
    TTextTree small({L"Name"}, {{L"first"}});
    for (const std::wstring name : {L"book.xlsx", L"book.xls"}) {
        // Every row is copied; the first question of the write is answered with Cancel.
        TScriptedProgress fresh;
        // One question per row makes 3000, so number 3001 is the first one asked by the writing.
        fresh.CancelAt = 3001;
        EXPECT_EQ(ExportSheet(list, folder.File(L"new-" + name), L"Run", &fresh),
                  static_cast<uint32_t>(ERROR_CANCELLED))
            << ToUtf8(name);
        // Without this check an export that never asks while writing would go unnoticed here as to
        // where it stopped.
        EXPECT_GT(fresh.fAsked, 3000) << ToUtf8(name);
        EXPECT_EQ(fresh.fClosed, 1);
        const std::wstring existing = folder.File(name);
        ASSERT_EQ(ExportSheet(small, existing), 0u);
        const std::string before = FileText(existing);
        TScriptedProgress again;
        again.CancelAt = 3001;
        EXPECT_EQ(ExportSheet(list, existing, L"Run", &again), static_cast<uint32_t>(ERROR_CANCELLED));
        EXPECT_EQ(FileText(existing), before) << ToUtf8(name);
    }
    // No new file and no draft is left, and a cancel shows nothing.
    EXPECT_EQ(FolderNames(folder), (std::vector<std::wstring>{L"book.xls", L"book.xlsx"}));
    EXPECT_TRUE(dialogs.Errors.empty());
}

/// The author and the last author in the document properties of the compound file pPath.
std::pair<std::wstring, std::wstring> XlsAuthors(const std::wstring& pPath)
{
    // The pointers are released in reverse order: properties, sets, then the storage that holds
    // the file open. Once the function returns, the workbook can be written again.
    TComPtr<IStorage> storage;
    TComPtr<IPropertySetStorage> sets;
    TComPtr<IPropertyStorage> properties;
    if (FAILED(StgOpenStorage(pPath.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.Put())) ||
        FAILED(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(sets.Put()))) ||
        FAILED(sets->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, properties.Put())))
        return {L"<none>", L"<none>"};
    PROPSPEC specs[2] = {{PRSPEC_PROPID, {PIDSI_AUTHOR}}, {PRSPEC_PROPID, {PIDSI_LASTAUTHOR}}};
    // Set to zero, the values are of type VT_EMPTY, so a property that is not there reads as
    // "<missing>".
    PROPVARIANT values[2]{};
    properties->ReadMultiple(2, specs, values);
    const auto text = [](const PROPVARIANT& pValue) {
        if (pValue.vt == VT_LPWSTR)
            return std::wstring(pValue.pwszVal);
        // An .xls may store its properties as narrow text. It is widened byte by byte, which holds
        // for ASCII names.
        if (pValue.vt == VT_LPSTR)
            return std::wstring(pValue.pszVal, pValue.pszVal + strlen(pValue.pszVal));
        return std::wstring(L"<missing>");
    };
    std::pair<std::wstring, std::wstring> authors{text(values[0]), text(values[1])};
    // Frees the strings that ReadMultiple allocated, after text() has copied them.
    FreePropVariantArray(2, values);
    return authors;
}

TEST(SpreadsheetTest, ACarriedXlsKeepsItsAuthorAndTakesTheLastAuthor)
{
    TScratchFolder folder;
    TTypedList list;
    const std::wstring path = folder.File(L"authored.xls");
    auto first = TZUBXLSReadWrite::CreateForFile(path, L"Bert");
    first->Text2Cell(L"x", 0, 0, first->AddSheetWithName(L"First", 0), 2);
    first->Write();
    // In a new file the creator is author and last author at once.
    ASSERT_EQ(XlsAuthors(path), (std::pair<std::wstring, std::wstring>{L"Bert", L"Bert"}));
    auto book = TZUBXLSReadWrite::CreateForFile(path, L"Anna");
    book->Text2Cell(L"y", 0, 0, book->AddSheetWithName(L"More", 0), 2);
    book->Write();
    // The second writer changes only the last author.
    EXPECT_EQ(XlsAuthors(path), (std::pair<std::wstring, std::wstring>{L"Bert", L"Anna"}));

    // Also in the properties that another program wrote.
    const std::wstring samples = test::SamplesFolder();
    if (samples.empty())
        return;
    const std::wstring copy = folder.File(L"sample.xls");
    ASSERT_TRUE(CopyFileW((samples + L"\\office\\SampleSS.xls").c_str(), copy.c_str(), FALSE));
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Read before the copy is changed, as the sample's own author is what has to survive.
    const auto before = XlsAuthors(copy);
    auto sample = TZUBXLSReadWrite::CreateForFile(copy, L"Anna");
    sample->Text2Cell(L"y", 0, 0, sample->AddSheetWithName(L"More", 0), 2);
    sample->Write();
    EXPECT_EQ(XlsAuthors(copy), (std::pair<std::wstring, std::wstring>{before.first, L"Anna"}));
}

TEST(SpreadsheetTest, WithoutTheUserInterfaceAWorkbookErrorIsOnlyItsCode)
{
    TScratchFolder folder;
    TTypedList list;
    const std::string junk = "PK\x03\x04 this is no workbook";
    const std::wstring path = folder.File(L"corrupt.xlsx");
    ReplaceFileBytes(path, std::as_bytes(std::span(junk)));
    TAnsweringDialogs dialogs;
    // The command line is global state. It is set for a single export and reset before the first
    // check.
    TCommandLineParser::SetCommandLineText(L"\"B.exe\" /NOGUI");
    const uint32_t quiet = ExportSheet(list, path);
    TCommandLineParser::SetCommandLineText(std::nullopt);
    EXPECT_EQ(quiet, static_cast<uint32_t>(ERROR_FILE_CORRUPT));
    EXPECT_TRUE(dialogs.Errors.empty());
    // The same export with the user interface returns the same code but shows one message. This
    // proves that the silence before came from the switch.
    EXPECT_EQ(ExportSheet(list, path), static_cast<uint32_t>(ERROR_FILE_CORRUPT));
    EXPECT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(FileText(path), junk);
}

TEST(SpreadsheetTest, OnlyAnXlsHeldByAnotherProgramIsReportedAsSuch)
{
    TScratchFolder folder;
    TTypedList list;
    const std::wstring path = folder.File(L"held.xls");
    ASSERT_EQ(ExportSheet(list, path), 0u);
    // Loads the workbook and adds a sheet, runs pMeanwhile, then writes. The disturbance thus
    // falls between reading and writing. The result is the error code, or 0 if Write succeeded.
    const auto writeFails = [&](const std::function<void()>& pMeanwhile) -> uint32_t {
        auto book = TZUBXLSReadWrite::CreateForFile(path, L"");
        book->Text2Cell(L"x", 0, 0, book->AddSheetWithName(L"More", 0), 2);
        pMeanwhile();
        try {
            book->Write();
        } catch (const EWorkbookError& error) {
            return error.Code();
        }
        return 0;
    };
    const std::string before = FileText(path);
    // Kept outside the callback so that the file stays open while Write runs.
    HANDLE other = INVALID_HANDLE_VALUE;
    EXPECT_EQ(
        writeFails([&] { other = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); }),
        static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    CloseHandle(other);
    EXPECT_EQ(FileText(path), before);
    // A workbook gone meanwhile is no sharing violation.
    const uint32_t gone = writeFails([&] { DeleteFileW(path.c_str()); });
    EXPECT_NE(gone, 0u);
    // A missing file needs a different message than one in use, so the two codes must not be mixed
    // up.
    EXPECT_NE(gone, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
}

TEST(SpreadsheetTest, AReplacedWorkbookKeepsTheOldFilesAttributesAndAReadOnlyOneIsRefused)
{
    TScratchFolder folder;
    TTypedList list;
    for (const wchar_t* name : {L"kept.xlsx", L"kept.xls"}) {
        const std::wstring path = folder.File(name);
        ASSERT_EQ(ExportSheet(list, path), 0u);
        // The hidden attribute is the one to watch: a file written anew in place of the old one
        // would not have it by itself.
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        ASSERT_EQ(ExportSheet(list, path, L"Second"), 0u) << ToUtf8(name);
        EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) << ToUtf8(name);
        // This replaces the whole set of attributes, so the file is no longer hidden from here on.
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        const std::string before = FileText(path);
        TAnsweringDialogs dialogs;
        EXPECT_EQ(ExportSheet(list, path, L"Third"), static_cast<uint32_t>(ERROR_ACCESS_DENIED)) << ToUtf8(name);
        EXPECT_EQ(FileText(path), before);
        // Windows does not delete a read-only file, so the attribute is taken away before the
        // scratch folder goes.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(SpreadsheetTest, AWorkbookInAFolderBeyondThePathLimitIsWrittenAndCarriedOver)
{
    TScratchFolder folder;
    TTypedList list;
    // Two folder names of 120 characters and the separator make 241, and the scratch folder's own
    // path comes in front. Each name alone stays below the limit of 255 for a single name.
    const std::wstring deep = folder.File(std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b'));
    for (const wchar_t* name : {L"\\list.xlsx", L"\\list.xls"}) {
        const std::wstring path = deep + name;
        // Makes sure the path really is too long; with a very short scratch folder the test would
        // prove nothing.
        ASSERT_GT(path.size(), size_t{MAX_PATH});
        ASSERT_EQ(ExportSheet(list, path, L"First"), 0u) << ToUtf8(name);
        ASSERT_EQ(ExportSheet(list, path, L"Second"), 0u) << ToUtf8(name);
        // Loading through the same class shows that reading copes with the long path too, and that
        // the second export kept the first sheet.
        auto book = TZUBXLSReadWrite::CreateForFile(path, L"");
        ASSERT_EQ(book->Book().Sheets().size(), 2u) << ToUtf8(name);
        EXPECT_EQ(book->Book().Sheets()[0]->Name(), L"Second");
    }
}

TEST(SpreadsheetTest, EmptinessIsReadFromTheFileAndTheFormatCanChangeOnlyForANewFile)
{
    TScratchFolder folder;
    TTypedList list;
    const std::wstring path = folder.File(L"book.xlsx");
    auto fresh = TZUBXLSReadWrite::CreateForFile(path, L"Author");
    EXPECT_TRUE(fresh->IsEmpty()); // no file yet
    fresh->Text2Cell(L"x", 0, 0, fresh->AddSheetWithName(L"S", 0), 2);
    EXPECT_TRUE(fresh->IsEmpty()); // the sheet is not written yet
    fresh->Write();
    EXPECT_FALSE(fresh->IsEmpty());
    const std::string junk = "PK\x03\x04 this is no workbook";
    ReplaceFileBytes(path, std::as_bytes(std::span(junk)));
    EXPECT_FALSE(fresh->IsEmpty()); // unreadable

    // A new workbook switches to the older format and is a real .xls, whatever its name says.
    const std::wstring renamed = folder.File(L"older.xlsx");
    auto book = TZUBXLSReadWrite::CreateForFile(renamed, L"");
    EXPECT_TRUE(book->UseExcel2007());
    book->SetUseExcel2007(false);
    EXPECT_FALSE(book->UseExcel2007());
    // One less than the 65536 rows of an .xls sheet.
    EXPECT_EQ(book->MaxRowCount(), 65535u);
    book->Text2Cell(L"x", 0, 0, book->AddSheetWithName(L"S", 0), 2);
    book->Write();
    EXPECT_TRUE(FileText(renamed).starts_with("\xD0\xCF\x11\xE0")) << "a compound file";

    // Sheets read from a file can only go back in its own format.
    ASSERT_EQ(ExportSheet(list, folder.File(L"carried.xls")), 0u);
    // Loading the sheets from an .xls fixes the format. The refused switch must also leave the
    // workbook as it was, still in the older format.
    auto carried = TZUBXLSReadWrite::CreateForFile(folder.File(L"carried.xls"), L"");
    EXPECT_THROW(carried->SetUseExcel2007(true), EWorkbookError);
    EXPECT_FALSE(carried->UseExcel2007());

    // A failure whose code was lost still is one.
    EXPECT_NE(EWorkbookError(L"lost", 0).Code(), 0u);
}

} // namespace
} // namespace zub
