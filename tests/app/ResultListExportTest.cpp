// The result list of the real main window saved, copied and printed through its File menu: rows of a real drive,
// each file format read back by outside readers, the clipboard, and a report on a PostScript printer.
#include "app/MainCommands.h"
#include "app/MainWindowFixture.h"
#include "app/export/TreePrint.h"
#include "app/export/TreeSaveAction.h"
#include "options/MediaSettings.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/Utf.h"
#include "support/FakeClipboard.h"
#include "support/HostCommand.h"
#include "support/PostScriptPrinter.h"
#include "support/TestDrive.h"
#include "ui/PrintJob.h"
#include "ui/Printer.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// The four files of the drive's Documents folder, as the list names them.
const std::vector<std::wstring> cDocuments{L"Notes-Link.txt", L"Notes.txt", L"Quarterly Report 2024.docx",
                                           L"Readme.txt"};

// The bytes are not decoded, so what is searched for in the result must be in the file's own
// encoding.
std::string FileText(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class ResultListExportTest : public TMainWindowTest {
protected:
    // Finds the test drive before each test; without it the test is skipped, or fails under CI.
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here.
        if (HasFailure())
            return;
        std::string whyNot;
        fDrive = TTestDrive::Find(L"basic", TDriveNeed::Mount, &whyNot);
        if (!fDrive) {
            wchar_t ci[16] = {};
            // The length is 0 when the variable is unset or empty. The values "0" and "false"
            // count as not being under CI, so there a missing drive only skips the test.
            const DWORD length = GetEnvironmentVariableW(L"CI", ci, 16);
            if (length > 0 && std::wstring_view(ci) != L"0" && std::wstring_view(ci) != L"false")
                FAIL() << whyNot << " (under CI every test drive must be there)";
            GTEST_SKIP() << whyNot;
        }
    }
    /// The window limited to the drive's Documents folder, once its four rows show.
    TMainForm& OpenOnDocuments()
    {
        // The root already ends in a backslash, so for a drive X: the switch reads /LIMITTODIR
        // "X:\Documents".
        TMainForm& form = Open(L"\"B.exe\" /LIMITTODIR \"" + fDrive->Root() + L"Documents\"");
        // The program's own main form reads its switches at the first show; this one is no main form.
        form.ParseCommandLine();
        // An assertion cannot be used in a function that returns a reference. The form is returned
        // even if the rows never come, which is why each caller asks HasFailure before it goes on.
        EXPECT_TRUE(PumpUntil([&] { return form.Results().RowCount() == 4; }, std::chrono::seconds(40)))
            << form.Results().RowCount();
        return form;
    }
    /// Clicks the File menu's item of pAction, as the user does.
    void ClickFileMenu(TMainForm& pForm, std::wstring_view pAction)
    {
        // Looks the item up by the name of its action, not by its caption, and clicks the first
        // match. A missing File menu and a missing item both end in the failure at the bottom.
        const TMenuItem& bar = pForm.Controls().MainMenuBar->Items();
        for (size_t i = 0; i < bar.Count(); ++i) {
            if (bar.Item(i).Caption() != L"&File")
                continue;
            const TMenuItem& file = bar.Item(i);
            // Items without an action are passed over before their action's name is asked for.
            for (size_t j = 0; j < file.Count(); ++j)
                if (file.Item(j).Action() && file.Item(j).Action()->Name() == pAction) {
                    // Brings the enabled state up to date first; the check below would otherwise
                    // judge a state from before the rows arrived.
                    file.Item(j).Action()->Update();
                    ASSERT_TRUE(file.Item(j).Action()->Enabled()) << ToUtf8(pAction);
                    file.Item(j).Click();
                    return;
                }
        }
        FAIL() << "no File menu item for " << ToUtf8(pAction);
    }

    // Filled by SetUp; the test bodies run only when it holds a drive, so they use it unchecked.
    std::optional<TTestDrive> fDrive;
};

TEST_F(ResultListExportTest, SaveListWritesEachFormatThatOutsideReadersRead)
{
    TMainForm& form = OpenOnDocuments();
    ASSERT_FALSE(HasFailure());
    auto* save = dynamic_cast<TVirtualStringTreeSave*>(&form.Commands().Action(L"SaveSearchResults"));
    ASSERT_NE(save, nullptr);
    TScratchFolder folder;
    std::wstring chosen;
    // Stands in for the save dialog and answers as if the user had accepted. It captures the name
    // by reference, so each turn of the loop below sets the file to be written just by changing
    // it.
    save->SetDialogRunner([&](TZUBCheckBoxSaveDialog& pDialog) {
        pDialog.SetFileName(chosen);
        return true;
    });
    std::vector<std::wstring> opened;
    save->SetFileOpener([&](const std::wstring& pName) { opened.push_back(pName); });
    // Worked out from the same media settings the program uses, so that the readers split the
    // columns at whatever separator is configured.
    const std::wstring textSeparator = SaveSeparator(L"list.txt", *Options().Media());
    const std::wstring csvSeparator = SaveSeparator(L"list.csv", *Options().Media());
    const wchar_t* names[] = {L"list.txt", L"list.csv", L"list.htm", L"list.rtf", L"list.xlsx", L"list.xls"};
    for (const wchar_t* name : names) {
        chosen = folder.File(name);
        ClickFileMenu(form, L"SaveSearchResults");
        // Stops at the first format that left no file; the outside readers would only report that
        // less clearly.
        ASSERT_NE(GetFileAttributesW(chosen.c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(name);
    }
    EXPECT_TRUE(opened.empty()) << "the box to open the file is not ticked";
    EXPECT_EQ(save->Separator(), csvSeparator) << "set from the export settings of the last text medium";

    // Each reader prints the first cells of the rows after the header, sorted.
    const THostResult read = RunOnHost(
        {L"/usr/bin/python3", L"-c",
         L"import sys,csv,html.parser,subprocess,openpyxl,xlrd\n"
         L"folder=sys.argv[1]\n"
         L"def txt(p,sep):\n"
         L"  rows=list(csv.reader(open(p,encoding='utf-8-sig',newline=''),delimiter=sep))\n"
         L"  rows=[r for r in rows if r]\n"
         L"  start=[i for i,r in enumerate(rows) if r[0]=='Name'][0]\n"
         L"  return [r[0] for r in rows[start+1:]]\n"
         L"class P(html.parser.HTMLParser):\n"
         L"  cells=[];tag=None;col=0\n"
         L"  def handle_starttag(s,t,a):\n"
         L"    s.tag=t\n"
         L"    if t=='tr': s.col=0\n"
         L"  def handle_endtag(s,t):\n"
         L"    if t in('td','th'): s.col+=1\n"
         L"    s.tag=None\n"
         L"  def handle_data(s,d):\n"
         L"    if s.tag=='td' and s.col==0: s.cells.append(d)\n"
         L"def htm(p):\n"
         L"  q=P(convert_charrefs=True);q.feed(open(p,encoding='latin-1').read());return q.cells\n"
         L"def rtf(p):\n"
         L"  out=subprocess.run(['unrtf','--text',p],capture_output=True,text=True).stdout\n"
         L"  return [n for n in sys.argv[4:] if n in out]\n"
         L"def xlsx(p):\n"
         L"  s=openpyxl.load_workbook(p).worksheets[0];return [r[0].value for r in s.iter_rows(min_row=2)]\n"
         L"def xls(p):\n"
         L"  s=xlrd.open_workbook(p).sheet_by_index(0);return [s.cell_value(r,0) for r in range(1,s.nrows)]\n"
         L"for name,read in [('list.txt',lambda p:txt(p,sys.argv[2])),('list.csv',lambda p:txt(p,sys.argv[3])),"
         L"('list.htm',htm),('list.rtf',rtf),('list.xlsx',xlsx),('list.xls',xls)]:\n"
         L"  print(name, '|'.join(sorted(read(folder+'/'+name))))\n",
         HostPathOfWindowsPath(folder.File(L"")), textSeparator, csvSeparator, cDocuments[0], cDocuments[1],
         cDocuments[2], cDocuments[3]});
    // Each reader prints one line, such as "list.txt Notes-Link.txt|Notes.txt|Quarterly Report
    // 2024.docx|Readme.txt". The names in cDocuments must stay in code point order, as Python
    // sorts them: "-" comes before ".". For RTF the script only looks for the four names in the
    // converted text, so that line does not prove where they stand.
    std::string expected;
    std::string rows;
    for (const std::wstring& document : cDocuments)
        rows += (rows.empty() ? "" : "|") + ToUtf8(document);
    // The order of the names must match the list at the end of the script, since the whole output
    // is compared at once.
    for (const wchar_t* name : names)
        expected += ToUtf8(name) + " " + rows + "\n";
    EXPECT_EQ(read.Output, expected);
    // A CSV file quotes its texts; the plain text file does not.
    EXPECT_NE(FileText(folder.File(L"list.csv")).find("\"Readme.txt\"" + ToUtf8(csvSeparator)), std::string::npos);
    EXPECT_EQ(FileText(folder.File(L"list.txt")).find('"'), std::string::npos);
}

TEST_F(ResultListExportTest, CopyListFillsTheClipboardWithTheHeaderAndTheRows)
{
    TMainForm& form = OpenOnDocuments();
    ASSERT_FALSE(HasFailure());
    // Has to exist before the click, so that the copy lands in it.
    TFakeClipboard clipboard;
    ClickFileMenu(form, L"CopySearchResultsToClipBoard");
    const std::wstring text = clipboard.Text();
    std::vector<std::wstring> lines;
    // Cuts the text at each CR LF and steps over both characters. The last line needs its own line
    // end too: a rest without one fails instead of being taken as a line.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(L"\r\n", start);
        ASSERT_NE(end, std::wstring::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The header and the four documents.
    ASSERT_EQ(lines.size(), 5u) << ToUtf8(text);
    EXPECT_TRUE(lines[0].starts_with(L"Name\t")) << ToUtf8(lines[0]);
    std::vector<std::wstring> names;
    for (size_t i = 1; i < lines.size(); ++i)
        names.push_back(lines[i].substr(0, lines[i].find(L'\t')));
    // The order of the rows is not under test; sorting brings them into the order of cDocuments.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, cDocuments);
    EXPECT_EQ(text.find(L'"'), std::wstring::npos) << "the clipboard gets no quotes";
}

TEST_F(ResultListExportTest, PrintListPrintsTheHeadingTheRowsAndTheFooter)
{
    TMainForm& form = OpenOnDocuments();
    ASSERT_FALSE(HasFailure());
    TScratchFolder folder;
    TPostScriptPrinter device(L"Zub Window PostScript");
    ASSERT_TRUE(device.Ready) << GetLastError();
    device.Output = folder.File(L"list.ps");
    TPrinter printer(device);
    // Replaces the program's printer with one that writes to the scratch file. The previous one is
    // kept, because the new one is a local of this test.
    TPrinter* previous = InstallPrinter(&printer);
    std::wstring errors;
    const TPrinterErrorDialog previousDialog =
        SetPrinterErrorDialog([&](const std::wstring& pMessage) { errors += pMessage; });
    auto* print = dynamic_cast<TVirtualStringTreePrintAction*>(&form.Commands().Action(L"PrintSearchResults"));
    ASSERT_NE(print, nullptr);
    int dialogs = 0;
    // Counts the calls and accepts each time, as the count is above 0 from the first call on.
    print->SetDialogRunner([&](TPrinterSelection&) { return ++dialogs > 0; });
    ClickFileMenu(form, L"PrintSearchResults");
    // Both are put back before the checks, so that a failed assertion below cannot leave the
    // program with a printer and a dialog that point to dead locals.
    SetPrinterErrorDialog(previousDialog);
    InstallPrinter(previous);
    EXPECT_EQ(errors, L"");
    EXPECT_EQ(dialogs, 1);

    const std::string postScript = FileText(device.Output);
    ASSERT_TRUE(postScript.starts_with("%!PS")) << postScript.substr(0, 200);
    // The page texts are searched without blanks: "Quarterly Report 2024" is looked for as
    // "QuarterlyReport2024", and the page number as "Page1".
    const std::vector<std::string> pages = PageTexts(postScript);
    ASSERT_EQ(pages.size(), 1u);
    // The heading names the program and the search; the rows, the column header and the footer follow.
    EXPECT_EQ(Occurrences(pages[0], ":N:Documents"), 1u) << pages[0];
    // None of the four file names contains "Name", so the single hit is the column header.
    EXPECT_EQ(Occurrences(pages[0], "Name"), 1u) << pages[0];
    // A name wider than its column ends in an ellipsis.
    for (const char* name : {"Readme.txt", "Notes.txt", "Notes-Link.txt", "QuarterlyReport2024"})
        EXPECT_EQ(Occurrences(pages[0], name), 1u) << name << " in " << pages[0];
    EXPECT_EQ(Occurrences(pages[0], "Page1"), 1u) << pages[0];
}

} // namespace
} // namespace zub
