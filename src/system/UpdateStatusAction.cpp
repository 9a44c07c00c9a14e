#include "system/UpdateStatusAction.h"

#include "platform/runtime/MainThread.h"

namespace zub {

namespace {

void ExecuteStatusUpdate(TUpdateActionLevel pLevel, const std::wstring& pText)
{
    TUpdateStatusAction action(pLevel, pText);
    action.Execute();
}

} // namespace

TUpdateStatusAction::TUpdateStatusAction(TUpdateActionLevel pUpdateLevel, std::wstring pStatusText)
    : fUpdateLevel(pUpdateLevel), fStatusText(std::move(pStatusText))
{
}

void TUpdateStatusAction::Trigger(TUpdateActionLevel pUpdateLevel, std::wstring_view pStatusText)
{
    if (TMainThread::IsCurrent()) {
        ExecuteStatusUpdate(pUpdateLevel, std::wstring(pStatusText));
        return;
    }
    TMainThread::Queue([pUpdateLevel, text = std::wstring(pStatusText)] { ExecuteStatusUpdate(pUpdateLevel, text); });
}

} // namespace zub
