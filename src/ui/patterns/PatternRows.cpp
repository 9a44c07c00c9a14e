/*
 * Builds one row of the pattern editor as a grid panel whose cells follow the columns of a header
 * control, and a second kind of row that adds preview, delete and add buttons. The pattern itself
 * lives in the row's controls: CreatePattern reads them into a new pattern and AssignPattern
 * writes a pattern back, with case sensitivity kept beside them because no control shows it. Edits
 * pass through the control handlers, which first settle dependent choices and then report through
 * RaiseChange, silent while a pattern is being assigned. While fApplyHeuristic is on, typed text
 * may also choose the class and the target. Painting looks at the neighbouring rows so that
 * selected rows share their borders.
 */
#include "ui/patterns/PatternRows.h"

#include "foundation/dialogs/Dialog.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "ui/ControlRoutines.h"
#include "ui/Drawing.h"

#include <algorithm>
#include <vector>

namespace zub {

namespace {

constexpr wchar_t cNotAWindowedOwner[] = L"AOwner must be TWinControl, use other constructor.";
constexpr wchar_t cHintActive[] = L"Check to activate this pattern";
constexpr wchar_t cHintAction[] = L"Allows you to choose if matches should be included or excluded";
constexpr wchar_t cHintPattern[] = L"Use this text field to enter the desired pattern";
constexpr wchar_t cHintTarget[] = L"Choose the attribute that the pattern is matched against.";
constexpr wchar_t cHintType[] = L"Choose the type of pattern here";
constexpr wchar_t cEscapeTitle[] = L"Attention";
constexpr wchar_t cEscapeText[] = L"Remember to escape the path delimiter in regular expressions:\r\n\\  ==>  \\\\";
constexpr wchar_t cContentUpper[] = L"Searching in file content is slow.";
constexpr wchar_t cContentLower[] =
    L"It is not recommended to use the preview function when matching against file contents.\r\n"
    L"Do you want to continue anyway?";

// The order is that of the items in the class list: index 0 is the wildcard choice that the
// constructor and Reset select, and index 2 is the one cTypeComboIndexOfWholeName names.
constexpr TPatternClass cClasses[] = {TPatternClass::pcWildcard, TPatternClass::pcRegEx, TPatternClass::pcExact};
// The action list is filled in this order, and its index is cast to and from TPatternType, so the
// order has to follow the values of the enumeration.
constexpr TPatternType cTypes[] = {TPatternType::ptyInclude, TPatternType::ptyExclude};
constexpr int cTypeComboIndexOfWholeName = 2;

/// Every target in the order of the enumeration.
std::vector<TPatternTarget> AllPatternTargets()
{
    std::vector<TPatternTarget> targets;
    // The cast relies on the enumerators being numbered from 0 without gaps.
    for (size_t i = 0; i < EnumCount<TPatternTarget>(); ++i)
        targets.push_back(static_cast<TPatternTarget>(i));
    return targets;
}

// Stops a row without a parent before SetParent is reached: its name, its cell and its neighbours
// are all looked up through the parent.
TWidget* CheckedParent(TWidget* pParent)
{
    if (!pParent)
        throw EInvalidArgumentValue(L"AOwner", L"nil", cNotAWindowedOwner);
    return pParent;
}

/// Whether typed text reads as a regular expression: an alternative, a double backslash after the first character
/// (a leading one is a network path), or a group.
bool LooksLikeRegularExpression(std::wstring_view pText)
{
    if (pText.find(L'|') != std::wstring_view::npos)
        return true;
    // Searching from the end finds a later pair even when the text starts with one: in \\srv\\x
    // the last pair is at 5 and counts, in \\srv\x the one pair is at 0 and does not.
    const size_t doubled = pText.rfind(L"\\\\");
    if (doubled != std::wstring_view::npos && doubled > 0)
        return true;
    // The first of each bracket is compared, so a(b) with 1 < 3 counts as a group while )a( does
    // not.
    const size_t open = pText.find(L'('), close = pText.find(L')');
    return open != std::wstring_view::npos && close != std::wstring_view::npos && open < close;
}

/// A backslash that is not one of a pair.
bool HasSingleBackslash(std::wstring_view pText)
{
    // Stepping by two skips a whole pair. With three backslashes in a row the first two are passed
    // over and the third is found alone; one at the very end of the text is alone too.
    for (size_t at = pText.find(L'\\'); at != std::wstring_view::npos; at = pText.find(L'\\', at + 2))
        if (at + 1 >= pText.size() || pText[at + 1] != L'\\')
            return true;
    return false;
}

// Measures with the font currently selected in pDc, so the caller has to select the lists' font
// first.
int WidestText(HDC pDc, std::initializer_list<std::wstring> pTexts)
{
    int widest = 0;
    for (const std::wstring& text : pTexts) {
        // Zeroed for each text, so that a measurement that fails counts as width 0.
        SIZE size{};
        GetTextExtentPoint32W(pDc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    return widest;
}

} // namespace

// Tries the base name, then the base name with 2, 3 and so on, until no sibling has it: beside Row
// and Row2 the result is Row3. The component's own present name does not count as taken, and
// without a parent the base name is returned at once. An empty pBaseName stands for the class
// name.
std::wstring GetUniqueComponentName(const TWidget& pComponent, std::wstring_view pBaseName)
{
    std::wstring base = pBaseName.empty() ? std::wstring(pComponent.ClassName()) : std::wstring(pBaseName);
    auto taken = [&pComponent](const std::wstring& pName) {
        const TWidget* owner = pComponent.Parent();
        if (!owner)
            return false;
        return std::ranges::any_of(
            owner->Children(), [&](const TWidget* pChild) { return pChild != &pComponent && pChild->Name() == pName; });
    };
    if (!taken(base))
        return base;
    for (int number = 2;; ++number)
        if (std::wstring name = base + std::to_wstring(number); !taken(name))
            return name;
}

// TPatternGridPanel

TPatternGridPanel::TPatternGridPanel(THeaderControl& pHeaderControl, TWidget* pParent,
                                     TPatternTargets pAvailablePatternTargets, TPatternTarget pDefaultPatternTarget,
                                     TPatternType pDefaultPatternType, TOptionalColumns pOptionalColumns)
    : fDefaultPatternTarget(pDefaultPatternTarget), fDefaultPatternType(pDefaultPatternType),
      fAvailablePatternTargets(pAvailablePatternTargets)
{
    // The parent has to be set before the name, because the name is made unique among the parent's
    // children.
    SetParent(CheckedParent(pParent));
    SetName(GetUniqueComponentName(*this, {}));
    SetShowCaption(false);
    // Guessing from the typed text starts out enabled just for this default target; with another
    // one the row keeps its target and class until someone changes them.
    fApplyHeuristic = pDefaultPatternTarget == TPatternTarget::ptaObjectName;
    SetAlign(TAlign::Top);
    SetMargins({0, RowTopAndBottomMargin, 0, RowTopAndBottomMargin});
    SetBevelOuter(TBevel::None);
    SetBevelInner(TBevel::None);
    SetBorderWidth(0);
    SetParentColor(true);
    SetBounds(0, 0, pHeaderControl.Width(), RowHeightPadding + cBaseRowHeight);

    // Rows and columns the grid may start with are dropped, so that column n is section n of the
    // header, which the width loop at the end of the constructor relies on.
    ClearGrid();
    Rows().clear();
    Columns().clear();
    SetOnDblClick([this](TWidget& pSender) { PatternGridPanelDblClick(pSender); });
    // The row's five controls take these columns; where the header has fewer sections, the missing
    // widths become 50.
    for (int section = 0; section < 5; ++section)
        AddColumn(TSizeStyle::Absolute,
                  section < pHeaderControl.SectionCount() ? pHeaderControl.Section(section).Width : 50);

    const int box = ScaleForDpi(this, 13);
    fCheckBox.SetBounds(0, 0, box, box);
    fCheckBox.SetAnchors(0); // no anchors: centred in its cell, keeping its size
    fCheckBox.SetHint(cHintActive);
    fCheckBox.SetChecked(true);
    // A control whose optional column is left out still exists and is still read by CreatePattern.
    // It merely leaves the tab order, so that the focus does not land in a collapsed cell.
    fCheckBox.SetTabStop(pOptionalColumns.Contains(TOptionalColumn::hcActive));
    // Without its column the box would stand out of its one-pixel cell.
    fCheckBox.SetVisible(pOptionalColumns.Contains(TOptionalColumn::hcActive));
    fCheckBox.SetParent(this);
    SetCell(fCheckBox);

    PlaceChoice(fPatternTypeComboBox);
    for (const TPatternType type : cTypes)
        fPatternTypeComboBox.AddTypedItem(type, PatternTypeToString);
    fPatternTypeComboBox.SetItemIndex(static_cast<int>(pDefaultPatternType));
    fPatternTypeComboBox.SetHint(cHintAction);
    fPatternTypeComboBox.SetTabStop(pOptionalColumns.Contains(TOptionalColumn::hcAction));

    PlaceChoice(fPatternEdit);
    fPatternEdit.SetOnChange([this](TWidget& pSender) { PatternEditChange(pSender); });
    fPatternEdit.SetHint(cHintPattern);

    PlaceChoice(fPatternTargetComboBox);
    fPatternTargetComboBox.SetOnChange([this](TWidget& pSender) { PatternTargetComboBoxChange(pSender); });
    // Targets that are not available are skipped, so a list position is not an enumeration value:
    // with just the values 1 and 3 available, item 1 holds value 3. That is why targets are looked
    // up through the typed item functions and not by casting the index.
    for (const TPatternTarget target : AllPatternTargets())
        if (pAvailablePatternTargets.Contains(target))
            fPatternTargetComboBox.AddTypedItem(target, PatternTargetToString);
    fPatternTargetComboBox.SetItemIndex(fPatternTargetComboBox.GetIndexOfTypedItem(pDefaultPatternTarget));
    fPatternTargetComboBox.SetHint(cHintTarget);

    PlaceChoice(fPatternClassComboBox);
    for (const TPatternClass patternClass : cClasses)
        fPatternClassComboBox.AddTypedItem(patternClass, PatternClassToString);
    fPatternClassComboBox.SetItemIndex(0);
    fPatternClassComboBox.SetOnChange([this](TWidget& pSender) { PatternTypeComboBoxChange(pSender); });
    fPatternClassComboBox.SetHint(cHintType);
    fPatternClassComboBox.SetTabStop(pOptionalColumns.Contains(TOptionalColumn::hcPatternType));

    SetHeight(RowHeightPadding + cBaseRowHeight);
    // The sizes above are those of 96 dpi. A row made before its window is scaled with the window when that is made;
    // a row added once the window stands at another resolution is scaled here alike, so that it lines up with the
    // rows above it. Its cells keep the header's widths, which stand at that resolution already.
    if (const int ppi = CurrentPpi(); ppi != 96) {
        ChangeScale(ppi, 96);
        SetWidth(pHeaderControl.Width());
        for (int section = 0; section < 5 && section < pHeaderControl.SectionCount(); ++section)
            SetColumnWidth(section, pHeaderControl.Section(section).Width);
    }
}

void TPatternGridPanel::PlaceChoice(TWidget& pControl)
{
    // Half of the extra row height goes above the control and half below, plus 4. The division
    // drops a remainder, so a padding of 6 or 7 both give a margin of 7.
    const int vertical = RowHeightPadding / 2 + 4;
    pControl.SetMargins({5, vertical, 5, vertical});
    pControl.SetAlign(TAlign::Client);
    pControl.SetParent(this);
    SetCell(pControl);
}

void TPatternGridPanel::AlignControls(RECT& pRect)
{
    // The base layout goes first, because the height read from the list and the edit bounds
    // corrected below are its results.
    TGridPanel::AlignControls(pRect);
    // A drop-down list is as high as its font makes it, whatever its cell; the edit would fill its cell. With
    // the padding that grows by whole lines, the two part at other resolutions than 96 dpi: the edit takes the
    // lists' height and top, so that the fields of a row line up.
    const HWND list = fPatternTargetComboBox.HandleIfAllocated();
    // Without a window the list has no real height to copy, and asking for the handle this way
    // does not create one in the middle of a layout.
    if (!list || !fPatternEdit.Visible())
        return;
    // These are screen coordinates, so just the difference of top and bottom is used; the edit
    // keeps its own left, top and right.
    RECT field{};
    GetWindowRect(list, &field);
    const int height = field.bottom - field.top;
    const RECT edit = fPatternEdit.BoundsRect();
    // A rectangle that could not be read stays zeroed and gives height 0, which leaves the edit
    // alone, as does a height that already agrees.
    if (height > 0 && edit.bottom - edit.top != height)
        SetChildLayoutBounds(fPatternEdit, {edit.left, edit.top, edit.right, edit.top + height});
}

// The position comes from the parent's cell list at the time of the call, so it stays right when
// rows are inserted or removed. The result is -1 when the parent is no grid or does not hold this
// row in a cell.
int TPatternGridPanel::RowIndex() const
{
    const auto* grid = dynamic_cast<const TGridPanel*>(Parent());
    if (!grid)
        return -1;
    for (const TCellControl& cell : grid->CellControls())
        if (cell.Control == this)
            return cell.Row;
    return -1;
}

// Makes a new pattern from the present state of the controls. An empty text gives nullptr, which
// callers have to check for, and a target list without a selection makes GetPatternTarget throw.
IPatternRef TPatternGridPanel::CreatePattern() const
{
    const std::wstring text = PatternText();
    if (text.empty())
        return nullptr;
    const int classIndex = fPatternClassComboBox.ItemIndex();
    // Whole-name matching is the fallback: it is taken for its own item and also when the list has
    // no selection.
    const TPatternClass patternClass =
        classIndex == fPatternClassComboBox.GetIndexOfTypedItem(TPatternClass::pcWildcard) ? TPatternClass::pcWildcard
        : classIndex == fPatternClassComboBox.GetIndexOfTypedItem(TPatternClass::pcRegEx)  ? TPatternClass::pcRegEx
                                                                                           : TPatternClass::pcExact;
    // The qualification is needed, since the member function of the same name hides the free one
    // here.
    IPatternRef pattern = zub::CreatePattern(patternClass, text, GetPatternTarget(),
                                             static_cast<TPatternType>(fPatternTypeComboBox.ItemIndex()));
    pattern->SetActive(fCheckBox.Checked());
    // Case sensitivity exists for regular expressions alone. Without a remembered value the new
    // pattern keeps its own default.
    if (auto* expression = dynamic_cast<TRegExPattern*>(pattern.get()); expression && fCaseSensitive)
        expression->SetCaseSensitive(*fCaseSensitive);
    return pattern;
}

// Shows pPattern in the row and reports a single change at the end, however many controls were
// touched on the way.
void TPatternGridPanel::AssignPattern(const IPattern& pPattern)
{
    // The row tells of the change once it is complete, not halfway through.
    {
        fAssigning = true;
        // The destructor lowers the flag on every way out of the block, an exception included; a
        // flag left raised would silence the row for good. The block has to end before RaiseChange
        // below, or that report would be swallowed as well.
        struct TDone {
            bool& Flag;
            ~TDone() { Flag = false; }
        } done{fAssigning};
        fCheckBox.SetChecked(pPattern.GetActive());
        fPatternTypeComboBox.SetItemIndex(static_cast<int>(pPattern.GetPatternType()));
        // The text goes in ahead of target and class, so that if setting it runs
        // PatternEditChange, the pattern's own choices overwrite what the heuristic picked.
        fPatternEdit.SetText(pPattern.GetPattern());
        // A target that this row does not offer is passed over. The list then stays on its present
        // item, and CreatePattern returns a pattern with that target.
        if (const int target = fPatternTargetComboBox.GetIndexOfTypedItem(pPattern.GetPatternTarget()); target >= 0)
            fPatternTargetComboBox.SetItemIndex(target);
        fPatternClassComboBox.SetItemIndex(fPatternClassComboBox.GetIndexOfTypedItem(pPattern.PatternClass()));
        // Has to follow both choices above, because a target of file content replaces the class
        // just set and locks the list.
        UpdateTypeChoiceForTarget();
        // A regular expression keeps whether it is case-sensitive, which the row shows no control for.
        const auto* expression = dynamic_cast<const TRegExPattern*>(&pPattern);
        fCaseSensitive = expression ? std::optional<bool>(expression->CaseSensitive()) : std::nullopt;
    }
    RaiseChange(fPatternEdit);
}

// Brings the text and the choices back to the row's defaults; the check box stays as it is.
void TPatternGridPanel::Reset()
{
    fPatternEdit.SetText(L"");
    fPatternTypeComboBox.SetItemIndex(static_cast<int>(fDefaultPatternType));
    fPatternTargetComboBox.SetItemIndex(fPatternTargetComboBox.GetIndexOfTypedItem(fDefaultPatternTarget));
    fPatternClassComboBox.SetItemIndex(0);
    // Otherwise the next regular expression typed here would inherit the setting of the pattern
    // that was cleared.
    fCaseSensitive.reset();
    // After "File Content" the type choice comes back with the new target.
    UpdateTypeChoiceForTarget();
}

// Matching file content allows whole-name comparison alone, so that class is selected and the list
// is locked. For other targets the list is unlocked again but keeps its selection: going from file
// content to another target leaves the class on whole name until it is changed.
void TPatternGridPanel::UpdateTypeChoiceForTarget()
{
    const int index = fPatternTargetComboBox.ItemIndex();
    // The index is tested first, because with nothing selected there is no item whose value could
    // be read.
    const bool content =
        index >= 0 && static_cast<TPatternTarget>(fPatternTargetComboBox.GetTypedItemOrdinalValue(index)) ==
                          TPatternTarget::ptaFileContent;
    if (content)
        fPatternClassComboBox.SetItemIndex(cTypeComboIndexOfWholeName);
    fPatternClassComboBox.SetEnabled(!content);
}

// Throws when nothing is selected, since no target value could stand for "none"; CreatePattern and
// ShowPreview pass that exception on.
TPatternTarget TPatternGridPanel::GetPatternTarget() const
{
    const int index = fPatternTargetComboBox.ItemIndex();
    if (index < 0)
        throw EInvalidArgumentValue(L"fPatternTargetComboBox.ItemIndex", L"-1",
                                    L"Index of fPatternTargetComboBox is -1.");
    return static_cast<TPatternTarget>(fPatternTargetComboBox.GetTypedItemOrdinalValue(index));
}

void TPatternGridPanel::SetPatternTarget(TPatternTarget pTarget)
{
    if (const int index = fPatternTargetComboBox.GetIndexOfTypedItem(pTarget); index >= 0)
        fPatternTargetComboBox.SetItemIndex(index);
    // Typed text may move the target just for this one; another target set by code has to survive
    // the user's typing.
    fApplyHeuristic = pTarget == TPatternTarget::ptaObjectName;
}

TPatternType TPatternGridPanel::GetPatternType() const
{
    const int index = fPatternTypeComboBox.ItemIndex();
    if (index < 0)
        throw EInvalidArgumentValue(L"fPatternTypeComboBox.ItemIndex", L"-1", L"Index of fPatternTypeComboBox is -1.");
    return static_cast<TPatternType>(fPatternTypeComboBox.GetTypedItemOrdinalValue(index));
}

void TPatternGridPanel::SetPatternType(TPatternType pType)
{
    if (const int index = fPatternTypeComboBox.GetIndexOfTypedItem(pType); index >= 0)
        fPatternTypeComboBox.SetItemIndex(index);
    fApplyHeuristic = pType == TPatternType::ptyInclude;
}

// The background colour follows the selection even when fHighlightSelectedPatterns is off; that
// flag governs just the frame drawn in Paint.
void TPatternGridPanel::SetSelected(bool pSelected)
{
    fSelected = pSelected;
    if (pSelected) {
        SetParentColor(false);
        SetColor(cColorHighlight);
    } else {
        SetParentColor(true);
    }
}

void TPatternGridPanel::SetShowLines(bool pShowLines)
{
    // The exchange stores the new value and yields the old one, so a repaint is asked for on a
    // real change alone.
    if (std::exchange(fShowLines, pShowLines) != pShowLines)
        Invalidate();
}

void TPatternGridPanel::SetHighlightSelectedPatterns(bool pHighlight)
{
    if (std::exchange(fHighlightSelectedPatterns, pHighlight) != pHighlight)
        Invalidate();
}

// The check box and the action list are wired here because reporting is their whole reaction. The
// text, target and class controls have work of their own to do first, so the constructor wires
// them to handlers that end in RaiseChange.
void TPatternGridPanel::SetOnChange(TNotifyEvent pHandler)
{
    fOnChange = std::move(pHandler);
    fCheckBox.SetOnClick([this](TWidget& pSender) { RaiseChange(pSender); });
    fPatternTypeComboBox.SetOnChange([this](TWidget& pSender) { RaiseChange(pSender); });
}

void TPatternGridPanel::RaiseChange(TWidget& pSender)
{
    if (fOnChange && !fAssigning)
        fOnChange(pSender);
}

void TPatternGridPanel::FocusPatternEdit()
{
    if (fPatternEdit.Enabled() && fPatternEdit.CanFocus())
        fPatternEdit.SetFocus();
}

// Typing a|b with the heuristic on switches the class to regular expression, which also skips the
// target guess, as that is made for wildcards alone. The switch goes one way: removing the | later
// does not bring the wildcard class back.
void TPatternGridPanel::PatternEditChange(TWidget&)
{
    const std::wstring text = PatternText();
    if (fApplyHeuristic) {
        if (LooksLikeRegularExpression(text))
            fPatternClassComboBox.SetItemIndex(fPatternClassComboBox.GetIndexOfTypedItem(TPatternClass::pcRegEx));
        if (fPatternClassComboBox.ItemIndex() == fPatternClassComboBox.GetIndexOfTypedItem(TPatternClass::pcWildcard)) {
            TPatternTarget target = TCustomPattern::GuessTarget(text);
            // The guess knows nothing of what this row offers, so a target missing from the list
            // is replaced by the row's default.
            if (!fAvailablePatternTargets.Contains(target))
                target = fDefaultPatternTarget;
            fPatternTargetComboBox.SetItemIndex(fPatternTargetComboBox.GetIndexOfTypedItem(target));
        }
    }
    // The class is read again, since the heuristic above may have changed it a moment ago. For a\d
    // the balloon appears, for a\\d it is hidden.
    if (fPatternClassComboBox.ItemIndex() == fPatternClassComboBox.GetIndexOfTypedItem(TPatternClass::pcRegEx)) {
        if (HasSingleBackslash(text))
            ShowSingleEditBalloonTip(fPatternEdit, cEscapeTitle, cEscapeText, TBalloonIcon::None, 180);
        else
            HideEditBalloonTip(fPatternEdit);
    }
    // Reported last, so that a listener calling CreatePattern gets the class and target already
    // settled for this text.
    RaiseChange(fPatternEdit);
}

void TPatternGridPanel::PatternTypeComboBoxChange(TWidget&)
{
    // A class picked by hand ends the guessing for both class and target, so further typing does
    // not undo it. One of the setters can turn it on again.
    fApplyHeuristic = false;
    RaiseChange(fPatternClassComboBox);
}

void TPatternGridPanel::PatternTargetComboBoxChange(TWidget&)
{
    fApplyHeuristic = false;
    // Comes before the report, so that the listener already sees the class that file content
    // imposes.
    UpdateTypeChoiceForTarget();
    RaiseChange(fPatternTargetComboBox);
}

void TPatternGridPanel::PatternGridPanelDblClick(TWidget&)
{
    if (!PatternText().empty() && PreviewOnDoubleClick)
        ShowPreview();
}

// Asks for confirmation before a file content preview, with No as the default, and then hands the
// row to fOnPreview, which does the actual showing. Without a handler or without text nothing
// opens.
void TPatternGridPanel::ShowPreview()
{
    if (GetPatternTarget() == TPatternTarget::ptaFileContent &&
        TDialog::Show(cContentUpper, cContentLower, TZubDialogType::dtWarning,
                      {TZubDialogButton::dbYes, TZubDialogButton::dbNo},
                      TZubDialogResult::drNo) == TZubDialogResult::drNo)
        return;
    if (fOnPreview && !PatternText().empty())
        fOnPreview(*this);
}

int TPatternGridPanel::GetComboActionTextWidth(HDC pDc)
{
    return WidestText(pDc,
                      {PatternTypeToString(TPatternType::ptyInclude), PatternTypeToString(TPatternType::ptyExclude)});
}

// Measures just the targets on offer, so a long name that the list does not contain does not widen
// the column. An empty set gives 0.
int TPatternGridPanel::GetComboPatternTargetTextWidth(HDC pDc, TPatternTargets pPatternTargets)
{
    int widest = 0;
    for (const TPatternTarget target : AllPatternTargets())
        if (pPatternTargets.Contains(target))
            widest = std::max(widest, WidestText(pDc, {PatternTargetToString(target)}));
    return widest;
}

int TPatternGridPanel::GetComboTypeTextWidth(HDC pDc)
{
    return WidestText(pDc,
                      {PatternClassToString(TPatternClass::pcWildcard), PatternClassToString(TPatternClass::pcRegEx),
                       PatternClassToString(TPatternClass::pcExact)});
}

void TPatternGridPanel::Paint(HDC pDc, const RECT& pUpdate)
{
    // Worked out afresh at each painting, because the selection of the neighbours may have changed
    // since the last one.
    fBorders = sbLeft | sbTop | sbRight | sbBottom;
    const auto* grid = dynamic_cast<const TGridPanel*>(Parent());
    const int index = RowIndex();
    // Gives nullptr above the first row, outside a grid, and where the cell holds something other
    // than a pattern row.
    auto rowAt = [grid](int pRow) -> TPatternGridPanel* {
        return grid && pRow >= 0 ? dynamic_cast<TPatternGridPanel*>(grid->ControlAt(0, pRow)) : nullptr;
    };
    TGridPanel::Paint(pDc, pUpdate);
    if (fSelected && fHighlightSelectedPatterns) {
        RECT frame = ClientRect();
        // Keeps the frame off the separator lines drawn further down. In a row 30 high the line is
        // at y = 29, so the frame ends before it; the first row also has a line at y = 0, so its
        // frame starts at 1.
        if (fShowLines) {
            if (index == 0)
                frame.top += 1;
            frame.bottom -= 1;
        }
        TPatternGridPanel* above = rowAt(index - 1);
        TPatternGridPanel* below = rowAt(index + 1);
        // Merged look: an edge shared with a selected neighbour is left out. Of three selected
        // rows the first draws no bottom, the middle one just its sides and the last no top, which
        // makes one frame around the three.
        if (RowTopAndBottomMargin == 0 && RowMergeSelection) {
            if (above) {
                if (above->Selected()) {
                    above->fBorders &= ~sbBottom;
                    fBorders &= ~sbTop;
                } else {
                    above->fBorders |= sbBottom;
                    fBorders |= sbTop;
                }
            }
            if (below) {
                if (below->Selected()) {
                    fBorders &= ~sbBottom;
                    below->fBorders &= ~sbTop;
                } else {
                    fBorders |= sbBottom;
                    below->fBorders |= sbTop;
                }
            }
        } else if (RowTopAndBottomMargin == 0 && below) {
            // A run of selected rows is separated by single lines.
            fBorders &= ~sbBottom;
            // The top edge stays in this mode, so the next selected row's top serves as the
            // separator. The last row of a run has to draw its own bottom, or the run would be
            // left open.
            if (!below->Selected())
                fBorders |= sbBottom;
        }
        DrawExplorerSelection(pDc, frame, 0, fBorders, HandleIfAllocated());
    }
    // A row draws its lower line and the first row an upper one as well, so adjoining rows are
    // parted by one line and not two. LineTo leaves out its end point, hence Width() and not
    // Width() - 1.
    if (fShowLines) {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRgb(cColorActiveBorder));
        HGDIOBJ previous = SelectObject(pDc, pen);
        MoveToEx(pDc, 0, Height() - 1, nullptr);
        LineTo(pDc, Width(), Height() - 1);
        if (index == 0) {
            MoveToEx(pDc, 0, 0, nullptr);
            LineTo(pDc, Width(), 0);
        }
        // The old pen goes back first, because GDI does not delete a pen that is still selected
        // into a device context.
        SelectObject(pDc, previous);
        DeleteObject(pen);
    }
}

// TPatternGridPanelB

TPatternGridPanelB::TPatternGridPanelB(THeaderControl& pHeaderControl, TWidget* pParent,
                                       TPatternTargets pAvailablePatternTargets, TPatternTarget pDefaultPatternTarget,
                                       TPatternType pDefaultPatternType, TOptionalColumns pOptionalColumns)
    : TPatternGridPanel(pHeaderControl, pParent, pAvailablePatternTargets, pDefaultPatternTarget, pDefaultPatternType,
                        pOptionalColumns)
{
    // Named a second time because a virtual ClassName() called during the base constructor cannot
    // yet reach an override in this class.
    SetName(GetUniqueComponentName(*this, {}));
    for (int section = 5; section < 8; ++section)
        AddColumn(TSizeStyle::Absolute,
                  section < pHeaderControl.SectionCount() ? pHeaderControl.Section(section).Width : 30);
    // The first row names its buttons after the editor: row, grid, background panel, scroll box, editor.
    std::wstring prefix = Name();
    // The bare class name means that no sibling held it when this row was named. Rows with a
    // number after it use their own name as the prefix, which keeps the button names apart.
    if (Name() == ClassName()) {
        const TWidget* editor = this;
        // Four steps up lead to the editor. A shorter chain of parents ends in nullptr, and the
        // prefix is then empty, which gives names such as _AddButton.
        for (int level = 0; level < 4 && editor; ++level)
            editor = editor->Parent();
        prefix = editor ? editor->Name() : std::wstring();
    }
    const struct {
        TButton& button;
        int image, disabled;
        const wchar_t* suffix;
    } buttons[] = {{fPreviewButtonB, piZoom, piZoomDisabled, L"_PreviewButton"},
                   {fDeleteButtonB, piDelete, piDeleteDisabled, L"_DeleteButton"},
                   {fAddButtonB, piAdd, piAddDisabled, L"_AddButton"}};
    for (const auto& [button, image, disabled, suffix] : buttons) {
        button.SetName(prefix + suffix);
        button.SetBounds(0, 0, 25, 22);
        button.SetImages(&PatternImageList());
        button.SetImageIndex(image);
        button.SetDisabledImageIndex(disabled);
        button.SetImageAlignment(TButton::TImageAlignment::Center);
        button.SetDoubleBuffered(true);
        button.SetAnchors(0); // centred in its cell
        button.SetParent(this);
        SetCell(button);
    }
    // A new row has no text and so nothing to preview; PatternEditChange enables the button once
    // there is some.
    fPreviewButtonB.SetEnabled(false);
    fPreviewButtonB.SetOnClick([this](TWidget&) { ShowPreview(); });
}

void TPatternGridPanelB::SetOnDeleteButtonClickB(TNotifyEvent pHandler)
{
    // An empty handler is ignored, so a handler once set can be replaced through this method but
    // not removed.
    if (pHandler)
        fDeleteButtonB.SetOnClick(std::move(pHandler));
}

void TPatternGridPanelB::SetOnAddButtonClickB(TNotifyEvent pHandler)
{
    if (pHandler)
        fAddButtonB.SetOnClick(std::move(pHandler));
}

void TPatternGridPanelB::PatternEditChange(TWidget& pSender)
{
    TPatternGridPanel::PatternEditChange(pSender);
    fPreviewButtonB.SetEnabled(!PatternText().empty());
}

} // namespace zub
