/*
 * Stacks pattern rows in a one-column grid below a header and keeps the cells of the rows as wide
 * as the header's sections. The box owns the rows, while the grid holds their order and positions,
 * so adding and deleting update both. Mouse clicks on a row or its edit arrive in one handler,
 * which works out the selection. Widths flow from measured captions to recorded limits, from there
 * to the header's sections and at last to the rows. Between BeginUpdate and EndUpdate the layout
 * methods do nothing; the outermost EndUpdate does their work once.
 */
#include "ui/patterns/PatternScrollBox.h"

#include "platform/widgets/WidgetTypes.h"
#include "ui/Drawing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace zub {

namespace {

/// Section indexes of the header.
enum : int { cActive, cAction, cPattern, cTarget, cType, cPreview, cDelete, cAdd };

} // namespace

TPatternScrollBox::TPatternScrollBox(TWidget* pParent, std::wstring_view pName) : THeaderScrollBox(pParent, pName)
{
    CreateInnerControls(pName);
}

// Rows and grid leave their parents before the members and then the base class are destroyed, so
// that no parent is left holding a child that has gone.
TPatternScrollBox::~TPatternScrollBox()
{
    ClearMainGridPanel();
    fMainGridPanel.SetParent(nullptr);
}

// Setting the parent is the last step and also the mark that the grid is built, which is what the
// check at the top relies on.
void TPatternScrollBox::CreateInnerControls(std::wstring_view pName)
{
    // The base class made the header and the panels in its own constructor; the grid comes on top once.
    if (fMainGridPanel.Parent())
        return;
    fMainGridPanel.SetName(std::wstring(pName) + L"_MainGridPanel");
    fMainGridPanel.SetBevelOuter(TBevel::None);
    fMainGridPanel.SetBevelInner(TBevel::None);
    fMainGridPanel.SetBorderWidth(0);
    fMainGridPanel.SetParentColor(true);
    fMainGridPanel.SetShowCaption(false);
    // AddNewPanel relies on this style when it hands over a row without naming a cell.
    fMainGridPanel.SetExpandStyle(TGridPanel::TExpandStyle::AddRows);
    // Starts from no rows and a single column: pattern rows are looked up in column 0, and
    // AddNewPanel creates grid rows as they are needed.
    fMainGridPanel.ClearGrid();
    fMainGridPanel.Rows().clear();
    fMainGridPanel.Columns().clear();
    const int width = Panel().ClientWidth();
    fMainGridPanel.AddColumn(TGridPanel::TSizeStyle::Absolute, width);
    fMainGridPanel.SetBounds(0, HeaderControl().Height(), width, EmptyGridHeight());
    fMainGridPanel.SetAlign(TAlign::Top);
    fMainGridPanel.SetParent(&Panel());
}

// Height of one row's space, kept while there are no rows. With a margin of 2 and a padding of 4
// it is 2 * 2 + 4 + 29 = 37.
int TPatternScrollBox::EmptyGridHeight() const
{
    return 2 * TPatternGridPanel::RowTopAndBottomMargin + TPatternGridPanel::RowHeightPadding +
           TPatternGridPanel::cBaseRowHeight;
}

// nullptr when the cell is empty or holds something other than a pattern row. Callers also ask for
// places just outside the grid and count on nullptr there.
TPatternGridPanel* TPatternScrollBox::Row(int pIndex) const
{
    return dynamic_cast<TPatternGridPanel*>(fMainGridPanel.ControlAt(0, pIndex));
}

// The row's place in the grid, not in fRows, whose order can differ after deletions; -1 when the
// grid does not hold it.
int TPatternScrollBox::IndexOf(const TPatternGridPanel& pPanel) const
{
    for (const TGridPanel::TCellControl& cell : fMainGridPanel.CellControls())
        if (cell.Control == &pPanel)
            return cell.Row;
    return -1;
}

// Counts the controls placed in the grid, so a grid row without a control adds nothing.
int TPatternScrollBox::Count() const
{
    return static_cast<int>(fMainGridPanel.CellControls().size());
}

// Visits the rows from top to bottom until pFunction returns true. The number of grid rows is read
// once at the start, so a function that deletes a row must return true and let its caller start
// again.
void TPatternScrollBox::IterateThroughPatternGridPanels(const TIteratePatternsFunction& pFunction)
{
    const int rows = static_cast<int>(fMainGridPanel.Rows().size());
    for (int i = 0; i < rows; ++i)
        if (TPatternGridPanel* row = Row(i))
            if (pFunction(*row))
                return;
}

// Takes ownership of the row and puts it at the bottom of the list.
void TPatternScrollBox::AddNewPanel(std::unique_ptr<TPatternGridPanel> pPanel)
{
    // The reference stays valid after the move below, since only the owning pointer moves, not the
    // row.
    TPatternGridPanel& row = *pPanel;
    fRows.push_back(std::move(pPanel));
    // The row and its edit share this handler; the sender tells PatternGridPanelMouseDown which of
    // them was clicked.
    auto mouseDown = [this](TWidget& pSender, TMouseButton pButton, TShiftState pShift, int, int) {
        PatternGridPanelMouseDown(pSender, pButton, pShift);
    };
    row.SetOnMouseDown(mouseDown);
    row.SetEditOnMouseDown(mouseDown);
    if (row.Parent() != &fMainGridPanel)
        row.SetParent(&fMainGridPanel);
    // An empty last grid row is filled before a new one is made. In a grid without rows last is -1
    // and the row is appended.
    const int last = static_cast<int>(fMainGridPanel.Rows().size()) - 1;
    if (last >= 0 && !fMainGridPanel.ControlAt(0, last))
        fMainGridPanel.SetCell(row, 0, last);
    else
        fMainGridPanel.SetCell(row);
    UpdateMainGridPanelHeight();
    UpdateBackgroundPanel();
}

// Removes the row and destroys it, so pPanel must not be used after the call. A row that is not in
// the grid is left alone.
void TPatternScrollBox::DeletePanel(TPatternGridPanel& pPanel)
{
    const int index = IndexOf(pPanel);
    if (index < 0)
        return;
    fMainGridPanel.BeginUpdate();
    // The rows below move up one place each.
    const int rows = static_cast<int>(fMainGridPanel.Rows().size());
    // Swaps the row downwards until it is the last filled one. Deleting row 1 of 0 to 3 exchanges
    // 1 with 2, then 2 with 3, and the other rows keep their order.
    for (int i = index; i + 1 < rows && fMainGridPanel.ControlAt(0, i + 1); ++i)
        fMainGridPanel.ExchangeRows(i, i + 1);
    // The row leaves the grid before it is destroyed in the next step; the grid must not keep a
    // pointer to it.
    pPanel.SetParent(nullptr);
    std::erase_if(fRows, [&pPanel](const std::unique_ptr<TPatternGridPanel>& pRow) { return pRow.get() == &pPanel; });
    // The emptied grid row goes as well: the grid's rows share its height, so an empty one would squeeze the others
    // over each other, and a row added later would stand below a gap, where the first row is looked for.
    RemoveEmptyGridRows();
    fMainGridPanel.EndUpdate();
    UpdateMainGridPanelHeight();
    UpdateBackgroundPanel();
    UpdateHeaderPosition();
}

// Closes gaps by moving each control up to the next free place and then cutting off the tail. With
// A in row 0, nothing in row 1 and B in row 2, B moves to row 1 and two rows remain.
void TPatternScrollBox::RemoveEmptyGridRows()
{
    std::vector<TGridPanel::TCellSize>& sizes = fMainGridPanel.Rows();
    int kept = 0;
    for (int row = 0; row < static_cast<int>(sizes.size()); ++row) {
        TWidget* control = fMainGridPanel.ControlAt(0, row);
        if (!control)
            continue;
        if (row != kept)
            fMainGridPanel.SetCell(*control, 0, kept);
        ++kept;
    }
    sizes.resize(static_cast<size_t>(kept));
    fMainGridPanel.Realign();
}

// Deletes one row per pass and starts over, because a deletion shifts the rows that the iteration
// is walking through. The loop ends with the first pass that finds no empty text.
void TPatternScrollBox::DeleteEmptyPanels()
{
    bool deleted = true;
    while (deleted) {
        deleted = false;
        IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
            if (!pRow.PatternText().empty())
                return false;
            DeletePanel(pRow);
            deleted = true;
            return true;
        });
    }
}

// Deletes every selected row, then selects the one that followed the last of them, or the new last
// row when none followed. With 1 and 3 selected out of 0 to 4, the deletions happen at 1 and,
// after the shift, at 2; row 2 is then the former row 4.
void TPatternScrollBox::DeleteSelectedPanel()
{
    int deletedAt = -1;
    bool deleted = true;
    while (deleted) {
        deleted = false;
        IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
            if (!pRow.Selected())
                return false;
            // The index has to be read first, as DeletePanel destroys the row.
            deletedAt = std::max(deletedAt, IndexOf(pRow));
            DeletePanel(pRow);
            deleted = true;
            return true;
        });
    }
    if (deletedAt < 0 || Count() == 0)
        return;
    if (TPatternGridPanel* row = Row(std::min(deletedAt, Count() - 1)))
        row->SetSelected(true);
}

// Detaches the rows before fRows destroys them. The grid's column stays, so that rows can be added
// again right away.
void TPatternScrollBox::ClearMainGridPanel()
{
    for (const std::unique_ptr<TPatternGridPanel>& row : fRows)
        row->SetParent(nullptr);
    fRows.clear();
    fMainGridPanel.ClearGrid();
    fMainGridPanel.Rows().clear();
    UpdateMainGridPanelHeight();
}

void TPatternScrollBox::SelectAllPanels(bool pSelect)
{
    IterateThroughPatternGridPanels([pSelect](TPatternGridPanel& pRow) {
        pRow.SetSelected(pSelect);
        pRow.Invalidate();
        return false;
    });
}

void TPatternScrollBox::ActivateAllPanels()
{
    IterateThroughPatternGridPanels([](TPatternGridPanel& pRow) {
        pRow.SetActive(true);
        return false;
    });
}

void TPatternScrollBox::ActivateSelectedPanels()
{
    IterateThroughPatternGridPanels([](TPatternGridPanel& pRow) {
        if (pRow.Selected())
            pRow.SetActive(true);
        return false;
    });
}

void TPatternScrollBox::DeactivateAllPanels()
{
    IterateThroughPatternGridPanels([](TPatternGridPanel& pRow) {
        pRow.SetActive(false);
        return false;
    });
}

// Opens the preview of the topmost selected row that has a text; further selected rows are passed
// over.
void TPatternScrollBox::PreviewSelectedPanel()
{
    IterateThroughPatternGridPanels([](TPatternGridPanel& pRow) {
        if (!pRow.Selected() || pRow.PatternText().empty())
            return false;
        pRow.ShowPreview();
        return true;
    });
}

// Finds the row by comparing window handles, without creating windows for edits that have none
// yet.
int TPatternScrollBox::GetFocussedPatternEditIndex() const
{
    HWND focus = GetFocus();
    // Without this return, a null focus could match an edit that has no window.
    if (!focus)
        return -1;
    for (const TGridPanel::TCellControl& cell : fMainGridPanel.CellControls())
        if (auto* row = dynamic_cast<TPatternGridPanel*>(cell.Control);
            row && row->PatternEdit().HandleIfAllocated() == focus)
            return cell.Row;
    return -1;
}

// Does nothing for the first row or for -1, the answer of GetFocussedPatternEditIndex when no
// pattern edit has the focus.
void TPatternScrollBox::SelectPatternEditAbove(int pIndex)
{
    if (TPatternGridPanel* row = Row(pIndex - 1); row && pIndex > 0)
        row->FocusPatternEdit();
}

// Does nothing below the last row. An index of -1 leads to the first row.
void TPatternScrollBox::SelectPatternEditBelow(int pIndex)
{
    if (TPatternGridPanel* row = Row(pIndex + 1))
        row->FocusPatternEdit();
}

// The first row's height and margins stand for those of all rows. Three rows of 29 with margins of
// 2 above and below give 3 * 33 + 1 = 100.
void TPatternScrollBox::UpdateMainGridPanelHeight()
{
    if (IsUpdating())
        return;
    const int count = Count();
    if (TPatternGridPanel* first = Row(0); count > 0 && first)
        fMainGridPanel.SetHeight(count * (first->Height() + first->Margins().Top + first->Margins().Bottom) + 1);
    else
        fMainGridPanel.SetHeight(EmptyGridHeight());
}

void TPatternScrollBox::UpdateBackgroundPanel()
{
    if (IsUpdating())
        return;
    THeaderScrollBox::UpdateBackgroundPanel();
}

// The heights come first, then the columns, and the realigning and repainting work on the finished
// sizes.
void TPatternScrollBox::UpdateLayout()
{
    if (IsUpdating())
        return;
    UpdateMainGridPanelHeight();
    UpdateBackgroundPanel();
    ResizeColumns(true);
    Realign();
    Invalidate();
}

// Calls may be nested; each needs its own EndUpdate, because the alignment is disabled once per
// call.
void TPatternScrollBox::BeginUpdate()
{
    ++fUpdating;
    DisableAlign();
}

void TPatternScrollBox::EndUpdate()
{
    // A surplus call is ignored, which keeps the counter from going negative and the alignment
    // calls in pairs.
    if (fUpdating == 0)
        return;
    --fUpdating;
    EnableAlign();
    // While an outer update is still open, this returns without doing anything.
    UpdateLayout();
}

// Width of pText in the header's font, 0 when it can't be measured.
int TPatternScrollBox::HeaderTextWidth(const std::wstring& pText)
{
    const std::optional<SIZE> extent =
        TextExtentInWindow(HeaderControl().HandleIfAllocated(), HeaderControl().Font().Handle(), pText);
    return extent ? extent->cx : 0;
}

// Copies the header's section widths to the cells of the rows. With true the sections are first
// fitted to the client width; with false they are taken as they stand, as after a change in the
// header itself.
void TPatternScrollBox::ResizeColumns(bool pAdjustPatternColumnWidth)
{
    if (IsUpdating())
        return;
    THeaderControl& header = HeaderControl();
    if (pAdjustPatternColumnWidth && header.SectionCount() > 3)
        FitSectionsToClientWidth();
    const int width = header.Width();
    fMainGridPanel.BeginUpdate();
    fMainGridPanel.SetWidth(width);
    if (!fMainGridPanel.Columns().empty())
        fMainGridPanel.SetColumnWidth(0, width);
    IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
        pRow.SetWidth(width);
        pRow.BeginUpdate();
        const int columns = static_cast<int>(pRow.Columns().size());
        // Stops at the shorter of the two, since rows without their own buttons have fewer cells
        // than a header with button sections.
        for (int j = 0; j < columns && j < header.SectionCount(); ++j)
            pRow.SetColumnWidth(j, header.Section(j).Width);
        pRow.EndUpdate();
        pRow.Invalidate();
        return false;
    });
    fMainGridPanel.EndUpdate();
    Invalidate();
}

// Shares the client width among the sections. The pattern column should get its wanted width; if
// it can't, the other columns shrink towards their least widths, and whatever is left over goes to
// the pattern column.
void TPatternScrollBox::FitSectionsToClientWidth()
{
    THeaderControl& header = HeaderControl();
    const int count = header.SectionCount();
    // Summed from the sections themselves, so that the sum stays true when a new resolution has scaled them.
    std::vector<int> widths(static_cast<size_t>(count));
    int others = 0;
    for (int i = 0; i < count; ++i) {
        widths[static_cast<size_t>(i)] = header.Section(i).Width;
        others += i == cPattern ? 0 : widths[static_cast<size_t>(i)];
    }
    // Hidden columns are one fixed pixel and stay so.
    const auto known = [this, &header](int pIndex) -> const TSectionWidths* {
        const size_t index = static_cast<size_t>(pIndex);
        // Sections without recorded limits, such as those of the buttons, give nullptr too and
        // keep their width in the steps below.
        return index < fSectionWidths.size() && fSectionWidths[index] && !header.Section(pIndex).Fixed
                   ? &*fSectionWidths[index]
                   : nullptr;
    };
    const TSectionWidths* pattern = known(cPattern);
    const int available = ClientWidth() - 1;
    // Positive is room beyond the wanted pattern width, negative is what is missing for it.
    int spare = available - others - (pattern ? pattern->Wanted : header.Section(cPattern).MinWidth);
    // Room first goes back to the columns an earlier fit narrowed, then to the pattern column.
    for (int i = 0; i < count && spare > 0; ++i)
        if (const TSectionWidths* section = known(i); section && i != cPattern && widths[i] < section->Wanted) {
            // Grows a column no further than its wanted width, so it never gets more here than an
            // earlier narrowing took.
            const int grow = std::min(spare, section->Wanted - widths[i]);
            widths[i] += grow;
            spare -= grow;
        }
    if (spare < 0) {
        // The most the other columns can give. If it is less than the shortage, the pattern column
        // bears the remainder.
        int room = 0;
        for (int i = 0; i < count; ++i)
            if (const TSectionWidths* section = known(i); section && i != cPattern)
                room += std::max(0, widths[i] - section->Least);
        const int need = std::min(-spare, room);
        int taken = 0;
        for (int i = 0; i < count && room > 0; ++i)
            if (const TSectionWidths* section = known(i); section && i != cPattern) {
                // Each column gives in proportion to what it can spare. With need 70 and three
                // columns that can spare 30 each, room is 90 and the rounded-up share is 24: the
                // first two give 24 and the last gives the remaining 22.
                const int spareHere = std::max(0, widths[i] - section->Least);
                // Rounded up, so that the sum reaches the need; the last pixels come from whoever still has some.
                const int take = std::min({spareHere, need - taken, (need * spareHere + room - 1) / room});
                widths[i] -= take;
                taken += take;
            }
    }
    int rest = available;
    for (int i = 0; i < count; ++i)
        if (i != cPattern) {
            rest -= widths[i];
            if (widths[i] != header.Section(i).Width) {
                THeaderControl::TSection section = header.Section(i);
                // The minimum goes down together with the width; otherwise the section would be
                // narrower than its own minimum.
                section.MinWidth = std::min(section.MinWidth, widths[i]);
                section.Width = widths[i];
                header.SetSection(i, section);
            }
        }
    THeaderControl::TSection section = header.Section(cPattern);
    // With least 100 and wanted 200, a rest of 150 gives minimum and width 150, and a rest of 300
    // gives minimum 200 and width 300. A rest of 60 gives 100 for both, and the sections together
    // are then wider than the client area.
    if (pattern)
        section.MinWidth = std::clamp(rest, pattern->Least, pattern->Wanted);
    section.Width = std::max(rest, section.MinWidth);
    header.SetSection(cPattern, section);
}

// The recorded limits and paddings are pixels and must follow the scale, or the next fit would
// press the scaled sections back to their old sizes. From 96 to 144, a wanted width of 120 becomes
// 180.
void TPatternScrollBox::ChangeScale(int pMultiplier, int pDivisor)
{
    THeaderScrollBox::ChangeScale(pMultiplier, pDivisor);
    // MulDiv answers -1 for a zero divisor, which would spoil the stored widths.
    if (pMultiplier == pDivisor || pDivisor == 0)
        return;
    for (int* value :
         {&fHeaderSectionPadding, &fAdditionalComboBoxPadding, &fAdditionalPatternEditPadding, &fMinHeaderControlWidth})
        *value = MulDiv(*value, pMultiplier, pDivisor);
    for (std::optional<TSectionWidths>& widths : fSectionWidths)
        if (widths) {
            widths->Wanted = MulDiv(widths->Wanted, pMultiplier, pDivisor);
            widths->Least = MulDiv(widths->Least, pMultiplier, pDivisor);
        }
}

// Measures the captions, records wanted and least widths for later fits and gives the sections
// their starting widths. Hidden columns count as one pixel.
void TPatternScrollBox::UpdateWidthOfHeaderSections(TOptionalColumns pOptionalColumns,
                                                    TPatternTargets pAvailablePatternTargets)
{
    THeaderControl& header = HeaderControl();
    if (header.SectionCount() <= cType)
        return;
    // Paddings are multiples of a space, so they follow the font. With a space of 4 pixels they
    // are 24, 40 and 80.
    const int space = HeaderTextWidth(L" ");
    fHeaderSectionPadding = 6 * space;
    fAdditionalComboBoxPadding = 10 * space;
    fAdditionalPatternEditPadding = 20 * space;
    const int pad = fHeaderSectionPadding, comboPad = fAdditionalComboBoxPadding;

    HWND window = header.HandleIfAllocated();
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, header.Font().Handle());
    const int actionWidth = TPatternGridPanel::GetComboActionTextWidth(dc) + pad + comboPad;
    const int targetWidth =
        TPatternGridPanel::GetComboPatternTargetTextWidth(dc, pAvailablePatternTargets) + pad + comboPad;
    const int typeWidth = TPatternGridPanel::GetComboTypeTextWidth(dc) + pad + comboPad;
    // The device context gets its former font back before it is released.
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int activeWidth = HeaderTextWidth(L"Active") + pad;

    auto setSection = [&header](int pIndex, int pWidth, int pMinimum, bool pFixed) {
        THeaderControl::TSection section = header.Section(pIndex);
        section.MinWidth = 0;
        section.Width = pWidth;
        section.MinWidth = pMinimum;
        section.Fixed = pFixed;
        header.SetSection(pIndex, section);
    };
    // Starts with no limits at all; the button sections stay that way and are thus left out of the
    // fitting.
    fSectionWidths.assign(static_cast<size_t>(header.SectionCount()), std::nullopt);
    // A combo box can spare its extra padding, an edit its own; the check box column keeps what it has.
    fSectionWidths[cActive] = TSectionWidths{activeWidth, activeWidth};
    // The least width still holds the widest caption and the section padding; only the extra combo
    // box padding is given up.
    for (const auto& [index, width] : {std::pair{cAction, actionWidth}, {cTarget, targetWidth}, {cType, typeWidth}})
        fSectionWidths[static_cast<size_t>(index)] = TSectionWidths{width, width - comboPad};
    int total = 0;
    const struct {
        int index;
        TOptionalColumn column;
        int width;
    } optional[] = {{cActive, TOptionalColumn::hcActive, activeWidth},
                    {cAction, TOptionalColumn::hcAction, actionWidth},
                    {cType, TOptionalColumn::hcPatternType, typeWidth}};
    for (const auto& [index, column, width] : optional) {
        if (pOptionalColumns.Contains(column)) {
            setSection(index, width, width, false);
            total += width;
        } else {
            total += 1;
        }
    }
    setSection(cTarget, targetWidth, targetWidth, false);
    total += targetWidth;
    // Button sections are as wide as their captions need; a header made without them ends the loop
    // early.
    for (int index = cPreview; index <= cAdd && index < header.SectionCount(); ++index) {
        if (pOptionalColumns.Contains(TOptionalColumn::hcButtons)) {
            const int width = HeaderTextWidth(header.Section(index).Text) + pad;
            setSection(index, width, 30, false);
            total += header.Section(index).Width;
        } else {
            total += 1;
        }
    }
    const int patternMinimum = HeaderTextWidth(L"Pattern") + pad + fAdditionalPatternEditPadding;
    fSectionWidths[cPattern] = TSectionWidths{patternMinimum, patternMinimum - fAdditionalPatternEditPadding};
    // The pattern column takes what the others leave. With a client width of 600 and a minimum of
    // 144, a total of 400 gives 200, while a total of 500 gives the minimum.
    setSection(cPattern, std::max(patternMinimum, ClientWidth() - total), patternMinimum, false);
    // Adds the minimum rather than the current width, so the stored sum is the smallest header
    // width that holds these sections.
    total += patternMinimum;
    fMinHeaderControlWidth = total;
    header.SetMargins({0, 0, 0, 0});

    // Hidden optional columns are one pixel wide and can't be resized; shown again they take their width.
    for (const auto& [index, column, width] : optional) {
        const bool shown = pOptionalColumns.Contains(column);
        const int current = header.Section(index).Width;
        if (!shown && current != 1)
            setSection(index, 1, 1, true);
        else if (shown && current == 1)
            setSection(index, width, width, false);
    }
    UpdateLogicalWidth();
}

// A plain left click selects one row, Ctrl toggles it and Shift selects a range; other buttons
// leave the selection alone. Ctrl is tested first and wins when both keys are down.
void TPatternScrollBox::PatternGridPanelMouseDown(TWidget& pSender, TMouseButton pButton, TShiftState pShift)
{
    TPatternGridPanel* clicked = dynamic_cast<TPatternGridPanel*>(&pSender);
    const bool fromEdit = dynamic_cast<TEdit*>(&pSender) != nullptr;
    // A click in the edit counts for the row that contains it.
    if (!clicked && fromEdit)
        clicked = dynamic_cast<TPatternGridPanel*>(pSender.Parent());
    if (!clicked)
        return;
    const int c = IndexOf(*clicked);
    // These starting values stand for no other selected row and are tested again below.
    int lowest = INT_MAX, highest = -1;
    bool range = false;
    if (pButton == TMouseButton::Left) {
        if (HasShift(pShift, TShift::Ctrl)) {
            clicked->SetSelected(!clicked->Selected());
        } else if (HasShift(pShift, TShift::Shift)) {
            range = true;
            // Notes the outermost selected rows besides the clicked one and clears them in the
            // same pass, as the range is built afresh afterwards.
            IterateThroughPatternGridPanels([&](TPatternGridPanel& pRow) {
                if (&pRow != clicked && pRow.Selected()) {
                    const int index = IndexOf(pRow);
                    lowest = std::min(lowest, index);
                    highest = std::max(highest, index);
                }
                pRow.SetSelected(&pRow == clicked);
                return false;
            });
        } else {
            IterateThroughPatternGridPanels([clicked](TPatternGridPanel& pRow) {
                pRow.SetSelected(&pRow == clicked);
                return false;
            });
        }
    }
    IterateThroughPatternGridPanels([](TPatternGridPanel& pRow) {
        pRow.Invalidate();
        return false;
    });
    if (range) {
        // The range runs from the clicked row to the nearer end of the old selection. With 2 and 5
        // as ends, a click on 8 selects 5 to 8, on 0 selects 0 to 2, on 3 selects 2 to 3 and on 4
        // selects 4 to 5. At equal distance it runs to the lower end of the list.
        int from = c, to = c;
        if (c > highest) {
            from = std::max(highest, 0);
        } else if (c < lowest) {
            to = lowest;
        } else if (std::abs(c - lowest) < std::abs(c - highest)) {
            from = lowest;
        } else {
            to = highest;
        }
        // With no other row selected, the range starts at the top.
        if (highest < 0)
            from = 0;
        for (int i = from; i <= to; ++i)
            if (TPatternGridPanel* row = Row(i))
                row->SetSelected(true);
    }
    // Called after the selection is complete, and for every mouse button, even when nothing has
    // changed.
    if (fOnSelectionChanged)
        fOnSelectionChanged();
    if (fromEdit)
        pSender.SetFocus();
    else if (CanFocus())
        SetFocus();
}

// Doesn't refit the sections, as that would override the widths the header has just reported.
void TPatternScrollBox::HeaderControlResize(TWidget& pSender)
{
    THeaderScrollBox::HeaderControlResize(pSender);
    ResizeColumns(false);
}

void TPatternScrollBox::HeaderSectionResize(THeaderControl& pHeader, int pSection)
{
    THeaderScrollBox::HeaderSectionResize(pHeader, pSection);
    ResizeColumns(false);
}

// A new client width calls for a new fit, unlike a change within the header.
void TPatternScrollBox::Resize()
{
    THeaderScrollBox::Resize();
    ResizeColumns(true);
}

void TPatternScrollBox::WindowCreated()
{
    THeaderScrollBox::WindowCreated();
    ResizeColumns(true);
    UpdateScrollRanges(1);
}

void TPatternScrollBox::WndProc(TMessage& pMessage)
{
    // A scroll box keeps the wheel to itself once its rows overflow; the editor around it takes it instead.
    if (pMessage.Msg == WM_MOUSEWHEEL && Parent() && Parent()->HandleAllocated()) {
        // The parent's answer becomes the result. Without a parent window the wheel is handled by
        // the base class.
        pMessage.Result = SendMessageW(Parent()->HandleIfAllocated(), pMessage.Msg, pMessage.WParam, pMessage.LParam);
        return;
    }
    THeaderScrollBox::WndProc(pMessage);
}

} // namespace zub
