/*
 * Checks the conversions between the dialog vocabulary (results, buttons, icons, file types) and
 * the values that VCL-style and Windows task dialogs use, plus the custom button list and the task
 * dialog defaults. No window is opened: each test calls conversion functions or small value
 * classes and compares what comes back with literal values, so a changed mapping fails here before
 * any dialog shows it. MessageOf turns a raised EUnknownEnumException into a string, and Texts
 * builds the caption and hint lists.
 */
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "foundation/dialogs/DialogTypes.h"
#include "foundation/dialogs/FileFilters.h"
#include "foundation/dialogs/TaskDialogProperties.h"
#include "foundation/process/TemporaryFiles.h"

namespace zub {

namespace {

using enum TZubDialogButton;
using enum TZubDialogResult;
using enum TFileFilter;

// Only EUnknownEnumException is caught; another exception type leaves the helper and fails the
// test. A call that returns normally yields a marker text, so a comparison with the expected
// message fails readably.
std::wstring MessageOf(const std::function<void()>& pCall)
{
    try {
        pCall();
    } catch (const EUnknownEnumException& error) {
        return error.Message();
    }
    return L"(nothing raised)";
}

// Hands out a newly created list on every call, so a test can let the code under test change it
// without affecting another list.
IList<std::wstring> Texts(std::initializer_list<std::wstring> pTexts)
{
    IList<std::wstring> list = TListIntf<std::wstring>::Create();
    list->AddRange(pTexts);
    return list;
}

} // namespace

// Each pair is checked in both directions, so the table has to stay one-to-one. Inputs without a
// partner are checked separately below it.
TEST(DialogVocabularyTest, ResultsAndModalResultsFollowTheFixedTable)
{
    const struct {
        TZubDialogResult result;
        TModalResult modal;
    } cases[] = {{drOk, 1}, {drCancel, 2}, {drRetry, 4}, {drAbort, 3},    {drIgnore, 5},   {drYes, 6},
                 {drNo, 7}, {drClose, 8},  {drHelp, 9},  {drNoToAll, 13}, {drYesToAll, 14}};
    for (const auto& [result, modal] : cases) {
        EXPECT_EQ(DialogResultToModalResult(result), modal) << static_cast<int>(result);
        EXPECT_EQ(ModalResultToDialogResult(modal), result) << modal;
    }
    // drNone stays out of the table because it has no way back: it becomes 8, the value drClose
    // also has, and 8 is read back as drClose.
    EXPECT_EQ(DialogResultToModalResult(drNone), 8);
    EXPECT_EQ(ModalResultToDialogResult(8), drClose);
    // Takes zero, the gap between drHelp (9) and drNoToAll (13), and values above drYesToAll (14).
    // These must raise rather than fall back to some result.
    for (const TModalResult unknown : {0, 10, 11, 12, 15, 100})
        EXPECT_EQ(MessageOf([&] { ModalResultToDialogResult(unknown); }),
                  L"No appropriate analogy found for given Result type.")
            << unknown;
    EXPECT_EQ(MessageOf([] { DialogTypeToMsgDlgType(static_cast<TZubDialogType>(9)); }), L"TZubDialogType not known");
    EXPECT_EQ(DialogResultToMsgDlgBtn(drNone), TMsgDlgButton::All);
    EXPECT_EQ(DialogResultToMsgDlgBtn(drYesToAll), TMsgDlgButton::YesToAll);
}

TEST(DialogVocabularyTest, ButtonSetsKeepOnlyWhatEachDialogCanShow)
{
    // A button the target dialog cannot show is dropped silently, not reported: dbHelp vanishes
    // and only OK is left.
    EXPECT_EQ(DialogButtonsToMsgDlgButtons({dbHelp, dbOk}), TMsgDlgButtons{TMsgDlgButton::Ok});
    EXPECT_EQ(DialogButtonsToTaskDialogButtons({dbHelp, dbOk}), TDCBF_OK_BUTTON);
    // dbAbort and dbYesToAll leave no trace in the flags, so three of the five buttons remain.
    EXPECT_EQ(DialogButtonsToTaskDialogButtons({dbYes, dbNo, dbAbort, dbYesToAll, dbClose}),
              TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CLOSE_BUTTON);
    // The opposite direction filters as well: All and Help have no counterpart in the expected
    // set.
    const TMsgDlgButton abortRetryIgnore[] = {TMsgDlgButton::Abort, TMsgDlgButton::Retry, TMsgDlgButton::Ignore,
                                              TMsgDlgButton::All, TMsgDlgButton::Help};
    EXPECT_EQ(MsgDlgButtonsToDialogButtons(abortRetryIgnore), (TZubDialogButtons{dbAbort, dbRetry, dbIgnore}));
    EXPECT_EQ(DialogButtonsToMsgDlgButtons({dbNoToAll, dbAbort, dbTryAgain, dbContinue}),
              (TMsgDlgButtons{TMsgDlgButton::Abort, TMsgDlgButton::NoToAll}));
}

TEST(DialogVocabularyTest, IconsMapToTheDialogsOwnIcons)
{
    using enum TZubDialogIcon;
    // Several icons share one task dialog number, such as diHand and diStop with 2, so the number
    // cannot be turned back into a single icon. diBlank and diUser both give 0.
    const struct {
        TZubDialogIcon icon;
        int taskDialog;
    } cases[] = {{diBlank, 0},    {diUser, 0},   {diHand, 2},      {diStop, 2},          {diExclamation, 1},
                 {diAsterisk, 3}, {diShield, 4}, {diQuestion, 99}, {diShieldError, 105}, {diShieldWarning, 107}};
    for (const auto& [icon, taskDialog] : cases)
        EXPECT_EQ(DialogIconToTaskDialogIcon(icon), taskDialog) << static_cast<int>(icon);
    EXPECT_EQ(DialogIconToEmulatedIcon(diShieldOk), TEmulatedIcon::tiShield);
    // The emulated form knows fewer icons than the task dialog conversion: these five have a
    // number in the table above, yet raise here.
    for (const TZubDialogIcon icon : {diHand, diExclamation, diAsterisk, diUser, diStop})
        EXPECT_EQ(MessageOf([&] { DialogIconToEmulatedIcon(icon); }), L"TZubDialogIcon not known")
            << static_cast<int>(icon);
}

TEST(DialogVocabularyTest, CustomButtonsAreNumberedFromOneHundredWithTheirHints)
{
    // There are fewer hints than captions on purpose: the third button gets an empty hint instead
    // of an error.
    TZubDialogCustomButtons buttons(Texts({L"A", L"B", L"C"}), Texts({L"x", L"y"}));
    ASSERT_EQ(buttons.Count(), 3);
    EXPECT_EQ(buttons.Item(0), TZubDialogCustomButton::Create(L"A", L"x", 100));
    EXPECT_EQ(buttons.Item(2), TZubDialogCustomButton::Create(L"C", L"", 102));
    EXPECT_FALSE(buttons.AllHintsEmpty());
    // Assign adds to the buttons already present. Numbering restarts with the given list, so D at
    // position 3 gets 100 + 0 = 100, the same number as A; the modal result alone does not
    // identify a button after a second Assign.
    buttons.Assign(Texts({L"D"}), nullptr);
    EXPECT_EQ(buttons.Item(3).ModalResult, 100) << "appended, numbered by its own index";

    const IList<std::wstring> captions = Texts({L"old"});
    // The target list is emptied first: "old" is gone and the count is 4, not 5.
    buttons.GetCaptions(captions);
    EXPECT_EQ(captions->Count(), 4);
    EXPECT_EQ(captions->Item(0), L"A");
    EXPECT_TRUE(TZubDialogCustomButtons().AllHintsEmpty());

    TTaskDialogProperties properties = TTaskDialogProperties::Create(L"Title");
    // This accessor only looks, so it gives nullptr until CustomButtons() has created the list.
    // The two later CustomButtons() calls must reach the same list, or the added button would be
    // lost.
    EXPECT_EQ(properties.CustomButtonsOrNull(), nullptr);
    EXPECT_EQ(properties.IconType, TZubDialogIcon::diWarning);
    EXPECT_EQ(properties.CommonButtons, TZubDialogButtons{dbOk});
    EXPECT_EQ(properties.DefaultButton, 1);
    properties.CustomButtons()->Add(L"Go", 7);
    EXPECT_EQ(properties.CustomButtons()->Count(), 1) << "created once";
}

TEST(FileFiltersTest, FilterTextsFollowTheTypesAndTheirOrder)
{
    // The supported entry joins the masks of the other types, here *.html;*.htm;*.rtf, and turns
    // into All Files when it stands alone. The two Excel types collapse into one entry,
    // ffUndefined adds nothing, and an empty set gives an empty text.
    const struct {
        TFileFilters filters;
        bool showMasks;
        const wchar_t* text;
    } cases[] = {
        {{ffText, ffCsv, ffAllFiles}, true, L"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"},
        {{ffSupported, ffHtml, ffRtf},
         false,
         L"Supported Files|*.html;*.htm;*.rtf|HTML Files|*.html;*.htm|Files in Rich Text Format (RTF)|*.rtf"},
        {{ffSupported}, false, L"All Files|*.*"},
        {{ffAllFiles}, false, L"All Files|*.*"},
        {{}, true, L""},
        {{ffExcelOpen, ffExcelSave}, false, L"Microsoft Excel Files|*.xlsx;*.xls"},
        {{ffUndefined, ffText}, false, L"Text Files|*.txt"},
    };
    for (const auto& [filters, showMasks, text] : cases)
        EXPECT_EQ(TFileFilterUtils::GetFilterString(filters, showMasks), text) << filters.ToString();
    // The overload with a preferred type moves that type to the front. With a single type the text
    // ends in a separator, with two it does not.
    EXPECT_EQ(TFileFilterUtils::GetFilterString({ffText}, ffText), L"Text Files (*.txt)|*.txt|");
    EXPECT_EQ(TFileFilterUtils::GetFilterString({ffText, ffCsv}, ffCsv),
              L"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt");
}

TEST(FileFiltersTest, TypeItemsDefaultsAndTheTypeOfAName)
{
    // Starts with a leftover entry to show that the conversion replaces the list even when there
    // are no filters.
    TFileTypeItems items{{L"stale", L"*.x"}};
    FileFiltersToFileTypeItems({}, items);
    EXPECT_TRUE(items.empty());
    // ffUndefined and ffSupported produce no item of their own, which leaves two of the four.
    FileFiltersToFileTypeItems({ffUndefined, ffCsv, ffSupported, ffAllFiles}, items);
    EXPECT_EQ(items, (TFileTypeItems{{L"CSV Files", L"*.csv"}, {L"All Files", L"*.*"}}));
    // An empty set still leaves the user something to choose: the CSV entry goes and All Files
    // stays.
    TFileFilterUtils::ApplyFileTypeItems(items, {}, false);
    EXPECT_EQ(items, (TFileTypeItems{{L"All Files", L"*.*"}}));
    // The Excel pair is merged here too, and it comes after Text although it is written first.
    // With true passed, its masks also include *.xlsm.
    TFileFilterUtils::ApplyFileTypeItems(items, {ffExcelOpen, ffExcelSave, ffText}, true);
    EXPECT_EQ(items, (TFileTypeItems{{L"Text Files", L"*.txt"}, {L"Microsoft Excel Files", L"*.xlsx;*.xls;*.xlsm"}}));

    // The order inside the braces does not decide: ffCsv is written first, yet the answer is txt.
    EXPECT_EQ(TFileFilterUtils::GetDefaultExt(TFileFilters{ffCsv, ffText}), L"txt");
    EXPECT_EQ(TFileFilterUtils::GetDefaultExt(TFileFilters{}), L"");
    // The extension of ffAllFiles is a bare wildcard, so code that appends extensions to names has
    // to treat this type separately.
    EXPECT_EQ(FileFilterExtension(ffAllFiles), L"*");
    EXPECT_EQ(FileFilterExtension(ffUndefined), L"");
    EXPECT_EQ(FileFilterExtension(ffHtml), L"html");
    const std::wstring temporary = TTemporaryFiles::Get(ffCsv, true);
    EXPECT_TRUE(temporary.ends_with(L".csv") && !TTemporaryFiles::IsListed(temporary)) << temporary;

    // Matching ignores case (run.CMD). Both .xls and .xlsx lead to ffExcelSave, only .xlsm to
    // ffExcelOpen; a name without an extension and an unlisted one both give ffUndefined.
    const struct {
        const wchar_t* name;
        TFileFilter type;
    } names[] = {{L"a.eml", ffEml},       {L"a.msg", ffMsg},        {L"run.CMD", ffBatch},    {L"db.mdb", ffAccess},
                 {L"b.xls", ffExcelSave}, {L"b.xlsx", ffExcelSave}, {L"m.xlsm", ffExcelOpen}, {L"notes", ffUndefined},
                 {L"x.tmp", ffUndefined}, {L"p.jpeg", ffJpeg}};
    for (const auto& [name, type] : names)
        EXPECT_EQ(TFileFilterUtils::GetFileType(name), type) << name;
    EXPECT_ANY_THROW(FileFilterCaption(static_cast<TFileFilter>(40)));
}

} // namespace zub
