// What the XML code needs from higher layers: the Windows event log, the error dialog and a plain message box.
// Start-up installs the real ones; until then each goes to the message channel, so nothing waits for a user.
#pragma once

#include <functional>
#include <string>

namespace zub {

/// The event types of the entries the XML store writes.
enum class TXmlEventType { etError = 1, etWarning = 2 };

struct TXmlServices {
    /// An entry under the application's own source, event id 0, without call stack.
    std::function<void(TXmlEventType pType, const std::wstring& pText)> WriteEventLog;
    /// The error dialog: error icon, the single button Close (also the default).
    std::function<void(const std::wstring& pText)> ShowError;
    /// A plain message box with OK.
    std::function<void(const std::wstring& pText)> ShowMessage;
};

/// Installed on the main thread at start-up; an empty member keeps the default for that service.
void SetXmlServices(TXmlServices pServices);
void WriteXmlEventLog(TXmlEventType pType, const std::wstring& pText);
void ShowXmlError(const std::wstring& pText);
void ShowXmlMessage(const std::wstring& pText);

} // namespace zub
