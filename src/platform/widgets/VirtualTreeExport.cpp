/*
 * Turns the rows of a tree into HTML or RTF text. The ContentTo functions take the visible columns
 * in display order, walk all nodes of the model and keep those IsExported accepts. For each one a
 * table object appends a row, calling back for the text of each cell by its place in the written
 * order. The tables hold only column data and no output, so a caller with its own rows can use
 * them too: start or header first, then rows, then cEnd. Text passes through the escaping
 * functions before it reaches the markup.
 */
#include "platform/widgets/VirtualTreeExport.h"

#include "platform/widgets/VirtualStringTree.h"

namespace zub {

namespace {

constexpr unsigned cReplacementCharacter = 0xFFFD;

// pIndex must lie inside pText. A high half needs a low half after it and a low half needs a high
// half before it: in D83D DE00 neither is alone, in D83D followed by a letter the first one is.
bool IsLoneSurrogate(std::wstring_view pText, size_t pIndex) noexcept
{
    const wchar_t c = pText[pIndex];
    if (c >= 0xD800 && c <= 0xDBFF)
        return pIndex + 1 >= pText.size() || pText[pIndex + 1] < 0xDC00 || pText[pIndex + 1] > 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return pIndex == 0 || pText[pIndex - 1] < 0xD800 || pText[pIndex - 1] > 0xDBFF;
    return false;
}

/// Calls pRow(node) for every exported node in tree order.
template <class TRow>
void ForEachExported(const TVirtualStringTree& pTree, TVTExportMode pMode, TRow&& pRow)
{
    const TVirtualTreeModel& model = pTree.Model();
    // Collapsed branches are walked as well, and each node is judged by itself: a node that is
    // left out does not take its children with it.
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        if (IsExported(model, node, pMode))
            pRow(node);
}

void AppendHtmlTextTo(std::wstring& pOut, std::wstring_view pText)
{
    for (size_t i = 0; i < pText.size(); ++i) {
        const wchar_t c = pText[i];
        switch (c) {
        case L'&':
            pOut += L"&amp;";
            break;
        case L'<':
            pOut += L"&lt;";
            break;
        case L'>':
            pOut += L"&gt;";
            break;
        case L'"':
            pOut += L"&quot;";
            break;
        default:
            // ASCII goes out unchanged, line breaks and other control characters included.
            if (c < 0x80) {
                pOut += c;
                break;
            }
            // One reference per character: a surrogate pair is one code point.
            unsigned codePoint = c;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as
            // &#128512;. The increment inside the expression consumes the low half, which would
            // otherwise come round again as a lone surrogate.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < pText.size() && pText[i + 1] >= 0xDC00 && pText[i + 1] <= 0xDFFF)
                codePoint = 0x10000 + ((c - 0xD800u) << 10) + (pText[++i] - 0xDC00u);
            else if (c >= 0xD800 && c <= 0xDFFF)
                codePoint = cReplacementCharacter; // a lone surrogate is no character
            pOut += L"&#" + std::to_wstring(codePoint) + L';';
        }
    }
}

const wchar_t* HtmlAlign(TColumnAlignment pAlignment)
{
    switch (pAlignment) {
    case TColumnAlignment::taRightJustify:
        return L" align=\"right\"";
    case TColumnAlignment::taCenter:
        return L" align=\"center\"";
    default:
        return L"";
    }
}

void AppendRtfTextTo(std::wstring& pOut, std::wstring_view pText)
{
    for (size_t i = 0; i < pText.size(); ++i) {
        wchar_t c = pText[i];
        if (IsLoneSurrogate(pText, i))
            c = static_cast<wchar_t>(cReplacementCharacter);
        if (c == L'\\' || c == L'{' || c == L'}') {
            pOut += L'\\';
            pOut += c;
        } else if (c == L'\t') {
            // The space ends the control word and is swallowed by the reader; without it a
            // following letter would be read as part of the word.
            pOut += L"\\tab ";
        } else if (c == L'\r' || c == L'\n') {
            pOut += L"\\line ";
        } else if (c < 0x80) {
            pOut += c;
        } else {
            // RTF's \u takes a signed 16-bit number, followed by a replacement for readers without Unicode.
            pOut += L"\\u" + std::to_wstring(static_cast<int>(static_cast<int16_t>(c))) + L'?';
        }
    }
}

const wchar_t* RtfAlign(TColumnAlignment pAlignment)
{
    switch (pAlignment) {
    case TColumnAlignment::taRightJustify:
        return L"\\qr";
    case TColumnAlignment::taCenter:
        return L"\\qc";
    default:
        return L"\\ql";
    }
}

/// Twips per pixel at 96 dots per inch.
constexpr int cTwipsPerPixel = 15;

} // namespace

void AppendHtmlText(std::wstring& pOut, std::wstring_view pText)
{
    AppendHtmlTextTo(pOut, pText);
}

void AppendRtfText(std::wstring& pOut, std::wstring_view pText)
{
    AppendRtfTextTo(pOut, pText);
}

bool IsExported(const TVirtualTreeModel& pModel, TVirtualNode pNode, TVTExportMode pMode)
{
    switch (pMode) {
    case TVTExportMode::emSelected:
        return pModel.Selected(pNode);
    case TVTExportMode::emChecked:
        // Tests against one state only, so a partly checked (mixed) node is exported too.
        return pModel.CheckState(pNode) != TCheckState::csUncheckedNormal;
    case TVTExportMode::emVisibleDueToExpansion:
        // Only ancestors count, not the node's own expansion. A top-level node has none and is
        // always taken.
        for (TVirtualNode parent = pModel.GetParent(pNode); parent; parent = pModel.GetParent(parent))
            if (!pModel.Expanded(parent))
                return false;
        return true;
    default:
        return true;
    }
}

// pAll is kept by reference and must outlive the table. The entries of pColumns are used as
// indices without a check.
THtmlTable::THtmlTable(const std::vector<TVirtualTreeColumn>& pAll, std::vector<int> pColumns)
    : fAll(pAll), fColumns(std::move(pColumns))
{
}

void THtmlTable::AppendStart(std::wstring& pOut) const
{
    pOut += L"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"font-family: 'Arial'; "
            L"font-size: 10pt; border-collapse: collapse\">\r\n<tr>";
    for (const int column : fColumns) {
        pOut += L"<th";
        pOut += HtmlAlign(fAll[column].Alignment);
        pOut += L" style=\"width: " + std::to_wstring(fAll[column].Width) + L"px\">";
        AppendHtmlTextTo(pOut, fAll[column].Text);
        pOut += L"</th>";
    }
    pOut += L"</tr>\r\n";
}

void THtmlTable::AppendRow(std::wstring& pOut, unsigned pLevel, const TExportCellText& pText) const
{
    pOut += L"<tr>";
    for (size_t i = 0; i < fColumns.size(); ++i) {
        pOut += L"<td";
        pOut += HtmlAlign(fAll[fColumns[i]].Alignment);
        // The indent belongs to the first written column, whichever that is after reordering.
        // Level 2 gives 2 + 32 = 34 pixels; level 0 keeps the table's own padding of 2.
        if (i == 0 && pLevel > 0)
            pOut += L" style=\"padding-left: " + std::to_wstring(2 + 16 * pLevel) + L"px\"";
        pOut += L'>';
        const std::wstring text = pText(i);
        // The entity is added directly, since the escaping function would turn its ampersand into
        // text. It keeps an empty cell from being shown without height or border.
        if (text.empty())
            pOut += L"&nbsp;";
        else
            AppendHtmlTextTo(pOut, text);
        pOut += L"</td>";
    }
    pOut += L"</tr>\r\n";
}

TRtfTable::TRtfTable(const std::vector<TVirtualTreeColumn>& pAll, std::vector<int> pColumns)
    : fAll(pAll), fColumns(std::move(pColumns)), fRowDefinition(L"\\trowd\\trgaph70")
{
    // RTF wants each cell's right edge measured from the start of the row, so the widths add up:
    // 100 and 50 pixels give 1500 and 2250. Counting at least one pixel keeps the edges rising for
    // a column of width 0.
    int right = 0;
    for (const int column : fColumns) {
        right += std::max(fAll[column].Width, 1) * cTwipsPerPixel;
        fRowDefinition +=
            L"\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_wstring(right);
    }
    fRowDefinition += L"\r\n";
}

// RTF has no table object: each row repeats the definition, and its number of \cell marks must
// match the \cellx entries, hence the same fColumns for both. pCell writes into the same pOut
// between the alignment and the cell mark.
template <class TCell>
void TRtfTable::AppendCells(std::wstring& pOut, TCell&& pCell) const
{
    pOut += fRowDefinition;
    for (size_t i = 0; i < fColumns.size(); ++i) {
        pOut += L"\\pard\\intbl";
        pOut += RtfAlign(fAll[fColumns[i]].Alignment);
        pOut += L' ';
        pCell(i);
        pOut += L"\\cell\r\n";
    }
    pOut += L"\\row\r\n";
}

void TRtfTable::AppendHeader(std::wstring& pOut) const
{
    AppendCells(pOut, [&](size_t pIndex) {
        // Bold is switched off in each cell because \pard resets paragraph settings only, and the
        // bold would run on into the rows below.
        pOut += L"\\b ";
        AppendRtfTextTo(pOut, fAll[fColumns[pIndex]].Text);
        pOut += L"\\b0 ";
    });
}

void TRtfTable::AppendRow(std::wstring& pOut, unsigned pLevel, const TExportCellText& pText) const
{
    AppendCells(pOut, [&](size_t pIndex) {
        // The indent is made of real spaces, two per level, so level 3 starts with six.
        if (pIndex == 0)
            pOut.append(size_t{2} * pLevel, L' ');
        AppendRtfTextTo(pOut, pText(pIndex));
    });
}

std::wstring ContentToHtml(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    const THtmlTable table(pTree.Columns(), pTree.VisibleColumnsInOrder());
    std::wstring out;
    table.AppendStart(out);
    const TVirtualTreeModel& model = pTree.Model();
    // Must be the same list the table was given: the index passed to the callback counts written
    // columns and is turned into a tree column here.
    const std::vector<int> columns = pTree.VisibleColumnsInOrder();
    ForEachExported(pTree, pMode, [&](TVirtualNode pNode) {
        table.AppendRow(out, model.GetNodeLevel(pNode),
                        [&](size_t pIndex) { return pTree.GetText(pNode, columns[pIndex]); });
    });
    out += THtmlTable::cEnd;
    return out;
}

std::wstring ContentToRtf(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    // The brace closes the group that cDocumentStart opens.
    return std::wstring(TRtfTable::cDocumentStart) + ContentToRtfTable(pTree, pMode) + L"}";
}

std::wstring ContentToRtfTable(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    const std::vector<int> columns = pTree.VisibleColumnsInOrder();
    // The list is copied and not moved, because the callback below still needs it.
    const TRtfTable table(pTree.Columns(), columns);
    std::wstring out;
    table.AppendHeader(out);
    const TVirtualTreeModel& model = pTree.Model();
    ForEachExported(pTree, pMode, [&](TVirtualNode pNode) {
        table.AppendRow(out, model.GetNodeLevel(pNode),
                        [&](size_t pIndex) { return pTree.GetText(pNode, columns[pIndex]); });
    });
    out += TRtfTable::cEnd;
    return out;
}

} // namespace zub
