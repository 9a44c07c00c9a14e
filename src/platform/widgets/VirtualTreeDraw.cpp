// Drawing of the virtual tree: what the list view does not draw itself (expanders, check boxes, cell colours and
// fonts, the empty-list text).
#include "platform/widgets/VirtualStringTree.h"

#include "platform/runtime/ScopeGuard.h"

#include <algorithm>

#include <uxtheme.h>
#include <vssym32.h>

namespace zub {

namespace {
// Edge length at the base resolution, passed through Scaled() before use. CenteredSquare may still
// shrink the result, so this is an upper limit and not a promised size.
constexpr int cGlyphSize = 16;

// The edge is the smallest of the wanted glyph, the slot width and the row height, so the square
// never leaves its slot. Odd leftovers round down: slot left 20 and width 19, row 0 to 17, glyph
// 16 gives size 16, left 20 + 3 / 2 = 21 and top 0.
RECT CenteredSquare(int pLeft, int pWidth, const RECT& pRow, int pGlyphSize)
{
    const int size = std::min({pGlyphSize, pWidth, static_cast<int>(pRow.bottom - pRow.top)});
    const int left = pLeft + (pWidth - size) / 2;
    const int top = pRow.top + (pRow.bottom - pRow.top - size) / 2;
    return RECT{left, top, left + size, top + size};
}
} // namespace

// Each handle is cleared as it is closed, so a second call does nothing and DrawButtonAndCheck,
// which tests for null, opens the theme data again at the next paint.
void TVirtualStringTree::CloseThemes() noexcept
{
    if (fTreeTheme)
        CloseThemeData(static_cast<HTHEME>(std::exchange(fTreeTheme, nullptr)));
    if (fButtonTheme)
        CloseThemeData(static_cast<HTHEME>(std::exchange(fButtonTheme, nullptr)));
}

// The check box takes the Indent() wide slot directly left of the icon area. Without check support
// the result has no width but keeps the row's top and bottom.
RECT TVirtualStringTree::CheckRect(uint32_t pRow) const
{
    RECT icon{};
    ListView_GetSubItemRect(fList, static_cast<int>(pRow), 0, LVIR_ICON, &icon);
    if (!fCheckSupport)
        return RECT{icon.left, icon.top, icon.left, icon.bottom};
    return CenteredSquare(icon.left - Indent(), Indent(), icon, Scaled(cGlyphSize));
}

// The expander's slot lies left of the check slot, if there is one. With the icon at 60 and an
// indent of 20, the expander gets 20 to 40 and the check box 40 to 60; without check support the
// expander moves to 40 to 60. A top-level node gets a rectangle without width while fShowRoot is
// off, which DrawButtonAndCheck takes as "no button".
RECT TVirtualStringTree::ButtonRect(uint32_t pRow) const
{
    RECT icon{};
    ListView_GetSubItemRect(fList, static_cast<int>(pRow), 0, LVIR_ICON, &icon);
    const int left = icon.left - Indent() * (fCheckSupport ? 2 : 1);
    const TVirtualNode node = fModel.NodeAtRow(pRow);
    if (!fShowRoot && fModel.GetNodeLevel(node) == 0)
        return RECT{left, icon.top, left, icon.bottom};
    return CenteredSquare(left, Indent(), icon, Scaled(cGlyphSize));
}

// Works out where the header draws the image of column 0: one bitmap margin in from the left,
// centred vertically. The edge must stay the SM_CXSMICON that SetShowMasterCheckbox uses for its
// images. The result is in the header's client coordinates, not the list's.
RECT TVirtualStringTree::MasterCheckRect() const
{
    RECT item{};
    Header_GetItemRect(HeaderHandle(), 0, &item);
    const int margin = static_cast<int>(SendMessageW(HeaderHandle(), HDM_GETBITMAPMARGIN, 0, 0));
    const int size = GetSystemMetrics(SM_CXSMICON);
    const int top = item.top + (item.bottom - item.top - size) / 2;
    return RECT{item.left + margin, top, item.left + margin + size, top + size};
}

// The index has bit 0 for bold and bit 1 for italic, so bold italic is slot 3. Slot 0 stands for
// the list's own font, which is looked up at each call. The others are derived from that font on
// first use and then reused, so a new list font shows in them only after the slots are emptied.
// The returned handle stays owned by the slot, the control or the system; the caller must not
// delete it.
HFONT TVirtualStringTree::CellFont(bool pBold, bool pItalic)
{
    const size_t index = (pBold ? 1 : 0) + (pItalic ? 2 : 0);
    auto font = reinterpret_cast<HFONT>(SendMessageW(fList, WM_GETFONT, 0, 0));
    if (index == 0 || !font)
        return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!fFonts[index]) {
        LOGFONTW log{};
        GetObjectW(font, sizeof(log), &log);
        if (pBold)
            log.lfWeight = FW_BOLD;
        // Italic is set either way while the weight is only ever raised: a bold cell over an
        // italic list font turns upright, an italic cell keeps the list font's weight.
        log.lfItalic = pItalic ? TRUE : FALSE;
        fFonts[index].Reset(CreateFontIndirectW(&log));
    }
    return static_cast<HFONT>(fFonts[index].Get());
}

bool TVirtualStringTree::DrawsCells() const
{
    return OnPaintText ||
           std::ranges::any_of(fColumns, [](const TVirtualTreeColumn& pColumn) { return !pColumn.ParentColor; });
}

// The stages arrive in the order whole list, row, cell, row finished, and each return value
// decides whether the next finer stage is sent at all. A new kind of drawing therefore also needs
// its condition in the coarser stages. fPaint carries what the first stage found to the cells of
// the same paint.
LRESULT TVirtualStringTree::CustomDraw(NMLVCUSTOMDRAW& pDraw)
{
    // Every notification costs the control a message round, several per cell: only what is drawn here is asked
    // for. A plain flat list without tints is drawn by the control alone.
    switch (pDraw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Assigned as a whole, so the members not named here, OtherFont among them, fall back to
        // their defaults and nothing is carried over from an earlier paint. The colours are read
        // once here to spare each cell the messages.
        fPaint = {.Cells = DrawsCells(),
                  .TextColor = ListView_GetTextColor(fList),
                  .TextBkColor = ListView_GetTextBkColor(fList)};
        // Differing counts mean that some node lies below the top level, so an expander may be
        // needed. fHoldingRows asks for the row stage because rows without a node must be skipped
        // there.
        if (fPaint.Cells || fCheckSupport || fHoldingRows || fModel.TotalCount() != fModel.RootNodeCount())
            return CDRF_NOTIFYITEMDRAW;
        return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
        const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(pDraw.nmcd.dwItemSpec));
        // A row the control keeps while the tree is empty (ClearKeepingRowCount) is left blank.
        if (!node)
            return CDRF_SKIPDEFAULT;
        // CDRF_DODEFAULT is zero, so the post-paint flag can be added to either value. Leaf rows
        // without check boxes skip the post-paint round.
        LRESULT result = fPaint.Cells ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
        if (fCheckSupport || fModel.HasChildren(node))
            result |= CDRF_NOTIFYPOSTPAINT;
        return result;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const TVirtualNode node = fModel.NodeAtRow(static_cast<uint32_t>(pDraw.nmcd.dwItemSpec));
        // The notice names a list column, which differs from the tree column as soon as an earlier
        // column is hidden.
        const int column = ColumnOfListColumn(pDraw.iSubItem);
        TCellStyle style;
        if (node && OnPaintText)
            OnPaintText(node, column, style);
        // The colours are set for every cell: the control keeps a cell's colours for the cells after it.
        pDraw.clrText = style.TextColor == CLR_DEFAULT ? fPaint.TextColor : style.TextColor;
        // The bounds are needed because a tree without columns yields column 0 for an empty
        // fColumns. Selected rows stay untinted, so the tint does not cover the selection.
        const bool tinted = column >= 0 && column < static_cast<int>(fColumns.size()) &&
                            !fColumns[column].ParentColor && !fModel.Selected(node);
        pDraw.clrTextBk = tinted ? fColumns[column].Color : fPaint.TextBkColor;
        if (tinted) {
            // The list view fills only behind the text; the tint covers the cell.
            RECT cell{};
            ListView_GetSubItemRect(fList, static_cast<int>(pDraw.nmcd.dwItemSpec), pDraw.iSubItem, LVIR_BOUNDS, &cell);
            // For subitem 0 the list view reports the bounds of the whole row, which would spread
            // the first column's tint over all the others.
            if (pDraw.iSubItem == 0)
                cell = GetDisplayRect(node, column);
            TGdiObjectHandle brush(CreateSolidBrush(fColumns[column].Color));
            FillRect(pDraw.nmcd.hdc, &cell, static_cast<HBRUSH>(brush.Get()));
        }
        // Selecting a font costs more than the rest of the cell: the control's own font stays until a cell
        // needs another, and comes back after it.
        const bool plain = !style.Bold && !style.Italic;
        // In the sequence plain, bold, plain, plain, the first cell leaves here, the bold one
        // selects its font and sets OtherFont, the third selects the list's font again and clears
        // it, and the fourth leaves here.
        if (plain && !fPaint.OtherFont)
            return CDRF_DODEFAULT;
        SelectObject(pDraw.nmcd.hdc, CellFont(style.Bold, style.Italic));
        fPaint.OtherFont = !plain;
        return CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT:
        // Runs once the control has finished the row, so the glyphs lie on top of the tint and the
        // row's background.
        DrawButtonAndCheck(pDraw.nmcd.hdc, static_cast<uint32_t>(pDraw.nmcd.dwItemSpec));
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

// Theme handles are opened at first need and kept for later rows until CloseThemes. Both glyphs
// fall back to classic drawing if there is no theme or the themed call fails.
void TVirtualStringTree::DrawButtonAndCheck(HDC pDc, uint32_t pRow)
{
    const TVirtualNode node = fModel.NodeAtRow(pRow);
    if (!node)
        return;
    if (fModel.HasChildren(node)) {
        const RECT box = ButtonRect(pRow);
        if (box.right > box.left) {
            if (!fTreeTheme && IsAppThemed())
                fTreeTheme = OpenThemeData(fList, L"TREEVIEW");
            const bool open = fModel.Expanded(node);
            if (!fTreeTheme || FAILED(DrawThemeBackground(static_cast<HTHEME>(fTreeTheme), pDc, TVP_GLYPH,
                                                          open ? GLPS_OPENED : GLPS_CLOSED, &box, nullptr))) {
                // The classic look: a framed square with a plus or a minus.
                const int size = 9;
                RECT frame{box.left + (box.right - box.left - size) / 2, box.top + (box.bottom - box.top - size) / 2, 0,
                           0};
                frame.right = frame.left + size;
                frame.bottom = frame.top + size;
                FillRect(pDc, &frame, GetSysColorBrush(COLOR_WINDOW));
                FrameRect(pDc, &frame, GetSysColorBrush(COLOR_GRAYTEXT));
                const int middleY = frame.top + size / 2;
                const int middleX = frame.left + size / 2;
                RECT bar{frame.left + 2, middleY, frame.right - 2, middleY + 1};
                FillRect(pDc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
                if (!open) {
                    RECT upright{middleX, frame.top + 2, middleX + 1, frame.bottom - 2};
                    FillRect(pDc, &upright, GetSysColorBrush(COLOR_WINDOWTEXT));
                }
            }
        }
    }
    if (fCheckSupport && fModel.CheckType(node) != TCheckType::ctNone) {
        const RECT box = CheckRect(pRow);
        // The number holds two things: the remainder by 3 is the look (unchecked, checked, mixed)
        // and 3 or more means disabled, so 4 is a disabled checked box. The handler gets it before
        // it is split, and the result indexes the tables below, so it must not be negative.
        int image = static_cast<int>(fModel.CheckState(node));
        if (OnBeforeCheckBoxDraw)
            OnBeforeCheckBoxDraw(node, image);
        const bool disabled = image >= 3;
        const int state = image % 3;
        if (!fButtonTheme && IsAppThemed())
            fButtonTheme = OpenThemeData(fList, L"BUTTON");
        static constexpr int cThemed[2][3] = {{CBS_UNCHECKEDNORMAL, CBS_CHECKEDNORMAL, CBS_MIXEDNORMAL},
                                              {CBS_UNCHECKEDDISABLED, CBS_CHECKEDDISABLED, CBS_MIXEDDISABLED}};
        if (!fButtonTheme || FAILED(DrawThemeBackground(static_cast<HTHEME>(fButtonTheme), pDc, BP_CHECKBOX,
                                                        cThemed[disabled ? 1 : 0][state], &box, nullptr))) {
            static constexpr UINT cClassic[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED,
                                                 DFCS_BUTTON3STATE | DFCS_CHECKED};
            RECT classic = box;
            InflateRect(&classic, -1, -1);
            DrawFrameControl(pDc, &classic, DFC_BUTTON, cClassic[state] | DFCS_FLAT | (disabled ? DFCS_INACTIVE : 0));
        }
    }
}

// Draws straight on the list window and not through custom draw, so it has to run after the
// control has painted, or the background would cover the text.
void TVirtualStringTree::PaintEmptyText()
{
    if (fEmptyListMessage.empty() || fModel.RowCount() > 0)
        return;
    const HDC dc = GetDC(fList);
    TScopeGuard release([&] { ReleaseDC(fList, dc); });
    RECT area{};
    GetClientRect(fList, &area);
    if (const HWND header = HeaderHandle(); header && IsWindowVisible(header)) {
        RECT headerRect{};
        GetWindowRect(header, &headerRect);
        // The header is a child window lying over the top of the client area, so the text area
        // starts below it.
        area.top += headerRect.bottom - headerRect.top;
    }
    const HGDIOBJ oldFont = SelectObject(dc, CellFont(false, false));
    // Guards unwind in reverse order: the old font goes back before the DC is released.
    TScopeGuard restore([&] { SelectObject(dc, oldFont); });
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Centred both ways, each line on its own.
    RECT measured = area;
    // DT_CALCRECT only measures. The height is needed because DT_VCENTER works for single lines
    // only, and this text may wrap.
    DrawTextW(dc, fEmptyListMessage.c_str(), static_cast<int>(fEmptyListMessage.size()), &measured,
              DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    const int height = measured.bottom - measured.top;
    RECT text = area;
    // With an area from 24 to 324 and text 40 high, the top is 24 + 130 = 154. Text taller than
    // the area starts at its top and loses its end, not its beginning.
    text.top = area.top + std::max<int>(0, (area.bottom - area.top - height) / 2);
    text.bottom = text.top + height;
    DrawTextW(dc, fEmptyListMessage.c_str(), static_cast<int>(fEmptyListMessage.size()), &text,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

} // namespace zub
