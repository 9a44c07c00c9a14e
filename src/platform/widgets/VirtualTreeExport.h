// HTML and RTF tables of a virtual tree's rows, read from its model and its text event, never from the window.
#pragma once

#include "platform/widgets/VirtualTreeColumns.h"
#include "platform/widgets/VirtualTreeModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TVirtualStringTree;

/// Which nodes an export takes.
enum class TVTExportMode : uint8_t {
    emAll,
    emSelected,
    /// Nodes whose ancestors are all expanded.
    emVisibleDueToExpansion,
    /// Nodes whose check state is not unchecked.
    emChecked,
};

/// A table with a header row of the visible columns in display order and one row per exported node; the first
/// cell is indented by the node's level. Characters outside ASCII are written as character references, so the text
/// can be stored in any ANSI code page.
std::wstring ContentToHtml(const TVirtualStringTree& pTree, TVTExportMode pMode);
/// The same table as one RTF document ("{\rtf1 ... }").
std::wstring ContentToRtf(const TVirtualStringTree& pTree, TVTExportMode pMode);
/// The table alone, to continue a document whose header declares the font "\f0".
std::wstring ContentToRtfTable(const TVirtualStringTree& pTree, TVTExportMode pMode);

/// Whether pMode takes pNode.
bool IsExported(const TVirtualTreeModel& pModel, TVirtualNode pNode, TVTExportMode pMode);

/// The text of the pIndex-th written column of a row.
using TExportCellText = std::function<std::wstring(size_t pIndex)>;

/// The parts of the HTML table, for a writer that streams rows it holds itself. pColumns index pAll in the order
/// they are written.
class THtmlTable {
public:
    THtmlTable(const std::vector<TVirtualTreeColumn>& pAll, std::vector<int> pColumns);
    /// The table's start and its header row.
    void AppendStart(std::wstring& pOut) const;
    /// One row; its first cell is indented by pLevel.
    void AppendRow(std::wstring& pOut, unsigned pLevel, const TExportCellText& pText) const;
    static constexpr std::wstring_view cEnd = L"</table>\r\n";

private:
    const std::vector<TVirtualTreeColumn>& fAll;
    std::vector<int> fColumns;
};

/// The parts of the RTF table, for a writer that streams rows it holds itself.
class TRtfTable {
public:
    TRtfTable(const std::vector<TVirtualTreeColumn>& pAll, std::vector<int> pColumns);
    /// The header of a document that declares the table's font.
    static constexpr std::wstring_view cDocumentStart = L"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{"
                                                        L"\\f0\\fswiss Arial;}}\r\n\\viewkind4\\uc1\\f0\\fs20\r\n";
    /// The header row in bold.
    void AppendHeader(std::wstring& pOut) const;
    void AppendRow(std::wstring& pOut, unsigned pLevel, const TExportCellText& pText) const;
    static constexpr std::wstring_view cEnd = L"\\pard\\par\r\n";

private:
    template <class TCell>
    void AppendCells(std::wstring& pOut, TCell&& pCell) const;

    const std::vector<TVirtualTreeColumn>& fAll;
    std::vector<int> fColumns;
    /// Cell borders and the right edge of each cell.
    std::wstring fRowDefinition;
};

/// Appends text as HTML character data: & < > " as entities, every character outside ASCII (and a lone surrogate,
/// as U+FFFD) as a numeric reference.
void AppendHtmlText(std::wstring& pOut, std::wstring_view pText);
/// Appends text to RTF: \ { } escaped, TAB and line breaks as control words, characters outside ASCII (and a lone
/// surrogate, as U+FFFD) as \uN?.
void AppendRtfText(std::wstring& pOut, std::wstring_view pText);

} // namespace zub
