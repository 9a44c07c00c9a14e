// What the options need from higher layers, installed once at start-up: the Windows event log for reading errors,
// the error dialog for values the user typed, and the refresh of the program's forms after a change. Until then
// the safe default holds: event-log texts go to the message channel as errors, the dialog text too, and nothing is
// refreshed.
#pragma once

#include <functional>
#include <string_view>

namespace zub {

enum class TUpdateActionLevel : uint8_t;

/// Writes an error entry to the Windows event log.
using TEventLogWriter = std::function<void(std::wstring_view pText)>;
/// Shows an error dialog with one Close button (the default).
using TErrorDialog = std::function<void(std::wstring_view pText)>;
/// Tells the program's forms how far to refresh (the status action).
using TUpdateStatusTrigger = std::function<void(TUpdateActionLevel pLevel, std::wstring_view pText)>;

/// Each setter takes an empty function to restore the default. Main thread only.
void SetOptionsEventLogWriter(TEventLogWriter pWriter);
void SetOptionsErrorDialog(TErrorDialog pDialog);
void SetOptionsUpdateStatusTrigger(TUpdateStatusTrigger pTrigger);

void WriteOptionsEventLogError(std::wstring_view pText);
void ShowOptionsErrorDialog(std::wstring_view pText);
void TriggerOptionsUpdateStatus(TUpdateActionLevel pLevel, std::wstring_view pText);

} // namespace zub
