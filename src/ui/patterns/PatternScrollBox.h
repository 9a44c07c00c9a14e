// The scrolling body of the pattern editor: a header scroll box whose content is one grid of pattern rows. It sizes
// the header's sections, keeps every row's cells as wide as they are, keeps the grid as high as its rows, and carries
// the row operations: add, delete, select with click, Ctrl and Shift, activate, move the focus, walk.
#pragma once

#include "ui/patterns/HeaderScrollBox.h"
#include "ui/patterns/PatternRows.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zub {

/// Takes a row; true stops the walk.
using TIteratePatternsFunction = std::function<bool(TPatternGridPanel& pRow)>;

/// Main thread only. The box owns its rows.
class TPatternScrollBox : public THeaderScrollBox {
public:
    static constexpr std::wstring_view cClassName = L"TPatternScrollBox";
    TPatternScrollBox(TWidget* pParent, std::wstring_view pName);
    ~TPatternScrollBox() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TGridPanel& MainGridPanel() noexcept { return fMainGridPanel; }
    int HeaderSectionPadding() const noexcept { return fHeaderSectionPadding; }

    /// Top to bottom; a row deleted during the walk is not visited again.
    void IterateThroughPatternGridPanels(const TIteratePatternsFunction& pFunction);
    /// Appends a row below the others and takes it over.
    void AddNewPanel(std::unique_ptr<TPatternGridPanel> pPanel);
    void DeletePanel(TPatternGridPanel& pPanel);
    /// Deletes every selected row and selects the row now at the place of the last one deleted.
    void DeleteSelectedPanel();
    void DeleteEmptyPanels();
    void ClearMainGridPanel();
    int Count() const;
    /// The row in grid row pIndex, or nullptr.
    TPatternGridPanel* Row(int pIndex) const;
    int IndexOf(const TPatternGridPanel& pPanel) const;
    void SelectAllPanels(bool pSelect);
    void ActivateAllPanels();
    void ActivateSelectedPanels();
    void DeactivateAllPanels();
    void PreviewSelectedPanel();
    /// The row whose pattern edit has the focus, -1 for none.
    int GetFocussedPatternEditIndex() const;
    void SelectPatternEditAbove(int pIndex);
    void SelectPatternEditBelow(int pIndex);
    void UpdateMainGridPanelHeight();
    void ResizeColumns(bool pAdjustPatternColumnWidth);
    void UpdateWidthOfHeaderSections(TOptionalColumns pOptionalColumns, TPatternTargets pAvailablePatternTargets);
    /// The mouse-down of every row and of its pattern edit.
    void PatternGridPanelMouseDown(TWidget& pSender, TMouseButton pButton, TShiftState pShift);
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const noexcept { return fUpdating > 0; }
    void UpdateBackgroundPanel() override;
    /// Called after a mouse selection: the editor updates its buttons.
    void SetOnSelectionChanged(std::function<void()> pHandler) { fOnSelectionChanged = std::move(pHandler); }
    int MinHeaderControlWidth() const noexcept { return fMinHeaderControlWidth; }

protected:
    void CreateInnerControls(std::wstring_view pName) override;
    void HeaderControlResize(TWidget& pSender) override;
    void HeaderSectionResize(THeaderControl& pHeader, int pSection) override;
    void Resize() override;
    /// The client width is known only now, less the border: the columns are fitted to it again.
    void WindowCreated() override;
    /// The paddings measured in the font follow it, and the pattern column again takes the width left over.
    void ChangeScale(int pMultiplier, int pDivisor) override;
    /// The wheel is the editor's: it scrolls the rows by its own step.
    void WndProc(TMessage& pMessage) override;

private:
    /// The width a section wants and the least it can do with: its text without the paddings.
    struct TSectionWidths {
        int Wanted = 0;
        int Least = 0;
    };
    void UpdateLayout();
    /// Gives the pattern column the client width that the others leave. When that is less than it needs, the others
    /// give up their paddings, each in proportion to what it can spare, and get them back when room returns; only
    /// when every column is at its least do the rows scroll sideways.
    void FitSectionsToClientWidth();
    int HeaderTextWidth(const std::wstring& pText);
    int EmptyGridHeight() const;
    /// Moves the rows up over grid rows left empty and drops those: the grid holds exactly its rows.
    void RemoveEmptyGridRows();

    TGridPanel fMainGridPanel;
    std::vector<std::unique_ptr<TPatternGridPanel>> fRows;
    int fMinHeaderControlWidth = 0;
    int fHeaderSectionPadding = 0;
    int fAdditionalComboBoxPadding = 0;
    int fAdditionalPatternEditPadding = 0;
    int fUpdating = 0;
    /// By section index; a section without an entry is left as it is.
    std::vector<std::optional<TSectionWidths>> fSectionWidths;
    std::function<void()> fOnSelectionChanged;
};

} // namespace zub
