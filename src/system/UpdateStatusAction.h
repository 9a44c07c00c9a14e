// The action that asks the program's forms to refresh their status at a level and show a status text; any thread
// may ask for it.
#pragma once

#include "options/GlobalOptions.h"
#include "platform/widgets/Action.h"

#include <string>
#include <string_view>

namespace zub {

/// Executed without a handler of its own, so the application offers it to its forms, which refresh themselves
/// according to UpdateLevel and show StatusText. It stays enabled.
class TUpdateStatusAction : public TAction {
public:
    TUpdateStatusAction() = default;
    TUpdateStatusAction(TUpdateActionLevel pUpdateLevel, std::wstring pStatusText);

    TUpdateActionLevel UpdateLevel() const noexcept { return fUpdateLevel; }
    void SetUpdateLevel(TUpdateActionLevel pLevel) noexcept { fUpdateLevel = pLevel; }
    const std::wstring& StatusText() const noexcept { return fStatusText; }
    void SetStatusText(std::wstring pText) { fStatusText = std::move(pText); }

    /// Any thread. On the main thread the action is created, executed and freed at once; elsewhere the same is
    /// queued to the main thread and the caller does not wait.
    static void Trigger(TUpdateActionLevel pUpdateLevel, std::wstring_view pStatusText);

private:
    TUpdateActionLevel fUpdateLevel = TUpdateActionLevel::ualRepaint;
    std::wstring fStatusText;
};

} // namespace zub
