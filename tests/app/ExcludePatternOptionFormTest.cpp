// The exclude-filter dialog keeps the "Use" check box and the search in step with what the user did.
#include <gtest/gtest.h>

#include "app/ExcludePatternOptionForm.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "settings/SettingsFixture.h"

namespace zub {
namespace {

// Gives each test options with the single exclude pattern *.tmp, a "Use" check box on a parent
// form of its own, and a counter of the searches the dialog asks for.
class ExcludePatternOptionFormTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        fOptions = CreateGlobalOptions<TGlobalOptions>(nullptr);
        // Clears whatever the new options start with, so that the expected strings and counts
        // depend on *.tmp alone.
        fOptions->ExcludePatterns().Clear();
        fOptions->ExcludePatterns().Add(L"*.tmp", TPatternType::ptyExclude);
        fParent.Show();
        fUse.SetParent(&fParent);
    }
    void TearDown() override
    {
        // The options are released while the settings of the base fixture still exist.
        fOptions.reset();
        SettingsTest::TearDown();
    }
    std::unique_ptr<TExcludePatternOptionForm> Open()
    {
        // The dialog works directly on the fixture's options and check box, and its callback
        // captures the fixture. It must therefore be destroyed before them, which a local variable
        // of the test ensures.
        auto form = std::make_unique<TExcludePatternOptionForm>(*fOptions, fUse, [this] { ++fSearches; });
        form->Show();
        return form;
    }

    TGlobalOptionsPtr<TGlobalOptions> fOptions;
    // Declared before fUse, so that fUse, its child, is destroyed first.
    TForm fParent;
    TCheckBox fUse{L"Use"};
    int fSearches = 0;
};

TEST_F(ExcludePatternOptionFormTest, OkWithoutAChangeWritesTheListBackAndSearchesNoMore)
{
    fUse.SetChecked(true);
    auto form = Open();
    // The caption tells the state: "Ok" while the filter is on and the list unchanged, "Apply"
    // when pressing it would change something.
    EXPECT_EQ(form->OkBtn().Text(), L"Ok");
    form->OkBtnClick();
    form->Close();
    EXPECT_EQ(fSearches, 0);
    EXPECT_TRUE(fUse.Checked());
    // An exclude pattern is written with the prefix "(-)", so this checks both its type and its
    // text.
    EXPECT_EQ(fOptions->ExcludePatterns().ToString(false, {}, {}), L"(-)*.tmp");
    EXPECT_TRUE(fOptions->ExcludePatterns().Item(0)->GetPatternType() == TPatternType::ptyExclude);
}

TEST_F(ExcludePatternOptionFormTest, TheDialogShrinksNoFurtherThanTheEditorsMinimumAt96And144Dpi)
{
    for (const int ppi : {96, 144}) {
        auto form = std::make_unique<TExcludePatternOptionForm>(*fOptions, fUse, [] {});
        form->Show();
        // As a move to a monitor of another resolution tells it.
        form->ScaleToPpi(ppi);
        // WM_DPICHANGED carries the new resolution in both halves of wParam and a suggested window
        // rectangle in lParam. The present bounds are suggested, so the message itself asks for no
        // other size.
        RECT suggested{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
        Application().ProcessMessages();
        // 50 by 50 is far below what the editor needs, so the size that results is the minimum the
        // dialog enforces.
        form->SetBounds(form->Left(), form->Top(), 50, 50);
        Application().ProcessMessages();
        const TPatternManagerEx& editor = form->PatternManagerEx();
        // The minimum is given for 96 dpi. At 144 dpi MulDiv makes it one and a half times as
        // large, so a minimum of 200 would become 300.
        EXPECT_EQ(editor.Width(), MulDiv(TExcludePatternOptionForm::cEditorMinWidth, ppi, 96)) << ppi << " dpi";
        EXPECT_EQ(editor.Height(), MulDiv(TExcludePatternOptionForm::cEditorMinHeight, ppi, 96)) << ppi << " dpi";
        EXPECT_GT(form->ClientWidth(), editor.Width()) << ppi << " dpi: the editor fits";
        EXPECT_GE(form->OkBtn().Left(), 0) << ppi << " dpi: the buttons stay inside";
        form->Close();
    }
}

TEST_F(ExcludePatternOptionFormTest, TheBareDialogEditsItsOwnRowsAndTouchesNothingElse)
{
    fUse.SetChecked(true);
    // Built without options, check box or callback, so there is nothing outside the dialog for it
    // to write to.
    TExcludePatternOptionForm form;
    form.Show();
    EXPECT_FALSE(form.DefaultFilterButton().Enabled());
    // Calls the handler directly although the button is disabled. The rows read at the end show
    // that it added nothing.
    form.DefaultFilterButtonClick();
    TExcludePatternList added;
    added.Add(L"*.log", TPatternType::ptyExclude);
    form.PatternManagerEx().AddPatterns(added);
    form.OkBtnClick();
    form.Close();
    // The form is a local object and outlives Close, so its editor can still be asked for its
    // rows.
    TExcludePatternList rows;
    form.PatternManagerEx().AssignTo(rows, TIncludeType::itAll, true);
    EXPECT_EQ(rows.ToString(false, {}, {}), L"(-)*.log") << "no list was loaded, no default added";
    EXPECT_TRUE(fUse.Checked());
    EXPECT_EQ(fOptions->ExcludePatterns().ToString(false, {}, {}), L"(-)*.tmp");
    // Cancelled with an empty list. A dialog that was given the check box would untick it here;
    // this one does not know it.
    TExcludePatternOptionForm cancelled;
    cancelled.Show();
    cancelled.Close();
    EXPECT_TRUE(fUse.Checked());
}

TEST_F(ExcludePatternOptionFormTest, AnEmptiedListSwitchesTheFilterOffAndSearchesAgain)
{
    fUse.SetChecked(true);
    auto form = Open();
    // Empties the rows in the editor only. The options follow when the OK button is clicked.
    form->PatternManagerEx().ClearClick();
    EXPECT_EQ(form->OkBtn().Text(), L"Apply");
    form->OkBtnClick();
    // Exactly one search, although both the list and the check box change.
    EXPECT_EQ(fSearches, 1);
    EXPECT_FALSE(fUse.Checked());
    EXPECT_EQ(fOptions->ExcludePatterns().Count(), 0);
}

TEST_F(ExcludePatternOptionFormTest, WithTheFilterOffOkAppliesTheListAndCancelOnlyUnticksAnEmptyList)
{
    fUse.SetChecked(false);
    {
        auto form = Open();
        // Nothing was edited yet. The caption is "Apply" because the filter is off and OK would
        // switch it on.
        EXPECT_EQ(form->OkBtn().Text(), L"Apply");
        form->DefaultFilterButtonClick();
        form->OkBtnClick();
        EXPECT_TRUE(fUse.Checked());
        EXPECT_EQ(fSearches, 1);
        // The list had one entry when the dialog opened and holds three after the default filter
        // was added and applied.
        EXPECT_EQ(fOptions->ExcludePatterns().Count(), 3);
    }
    {
        auto form = Open();
        form->Close(); // cancelled with entries: the box stays
        EXPECT_TRUE(fUse.Checked());
    }
    // The list is emptied behind the dialog's back, while the box is still ticked from the first
    // block. Cancelling then unticks it, since a filter without entries has nothing to exclude.
    fOptions->ExcludePatterns().Clear();
    auto form = Open();
    form->Close();
    EXPECT_FALSE(fUse.Checked());
}

TEST_F(ExcludePatternOptionFormTest, ThePatternColumnTakesTheWidthTheOthersLeaveAt96And144Dpi)
{
    for (const int ppi : {96, 144}) {
        // As the program shows it: the window made at the system's resolution, then at its monitor's.
        auto form = std::make_unique<TExcludePatternOptionForm>(*fOptions, fUse, [] {});
        form->Show();
        form->ScaleToPpi(ppi);
        Application().ProcessMessages();
        THeaderScrollBox& box = form->PatternManagerEx().ScrollBox();
        const THeaderControl& header = box.HeaderControl();
        // Sums all sections but number 2, the pattern column, which is to take the rest.
        int others = 0;
        for (int i = 0; i < header.SectionCount(); ++i)
            others += i == 2 ? 0 : header.Section(i).Width;
        EXPECT_EQ(header.Section(1).Width, 1) << ppi << " dpi: the hidden action column stays hidden";
        // One pixel of the client width stays free. With a client width of 600 and 200 for the
        // others the column gets 600 - 1 - 200 = 399, unless its minimum width is larger.
        EXPECT_EQ(header.Section(2).Width, std::max(box.ClientWidth() - 1 - others, header.Section(2).MinWidth))
            << ppi << " dpi";
        EXPECT_LE(box.HorzRange(), box.ClientWidth()) << ppi << " dpi: the two rows need no scrolling sideways";
        // Narrowed, the other columns give up their paddings before the rows scroll sideways, and get them back.
        const int wide = header.Section(3).Width;
        const int width = form->ClientWidth();
        // A client width of 520 at 96 dpi, which makes 780 at 144 dpi.
        form->SetClientSize(MulDiv(520, ppi, 96), form->ClientHeight());
        Application().ProcessMessages();
        EXPECT_LE(box.HorzRange(), box.ClientWidth()) << ppi << " dpi, narrowed";
        EXPECT_LT(header.Section(3).Width, wide) << ppi << " dpi, narrowed";
        // Back to exactly the width measured before, so that section 3 can be compared with its
        // old width to the pixel.
        form->SetClientSize(width, form->ClientHeight());
        Application().ProcessMessages();
        EXPECT_EQ(header.Section(3).Width, wide) << ppi << " dpi, widened again";
        form->Close();
    }
}

/// The control named pName among pParent's children and theirs.
TWidget* Descendant(const TWidget& pParent, std::wstring_view pName)
{
    // Searches depth first and returns the first match: a child is compared before its own
    // children, and these before its next sibling. pParent itself is not compared, and null means
    // that no descendant has the name.
    for (TWidget* child : pParent.Children()) {
        if (child->Name() == pName)
            return child;
        if (TWidget* found = Descendant(*child, pName))
            return found;
    }
    return nullptr;
}

TEST_F(ExcludePatternOptionFormTest, TheColumnsMakeRoomForTheScrollBarAndTakeItBackWhenItGoes)
{
    for (const int ppi : {96, 144}) {
        auto form = Open();
        form->ScaleToPpi(ppi);
        Application().ProcessMessages();
        TPatternManagerEx& editor = form->PatternManagerEx();
        THeaderScrollBox& box = editor.ScrollBox();
        const THeaderControl& header = box.HeaderControl();
        // Reads the widths anew at each call, so the same lambda serves before, with and after the
        // scroll bar.
        const auto sections = [&header] {
            int sum = 0;
            for (int i = 0; i < header.SectionCount(); ++i)
                sum += header.Section(i).Width;
            return sum;
        };
        // The client width without a scroll bar, which the end of the loop must reach again.
        const int wide = box.ClientWidth();
        EXPECT_EQ(sections(), wide - 1) << ppi << " dpi, two rows";
        // As the user adds rows and removes them again, with the editor's buttons.
        TWidget* const add = Descendant(editor, L"PatternManagerEx_AddButton");
        TWidget* const remove = Descendant(editor, L"PatternManagerEx_DeleteButton");
        ASSERT_TRUE(add && remove);
        for (int i = 0; i < 12; ++i)
            add->Click();
        Application().ProcessMessages();
        // An ASSERT, because without a scroll bar the checks below would show nothing.
        ASSERT_GT(box.VertRange(), box.ClientHeight()) << ppi << " dpi: twenty rows scroll";
        ASSERT_LT(box.ClientWidth(), wide) << ppi << " dpi: the scroll bar takes its room";
        // The columns follow the smaller client width: if the bar took 17 of 500 pixels, their sum
        // would go from 499 to 482.
        EXPECT_EQ(sections(), box.ClientWidth() - 1) << ppi << " dpi: the last column ends before the scroll bar";
        EXPECT_LE(box.HorzRange(), box.ClientWidth()) << ppi << " dpi: the rows need no scrolling sideways";
        // As many clicks as before, which takes the list back to its starting length.
        for (int i = 0; i < 12; ++i)
            remove->Click();
        Application().ProcessMessages();
        EXPECT_EQ(box.ClientWidth(), wide) << ppi << " dpi";
        EXPECT_EQ(sections(), wide - 1) << ppi << " dpi: no gap is left where the scroll bar was";
        form->Close();
    }
}

TEST_F(ExcludePatternOptionFormTest, RowsAddedLaterLineUpWithTheFirstAt96And144Dpi)
{
    for (const int ppi : {96, 144}) {
        auto form = Open();
        // Scaled before any row is added. The first row was scaled along with the dialog, while
        // the next two are built in a dialog already scaled, and both ways must give the same
        // layout.
        form->ScaleToPpi(ppi);
        Application().ProcessMessages();
        TPatternScrollBox& box = form->PatternManagerEx().ScrollBox();
        TWidget* const add = Descendant(form->PatternManagerEx(), L"PatternManagerEx_AddButton");
        ASSERT_TRUE(add);
        add->Click();
        add->Click();
        Application().ProcessMessages();
        // One row from the options and two added. An ASSERT, because rows 1 and 2 are used below.
        ASSERT_EQ(box.Count(), 3) << ppi << " dpi";
        const TPatternGridPanel& first = *box.Row(0);
        for (const int index : {1, 2}) {
            const TPatternGridPanel& row = *box.Row(index);
            EXPECT_EQ(row.Height(), first.Height()) << ppi << " dpi, row " << index;
            EXPECT_EQ(row.Margins().Top, first.Margins().Top) << ppi << " dpi, row " << index;
            // The children are compared in pairs by index, which needs equal counts.
            ASSERT_EQ(row.Children().size(), first.Children().size());
            for (size_t i = 0; i < row.Children().size(); ++i) {
                const RECT mine = row.Children()[i]->BoundsRect();
                const RECT theirs = first.Children()[i]->BoundsRect();
                EXPECT_TRUE(EqualRect(&mine, &theirs))
                    << ppi << " dpi, row " << index << ": " << ToUtf8(row.Children()[i]->ClassName()) << " at "
                    << mine.left << "," << mine.top << " " << mine.right - mine.left << "x" << mine.bottom - mine.top
                    << " against " << theirs.left << "," << theirs.top << " " << theirs.right - theirs.left << "x"
                    << theirs.bottom - theirs.top;
            }
        }
        form->Close();
    }
}

// Run once more with the system at 144 dpi (tests/ui/high-dpi.cmake): the editor measures its captions while the
// dialog is being built, which must not create the dialog's window before the editor's buttons exist, or the window,
// scaled to its monitor when it is made, leaves them at their 96-dpi size.
TEST_F(ExcludePatternOptionFormTest, TheEditorsButtonsScaleWithTheDialogsOwnAtTheSystemsResolution)
{
    auto form = Open();
    Application().ProcessMessages();
    // No ScaleToPpi here: the test takes the resolution the window was made with, so it follows
    // the system it runs on.
    const int ppi = form->PixelsPerInch();
    const TWidget& ok = form->OkBtn();
    // MulDiv rounds to the nearest whole number: at 144 dpi the height is 25 * 1.5 = 37.5, thus
    // 38. The editor's buttons below go from 28 to 42.
    EXPECT_EQ(ok.Height(), MulDiv(25, ppi, 96)) << ppi << " dpi";
    for (const wchar_t* name :
         {L"PatternManagerEx_AddButton", L"PatternManagerEx_DeleteButton", L"PatternManagerEx_PreviewButton"}) {
        const TWidget* button = Descendant(*form, name);
        ASSERT_NE(button, nullptr) << ToUtf8(name);
        EXPECT_EQ(button->Height(), MulDiv(28, ppi, 96)) << ToUtf8(name) << " at " << ppi << " dpi";
        // A button that kept its size or place while its parent was scaled could stick out on the
        // right.
        EXPECT_LE(button->Left() + button->Width(), button->Parent()->ClientWidth()) << ToUtf8(name);
    }
    form->Close();
}

} // namespace
} // namespace zub
