// The HTML and RTF files of the result list: a new document, or the rows added to the end of an existing one
// without touching a byte of it that is not its closing text.
#pragma once

#include "platform/widgets/VirtualTreeExport.h"

#include <optional>
#include <string>
#include <string_view>

namespace zub {

class TVirtualStringTree;

/// A new document, or with pAppend the table (after the title) moved in before the closing "</BODY></HTML>" of the
/// file (case and white space between and after the tags do not matter); a file without that ending gets the title
/// and table at its end. Raises the stream's errors.
void WriteHtmlFile(const TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                   std::wstring_view pTitle);

/// A new document, or with pAppend the table continued before the final "}" of the RTF document in the file. False,
/// with the file unchanged, when it is no RTF document ending in "}" (white space after it allowed). Raises the
/// stream's errors.
bool WriteRtfFile(const TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode);

/// Where the closing text of an HTML document begins, when pTail ends with it.
std::optional<size_t> HtmlClosingAt(std::string_view pTail);
/// Where the final brace of an RTF document stands, when pTail ends with it.
std::optional<size_t> RtfClosingAt(std::string_view pTail);

} // namespace zub
