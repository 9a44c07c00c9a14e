// A tree of text rows with columns, shown by Windows' own list view in owner-data report mode over a
// TVirtualTreeModel. The list view brings keys, rubber band, label editing, theme, column dragging and screen-reader
// support; the tree adds depth, expanders, check boxes, a master check box, sort tint and an empty-list text by custom
// drawing, and keeps the selection in the model, applying it to the control in runs with redraw off.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/widgets/ControlMessages.h"
#include "platform/widgets/StoredHeader.h"
#include "platform/widgets/VirtualTreeColumns.h"
#include "platform/widgets/VirtualTreeModel.h"
#include "platform/widgets/Widget.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

enum class TImageKind : uint8_t { ikNormal, ikSelected, ikState, ikOverlay };
enum class THitPosition : uint8_t {
    hiNowhere,
    hiOnItemButton,
    hiOnItemCheckbox,
    hiOnNormalIcon,
    hiOnItemLabel,
    hiOnItem
};

struct THitInfo {
    TVirtualNode HitNode;
    int HitColumn = cNoColumn;
    THitPosition HitPosition = THitPosition::hiNowhere;
};

/// How a cell's text is drawn; OnPaintText may change it.
struct TCellStyle {
    COLORREF TextColor = CLR_DEFAULT;
    bool Bold = false;
    bool Italic = false;
};

/// What a drag out of the tree carries. The tree's user supplies the data object; without a drop source the tree
/// uses its own, which drops on release of the starting button and cancels on Escape.
struct TDragStart {
    IDataObject* DataObject = nullptr;
    IDropSource* DropSource = nullptr;
    DWORD AllowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
};

/// A drag over the tree: the point in client coordinates, the key state (MK_ flags), the effect to answer.
struct TDragOverInfo {
    IDataObject* DataObject = nullptr;
    POINT Position{};
    DWORD KeyState = 0;
    DWORD Effect = DROPEFFECT_NONE;
    bool Accept = false;
    /// The drag has just entered the tree: the first question of it.
    bool Entering = false;
};

class TVirtualStringTree : public TWidget, private IVirtualTreeObserver, private IStoredHeaderHost {
public:
    static constexpr std::wstring_view cClassName = L"TVirtualStringTree";

    /// Rows are 20 pixels high unless set otherwise before the window is created.
    static constexpr int cDefaultNodeHeight = 20;

    TVirtualStringTree();
    ~TVirtualStringTree() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    HWND HeaderHandle() const noexcept;

    TVirtualTreeModel& Model() noexcept { return fModel; }
    const TVirtualTreeModel& Model() const noexcept { return fModel; }

    // Columns and header
    void SetColumns(std::vector<TVirtualTreeColumn> pColumns);
    const std::vector<TVirtualTreeColumn>& Columns() const noexcept { return fColumns; }
    /// Reads widths and positions back from the control, so that what the user did is in Columns().
    void ReadColumns();
    void SetColumnWidth(int pColumn, int pWidth);
    /// Moves a column to pPosition among all columns, counted from 0; the others keep their order.
    void SetColumnPosition(int pColumn, int pPosition);
    void SetColumnVisible(int pColumn, bool pVisible);
    void SetColumnAlignment(int pColumn, TColumnAlignment pAlignment);
    void SetColumnColor(int pColumn, bool pParentColor, uint32_t pColor);
    /// Visible columns in display order.
    std::vector<int> VisibleColumnsInOrder() const;
    void SetColumnOrder(const std::vector<int>& pVisibleColumnsInOrder);
    /// Fits the width of one column, or of all visible ones for cNoColumn, to the widest text of the shown rows.
    void AutoFitColumns(int pColumn = cNoColumn);
    int SortColumn() const noexcept { return fSortColumn; }
    TSortDirection SortDirection() const noexcept { return fSortDirection; }
    /// Sets the glyph in the header; sorting is the caller's (SortTree).
    void SetSortColumn(int pColumn);
    void SetSortDirection(TSortDirection pDirection);
    /// Sorts the whole tree by the sort column and direction; nothing without a sort column.
    void SortTree();
    THeaderOptions HeaderOptions() const noexcept { return fHeaderOptions; }
    void SetHeaderOptions(THeaderOptions pOptions);
    /// The header's check box on column 0, drawn by the tree.
    bool ShowMasterCheckbox() const noexcept { return fShowMasterCheckbox; }
    void SetShowMasterCheckbox(bool pValue);
    TCheckState MasterCheckState() const noexcept { return fMasterCheckState; }
    void SetMasterCheckState(TCheckState pState);
    /// The menu of the header's right click that shows and hides columns.
    bool ShowColumnPopupMenu() const noexcept { return fShowColumnPopupMenu; }
    void SetShowColumnPopupMenu(bool pValue) noexcept { fShowColumnPopupMenu = pValue; }
    /// The column menu also fits a column it shows again.
    bool ColumnMenuResizesToFit() const noexcept { return fColumnMenuResizesToFit; }
    void SetColumnMenuResizesToFit(bool pValue) noexcept { fColumnMenuResizesToFit = pValue; }
    /// Shows the column menu at a screen point and applies the choice.
    void PopupColumnMenu(POINT pScreen);
    /// The header's stored properties (sort column and direction, each column's width, position and
    /// visibility), read from and written to the tree as they are used; an options store registers it.
    TStoredHeader& Header() noexcept { return fHeader; }

    // Looks
    int DefaultNodeHeight() const noexcept { return fNodeHeight; }
    void SetDefaultNodeHeight(int pHeight);
    /// Top-level nodes get an expander column.
    bool ShowRoot() const noexcept { return fShowRoot; }
    void SetShowRoot(bool pValue);
    /// Room for a check box before every node; nodes whose check type is not ctNone show one.
    bool CheckSupport() const noexcept { return fCheckSupport; }
    void SetCheckSupport(bool pValue);
    /// The small images of column 0 (not owned); without them the tree indents by 16 pixels a level at 96 dpi.
    void SetImages(HIMAGELIST pImages);
    HIMAGELIST Images() const noexcept { return fImages; }
    /// Width of one indentation step: the image width, or 16 pixels at 96 dpi without images.
    int Indent() const noexcept;
    /// The horizontal offset of a node's text in column 0.
    int GetTextOffset(TVirtualNode pNode) const;
    /// Shown centred, line by line, while the tree has no rows.
    const std::wstring& EmptyListMessage() const noexcept { return fEmptyListMessage; }
    void SetEmptyListMessage(std::wstring pText);
    void SetUseExplorerTheme(bool pValue);
    bool RightClickSelect() const noexcept { return fRightClickSelect; }
    void SetRightClickSelect(bool pValue) noexcept { fRightClickSelect = pValue; }
    /// The name that screen readers announce; the list view's window text carries it too.
    void SetAccessibleName(std::wstring pName) override;
    void SetMultiSelect(bool pValue);
    void SetEditable(bool pValue);

    // Rows
    THitInfo GetHitTestInfoAt(int pX, int pY) const;
    TVirtualNode GetNodeAt(int pX, int pY) const { return GetHitTestInfoAt(pX, pY).HitNode; }
    /// The rectangle of a cell in client coordinates (the whole row for cNoColumn); empty for a node without row.
    RECT GetDisplayRect(TVirtualNode pNode, int pColumn, bool pTextOnly = false) const;
    void ScrollIntoView(TVirtualNode pNode, bool pCenter = false);
    void InvalidateNode(TVirtualNode pNode);
    void Invalidate();
    /// Empties the tree for rows that follow soon (a new search): the control keeps its row count, with those rows
    /// drawn empty and none selected or focused, until the next change of rows sets the new count once, or
    /// ReleaseRowCount. Under Wine a list view takes 12-26 ms to grow from no rows at all.
    void ClearKeepingRowCount();
    /// The control's row count is the tree's again, also when no rows followed.
    void ReleaseRowCount();
    /// Opens the in-place editor on column 0 of the node; the edit is asked for by OnEditing first.
    bool EditNode(TVirtualNode pNode, int pColumn = 0);
    bool IsEditing() const noexcept;
    /// The text the tree shows for a cell, as OnGetText answers it.
    std::wstring GetText(TVirtualNode pNode, int pColumn) const;

    // Events
    std::function<void(TVirtualNode, int pColumn, std::wstring& pText)> OnGetText;
    std::function<void(TVirtualNode, TImageKind, int pColumn, int& pIndex)> OnGetImageIndex;
    std::function<void(TVirtualNode, int pColumn, TCellStyle& pStyle)> OnPaintText;
    /// May change the check-box image before it is drawn: 0 unchecked, 1 checked, 2 mixed, +3 for a disabled look.
    std::function<void(TVirtualNode, int& pCheckImage)> OnBeforeCheckBoxDraw;
    std::function<void(TVirtualNode, int pColumn, std::wstring& pHint)> OnGetHint;
    std::function<void(const THeaderHitInfo&)> OnHeaderClick;
    std::function<void(int pColumn, bool pVisible)> OnColumnVisibilityChanged;
    std::function<void(int pColumn)> OnColumnResize;
    std::function<void(TVirtualNode, int pColumn, bool& pAllowed)> OnEditing;
    std::function<void(TVirtualNode, int pColumn, const std::wstring& pText)> OnNewText;
    /// 0 in pResult means the node matches the typed text.
    std::function<void(TVirtualNode, const std::wstring& pSearchText, int& pResult)> OnIncrementalSearch;
    /// pPosition in client coordinates, {-1, -1} when asked by the keyboard. Unless handled, the tree's PopupMenu
    /// opens: by the mouse at the mouse, by the keyboard below the focused row.
    std::function<void(POINT pPosition, bool& pHandled)> OnContextPopup;
    std::function<void()> OnScroll;
    /// A drag starts: fill in the data object, or leave it empty to cancel.
    std::function<void(TDragStart&)> OnStartDrag;
    std::function<void(DWORD pEffect)> OnEndDrag;
    std::function<void(TDragOverInfo&)> OnDragOver;
    std::function<void(TDragOverInfo&)> OnDragDrop;

    /// Turns redraw off while more than this many rows change their selection at once.
    static constexpr uint32_t cBulkSelection = 256;

    /// pForget runs when the tree is destroyed, so that pOwner, which keeps a pointer to it, can let it go; until
    /// RemoveFreeNotification(pOwner). One notification per owner: a second replaces the first.
    void AddFreeNotification(const void* pOwner, std::function<void()> pForget);
    void RemoveFreeNotification(const void* pOwner) noexcept;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    /// The widget's key event first (OnKeyDown; a key set to 0 stops there), then the tree's own keys.
    bool KeyDown(WORD& pKey, TShiftState pShift) override;
    /// Column widths, row height, indentation and glyphs follow the font to a new dpi.
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    /// pPixels at 96 dpi in the tree's present scale.
    int Scaled(int pPixels) const noexcept { return MulDiv(pPixels, fPixelsPerInch, 96); }
    class TDropTarget;
    friend class TDropTarget;

    // IVirtualTreeObserver
    void RowsChanged(bool pAppendedOnly) override;
    void SelectionChanged(std::span<const TVirtualNode> pNodes, bool pAll) override;
    void NodeChanged(TVirtualNode pNode) override;
    void FocusChanged(TVirtualNode pNode) override;

    // IStoredHeaderHost (VirtualTreeHeader.cpp)
    int StoredColumnCount() const override { return static_cast<int>(fColumns.size()); }
    TColumnState StoredColumn(int pColumn) const override;
    void SetStoredColumnWidth(int pColumn, int pWidth) override { SetColumnWidth(pColumn, ScaleForPpi(pWidth)); }
    void SetStoredColumnPosition(int pColumn, int pPosition) override { SetColumnPosition(pColumn, pPosition); }
    bool CanHideColumns() const override { return true; }
    void SetStoredColumnVisible(int pColumn, bool pVisible) override;
    int StoredSortColumn() const override { return fSortColumn; }
    void SetStoredSortColumn(int pColumn) override { SetSortColumn(pColumn); }
    TSortDirection StoredSortDirection() const override { return fSortDirection; }
    void SetStoredSortDirection(TSortDirection pDirection) override { SetSortDirection(pDirection); }

    // Columns (VirtualStringTree.cpp)
    int ListColumnOf(int pColumn) const;
    int ColumnOfListColumn(int pListColumn) const;
    void ApplyColumns();
    void ApplyHeaderItem(int pColumn);
    void ApplySortGlyphs();
    void ApplyHeaderStyle();
    void ApplyNodeHeight();

    // Selection (VirtualStringTree.cpp)
    void ApplySelection();
    void ApplyFocus();
    void TakeItemChanged(const NMLISTVIEW& pChange);

    // Drawing (VirtualTreeDraw.cpp)
    LRESULT CustomDraw(NMLVCUSTOMDRAW& pDraw);
    /// Cells are drawn here: OnPaintText is set, or a column is tinted.
    bool DrawsCells() const;
    void DrawButtonAndCheck(HDC pDc, uint32_t pRow);
    void PaintEmptyText();
    /// The expander and check-box squares of a row in column 0, in client coordinates.
    RECT ButtonRect(uint32_t pRow) const;
    RECT CheckRect(uint32_t pRow) const;
    /// The master check box in header coordinates.
    RECT MasterCheckRect() const;
    HFONT CellFont(bool pBold, bool pItalic);
    void CloseThemes() noexcept;

    /// Answers a notification of the list view; std::nullopt for one it leaves to the default handling.
    std::optional<LRESULT> HandleNotify(const NMHDR& pHeader);

    // Input (VirtualTreeInput.cpp)
    LRESULT WindowProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    LRESULT BulkSelection(UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    bool MouseDown(UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    bool TreeKey(WORD pKey, TShiftState pShift);
    void IncrementalSearch(wchar_t pChar);
    void ContextMenu(HWND pSource, LPARAM pLParam);
    void HeaderClicked(int pListColumn, bool pRightButton);
    void StartDrag();
    void RegisterDropTarget();
    void ReleaseDropTarget() noexcept;
    void ToggleCheck(TVirtualNode pNode);
    void ExpandOrCollapseSelection(bool pExpand);

    LRESULT DefaultProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam);

    TVirtualTreeModel fModel;
    std::vector<std::pair<const void*, std::function<void()>>> fFreeNotifications;
    /// The list view's window while it exists.
    HWND fList = nullptr;
    std::vector<TVirtualTreeColumn> fColumns;
    int fSortColumn = cNoColumn;
    TSortDirection fSortDirection = TSortDirection::sdAscending;
    THeaderOptions fHeaderOptions = cDefaultHeaderOptions;
    bool fShowMasterCheckbox = false;
    TCheckState fMasterCheckState = TCheckState::csUncheckedNormal;
    bool fShowColumnPopupMenu = true;
    bool fColumnMenuResizesToFit = false;
    int fNodeHeight = cDefaultNodeHeight;
    int fPixelsPerInch = 96;
    bool fShowRoot = true;
    bool fCheckSupport = false;
    bool fRightClickSelect = true;
    bool fMultiSelect = true;
    bool fEditable = false;
    bool fExplorerTheme = true;
    HIMAGELIST fImages = nullptr;
    TImageListHandle fHeightImages;
    std::wstring fEmptyListMessage;
    /// Set while the tree itself changes the control's selection, so that the control's echo is ignored.
    bool fApplying = false;
    /// Set while redraw is off for a bulk change: the control then asks each changed row for its text only to
    /// measure what to repaint, which a million rows must not cost; it gets an empty text.
    bool fQuiet = false;
    /// Set while the tree rebuilds the control's columns, whose notifications must not be read back.
    bool fApplyingColumns = false;
    /// Set while the control's own selection change is taken into the model.
    bool fTaking = false;
    /// The control keeps the count of rows that are gone (ClearKeepingRowCount).
    bool fHoldingRows = false;
    TVirtualNode fEditNode;
    int fEditColumn = 0;
    std::wstring fSearchText;
    DWORD fLastSearchTick = 0;
    std::wstring fTextBuffer;
    std::array<TGdiObjectHandle, 4> fFonts;
    /// What one paint of the control reads once.
    struct TPaint {
        bool Cells = false;
        COLORREF TextColor = CLR_DEFAULT;
        COLORREF TextBkColor = CLR_DEFAULT;
        /// A cell selected a font other than the control's.
        bool OtherFont = false;
    } fPaint;
    HANDLE fTreeTheme = nullptr;
    HANDLE fButtonTheme = nullptr;
    TDropTarget* fDropTarget = nullptr;
    TImageListHandle fHeaderChecks;
    DWORD fDragButton = MK_LBUTTON;
    /// Where the mouse was at the header's last click, in header coordinates.
    POINT fHeaderPoint{};
    void TakeHeaderPoint();
    TStoredHeader fHeader{*this};
};

} // namespace zub
