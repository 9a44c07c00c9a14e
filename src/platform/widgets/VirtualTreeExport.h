// HTML and RTF tables of a virtual tree's rows, read from its model and its text event, never from the window.
#pragma once

#include <string>
#include <string_view>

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

/// Appends text as HTML character data: & < > " as entities, every character outside ASCII (and a lone surrogate,
/// as U+FFFD) as a numeric reference.
void AppendHtmlText(std::wstring& pOut, std::wstring_view pText);
/// Appends text to RTF: \ { } escaped, TAB and line breaks as control words, characters outside ASCII (and a lone
/// surrogate, as U+FFFD) as \uN?.
void AppendRtfText(std::wstring& pOut, std::wstring_view pText);

} // namespace zub
