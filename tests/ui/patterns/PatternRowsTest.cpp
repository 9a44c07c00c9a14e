// Pattern rows and their scroll box: typing guesses type and target, a row builds and shows patterns, and the box
// selects, deletes and sizes its rows as the editor expects.
#include <gtest/gtest.h>

#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "ui/patterns/PatternScrollBox.h"

#include <memory>

namespace zub {
namespace {

// Drives real rows in a real scroll box on a form shown on screen, and reads the results back from
// the widgets. A row is built against the box's header and grid and then handed to the box, so the
// box and its header sections have to exist before the first row. Input arrives as edit text, as
// an assigned pattern, as a window message or as a direct call to the box's mouse handler. The row
// height padding is a static shared by all rows, so a test that changes it puts the old value
// back.
constexpr TOptionalColumns cAllColumns{TOptionalColumn::hcActive, TOptionalColumn::hcAction,
                                       TOptionalColumn::hcPatternType};
// ptaOwner is left out, and the row test relies on that to assign a pattern whose target is not on
// offer.
const TPatternTargets cTargets{TPatternTarget::ptaObjectName, TPatternTarget::ptaFullPath, TPatternTarget::ptaFileName,
                               TPatternTarget::ptaFileContent};

/// A form with a pattern scroll box and its header sections.
struct TEditorFixture {
    explicit TEditorFixture(TPatternTargets pTargets = cTargets, int pPpi = 96) : targets(pTargets)
    {
        form.SetBounds(40, 40, 640, 400);
        form.ScaleToPpi(pPpi);
        box = std::make_unique<TPatternScrollBox>(&form, L"Editor");
        box->SetAlign(TAlign::Client);
        // Tests address the sections by index in this order: 0 Active, 1 Action, 2 Pattern, 3
        // Match Against, 4 Type. They are added before UpdateWidthOfHeaderSections sets their
        // widths.
        for (const wchar_t* caption : {L"Active", L"Action", L"Pattern", L"Match Against", L"Type"})
            box->AddHeaderSection(caption);
        form.Show();
        box->UpdateWidthOfHeaderSections(cAllColumns, targets);
    }
    // The box goes while the form it was created on still exists. Being declared last, it would
    // also be the first member destroyed.
    ~TEditorFixture() { box.reset(); }
    // Builds a row with the default target ptaObjectName and hands its ownership to the box. The
    // reference is taken before the move and holds as long as the box keeps the row.
    TPatternGridPanel& Add()
    {
        auto row =
            std::make_unique<TPatternGridPanel>(box->HeaderControl(), &box->MainGridPanel(), targets,
                                                TPatternTarget::ptaObjectName, TPatternType::ptyInclude, cAllColumns);
        TPatternGridPanel& result = *row;
        box->AddNewPanel(std::move(row));
        return result;
    }
    TPatternTargets targets;
    TForm form;
    std::unique_ptr<TPatternScrollBox> box;
};

// Reads the class stored with the selected item, not the item's index, so the order of the list
// does not matter.
TPatternClass ClassOf(TPatternGridPanel& pRow)
{
    return static_cast<TPatternClass>(
        pRow.PatternClassComboBox().GetTypedItemOrdinalValue(pRow.PatternClassComboBox().ItemIndex()));
}

TEST(PatternRowTest, TypingGuessesTypeAndTargetUntilTheUserChooses)
{
    TEditorFixture editor;
    // In the literals each backslash is doubled: the third text starts with two real backslashes
    // and counts as a path, while the fourth has its two in the middle and counts as a regular
    // expression.
    const struct {
        const wchar_t* text;
        TPatternClass patternClass;
        TPatternTarget target;
    } cases[] = {
        {L"a|b", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName},
        {L"C:\\Windows\\*", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath},
        {L"\\\\server\\share", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath},
        {L"x\\\\y", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName},
        {L"(x)", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName},
        {L"*.log", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName},
    };
    for (const auto& [text, patternClass, target] : cases) {
        TPatternGridPanel& row = editor.Add();
        row.PatternEdit().SetText(text);
        EXPECT_EQ(ClassOf(row), patternClass) << text;
        EXPECT_EQ(row.GetPatternTarget(), target) << text;
    }
    // Without "Full Path" on offer, a path falls back to the default target.
    TEditorFixture narrow(TPatternTargets{TPatternTarget::ptaObjectName, TPatternTarget::ptaFileName});
    TPatternGridPanel& row = narrow.Add();
    row.PatternEdit().SetText(L"C:\\Windows\\*");
    EXPECT_EQ(row.GetPatternTarget(), TPatternTarget::ptaObjectName);
    // A target chosen by hand ends the guessing.
    TPatternGridPanel& manual = editor.Add();
    manual.PatternTargetComboBox().SetItemIndex(
        manual.PatternTargetComboBox().GetIndexOfTypedItem(TPatternTarget::ptaFileName));
    // Windows sends no CBN_SELCHANGE when code sets the selection, so the notification that a
    // user's choice would cause is sent by hand.
    SendMessageW(editor.form.Handle(), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(manual.PatternTargetComboBox().Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(manual.PatternTargetComboBox().Handle()));
    EXPECT_FALSE(manual.ApplyHeuristic());
    manual.PatternEdit().SetText(L"a|b");
    // The same text gave pcRegEx in the first case above; here the class stays as it was because
    // guessing has ended.
    EXPECT_EQ(ClassOf(manual), TPatternClass::pcWildcard);
}

TEST(PatternRowTest, ARowBuildsAndShowsPatternsWholeAndTellsOfTheChangeOnceComplete)
{
    TEditorFixture editor;
    TPatternGridPanel& row = editor.Add();
    // A row without text builds no pattern, so callers have to expect null.
    EXPECT_EQ(row.CreatePattern(), nullptr);
    EXPECT_EQ(row.Name(), L"TPatternGridPanel");
    EXPECT_EQ(editor.Add().Name(), L"TPatternGridPanel2");

    TRegExPattern expression(L"^a.*\\.txt$", TPatternTarget::ptaFileName, TPatternType::ptyExclude);
    // Not the default: a row that dropped the flag gives the expression back without it.
    expression.SetCaseSensitive(true);
    expression.SetActive(false);
    std::vector<std::wstring> seen;
    // Each call records the row as it is at that moment. A row that notified after each field
    // would leave several entries here, the early ones half filled.
    row.SetOnChange([&](TWidget&) {
        seen.push_back(row.PatternText() + L"|" + std::to_wstring(static_cast<int>(row.GetPatternTarget())) + L"|" +
                       std::to_wstring(static_cast<int>(row.GetPatternType())));
    });
    row.AssignPattern(expression);
    ASSERT_EQ(seen.size(), 1u);
    // The numbers are the ordinals of ptaFileName (0) and ptyExclude (1), so target and type were
    // already in place when the handler ran.
    EXPECT_EQ(seen[0], L"^a.*\\.txt$|0|1");
    const IPatternRef back = row.CreatePattern();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Equals(&expression, true));
    EXPECT_FALSE(back->GetActive());
    // The cast to a reference throws if the row built another class of pattern, which fails the
    // test as well.
    EXPECT_TRUE(dynamic_cast<TRegExPattern&>(*back).CaseSensitive());

    // "File Content" forces "Whole Name" and locks the type; Reset brings the choice back.
    TWildcardPattern content(L"secret", TPatternTarget::ptaFileContent, TPatternType::ptyInclude);
    row.AssignPattern(content);
    EXPECT_EQ(ClassOf(row), TPatternClass::pcExact);
    EXPECT_FALSE(row.PatternClassComboBox().Enabled());
    row.Reset();
    EXPECT_TRUE(row.PatternClassComboBox().Enabled());
    EXPECT_EQ(row.PatternText(), L"");
    EXPECT_EQ(row.GetPatternTarget(), TPatternTarget::ptaObjectName);
    // A pattern whose target is not offered leaves the target alone.
    row.AssignPattern(TWildcardPattern(L"x", TPatternTarget::ptaOwner, TPatternType::ptyInclude));
    EXPECT_EQ(row.GetPatternTarget(), TPatternTarget::ptaObjectName);
}

TEST(PatternScrollBoxTest, ClicksWithCtrlAndShiftSelectAsTheEditorExpects)
{
    TEditorFixture editor;
    for (int i = 0; i < 7; ++i)
        editor.Add();
    TPatternScrollBox& box = *editor.box;
    // Draws the selection as one character per row, so "..xx..." means rows 2 and 3 of seven.
    // Returning false lets the iteration go on to the next row.
    auto selected = [&box] {
        std::wstring marks;
        box.IterateThroughPatternGridPanels([&marks](TPatternGridPanel& pRow) {
            marks += pRow.Selected() ? L'x' : L'.';
            return false;
        });
        return marks;
    };
    const TShiftState shift = static_cast<TShiftState>(TShift::Shift), ctrl = static_cast<TShiftState>(TShift::Ctrl);
    // With nothing selected yet, a Shift click selects from the first row down to the clicked one.
    box.PatternGridPanelMouseDown(*box.Row(3), TMouseButton::Left, shift);
    EXPECT_EQ(selected(), L"xxxx...");
    const struct {
        int click;
        const wchar_t* after;
    } ranges[] = {{3, L"..xx..."}, {5, L".....xx"}, {4, L"....xxx"}};
    // Rows 2 and 6 are marked first, then a Shift click selects from the nearer of them to the
    // clicked row and drops the other. Row 3 is nearer to 2, row 5 nearer to 6; row 4 is two away
    // from both, and the lower row 6 wins.
    for (const auto& [click, after] : ranges) {
        box.PatternGridPanelMouseDown(*box.Row(2), TMouseButton::Left, 0);
        box.PatternGridPanelMouseDown(*box.Row(6), TMouseButton::Left, ctrl);
        box.PatternGridPanelMouseDown(*box.Row(click), TMouseButton::Left, shift);
        EXPECT_EQ(selected(), after) << click;
    }
    // A right click on an unselected row leaves the selection of the last pass as it was.
    box.PatternGridPanelMouseDown(*box.Row(0), TMouseButton::Right, 0);
    EXPECT_EQ(selected(), L"....xxx");
}

TEST(PatternScrollBoxTest, DeletingSelectedOrEmptyRowsKeepsTheRestAndSelectsANeighbour)
{
    TEditorFixture editor;
    // Each row's text is its first index, so the rows that are left can be told apart after a
    // deletion.
    for (int i = 0; i < 5; ++i)
        editor.Add().PatternEdit().SetText(std::to_wstring(i));
    TPatternScrollBox& box = *editor.box;
    box.Row(1)->SetSelected(true);
    box.Row(3)->SetSelected(true);
    box.DeleteSelectedPanel();
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.Row(0)->PatternText(), L"0");
    EXPECT_EQ(box.Row(1)->PatternText(), L"2");
    EXPECT_EQ(box.Row(2)->PatternText(), L"4");
    // Rows 1 and 3 went, and the selection moved to the row that followed the last deleted one,
    // the row with text 4.
    EXPECT_TRUE(box.Row(2)->Selected());
    // The rows left stand one below the other, with no room kept where rows were: the grid holds its rows alone.
    const auto stacked = [&box] {
        std::wstring tops;
        for (int i = 0; i < static_cast<int>(box.MainGridPanel().Rows().size()); ++i)
            tops += box.Row(i) ? std::to_wstring(box.Row(i)->Top() / box.Row(i)->Height()) : L"-";
        return tops;
    };
    EXPECT_EQ(stacked(), L"012");
    box.DeleteSelectedPanel();
    // The deleted row was the last one, so the selection falls back to the row above.
    EXPECT_TRUE(box.Row(1)->Selected());

    editor.Add();
    editor.Add();
    box.DeleteEmptyPanels();
    EXPECT_EQ(box.Count(), 2);
    // A row added after the first was deleted comes last, and the first row is again in the first place.
    box.DeletePanel(*box.Row(0));
    editor.Add().PatternEdit().SetText(L"new");
    EXPECT_EQ(box.Row(0)->PatternText(), L"2");
    EXPECT_EQ(box.Row(1)->PatternText(), L"new");
    EXPECT_EQ(stacked(), L"01");
    box.SelectAllPanels(true);
    box.DeleteSelectedPanel();
    EXPECT_EQ(box.Count(), 0);
    // An empty grid keeps the height of one base row and does not shrink to nothing.
    EXPECT_EQ(box.MainGridPanel().Height(), TPatternGridPanel::cBaseRowHeight);
}

TEST(PatternScrollBoxTest, TheGridIsAsHighAsItsRowsAndTheirCellsFollowTheHeader)
{
    const int padding = TPatternGridPanel::RowHeightPadding;
    TPatternGridPanel::RowHeightPadding = 10;
    {
        TEditorFixture editor;
        for (int i = 0; i < 3; ++i)
            editor.Add();
        EXPECT_EQ(editor.box->Row(0)->Height(), 39);
        // Three rows of 39 make 117; the grid is one pixel higher.
        EXPECT_EQ(editor.box->MainGridPanel().Height(), 118);
        editor.box->HeaderControl().SetSectionWidth(2, 300);
        // Carries the header's widths to the cells. The middle row is checked to show that it
        // reaches more than the first row.
        editor.box->ResizeColumns(false);
        TPatternGridPanel& row = *editor.box->Row(1);
        EXPECT_EQ(row.Columns()[2].Value, 300);
        EXPECT_EQ(editor.box->Row(1)->Width(), editor.box->HeaderControl().Width());
    }
    // Restored after the block, so the editor built with the padding of 10 is already gone. The
    // checks inside are EXPECTs, so a failed one still gets here.
    TPatternGridPanel::RowHeightPadding = padding;

    // Without the optional columns their sections are one pixel wide and fixed.
    TEditorFixture bare;
    bare.box->UpdateWidthOfHeaderSections({}, cTargets);
    // These are Active, Action and Type. They stay in the header instead of being removed, so the
    // indexes of the other sections hold.
    for (int section : {0, 1, 4}) {
        EXPECT_EQ(bare.box->HeaderControl().Section(section).Width, 1) << section;
        EXPECT_TRUE(bare.box->HeaderControl().Section(section).Fixed) << section;
    }
    // The box has no rows, so both calls find no neighbour to select and just have to return.
    bare.box->SelectPatternEditBelow(5);
    bare.box->SelectPatternEditAbove(0);
}

TEST(PatternRowTest, TheFieldsOfARowLineUpAt96And144Dpi)
{
    const int padding = TPatternGridPanel::RowHeightPadding;
    // The padding the editor gives with the system font: it grows by whole lines of text.
    for (const auto& [ppi, rowPadding] : {std::pair{96, 10}, std::pair{144, 20}}) {
        TPatternGridPanel::RowHeightPadding = rowPadding;
        // Created after the padding is set and destroyed at the end of each pass, so each
        // resolution gets rows of its own.
        TEditorFixture editor(cTargets, ppi);
        TPatternGridPanel& row = editor.Add();
        Application().ProcessMessages();
        // Screen coordinates let controls be compared whatever their parent windows are.
        const auto screen = [](const TWidget& pControl) {
            RECT rect{};
            GetWindowRect(pControl.HandleIfAllocated(), &rect);
            return rect;
        };
        const RECT edit = screen(row.PatternEdit());
        const RECT list = screen(row.PatternTargetComboBox());
        EXPECT_EQ(edit.top, list.top) << ppi;
        EXPECT_EQ(edit.bottom, list.bottom) << ppi;
        EXPECT_LE(list.bottom, screen(row).bottom) << ppi;
    }
    TPatternGridPanel::RowHeightPadding = padding;
}

} // namespace
} // namespace zub
