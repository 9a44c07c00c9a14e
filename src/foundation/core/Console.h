// Text for the console of the process that started this one, also when this one is a window program: the way
// errors of a run without user interface reach whoever started it.
#pragma once

#include <string_view>

namespace zub {

/// Any thread. The parent's console is attached once, before the first write. Writes report nothing; a standard
/// handle that is a file or a pipe (output captured by the caller) gets the text as UTF-8.
class TConsole {
public:
    /// To standard output, without line break.
    static void Write(std::wstring_view pMessage);
    /// To standard error, followed by CR LF.
    static void WriteError(std::wstring_view pMessage);
    /// The system text of pErrorCode + ". Path: "PATH"  (Error Code N)".
    static void WriteError(unsigned long pErrorCode, std::wstring_view pPath);
};

} // namespace zub
