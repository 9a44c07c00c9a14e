// Call stacks as text, one frame a line as "module+0xoffset" (resolved offline with addr2line), and the program's
// name for messages.
#pragma once

#include <span>
#include <string>

namespace zub {

/// One frame: the module's file name, "+0x" and the offset of pAddress in it; the bare address when no module
/// holds it.
std::wstring FormatStackFrame(const void* pAddress);
/// One line per frame, each ending with CRLF.
std::wstring FormatStackFrames(std::span<void* const> pFrames);

class TCallStackTexts {
public:
    /// The calling thread's stack: a header line, a blank line and one line per frame, the first of which is this
    /// function; the first 3 + pSkipLines lines are dropped, then at most pLineCount remain (all when <= 0).
    /// Every line ends with CRLF.
    static std::wstring GetCallStackText(int pSkipLines, int pLineCount);
    /// The stack recorded for the exception being handled on the calling thread (inside a catch block), at most
    /// pLineCount lines (all when <= 0); empty when it recorded none.
    static std::wstring GetExceptionCallStackText(int pLineCount);
    /// The application title once there is a main window (then cached), else the executable's name without ".exe".
    static std::wstring GetApplicationName();

    /// Lines pFirst (0-based) to pFirst + pCount - 1 of pText, or to its end when pCount <= 0, each ending with CRLF.
    static std::wstring TakeLines(std::wstring_view pText, int pFirst, int pCount);
};

} // namespace zub
