/*
 * Builds and runs an editable list of patterns: a scroll box with one row per pattern, optional
 * buttons below and an optional popup menu. Settings are kept in fields; some are pushed into the
 * existing rows, others tear down and rebuild the child controls. Pattern lists come in through
 * Assign and AddPatterns and leave through AssignTo, with the rows holding the data in between.
 * Clicks, menu commands and keys share the same command methods, which change rows, refresh the
 * enabled state of the buttons and, where the content changes, tell the host. BeginUpdate and
 * EndUpdate must be paired around bulk changes.
 */
#include "ui/patterns/PatternManager.h"

#include "foundation/core/Exceptions.h"
#include "platform/widgets/Application.h"
#include "ui/ControlRoutines.h"
#include "ui/Drawing.h"
#include "ui/patterns/PatternPreview.h"

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

constexpr wchar_t cNotAWindowedOwner[] = L"AOwner must be TWinControl, use other constructor.";
constexpr wchar_t cAddCaption[] = L"&Add pattern";
constexpr wchar_t cRemoveCaption[] = L"&Remove";
constexpr wchar_t cPreviewCaption[] = L"&Preview...";
constexpr wchar_t cAddHint[] = L"Adds a new pattern to the list.";
constexpr wchar_t cRemoveHint[] = L"Removes the selected pattern(s) from the list.";
constexpr wchar_t cPreviewHint[] = L"Opens a preview form to show your matches";

/// The popup menu, item by item: caption, hint, picture, command.
struct TMenuEntry {
    const wchar_t* caption;
    const wchar_t* hint;
    int image;
    // nullptr marks a separator line, which gets no hint, picture or handler.
    void (TPatternManagerEx::*command)();
};

TWidget* CheckedParent(TWidget* pParent)
{
    if (!pParent)
        throw EInvalidArgumentValue(L"AOwner", L"nil", cNotAWindowedOwner);
    return pParent;
}

// Masks out the other bits of a shift state, such as mouse buttons, so that comparing with 0 means
// no modifier key is down.
constexpr TShiftState cModifiers = static_cast<TShiftState>(TShift::Shift) | static_cast<TShiftState>(TShift::Alt) |
                                   static_cast<TShiftState>(TShift::Ctrl);

} // namespace

TPatternManagerEx::TPatternManagerEx(TWidget* pParent, std::wstring_view pName) : fOnPreview(ShowPatternPreview)
{
    SetParent(CheckedParent(pParent));
    SetName(std::wstring(pName));
    SetBounds(0, 0, 560, 300);
    SetShowCaption(false);
    SetParentColor(true);
    SetBevelOuter(TBevel::None);
    SetBorderWidth(0);
    SetConstraints({480, 132, 0, 0});
    SetOnKeyDown([this](TWidget& pSender, WORD& pKey, TShiftState pShift) { PatternKeyDown(pSender, pKey, pShift); });
    // The scroll box does not exist yet, so these three calls just store their values, also in the
    // static members of the row class. They come before RecreateControls, which may already add a
    // row.
    SetPatternTopAndBottomMargin(0);
    SetMergeSelection(false);
    SetPatternHeightPadding(10);
    RecreateControls();
}

TPatternManagerEx::~TPatternManagerEx()
{
    DestroyControls();
}

// The menu is detached before it is deleted, since the panel was given a plain pointer to it. The
// buttons go before the panel that is their parent. Calling it with nothing built is fine:
// resetting an empty pointer does nothing.
void TPatternManagerEx::DestroyControls()
{
    SetPopupMenu(nullptr);
    fPopupMenu.reset();
    fScrollBox.reset();
    fPreviewButton.reset();
    fDeleteButton.reset();
    fAddButton.reset();
    fButtonPanel.reset();
}

void TPatternManagerEx::CreateParams(TCreateParams& pParams)
{
    TPanel::CreateParams(pParams);
    pParams.ExStyle |= WS_EX_COMPOSITED; // the whole panel paints double-buffered
}

void TPatternManagerEx::WndProc(TMessage& pMessage)
{
    // The list scrolls before the base class sees the message, which is passed on in either case.
    if (pMessage.Msg == WM_MOUSEWHEEL)
        PatternManagerMouseWheel(GET_WHEEL_DELTA_WPARAM(pMessage.WParam));
    TPanel::WndProc(pMessage);
}

// Gives 0 when the text cannot be measured; the buttons then get their fixed 40 pixels.
int TPatternManagerEx::TextWidth(const std::wstring& pText)
{
    const std::optional<SIZE> extent = TextExtentInWindow(HandleIfAllocated(), Font().Handle(), pText);
    return extent ? extent->cx : 0;
}

int TPatternManagerEx::TextHeight(const std::wstring& pText)
{
    const std::optional<SIZE> extent = TextExtentInWindow(HandleIfAllocated(), Font().Handle(), pText);
    // 13 is also the line height that SetPatternHeightPadding divides by, so a failed measurement
    // leaves the padding at its plain value.
    return extent ? extent->cy : 13;
}

// Rows belong to the scroll box and vanish with it; nothing here copies them over. A caller that
// wants to keep the patterns across a setting that rebuilds must take them out with AssignTo and
// put them back with Assign.
void TPatternManagerEx::RecreateControls()
{
    DestroyControls();
    const std::wstring name = Name();

    if (fShowBottomButtons) {
        // One width for all three buttons, taken from the widest caption plus 40 pixels for
        // picture and margins.
        const int buttonWidth =
            40 + std::max({TextWidth(cAddCaption), TextWidth(cPreviewCaption), TextWidth(cRemoveCaption)});
        fButtonPanel = std::make_unique<TPanel>();
        TPanel& panel = *fButtonPanel;
        panel.SetName(name + L"_ButtonPanel");
        panel.SetParentColor(true);
        panel.SetShowCaption(false);
        panel.SetBevelOuter(TBevel::None);
        panel.SetBevelInner(TBevel::None);
        panel.SetBorderWidth(0);
        panel.SetBounds(8, Height() - 36, Width() - 16, 28);
        panel.SetMargins({8, 0, 8, 8});
        panel.SetAlign(TAlign::Bottom);
        panel.SetParent(this);
        // The button member is a reference to the owning field, so the loop below fills fAddButton
        // and the others directly. The order of the entries is also the tab order.
        const struct {
            std::unique_ptr<TButtonEx>& button;
            const wchar_t *caption, *suffix, *hint;
            int image;
            TAnchors anchors;
            void (TPatternManagerEx::*command)();
        } buttons[] = {
            {fAddButton, cAddCaption, L"_AddButton", cAddHint, piAdd,
             static_cast<TAnchors>(static_cast<int>(TAnchor::Left) | static_cast<int>(TAnchor::Bottom)),
             &TPatternManagerEx::AddButtonClick},
            {fDeleteButton, cRemoveCaption, L"_DeleteButton", cRemoveHint, piDelete,
             static_cast<TAnchors>(TAnchor::Bottom), &TPatternManagerEx::DeleteButtonClick},
            {fPreviewButton, cPreviewCaption, L"_PreviewButton", cPreviewHint, piZoom,
             static_cast<TAnchors>(static_cast<int>(TAnchor::Right) | static_cast<int>(TAnchor::Bottom)),
             &TPatternManagerEx::PreviewButtonClick},
        };
        int tabOrder = 1;
        for (const auto& [button, caption, suffix, hint, image, anchors, command] : buttons) {
            button = std::make_unique<TButtonEx>(caption);
            button->SetName(name + suffix);
            button->SetHint(hint);
            button->SetImages(&PatternImageList());
            button->SetImageIndex(image);
            // Relies on the image list holding the disabled picture right after the normal one.
            button->SetDisabledImageIndex(image + 1);
            button->SetImageMargins({4, 0, 4, 0});
            button->SetImageAlignment(TButton::TImageAlignment::Left);
            button->SetDoubleBuffered(true);
            button->SetTextAlign(TAlignment::taLeftJustify);
            // The init-capture copies the member pointer; a structured binding cannot be captured
            // by plain name in C++17, and the table is gone when the click comes.
            button->SetOnClick([this, command = command](TWidget&) { (this->*command)(); });
            button->SetBounds(0, 0, buttonWidth, 28);
            button->SetParent(&panel);
            button->SetAnchors(anchors);
            button->SetTabOrder(tabOrder++);
        }
        // Centres the button: a panel of 544 and a button of 120 give 272 - 60 = 212.
        fDeleteButton->SetLeft(static_cast<int>(std::lround(panel.Width() / 2.0 - buttonWidth / 2.0)));
        // No row is selected yet. UpdateButtons enables Remove and Preview once a selection allows
        // it.
        fDeleteButton->SetEnabled(false);
        fPreviewButton->SetLeft(panel.Width() - buttonWidth);
        fPreviewButton->SetEnabled(false);
    }

    fScrollBox = std::make_unique<TPatternScrollBox>(this, name + L"_ScrollBox");
    TPatternScrollBox& box = *fScrollBox;
    // With a height of 300 the box is 248 high and ends at 256, 8 pixels above the button panel at
    // 264. Without buttons it is 284 high, with 8 pixels free above and below.
    const int height = fShowBottomButtons ? Height() - 28 - 24 : Height() - 16;
    box.SetBounds(8, 8, Width() - 16, height);
    box.SetMargins({8, 8, 8, 8});
    box.SetAlign(TAlign::Client);
    box.SetSingleBorder(true);
    box.SetColor(cColorWindow);
    box.SetTabOrder(0);
    box.SetOnKeyDown(
        [this](TWidget& pSender, WORD& pKey, TShiftState pShift) { PatternKeyDown(pSender, pKey, pShift); });
    box.SetOnSelectionChanged([this] { UpdateButtons(); });
    for (const wchar_t* caption : {L"Active", L"Action", L"Pattern", L"Match Against", L"Type"})
        box.AddHeaderSection(caption);
    // These captions must be added under the same condition by which AddPanel picks the row class
    // with buttons, or header and rows would not match.
    if (fOptionalColumns.Contains(TOptionalColumn::hcButtons))
        for (const wchar_t* caption : {L"Preview", L"Delete", L"Add"})
            box.AddHeaderSection(caption);
    // Runs after the last section is added, so that the optional ones are there too.
    box.UpdateWidthOfHeaderSections(fOptionalColumns, fAvailablePatternTargets);
    if (fInsertEmptyPanel)
        EnsureEmptyPanel();

    if (fEnablePopupMenu) {
        fPopupMenu = std::make_unique<TPopupMenu>();
        fPopupMenu->SetImages(&PatternImageList());
        fPopupMenu->SetOnPopup([this](TPopupMenu&) { PopupMenuPopup(); });
        SetPopupMenu(fPopupMenu.get());
    }
}

void TPatternManagerEx::RenameManager(std::wstring pName)
{
    SetName(std::move(pName));
    RecreateControls();
}

void TPatternManagerEx::SetShowBottomButtons(bool pShow)
{
    if (pShow == fShowBottomButtons)
        return;
    fShowBottomButtons = pShow;
    // Without the buttons the list starts with an empty row to type in. This replaces whatever
    // SetInsertEmptyPanel had set before.
    fInsertEmptyPanel = !pShow;
    RecreateControls();
}

void TPatternManagerEx::SetEnablePopupMenu(bool pEnable)
{
    if (pEnable == fEnablePopupMenu)
        return;
    fEnablePopupMenu = pEnable;
    RecreateControls();
}

void TPatternManagerEx::SetOptionalColumns(TOptionalColumns pColumns)
{
    fOptionalColumns = pColumns;
    // The three button columns take 100 pixels more. The width is set before the rebuild because
    // the new controls are sized from Width().
    const int width = pColumns.Contains(TOptionalColumn::hcButtons) ? 660 : 560;
    if (Width() != width)
        SetWidth(width);
    RecreateControls();
}

// Stores a flag and hands it to the existing rows through the given setter; rows added later get
// it from the field in AddPanel.
void TPatternManagerEx::SetRowFlag(bool& pField, bool pValue, void (TPatternGridPanel::*pSetter)(bool))
{
    if (pValue == pField)
        return;
    pField = pValue;
    fScrollBox->IterateThroughPatternGridPanels([pValue, pSetter](TPatternGridPanel& pRow) {
        (pRow.*pSetter)(pValue);
        // false goes on to the next row; true would end the walk.
        return false;
    });
}

void TPatternManagerEx::SetShowLines(bool pShowLines)
{
    SetRowFlag(fShowLines, pShowLines, &TPatternGridPanel::SetShowLines);
}

void TPatternManagerEx::SetHighlightSelectedPatterns(bool pHighlight)
{
    SetRowFlag(fHighlightSelectedPatterns, pHighlight, &TPatternGridPanel::SetHighlightSelectedPatterns);
}

void TPatternManagerEx::SetInsertEmptyPanel(bool pInsert)
{
    if (pInsert == fInsertEmptyPanel)
        return;
    fInsertEmptyPanel = pInsert;
    EnsureEmptyPanel();
    if (!pInsert && fScrollBox)
        fScrollBox->DeleteEmptyPanels();
}

void TPatternManagerEx::SetPatternTopAndBottomMargin(int pMargin)
{
    // A negative margin counts as 0.
    fTopAndBottomPatternMargin = std::max(pMargin, 0);
    // A static member of the row class, so the value is shared by the rows of all managers in the
    // process, as are the merge flag and the height padding.
    TPatternGridPanel::RowTopAndBottomMargin = fTopAndBottomPatternMargin;
    if (!fScrollBox)
        return;
    fScrollBox->IterateThroughPatternGridPanels([this](TPatternGridPanel& pRow) {
        TSpacing margins = pRow.Margins();
        margins.Top = margins.Bottom = fTopAndBottomPatternMargin;
        pRow.SetMargins(margins);
        return false;
    });
    fScrollBox->UpdateMainGridPanelHeight();
}

void TPatternManagerEx::SetMergeSelection(bool pMerge)
{
    fMergeSelection = pMerge;
    TPatternGridPanel::RowMergeSelection = pMerge;
}

void TPatternManagerEx::SetPatternHeightPadding(int pPadding)
{
    // A larger font makes taller rows: the padding grows with the height of a line.
    const int factor = std::max(1, static_cast<int>(std::ceil(TextHeight(L"l") / 13.0)));
    fPatternHeightPadding = pPadding * factor;
    TPatternGridPanel::RowHeightPadding = fPatternHeightPadding;
    if (fScrollBox && fInsertEmptyPanel) {
        fScrollBox->ClearMainGridPanel();
        EnsureEmptyPanel();
    }
}

void TPatternManagerEx::SetAvailablePatternTargets(TPatternTargets pTargets)
{
    fAvailablePatternTargets = pTargets;
    // The default must stay selectable, since empty rows are set to it.
    fAvailablePatternTargets.Include(fDefaultPatternTarget);
    if (!fScrollBox)
        return;
    fScrollBox->DeleteEmptyPanels();
    {
        struct TEnsure {
            TPatternManagerEx& Manager;
            // Runs at the end of the block, also when an exception passes, so the list gets its
            // empty row back. By then the rows' own targets are in the set, and the new row is
            // built with the full choice.
            ~TEnsure()
            {
                if (Manager.fInsertEmptyPanel)
                    Manager.EnsureEmptyPanel();
            }
        } ensure{*this};
        // A row's own target is never lost from the choice.
        fScrollBox->IterateThroughPatternGridPanels([this](TPatternGridPanel& pRow) {
            // A row may have no valid target; it then adds nothing and the walk goes on.
            try {
                fAvailablePatternTargets.Include(pRow.GetPatternTarget());
            } catch (const EInvalidArgumentValue&) {
            }
            return false;
        });
    }
    fScrollBox->IterateThroughPatternGridPanels([this](TPatternGridPanel& pRow) {
        // Rows with text keep their target; empty rows take the default.
        TPatternTarget keep = fDefaultPatternTarget;
        if (!pRow.PatternText().empty()) {
            // Read before the choice is emptied below. If the row has no valid target, the default
            // stays in keep.
            try {
                keep = pRow.GetPatternTarget();
            } catch (const EInvalidArgumentValue&) {
            }
        }
        TTypedComboBox<TPatternTarget>& choice = pRow.PatternTargetComboBox();
        choice.ClearItems();
        for (size_t i = 0; i < EnumCount<TPatternTarget>(); ++i)
            if (const auto target = static_cast<TPatternTarget>(i); fAvailablePatternTargets.Contains(target))
                choice.AddTypedItem(target, PatternTargetToString);
        // The index is looked up after the refill, because an item's place depends on which
        // targets are in the set.
        choice.SetItemIndex(choice.GetIndexOfTypedItem(keep));
        return false;
    });
    fScrollBox->UpdateWidthOfHeaderSections(fOptionalColumns, fAvailablePatternTargets);
}

// Rows with text keep the target they have; only empty rows follow the new default.
void TPatternManagerEx::SetDefaultPatternTarget(TPatternTarget pTarget)
{
    // Stored before SetAvailablePatternTargets is called, which reads this field for the set and
    // for the empty rows.
    fDefaultPatternTarget = pTarget;
    if (!fAvailablePatternTargets.Contains(pTarget)) {
        TPatternTargets targets = fAvailablePatternTargets;
        targets.Include(pTarget);
        SetAvailablePatternTargets(targets);
    }
    if (!fScrollBox)
        return;
    fScrollBox->IterateThroughPatternGridPanels([pTarget](TPatternGridPanel& pRow) {
        if (pRow.PatternText().empty())
            pRow.SetPatternTarget(pTarget);
        return false;
    });
}

void TPatternManagerEx::EnsureEmptyPanel()
{
    // Adds a row only to a list that has none, so repeated calls do not pile up empty rows.
    if (fScrollBox && fScrollBox->Count() == 0)
        AddPanel(nullptr);
}

// Builds a row, wires its events and hands it to the scroll box; nullptr gives a blank row. The
// reference returned is valid until the box deletes the row.
TPatternGridPanel& TPatternManagerEx::AddPanel(const IPattern* pPattern)
{
    TPatternScrollBox& box = *fScrollBox;
    std::unique_ptr<TPatternGridPanel> row;
    if (fOptionalColumns.Contains(TOptionalColumn::hcButtons)) {
        auto withButtons =
            std::make_unique<TPatternGridPanelB>(box.HeaderControl(), &box.MainGridPanel(), fAvailablePatternTargets,
                                                 fDefaultPatternTarget, fDefaultPatternType, fOptionalColumns);
        // Taken before the move below. Moving the unique_ptr leaves the row itself in place, so
        // the reference caught by the handler stays good as long as the row lives.
        TPatternGridPanelB& buttons = *withButtons;
        buttons.SetOnDeleteButtonClickB([this, &buttons](TWidget&) { DeleteButtonBClick(buttons); });
        buttons.SetOnAddButtonClickB([this](TWidget&) { AddButtonClick(); });
        row = std::move(withButtons);
    } else {
        row = std::make_unique<TPatternGridPanel>(box.HeaderControl(), &box.MainGridPanel(), fAvailablePatternTargets,
                                                  fDefaultPatternTarget, fDefaultPatternType, fOptionalColumns);
    }
    TPatternGridPanel& result = *row;
    result.SetOnChange([this](TWidget&) { PanelChange(); });
    result.SetEditOnKeyDown(
        [this](TWidget& pSender, WORD& pKey, TShiftState pShift) { PatternKeyDown(pSender, pKey, pShift); });
    result.SetShowLines(fShowLines);
    result.SetHighlightSelectedPatterns(fHighlightSelectedPatterns);
    // fOnPreview is looked up when the event comes, so a handler set later also serves rows that
    // exist already.
    result.SetOnPreview([this](TPatternGridPanel& pRow) {
        if (fOnPreview)
            fOnPreview(pRow);
    });
    if (pPattern)
        result.AssignPattern(*pPattern);
    box.AddNewPanel(std::move(row));
    box.ResizeColumns(false);
    UpdateButtons();
    return result;
}

// Calls nest; until the outermost EndUpdate the buttons keep their state. Each call needs its
// EndUpdate, also when an exception passes, which is why the callers here use a small scope
// object.
void TPatternManagerEx::BeginUpdate()
{
    ++fUpdating;
    DisableAlign();
    fScrollBox->BeginUpdate();
}

void TPatternManagerEx::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot fall below 0.
    if (fUpdating == 0)
        return;
    fScrollBox->EndUpdate();
    // Must come before UpdateButtons, which does nothing while the count is above 0.
    --fUpdating;
    EnableAlign();
    UpdateButtons();
}

// Finds out whether a row is selected and whether a selected one has text. The walk ends at the
// first selected row with text: a selected empty row followed by a selected row with text gives
// true for both, while a selected empty row alone gives any without withText.
TPatternManagerEx::TSelectedRows TPatternManagerEx::SelectedRows()
{
    TSelectedRows rows;
    fScrollBox->IterateThroughPatternGridPanels([&rows](TPatternGridPanel& pRow) {
        if (!pRow.Selected())
            return false;
        rows.any = true;
        rows.withText = !pRow.PatternText().empty();
        return rows.withText;
    });
    return rows;
}

void TPatternManagerEx::UpdateButtons()
{
    if (fUpdating > 0 || !fScrollBox)
        return;
    const auto [anySelected, selectedWithText] = SelectedRows();
    // Remove needs just a selection, Preview a selected row with text. Buttons whose state is
    // already right are left alone; with the bottom buttons hidden there are none.
    if (fDeleteButton && fDeleteButton->Enabled() != anySelected)
        fDeleteButton->SetEnabled(anySelected);
    if (fPreviewButton && fPreviewButton->Enabled() != selectedWithText)
        fPreviewButton->SetEnabled(selectedWithText);
}

// Typing in a selected row can give it its first text or take away its last, so the buttons are
// checked before the host is told.
void TPatternManagerEx::PanelChange()
{
    UpdateButtons();
    RaiseChange();
}

void TPatternManagerEx::RaiseChange()
{
    if (fOnChange)
        fOnChange(*this);
}

// Replaces the rows by the given patterns.
void TPatternManagerEx::Assign(const TPatternList& pPatternList)
{
    BeginUpdate();
    struct TEnd {
        TPatternManagerEx& Manager;
        // Ends the update also when adding a pattern throws; otherwise layout and buttons would
        // stay frozen.
        ~TEnd() { Manager.EndUpdate(); }
    };
    {
        TEnd end{*this};
        fScrollBox->ClearMainGridPanel();
        AddPatterns(pPatternList);
    }
    // After the update, and just when the list brought no row at all.
    if (fInsertEmptyPanel)
        EnsureEmptyPanel();
}

// Adds the patterns to the rows already there without doubling them. A pattern equal to a row only
// passes on its active state, so a list holding the same pattern twice, first active and then
// inactive, ends as one inactive row.
void TPatternManagerEx::AddPatterns(const TPatternList& pPatternList)
{
    for (const IPatternRef& pattern : pPatternList) {
        bool shown = false;
        fScrollBox->IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
            const IPatternRef rowPattern = pRow.CreatePattern();
            // A row that yields no pattern cannot match and is passed over.
            if (!rowPattern || !pattern->Equals(rowPattern.get(), false))
                return false;
            pRow.SetActive(pattern->GetActive());
            shown = true;
            return true;
        });
        if (!shown)
            AddPanel(pattern.get());
    }
}

// Writes the rows into pPatternList in their order, replacing what it held. Rows without text are
// left out, so the result can be empty; what an empty list then means is set first.
void TPatternManagerEx::AssignTo(TPatternList& pPatternList, TIncludeType pInclude, bool pPersistEmptyPatternMatchesAll)
{
    pPatternList.Clear();
    // With include as the default type an empty list matches nothing, with exclude it matches
    // everything. When the flag is true, the list keeps the setting it came with.
    if (!pPersistEmptyPatternMatchesAll) {
        switch (fDefaultPatternType) {
        case TPatternType::ptyInclude:
            pPatternList.SetEmptyPatternListMatchesAll(false);
            break;
        case TPatternType::ptyExclude:
            pPatternList.SetEmptyPatternListMatchesAll(true);
            break;
        default:
            throw EUnknownEnumException(L"TPatternType", static_cast<uint32_t>(fDefaultPatternType));
        }
    }
    // Tested ahead of the walk, so a wrong value raises even when there are no rows.
    if (pInclude != TIncludeType::itAll && pInclude != TIncludeType::itActive && pInclude != TIncludeType::itSelected)
        throw EUnknownEnumException(L"TIncludeType", static_cast<uint32_t>(pInclude));
    fScrollBox->IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
        if (pRow.PatternText().empty())
            return false;
        IPatternRef pattern = pRow.CreatePattern();
        const bool wanted = pInclude == TIncludeType::itAll ||
                            (pInclude == TIncludeType::itActive && pattern->GetActive()) ||
                            (pInclude == TIncludeType::itSelected && pRow.Selected());
        if (wanted)
            pPatternList.Add(std::move(pattern));
        return false;
    });
}

void TPatternManagerEx::ApplyOptimalHeight(int pNumberOfPattern)
{
    // 40 pixels for each row and 80 for header, margins and buttons, or 40 when the buttons are
    // hidden. Five patterns need 280 with buttons and 240 without.
    SetHeight(pNumberOfPattern * 40 + 80 - (fShowBottomButtons ? 0 : 40));
}

void TPatternManagerEx::ApplyOptimalWidth()
{
    SetWidth(fScrollBox->Panel().Width() + 20);
}

void TPatternManagerEx::AddButtonClick()
{
    TPatternGridPanel& row = AddPanel(nullptr);
    // The other rows are deselected first, so the new one is the sole selection and a following
    // Remove or Preview concerns it alone.
    fScrollBox->SelectAllPanels(false);
    row.SetSelected(true);
    row.FocusPatternEdit();
    UpdateButtons();
}

void TPatternManagerEx::DeleteSelectedPanels()
{
    BeginUpdate();
    {
        struct TEnd {
            TPatternManagerEx& Manager;
            ~TEnd() { Manager.EndUpdate(); }
        } end{*this};
        fScrollBox->DeleteSelectedPanel();
    }
    // Told after the update has ended, so the host's handler finds layout and buttons settled.
    RaiseChange();
}

void TPatternManagerEx::DeleteButtonClick()
{
    DeleteSelectedPanels();
}

void TPatternManagerEx::PreviewButtonClick()
{
    fScrollBox->PreviewSelectedPanel();
}

// Serves the delete button inside a row. The last remaining row is reset rather than deleted, so
// there is still a row whose buttons can be used. pRow must not be touched after DeletePanel.
void TPatternManagerEx::DeleteButtonBClick(TPatternGridPanel& pRow)
{
    if (fScrollBox->Count() < 2)
        pRow.Reset();
    else
        fScrollBox->DeletePanel(pRow);
    UpdateButtons();
    RaiseChange();
}

void TPatternManagerEx::ActivateAllClick()
{
    fScrollBox->ActivateAllPanels();
}

void TPatternManagerEx::ActivateSelectedClick()
{
    fScrollBox->ActivateSelectedPanels();
}

void TPatternManagerEx::DeactivateAllClick()
{
    fScrollBox->DeactivateAllPanels();
}

void TPatternManagerEx::ClearClick()
{
    fScrollBox->ClearMainGridPanel();
    // The host learns of it, so that an emptied list is searched with and stored.
    UpdateButtons();
    RaiseChange();
}

void TPatternManagerEx::SelectAll()
{
    fScrollBox->SelectAllPanels(true);
}

void TPatternManagerEx::PopupMenuPopup()
{
    TMenuItem& items = fPopupMenu->Items();
    // The menu is built anew each time it opens, so the enabled states match the selection of that
    // moment.
    items.Clear();
    const auto [anySelected, selectedWithText] = SelectedRows();
    // The order here is the order in the menu. The table is static and is made once, at the first
    // opening.
    static const TMenuEntry cEntries[] = {
        {cAddCaption, cAddHint, piAdd, &TPatternManagerEx::AddButtonClick},
        {cRemoveCaption, cRemoveHint, piDelete, &TPatternManagerEx::DeleteButtonClick},
        {cPreviewCaption, cPreviewHint, piZoom, &TPatternManagerEx::PreviewButtonClick},
        {L"-", nullptr, -1, nullptr},
        {L"Activate &All", L"Activates all patterns", piCheck, &TPatternManagerEx::ActivateAllClick},
        {L"Activate &Selected", L"Activates all patterns that are selected", piCheckSelected,
         &TPatternManagerEx::ActivateSelectedClick},
        {L"&Deactivate All", L"Deactivates all patterns", piUncheck, &TPatternManagerEx::DeactivateAllClick},
        {L"-", nullptr, -1, nullptr},
        {L"&Import Patterns...", L"Imports patterns from a file", piOpen, &TPatternManagerEx::ImportPatterns},
        {L"&Export Patterns...", L"Exports patterns to a file", piSave, &TPatternManagerEx::ExportPatterns},
        {L"-", nullptr, -1, nullptr},
        {L"&Paste from Clipboard", L"Imports patterns from the clipboard", piPaste,
         &TPatternManagerEx::PasteFromClipboard},
        {L"Copy to Clipboard as &XML", L"Exports selected patterns to the clipboard as XML", piExportXml,
         &TPatternManagerEx::CopyToClipboardAsXML},
        {L"&Copy to Clipboard as Text", L"Exports selected patterns to the clipboard as text", piExportTxt,
         &TPatternManagerEx::CopyToClipboardAsText},
        {L"-", nullptr, -1, nullptr},
        {L"C&lear", L"Deletes all patterns", piClear, &TPatternManagerEx::ClearClick},
    };
    for (const TMenuEntry& entry : cEntries) {
        TMenuItem& item = items.Add(entry.caption);
        if (!entry.command)
            continue;
        item.SetHint(entry.hint);
        item.SetImageIndex(entry.image);
        const auto command = entry.command;
        item.SetOnClick([this, command](TMenuItem&) { (this->*command)(); });
        // Entries are recognised by their command, not by place, so the table can be reordered
        // freely.
        if (command == &TPatternManagerEx::DeleteButtonClick)
            item.SetEnabled(anySelected);
        if (command == &TPatternManagerEx::PreviewButtonClick) {
            item.SetEnabled(selectedWithText);
            // Marks Preview as the default item of the menu.
            item.SetDefault(true);
        }
    }
}

// Handles keys from the panel, the scroll box and the edits of the rows. The key comes by value,
// so the sender's own variable is not changed and the key is not swallowed here.
void TPatternManagerEx::PatternKeyDown(TWidget& pSender, WORD pKey, TShiftState pShift)
{
    const TShiftState modifiers = pShift & cModifiers;
    // Compares the exact run-time type, so a class derived from TEdit does not count. In an edit
    // just Up and Down without modifiers are used, to move between rows; Delete, plus, minus and
    // Ctrl+A stay with the text.
    if (typeid(pSender) == typeid(TEdit)) {
        if (modifiers != 0)
            return;
        // Negative when no pattern edit has the focus; there is no row to move from then.
        const int focused = fScrollBox->GetFocussedPatternEditIndex();
        if (focused < 0)
            return;
        if (pKey == VK_UP)
            fScrollBox->SelectPatternEditAbove(focused);
        else if (pKey == VK_DOWN)
            fScrollBox->SelectPatternEditBelow(focused);
        return;
    }
    // Shift or Alt held as well makes no difference here, while the keys below need all three
    // modifiers up.
    if (HasShift(pShift, TShift::Ctrl) && pKey == 'A') {
        SelectAll();
        // SelectAll itself does not refresh the buttons.
        UpdateButtons();
    } else if (modifiers == 0 && (pKey == VK_ADD || pKey == VK_OEM_PLUS)) {
        AddPanel(nullptr);
        UpdateButtons();
    } else if (modifiers == 0 && (pKey == VK_DELETE || pKey == VK_SUBTRACT || pKey == VK_OEM_MINUS)) {
        DeleteSelectedPanels();
    }
}

void TPatternManagerEx::PatternManagerMouseWheel(int pWheelDelta)
{
    if (dynamic_cast<TTypedComboBox<TPatternTarget>*>(Application().ActiveControl()))
        return; // the combo box scrolls its choices
    // One wheel notch of 120 moves the list by 10 pixels. Turning away from the user gives a
    // positive delta and so a smaller position, towards the top. The division drops the rest, so a
    // delta below 12 moves nothing.
    fScrollBox->SetVertPosition(fScrollBox->VertPosition() - pWheelDelta / 12);
    // The same two steps the box takes after its own vertical scrolling: the panel goes to the new
    // position and the header back to the top.
    fScrollBox->UpdateBackgroundPanel();
    fScrollBox->UpdateHeaderPosition();
}

} // namespace zub
