// One row of the pattern editor: a one-row grid of "Active", "Action", "Pattern", "Match Against" and "Type", which
// builds a pattern from its controls and shows a given one, guesses kind and target while the user types, warns of
// unescaped backslashes in regular expressions and paints its selection; and the row with its own preview, delete and
// add buttons. Also the combo box that keeps an enumeration value with each item, and the editor's shared pictures.
#pragma once

#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/Pattern.h"
#include "ntfs/patterns/PatternKinds.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/StdControls.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zub {

/// The editor's optional columns; "Pattern" and "Match Against" are always shown.
enum class TOptionalColumn : std::uint8_t { hcActive, hcAction, hcPatternType, hcButtons };
ZUB_ENUM_INFO(TOptionalColumn, hcActive, hcAction, hcPatternType, hcButtons)
using TOptionalColumns = TEnumSet<TOptionalColumn>;

/// A drop-down list whose items each keep a value of the enumeration T.
template <class T>
requires std::is_enum_v<T>
class TTypedComboBox : public TComboBox {
public:
    using TConvertTypeToStringFunction = std::function<std::wstring(T)>;

    TTypedComboBox() : TComboBox(TStyle::DropDownList) {}

    /// Adds pItem with the caption pConvertFunction gives; its index.
    int AddTypedItem(T pItem, const TConvertTypeToStringFunction& pConvertFunction)
    {
        return AddItem(pConvertFunction(pItem), static_cast<std::intptr_t>(pItem));
    }
    /// The first item of pItem, -1 when there is none.
    int GetIndexOfTypedItem(T pItem) const { return IndexOfData(static_cast<std::intptr_t>(pItem)); }
    /// The value kept with item pIndex; EInvalidArgumentValue for an index outside the items.
    int GetTypedItemOrdinalValue(int pIndex) const
    {
        if (pIndex < 0 || pIndex >= Count())
            throw EInvalidArgumentValue(L"pIndex", std::to_wstring(pIndex), L"Index not valid.");
        return static_cast<int>(ItemData(pIndex));
    }
};

/// The editor's fifteen pictures in their order (16 x 16), made on first use: add, add_disabled, delete,
/// delete_disabled, zoom, zoom_disabled, save, export_txt, export_xml, open, paste, clear, check, uncheck,
/// check_selected.
TImageList& PatternImageList();
enum TPatternImage : int {
    piAdd,
    piAddDisabled,
    piDelete,
    piDeleteDisabled,
    piZoom,
    piZoomDisabled,
    piSave,
    piExportTxt,
    piExportXml,
    piOpen,
    piPaste,
    piClear,
    piCheck,
    piUncheck,
    piCheckSelected
};

/// pBaseName (the class name when empty) when no other child of pComponent's parent bears it, else the base followed
/// by 2, 3, ...: the first free one.
std::wstring GetUniqueComponentName(const TWidget& pComponent, std::wstring_view pBaseName);

class TPatternGridPanel;
/// Opens the pattern preview for a row; installed by the editor that knows the preview, so that rows need not.
using TPatternPreviewHandler = std::function<void(TPatternGridPanel& pRow)>;

/// Main thread only.
class TPatternGridPanel : public TGridPanel {
public:
    static constexpr std::wstring_view cClassName = L"TPatternGridPanel";

    /// Values shared by every row of every editor (the editor's properties set them).
    static inline int RowTopAndBottomMargin = 0;
    static inline bool RowMergeSelection = false;
    static inline int RowHeightPadding = 0;
    static inline bool PreviewOnDoubleClick = true;
    /// The help context of the preview window; the host of the editor sets it.
    static inline int PreviewHelpContext = 0;
    /// The row height without padding.
    static constexpr int cBaseRowHeight = 29;

    /// pParent must not be nullptr (EInvalidArgumentValue).
    TPatternGridPanel(THeaderControl& pHeaderControl, TWidget* pParent, TPatternTargets pAvailablePatternTargets,
                      TPatternTarget pDefaultPatternTarget, TPatternType pDefaultPatternType,
                      TOptionalColumns pOptionalColumns);
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The row's pattern; nullptr for an empty text.
    IPatternRef CreatePattern() const;
    void AssignPattern(const IPattern& pPattern);
    /// Empties the row: no text, the default action and target, "Wildcard"; the check box stays.
    void Reset();

    TEdit& PatternEdit() noexcept { return fPatternEdit; }
    TTypedComboBox<TPatternTarget>& PatternTargetComboBox() noexcept { return fPatternTargetComboBox; }
    TTypedComboBox<TPatternType>& PatternTypeComboBox() noexcept { return fPatternTypeComboBox; }
    TTypedComboBox<TPatternClass>& PatternClassComboBox() noexcept { return fPatternClassComboBox; }
    TCheckBox& CheckBox() noexcept { return fCheckBox; }
    bool Active() const { return fCheckBox.Checked(); }
    void SetActive(bool pActive) { fCheckBox.SetChecked(pActive); }
    bool Selected() const noexcept { return fSelected; }
    void SetSelected(bool pSelected);
    std::uint32_t Borders() const noexcept { return fBorders; }
    void SetBorders(std::uint32_t pBorders) noexcept { fBorders = pBorders; }
    std::wstring PatternText() const { return fPatternEdit.Text(); }
    /// EInvalidArgumentValue when nothing is chosen.
    TPatternTarget GetPatternTarget() const;
    void SetPatternTarget(TPatternTarget pTarget);
    TPatternType GetPatternType() const;
    void SetPatternType(TPatternType pType);
    TPatternTargets AvailablePatternTargets() const noexcept { return fAvailablePatternTargets; }
    bool ApplyHeuristic() const noexcept { return fApplyHeuristic; }
    bool ShowLines() const noexcept { return fShowLines; }
    void SetShowLines(bool pShowLines);
    bool HighlightSelectedPatterns() const noexcept { return fHighlightSelectedPatterns; }
    void SetHighlightSelectedPatterns(bool pHighlight);
    /// Also the check box's click and the "Action" choice report through it, each as sender.
    void SetOnChange(TNotifyEvent pHandler);
    void SetEditOnMouseDown(TMouseEvent pHandler) { fPatternEdit.SetOnMouseDown(std::move(pHandler)); }
    void SetEditOnKeyDown(TKeyEvent pHandler) { fPatternEdit.SetOnKeyDown(std::move(pHandler)); }
    void SetOnPreview(TPatternPreviewHandler pHandler) { fOnPreview = std::move(pHandler); }
    /// The pattern edit takes the focus when it can.
    void FocusPatternEdit();
    /// Opens the preview (asking first for file contents); nothing without a preview handler.
    void ShowPreview();

    /// The widest caption on pDc of the actions, of the targets in the set (0 for none), of the pattern classes.
    static int GetComboActionTextWidth(HDC pDc);
    static int GetComboPatternTargetTextWidth(HDC pDc, TPatternTargets pPatternTargets);
    static int GetComboTypeTextWidth(HDC pDc);

protected:
    virtual void PatternEditChange(TWidget& pSender);
    void PatternTypeComboBoxChange(TWidget& pSender);
    void PatternTargetComboBoxChange(TWidget& pSender);
    void PatternGridPanelDblClick(TWidget& pSender);
    void Paint(HDC pDc, const RECT& pUpdate) override;
    /// The cells as the grid places them, then the edit as high as the drop-down lists beside it.
    void AlignControls(RECT& pRect) override;
    void RaiseChange(TWidget& pSender);
    /// The row's place among the grid's rows; -1 outside a grid.
    int RowIndex() const;

private:
    void PlaceChoice(TWidget& pControl);
    void UpdateTypeChoiceForTarget();

    TCheckBox fCheckBox;
    TTypedComboBox<TPatternType> fPatternTypeComboBox;
    TEdit fPatternEdit;
    TTypedComboBox<TPatternTarget> fPatternTargetComboBox;
    TTypedComboBox<TPatternClass> fPatternClassComboBox;
    bool fApplyHeuristic = true;
    bool fSelected = false;
    std::uint32_t fBorders = 0xF;
    bool fShowLines = false;
    TPatternTarget fDefaultPatternTarget;
    TPatternType fDefaultPatternType;
    TPatternTargets fAvailablePatternTargets;
    TNotifyEvent fOnChange;
    bool fHighlightSelectedPatterns = true;
    TPatternPreviewHandler fOnPreview;
    bool fAssigning = false;
    /// Whether an assigned regular expression was case-sensitive; nothing for other patterns.
    std::optional<bool> fCaseSensitive;
};

/// A row with its own "Preview", "Delete" and "Add" buttons in three more cells.
class TPatternGridPanelB : public TPatternGridPanel {
public:
    static constexpr std::wstring_view cClassName = L"TPatternGridPanelB";
    TPatternGridPanelB(THeaderControl& pHeaderControl, TWidget* pParent, TPatternTargets pAvailablePatternTargets,
                       TPatternTarget pDefaultPatternTarget, TPatternType pDefaultPatternType,
                       TOptionalColumns pOptionalColumns);
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TButton& DeleteButtonB() noexcept { return fDeleteButtonB; }
    TButton& PreviewButtonB() noexcept { return fPreviewButtonB; }
    TButton& AddButtonB() noexcept { return fAddButtonB; }
    void SetOnDeleteButtonClickB(TNotifyEvent pHandler);
    void SetOnAddButtonClickB(TNotifyEvent pHandler);

protected:
    void PatternEditChange(TWidget& pSender) override;

private:
    TButton fDeleteButtonB;
    TButton fPreviewButtonB;
    TButton fAddButtonB;
};

} // namespace zub
