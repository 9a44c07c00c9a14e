// What the options need from a higher layer beyond the XML services (event log, error dialog): the refresh of
// the program's forms after a change, installed once at start-up. Until then nothing is refreshed.
#pragma once

#include <functional>
#include <string_view>

namespace zub {

enum class TUpdateActionLevel : uint8_t;

/// Tells the program's forms how far to refresh (the status action).
using TUpdateStatusTrigger = std::function<void(TUpdateActionLevel pLevel, std::wstring_view pText)>;

/// An empty function restores the default. Main thread only.
void SetOptionsUpdateStatusTrigger(TUpdateStatusTrigger pTrigger);
void TriggerOptionsUpdateStatus(TUpdateActionLevel pLevel, std::wstring_view pText);

} // namespace zub
