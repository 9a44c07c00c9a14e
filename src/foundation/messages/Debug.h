// The opt-in debug log: a file on the user's desktop, fed through the message channel, silent unless the program
// was started with "/DEBUGLOG" or "/DEBUGMODE" or the user switched it on.
#pragma once

#include "foundation/messages/FileMessageHandler.h"

#include <exception>

namespace zub {

class TDebug {
public:
    /// Start-up, on the main thread: registers the (silent) handler, switches it on for a debug switch and writes
    /// the start-up lines when active. pCommandLine is the process's own by default.
    static void Initialize(std::wstring_view pCommandLine = {});
    /// Shutdown: switched off, the handler released.
    static void Finalize();

    /// One line: time, indentation, text. A positive pIndent indents this line and the following ones (at most
    /// 20 blanks); a negative one takes effect after this line (at least 0). Any thread.
    static void Write(std::wstring_view pText, int pIndent = 0);
    static void WriteException(std::wstring_view pText, const std::exception* pException, int pIndent = 0);
    static void SetActive(bool pActive);
    static bool Active() noexcept;
    /// The desktop, the application's title (else the executable's name), "-V", the file version and
    /// "-DebugLog.txt", with characters a file name cannot hold replaced by "_". Computed once.
    static std::wstring GetLogFilePath();
    static int Indentation() noexcept;
    static IFileMessageHandlerRef Handler();
};

} // namespace zub
