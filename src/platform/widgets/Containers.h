// Controls that hold others: panel with bevels and caption, group box, splitter, scroll box and grid panel.
#pragma once

#include "platform/widgets/Widget.h"

namespace zub {

enum class TBevel : std::uint8_t { None, Lowered, Raised };

/// A plain container with optional bevels, border and centred caption; OnPaint draws on top of it.
class TPanel : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TPanel";
    TPanel();
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    void SetBevelOuter(TBevel pBevel);
    void SetBevelInner(TBevel pBevel);
    void SetBevelWidth(int pWidth);
    void SetBorderWidth(int pWidth);
    /// The caption is shown centred unless this is off.
    void SetShowCaption(bool pShow);

protected:
    void Paint(HDC pDc, const RECT& pUpdate) override;
    void AlignControls(RECT& pRect) override;
    void ChangeScale(int pMultiplier, int pDivisor) override;
    void TextChanged() override { Invalidate(); }

private:
    int FrameWidth() const noexcept;

    TBevel fBevelOuter = TBevel::Raised;
    TBevel fBevelInner = TBevel::None;
    int fBevelWidth = 1;
    int fBorderWidth = 0;
    bool fShowCaption = true;
};

/// A reusable group of controls built in code and placed as one control; it takes its parent's colour.
class TFrame : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TFrame";
    TFrame()
    {
        SetParentColor(true);
        SetBounds(0, 0, 320, 240);
    }
    std::wstring_view ClassName() const noexcept override { return cClassName; }
};

/// A frame with a caption around related controls (BS_GROUPBOX).
class TGroupBox : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TGroupBox";
    explicit TGroupBox(std::wstring_view pCaption = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }

protected:
    void CreateParams(TCreateParams& pParams) override;
    void AlignControls(RECT& pRect) override;
    void WndProc(TMessage& pMessage) override;
};

/// A bar between two aligned controls that the user drags to resize the one before it in its direction.
class TSplitter : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TSplitter";
    TSplitter();
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    /// The smallest size the resized control may get.
    void SetMinSize(int pSize) noexcept { fMinSize = pSize; }
    void SetOnMoved(TNotifyEvent pHandler) { fOnMoved = std::move(pHandler); }
    /// The control that this splitter resizes: the nearest one docked to the same edge before it.
    TWidget* ResizedControl() const;

protected:
    void MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY) override;
    void MouseMove(TShiftState pShift, int pX, int pY) override;
    void MouseUp(TMouseButton pButton, TShiftState pShift, int pX, int pY) override;

private:
    bool Vertical() const noexcept;

    int fMinSize = 30;
    bool fDragging = false;
    POINT fStart{};
    int fStartSize = 0;
    TNotifyEvent fOnMoved;
};

/// A container with scroll bars over a larger logical area; its children move with the scroll position.
class TScrollBox : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TScrollBox";
    using TScrollEvent = std::function<void(TWidget& pSender, int pPosition)>;
    TScrollBox();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The scrollable size; 0 (or less than the client size) hides that scroll bar.
    int HorzRange() const noexcept { return fRange[0]; }
    int VertRange() const noexcept { return fRange[1]; }
    void SetHorzRange(int pRange);
    void SetVertRange(int pRange);
    int HorzPosition() const noexcept { return fPosition[0]; }
    int VertPosition() const noexcept { return fPosition[1]; }
    void SetHorzPosition(int pPosition) { ScrollTo(0, pPosition); }
    void SetVertPosition(int pPosition) { ScrollTo(1, pPosition); }
    /// The content follows the thumb while it is dragged.
    void SetTracking(bool pTracking) noexcept { fTracking = pTracking; }
    void SetOnHorzScroll(TScrollEvent pHandler) { fOnScroll[0] = std::move(pHandler); }
    void SetOnVertScroll(TScrollEvent pHandler) { fOnScroll[1] = std::move(pHandler); }
    void ScrollInView(TWidget& pControl);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    void Resize() override;

private:
    void UpdateBars();
    void ScrollTo(int pBar, int pPosition);
    void HandleScroll(int pBar, WORD pRequest);

    int fRange[2] = {0, 0};
    int fPosition[2] = {0, 0};
    bool fTracking = true;
    bool fFittingToBars = false;
    TScrollEvent fOnScroll[2];
};

/// A grid of cells whose columns and rows have absolute, percentage or automatic sizes; each child takes one
/// cell, filling it when aligned to the client and keeping its size (placed by its anchors) otherwise.
class TGridPanel : public TPanel {
public:
    static constexpr std::wstring_view cClassName = L"TGridPanel";
    enum class TSizeStyle : std::uint8_t { Absolute, Percent, Auto };
    struct TCellSize {
        TSizeStyle Style = TSizeStyle::Percent;
        double Value = 50;
    };
    /// What happens when a control is added and every cell is taken.
    enum class TExpandStyle : std::uint8_t { AddRows, AddColumns, Fixed };
    struct TCellControl {
        TWidget* Control;
        int Column;
        int Row;
    };

    TGridPanel();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    std::vector<TCellSize>& Columns() noexcept { return fColumns; }
    std::vector<TCellSize>& Rows() noexcept { return fRows; }
    void ClearGrid();
    void AddColumn(TSizeStyle pStyle, double pValue);
    void AddRow(TSizeStyle pStyle, double pValue);
    void SetColumnWidth(int pColumn, int pWidth);
    void SetExpandStyle(TExpandStyle pStyle) noexcept { fExpandStyle = pStyle; }
    const std::vector<TCellControl>& CellControls() const noexcept { return fCells; }
    /// The control in a cell, else nullptr.
    TWidget* ControlAt(int pColumn, int pRow) const;
    /// Puts a child into a cell; -1, -1: the first free cell (a new row or column when none is free).
    void SetCell(TWidget& pControl, int pColumn = -1, int pRow = -1);
    /// Swaps the controls of two rows.
    void ExchangeRows(int pFirst, int pSecond);
    /// Stops laying out until EndUpdate.
    void BeginUpdate() { DisableAlign(); }
    void EndUpdate() { EnableAlign(); }

protected:
    void AlignControls(RECT& pRect) override;
    void ChildAdded(TWidget& pChild) override;
    void ChildRemoved(TWidget& pChild) override;
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    std::vector<int> CellSizes(const std::vector<TCellSize>& pSizes, int pSpace, bool pColumns) const;
    std::pair<int, int> FreeCell();

    std::vector<TCellSize> fColumns{{TSizeStyle::Percent, 50}, {TSizeStyle::Percent, 50}};
    std::vector<TCellSize> fRows{{TSizeStyle::Percent, 50}, {TSizeStyle::Percent, 50}};
    std::vector<TCellControl> fCells;
    TExpandStyle fExpandStyle = TExpandStyle::AddRows;
};

} // namespace zub
