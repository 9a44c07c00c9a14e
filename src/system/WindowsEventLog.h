// The program's last resort for messages no window can show: entries in the shared "Application" event log under
// the program's own event source.
#pragma once

#include "system/ZUBEventLog.h"

#include <string>
#include <string_view>

namespace zub {

/// Any thread: one process-wide lock serialises every entry and the replacement of the shared log object.
class TWindowsEventLog {
public:
    static constexpr wchar_t cApplicationLog[] = L"Application";

    TWindowsEventLog() = delete;
    /// One entry under pEventSource (the application name when empty); with pLogCallStack the caller's stack
    /// follows the text. Whether the entry was written.
    static bool LogError(const std::wstring& pErrorText, TEventType pEventType = TEventType::etError, int pEventID = 0,
                         std::wstring_view pEventSource = {}, bool pLogCallStack = false);
    /// Registers the source in the "Application" log, at installation.
    static void InstallRegisterEventLog(const std::wstring& pEventSourceName);
    /// The source of the latest LogError.
    static std::wstring CurrentEventSourceName();
    /// Shutdown: frees the shared log object, deregistering its source.
    static void Finalize() noexcept;
};

} // namespace zub
