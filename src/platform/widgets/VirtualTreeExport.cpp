#include "platform/widgets/VirtualTreeExport.h"

#include "platform/widgets/VirtualStringTree.h"

namespace zub {

namespace {

constexpr unsigned cReplacementCharacter = 0xFFFD;

bool IsLoneSurrogate(std::wstring_view pText, size_t pIndex) noexcept
{
    const wchar_t c = pText[pIndex];
    if (c >= 0xD800 && c <= 0xDBFF)
        return pIndex + 1 >= pText.size() || pText[pIndex + 1] < 0xDC00 || pText[pIndex + 1] > 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return pIndex == 0 || pText[pIndex - 1] < 0xD800 || pText[pIndex - 1] > 0xDBFF;
    return false;
}

bool Exported(const TVirtualTreeModel& pModel, TVirtualNode pNode, TVTExportMode pMode)
{
    switch (pMode) {
    case TVTExportMode::emSelected:
        return pModel.Selected(pNode);
    case TVTExportMode::emChecked:
        return pModel.CheckState(pNode) != TCheckState::csUncheckedNormal;
    case TVTExportMode::emVisibleDueToExpansion:
        for (TVirtualNode parent = pModel.GetParent(pNode); parent; parent = pModel.GetParent(parent))
            if (!pModel.Expanded(parent))
                return false;
        return true;
    default:
        return true;
    }
}

/// Calls pRow(node) for every exported node in tree order.
template <class TRow>
void ForEachExported(const TVirtualStringTree& pTree, TVTExportMode pMode, TRow&& pRow)
{
    const TVirtualTreeModel& model = pTree.Model();
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        if (Exported(model, node, pMode))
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
            if (c < 0x80) {
                pOut += c;
                break;
            }
            // One reference per character: a surrogate pair is one code point.
            unsigned codePoint = c;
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

std::wstring ContentToHtml(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    const std::vector<int> columns = pTree.VisibleColumnsInOrder();
    const auto& all = pTree.Columns();
    std::wstring out = L"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"font-family: 'Arial'; "
                       L"font-size: 10pt; border-collapse: collapse\">\r\n<tr>";
    for (const int column : columns) {
        out += L"<th";
        out += HtmlAlign(all[column].Alignment);
        out += L" style=\"width: " + std::to_wstring(all[column].Width) + L"px\">";
        AppendHtmlTextTo(out, all[column].Text);
        out += L"</th>";
    }
    out += L"</tr>\r\n";
    const TVirtualTreeModel& model = pTree.Model();
    ForEachExported(pTree, pMode, [&](TVirtualNode pNode) {
        out += L"<tr>";
        bool first = true;
        for (const int column : columns) {
            out += L"<td";
            out += HtmlAlign(all[column].Alignment);
            if (first && model.GetNodeLevel(pNode) > 0)
                out += L" style=\"padding-left: " + std::to_wstring(2 + 16 * model.GetNodeLevel(pNode)) + L"px\"";
            out += L'>';
            const std::wstring text = pTree.GetText(pNode, column);
            if (text.empty())
                out += L"&nbsp;";
            else
                AppendHtmlTextTo(out, text);
            out += L"</td>";
            first = false;
        }
        out += L"</tr>\r\n";
    });
    out += L"</table>\r\n";
    return out;
}

std::wstring ContentToRtf(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    return L"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
           L"\\viewkind4\\uc1\\f0\\fs20\r\n" +
           ContentToRtfTable(pTree, pMode) + L"}";
}

std::wstring ContentToRtfTable(const TVirtualStringTree& pTree, TVTExportMode pMode)
{
    const std::vector<int> columns = pTree.VisibleColumnsInOrder();
    const auto& all = pTree.Columns();
    std::wstring out;
    // The row definition: cell borders and the right edge of each cell.
    std::wstring rowDefinition = L"\\trowd\\trgaph70";
    int right = 0;
    for (const int column : columns) {
        right += std::max(all[column].Width, 1) * cTwipsPerPixel;
        rowDefinition +=
            L"\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_wstring(right);
    }
    rowDefinition += L"\r\n";
    const auto appendRow = [&](auto&& pCell) {
        out += rowDefinition;
        for (size_t i = 0; i < columns.size(); ++i) {
            out += L"\\pard\\intbl";
            out += RtfAlign(all[columns[i]].Alignment);
            out += L' ';
            pCell(i);
            out += L"\\cell\r\n";
        }
        out += L"\\row\r\n";
    };
    appendRow([&](size_t pIndex) {
        out += L"\\b ";
        AppendRtfTextTo(out, all[columns[pIndex]].Text);
        out += L"\\b0 ";
    });
    const TVirtualTreeModel& model = pTree.Model();
    ForEachExported(pTree, pMode, [&](TVirtualNode pNode) {
        appendRow([&](size_t pIndex) {
            if (pIndex == 0)
                out.append(2 * model.GetNodeLevel(pNode), L' ');
            AppendRtfTextTo(out, pTree.GetText(pNode, columns[pIndex]));
        });
    });
    out += L"\\pard\\par\r\n";
    return out;
}

} // namespace zub
