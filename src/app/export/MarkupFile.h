// The HTML and RTF files of the result list: a new document, or the rows added to the end of an existing one
// without touching a byte of it that is not its closing text.
#pragma once

#include "platform/widgets/VirtualTreeExport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

class IZubProgressControl;
class TVirtualStringTree;

enum class TMarkupWrite : uint8_t {
    mwComplete,
    /// The progress display was cancelled: the rows written until then stay, in a closed document.
    mwCancelled,
    /// An RTF file to append to is no RTF document ending in "}" (white space after it allowed): left unchanged.
    mwNotAnRtfDocument,
};

/// A new document, or with pAppend the table (after the title) moved in before the closing "</BODY></HTML>" of the
/// file (case and white space between and after the tags do not matter); a file without that ending gets the title
/// and table at its end. The rows are streamed, with progress and cancel. Raises the stream's errors.
TMarkupWrite WriteHtmlFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                           std::wstring_view pTitle, IZubProgressControl* pProgressForm);

/// A new document, or with pAppend the table continued before the final "}" of the RTF document in the file. The
/// rows are streamed, with progress and cancel. Raises the stream's errors.
TMarkupWrite WriteRtfFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                          IZubProgressControl* pProgressForm);

/// Where the closing text of an HTML document begins, when pTail ends with it.
std::optional<size_t> HtmlClosingAt(std::string_view pTail);
/// Where the final brace of an RTF document stands, when pTail ends with it.
std::optional<size_t> RtfClosingAt(std::string_view pTail);

} // namespace zub
