// The pattern editor: rows to and from pattern lists, files in three formats read back by outside readers, the
// clipboard, the keys, and the commands that change what the host stores.
#include <gtest/gtest.h>

#include "foundation/files/Files.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Picture.h"
#include "support/DesktopLock.h"
#include "support/HostCommand.h"
#include "support/PumpUntil.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshots.h"
#include "ui/patterns/PatternManager.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace zub {
namespace {

// A shown form filled by one pattern editor. It counts the editor's change reports and reads the
// rows back as text.
struct TManagerFixture {
    TManagerFixture()
    {
        form.SetBounds(30, 30, 700, 420);
        manager = std::make_unique<TPatternManagerEx>(&form);
        manager->SetAlign(TAlign::Client);
        manager->SetOnChange([this](TWidget&) { ++changes; });
        form.Show();
    }
    // The editor was built on the form, so it is released while the form still exists.
    ~TManagerFixture() { manager.reset(); }
    static TPatternList List(std::initializer_list<IPatternRef> pPatterns)
    {
        TPatternList list;
        for (const IPatternRef& pattern : pPatterns)
            list.Add(pattern);
        return list;
    }
    // One line for all rows of the wanted kind, each with (+) for include or (-) for exclude in
    // front, so a single comparison covers order, type and text. Active state and target don't
    // show in it and need checks of their own.
    std::wstring Texts(TIncludeType pInclude = TIncludeType::itAll)
    {
        TPatternList list;
        manager->AssignTo(list, pInclude, false);
        return list.ToString(false, {}, {});
    }
    TForm form;
    std::unique_ptr<TPatternManagerEx> manager;
    int changes = 0;
};

IPatternRef Wildcard(const wchar_t* pText, bool pActive = true, TPatternTarget pTarget = TPatternTarget::ptaObjectName,
                     TPatternType pType = TPatternType::ptyInclude)
{
    auto pattern = std::make_shared<TWildcardPattern>(pText, pTarget, pType);
    pattern->SetActive(pActive);
    return pattern;
}

/// The host's name of a path of the prefix, for outside readers.
std::wstring HostPathOf(const std::wstring& pPath)
{
    using TGetUnixName = LPSTR(CDECL*)(LPCWSTR);
    // Wine's kernel32 exports this function and Windows' own doesn't, so the pointer may be null.
    // The result is then an empty path.
    const auto getUnixName =
        reinterpret_cast<TGetUnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    LPSTR name = getUnixName ? getUnixName(pPath.c_str()) : nullptr;
    if (!name)
        return {};
    std::wstring result = FromUtf8(name);
    // The name was allocated on the process heap for the caller, so it is freed there, after it
    // has been copied into the result.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string FileBytes(const std::wstring& pPath)
{
    // Binary mode keeps the byte order mark and the \r\n pairs as they stand in the file. A file
    // that can't be opened gives an empty string.
    std::ifstream file(std::filesystem::path(pPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(PatternManagerTest, RowsGoToListsByActiveStateAndTheDefaultTypeSetsTheEmptyListFlag)
{
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    manager.Assign(TManagerFixture::List({Wildcard(L"a*"), Wildcard(L"b*", false)}));
    manager.AddButtonClick(); // an empty row goes nowhere
    // The two patterns and the empty row. The row counts on screen but is missing from both lists
    // below.
    EXPECT_EQ(manager.ScrollBox().Count(), 3);
    EXPECT_EQ(editor.Texts(TIncludeType::itActive), L"(+)a*");
    EXPECT_EQ(editor.Texts(), L"(+)a*; (+)b*");

    TPatternList list;
    manager.AssignTo(list, TIncludeType::itAll, false);
    EXPECT_FALSE(list.EmptyPatternListMatchesAll());
    manager.SetDefaultPatternType(TPatternType::ptyExclude);
    // With exclude as the default type the flag turns true: a list of excludes that is empty shuts
    // nothing out.
    manager.AssignTo(list, TIncludeType::itAll, false);
    EXPECT_TRUE(list.EmptyPatternListMatchesAll());
    list.SetEmptyPatternListMatchesAll(false);
    // The last argument set to true leaves the list's flag alone. It was set to false by hand and
    // stays so, although the default type is still exclude.
    manager.AssignTo(list, TIncludeType::itAll, true);
    EXPECT_FALSE(list.EmptyPatternListMatchesAll());

    // A pattern shown already only sets its check box; one of another target is a new row.
    manager.AddPatterns(
        TManagerFixture::List({Wildcard(L"A*", false), Wildcard(L"a*", true, TPatternTarget::ptaFullPath)}));
    // Three rows were there and one is added. A* is taken as the a* of row 0 because letter case
    // doesn't count, and it switches that row off. The same text with the full path target becomes
    // row 3, behind the empty row.
    EXPECT_EQ(manager.ScrollBox().Count(), 4);
    EXPECT_FALSE(manager.ScrollBox().Row(0)->Active());
    EXPECT_EQ(manager.ScrollBox().Row(3)->GetPatternTarget(), TPatternTarget::ptaFullPath);
}

TEST(PatternManagerTest, FilesOfThreeFormatsComeBackAndOutsideReadersAgree)
{
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    // Text and CSV lines without a prefix get the editor's type on import, so it has to match the
    // exported excludes for them to come back unchanged.
    manager.SetDefaultPatternType(TPatternType::ptyExclude);
    auto expression =
        std::make_shared<TRegExPattern>(L"^x.*$", TPatternTarget::ptaObjectName, TPatternType::ptyExclude);
    manager.Assign(TManagerFixture::List(
        {Wildcard(L"*.log", true, TPatternTarget::ptaObjectName, TPatternType::ptyExclude),
         Wildcard(L"\u00C5r \u4E2D*", true, TPatternTarget::ptaObjectName, TPatternType::ptyExclude), expression,
         Wildcard(L"off*", false)}));
    TScratchFolder folder;
    // The upper-case ending checks that the format is chosen without regard to letter case.
    const std::wstring xml = folder.Path() + L"\\patterns.xml", txt = folder.Path() + L"\\patterns.TXT",
                       csv = folder.Path() + L"\\patterns.csv";
    manager.ExportPatternsTo(xml);
    manager.ExportPatternsTo(txt);
    manager.ExportPatternsTo(csv);

    // Text that ANSI can't hold is written as UTF-8 with its mark; inactive patterns stay out of text and CSV.
    const std::string text = FileBytes(txt);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF")) << text;
    EXPECT_EQ(text.find("off*"), std::string::npos);
    // A regular expression is put between slashes in the text file, which tells it from a wildcard
    // pattern when it is read back.
    EXPECT_NE(text.find("/^x.*$/"), std::string::npos);
    // The outside program sees the host's file names, so the path is translated first. An exit
    // code of 0 means that the file is well-formed XML.
    const THostResult lint = RunOnHost({L"xmllint", L"--noout", HostPathOf(xml)});
    EXPECT_EQ(lint.ExitCode, 0u) << lint.Output;
    const THostResult csvRead = RunOnHost({L"python3", L"-c",
                                           L"import csv,sys;r=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig')));"
                                           L"print(len(r[0]))",
                                           HostPathOf(csv)});
    // Three fields were found in the first record. The first character is compared alone, because
    // a line break follows the number.
    EXPECT_EQ(csvRead.Output.substr(0, 1), "3") << csvRead.Output;

    // Read back: XML keeps everything; text and CSV lines without a prefix take the editor's type (exclude).
    manager.ClearClick();
    EXPECT_TRUE(manager.ImportPatternsFrom(xml));
    // The inactive off* is back and is still an include, although the editor's type is exclude:
    // XML carries the type of each pattern.
    EXPECT_EQ(editor.Texts(), L"(-)*.log; (-)\u00C5r \u4E2D*; (-)^x.*$; (+)off*");
    for (const std::wstring& file : {txt, csv}) {
        // Importing replaces the rows. The editor isn't emptied in between, and the four rows from
        // the XML file give way to three.
        EXPECT_TRUE(manager.ImportPatternsFrom(file));
        EXPECT_EQ(editor.Texts(), L"(-)*.log; (-)\u00C5r \u4E2D*; (-)^x.*$") << ToUtf8(file);
    }
    // The list stands in a section of its own name, as other writers of pattern files have it.
    EXPECT_NE(FileBytes(xml).find("<TPatternList"), std::string::npos) << FileBytes(xml);
    // A broken or foreign file shows its error and keeps the rows.
    WriteTextFile(folder.Path() + L"\\broken.xml", L"<GlobalOptions><TPatternList", false);
    // Well-formed XML with a different root, so it is refused for its content and not for its
    // syntax.
    WriteTextFile(folder.Path() + L"\\foreign.xml", L"<?xml version=\"1.0\"?><other/>", false);
    for (const wchar_t* name : {L"\\broken.xml", L"\\foreign.xml", L"\\missing.xml", L"\\missing.txt"}) {
        EXPECT_FALSE(manager.ImportPatternsFrom(folder.Path() + name)) << name;
        // The three rows of the CSV import are still there after every failed attempt.
        EXPECT_EQ(manager.ScrollBox().Count(), 3) << name;
    }
    // An exported empty list is no foreign file: it empties the rows.
    const std::wstring empty = folder.Path() + L"\\empty.xml";
    // A second editor writes the empty file, so the first one still has rows to lose when it
    // imports it.
    TManagerFixture other;
    other.manager->ClearClick();
    other.manager->ExportPatternsTo(empty);
    EXPECT_TRUE(manager.ImportPatternsFrom(empty));
    EXPECT_EQ(manager.ScrollBox().Count(), 0);
}

TEST(PatternManagerTest, ExportAsksBeforeReplacingAFileAndReportsAWriteThatFailed)
{
    // Stands in for the dialogs: it records what would have been shown and gives back the answers
    // set in it.
    TRecordingDialogs dialogs;
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    manager.Assign(TManagerFixture::List({Wildcard(L"a*")}));
    TScratchFolder folder;
    dialogs.FileNameAnswer = folder.Path() + L"\\kept.txt";
    WriteTextFile(dialogs.FileNameAnswer, L"old", false);
    // No, the default: the file stays as it was; yes: it is replaced.
    manager.ExportPatterns();
    // Checked before the first entry is used, because indexing an empty list is undefined.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].Text.find(L"already exists"), std::wstring::npos);
    // The helper that wrote the old file puts a UTF-8 mark in front, so the untouched file is the
    // mark followed by the word.
    EXPECT_EQ(FileBytes(dialogs.FileNameAnswer), "\xEF\xBB\xBFold");
    dialogs.ShowAnswer = TZubDialogResult::drYes;
    manager.ExportPatterns();
    // The new file has no mark, as a* fits into ANSI, and each pattern ends with \r\n.
    EXPECT_EQ(FileBytes(dialogs.FileNameAnswer), "a*\r\n");
    // A CSV file that cannot be written (a folder of that name stands there) is reported, not passed over.
    const std::wstring blocked = folder.Path() + L"\\blocked.csv";
    // A folder under the file's name makes opening the file for writing fail.
    ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));
    EXPECT_THROW(manager.ExportPatternsTo(blocked), EFileStreamError);
    RemoveDirectoryW(blocked.c_str());
}

TEST(PatternManagerTest, AWheelNotchOverARowScrollsTheRowsByTenPixels)
{
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    TPatternList list;
    // Fifty rows are more than the form can show, so there is room to scroll.
    for (int i = 0; i < 50; ++i)
        list.Add(Wildcard((L"row" + std::to_wstring(i)).c_str()));
    manager.Assign(list);
    Application().ProcessMessages();
    TPatternScrollBox& box = manager.ScrollBox();
    // Without anything to scroll the position would stay at 0, and the checks below would fail for
    // the wrong reason.
    ASSERT_GT(box.VertRange(), box.ClientHeight());
    // The wheel reaches the control under the mouse and climbs from there (a row here: Wine's one-line edits keep
    // it), through the scroll box, which would scroll by its own larger step, to the editor.
    const HWND row = box.Row(3)->Handle();
    const auto notch = [row](int pDelta) {
        // The signed wheel distance travels in the high word. Going through short and WORD keeps
        // its bits, so a negative distance arrives negative. The low word, the keys held down, is
        // 0.
        SendMessageW(row, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(pDelta))), 0);
    };
    // One notch towards the user moves the rows on by 10. The double notch that follows adds 20
    // and gives 30, and one notch back gives 20.
    notch(-WHEEL_DELTA);
    EXPECT_EQ(box.VertPosition(), 10);
    notch(-2 * WHEEL_DELTA);
    EXPECT_EQ(box.VertPosition(), 30);
    notch(WHEEL_DELTA);
    EXPECT_EQ(box.VertPosition(), 20);
    EXPECT_EQ(box.HeaderControl().Top(), 0) << "the header stays on top";
}

TEST(PatternManagerTest, TheClipboardCarriesSelectedRowsAndPastingMergesWithoutDuplicates)
{
    // The clipboard is shared by the whole desktop, so the lock is held to the end of the test to
    // keep another holder from changing it between copy and paste.
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    manager.Assign(TManagerFixture::List({Wildcard(L"a*"), Wildcard(L"b*", false), Wildcard(L"c*")}));
    manager.CopyToClipboardAsText();
    // With no row selected all rows are copied, the inactive b* among them.
    EXPECT_EQ(Clipboard().Text(), L"a*\r\nb*\r\nc*\r\n");
    manager.ScrollBox().Row(1)->SetSelected(true);
    manager.CopyToClipboardAsText();
    EXPECT_EQ(Clipboard().Text(), L"b*\r\n");
    manager.CopyToClipboardAsXML();
    const std::wstring xml = Clipboard().Text();
    // Blanks in front must not keep the text from being recognised as XML.
    Clipboard().SetText(L"  " + xml);
    manager.PasteFromClipboard();
    EXPECT_EQ(manager.ScrollBox().Count(), 3) << "the pasted row is shown already";
    // The empty first line gives no row, and the slashes mark the second pattern as a regular
    // expression.
    Clipboard().SetText(L"\r\n*.tmp\r\n/^d$/i\r\n");
    manager.PasteFromClipboard();
    EXPECT_EQ(editor.Texts(), L"(+)a*; (+)b*; (+)c*; (+)*.tmp; (+)^d$");
    // The text form shows ^d$ without its slashes, so the class is checked separately. Row 4
    // follows the three first rows and *.tmp.
    EXPECT_EQ(manager.ScrollBox().Row(4)->CreatePattern()->PatternClass(), TPatternClass::pcRegEx);

    // The XML copy brings its row back into an emptied editor, inactive as it was.
    manager.ClearClick();
    // The XML was kept in a variable, because the clipboard has held other text since.
    Clipboard().SetText(xml);
    manager.PasteFromClipboard();
    EXPECT_EQ(editor.Texts(), L"(+)b*");
    EXPECT_FALSE(manager.ScrollBox().Row(0)->Active());
    // Lines without a prefix take the editor's own type: an exclude list comes back as excludes.
    manager.SetDefaultPatternType(TPatternType::ptyExclude);
    Clipboard().SetText(L"x*\r\n(+)y*\r\n");
    manager.PasteFromClipboard();
    // x* has no prefix and becomes an exclude, while the (+) of y* outweighs the editor's type.
    EXPECT_EQ(editor.Texts(), L"(+)b*; (-)x*; (+)y*");
}

TEST(PatternManagerTest, KeysButtonsAndClearingReportWhatTheHostStores)
{
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    manager.Assign(TManagerFixture::List({Wildcard(L"a*"), Wildcard(L"b*")}));
    // Filling the editor may already have been counted, so later counts are compared with this one
    // and not with 0.
    const int before = editor.changes;
    const TShiftState ctrl = static_cast<TShiftState>(TShift::Ctrl), shift = static_cast<TShiftState>(TShift::Shift);
    // Ctrl+Shift+A selects both rows, which also enables the delete button.
    manager.PatternKeyDown(manager, 'A', ctrl | shift);
    EXPECT_TRUE(manager.ScrollBox().Row(0)->Selected() && manager.ScrollBox().Row(1)->Selected());
    EXPECT_TRUE(manager.DeleteButton()->Enabled());
    // Delete with Shift and the plus key with Ctrl are no commands of the editor, so the two rows
    // stay.
    manager.PatternKeyDown(manager, VK_DELETE, shift);
    manager.PatternKeyDown(manager, VK_ADD, ctrl);
    EXPECT_EQ(manager.ScrollBox().Count(), 2);
    manager.PatternKeyDown(manager, VK_OEM_PLUS, 0);
    EXPECT_EQ(manager.ScrollBox().Count(), 3);
    // Without a modifier the key removes the selected rows. Both old rows go, and the row just
    // added stays because it wasn't selected.
    manager.PatternKeyDown(manager, VK_DELETE, 0);
    EXPECT_EQ(manager.ScrollBox().Count(), 1);
    EXPECT_GT(editor.changes, before);
    const int afterDelete = editor.changes;
    manager.ClearClick();
    EXPECT_EQ(manager.ScrollBox().Count(), 0);
    EXPECT_GT(editor.changes, afterDelete);

    // Alignment to the form would set the height, so it is turned off before the editor chooses
    // its own.
    manager.SetAlign(TAlign::None);
    manager.ApplyOptimalHeight(4);
    EXPECT_EQ(manager.Height(), 240);
    manager.SetShowBottomButtons(false);
    manager.ApplyOptimalHeight(4);
    // The same four rows without the bottom buttons: the height falls from 240 to 200, so the
    // buttons take up 40.
    EXPECT_EQ(manager.Height(), 200);
}

TEST(PatternManagerTest, RowsWithTextKeepTheirTargetAndTheirOwnDeleteButtonClearsTheLastRow)
{
    TManagerFixture editor;
    TPatternManagerEx& manager = *editor.manager;
    manager.SetOptionalColumns({TOptionalColumn::hcActive, TOptionalColumn::hcAction, TOptionalColumn::hcPatternType,
                                TOptionalColumn::hcButtons});
    manager.Assign(TManagerFixture::List({Wildcard(L"C:\\x\\*", true, TPatternTarget::ptaFullPath)}));
    manager.AddButtonClick();
    manager.SetAvailablePatternTargets({TPatternTarget::ptaObjectName, TPatternTarget::ptaOwner});
    // The added empty row is gone after the targets were narrowed. The row with text stays and
    // keeps its full path target, which is put back among the available ones although the new set
    // lacks it.
    ASSERT_EQ(manager.ScrollBox().Count(), 1);
    EXPECT_EQ(manager.ScrollBox().Row(0)->GetPatternTarget(), TPatternTarget::ptaFullPath);
    EXPECT_TRUE(manager.AvailablePatternTargets().Contains(TPatternTarget::ptaFullPath));
    // The cast to a reference throws when the row is of another class, so the optional columns set
    // above must lead to this kind of row.
    auto& row = dynamic_cast<TPatternGridPanelB&>(*manager.ScrollBox().Row(0));
    EXPECT_TRUE(row.PreviewButtonB().Enabled());
    // The last row is emptied instead of removed. That also keeps the reference valid for the
    // check of the preview button below.
    manager.DeleteButtonBClick(row);
    ASSERT_EQ(manager.ScrollBox().Count(), 1);
    EXPECT_EQ(manager.ScrollBox().Row(0)->PatternText(), L"");
    EXPECT_FALSE(row.PreviewButtonB().Enabled());

    manager.Assign(TManagerFixture::List({Wildcard(L"*.log"), Wildcard(L"a|b"), Wildcard(L"C:\\Temp\\*")}));
    // Messages are handled for a moment, so that the new rows are drawn before the picture is
    // taken.
    PumpFor(std::chrono::milliseconds(200));
    SaveWindowPicture(editor.form.Handle(), ScreenshotPath(L"pattern-editor-96.png"));
}

} // namespace
} // namespace zub
