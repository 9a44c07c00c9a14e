/*
 * Keeps one replaceable callback in a function static and forwards each status update to it, doing
 * nothing while it is empty.
 */
#include "options/OptionsHooks.h"

namespace zub {

namespace {

TUpdateStatusTrigger& UpdateStatusTrigger()
{
    static TUpdateStatusTrigger cTrigger;
    return cTrigger;
}

} // namespace

void SetOptionsUpdateStatusTrigger(TUpdateStatusTrigger pTrigger)
{
    UpdateStatusTrigger() = std::move(pTrigger);
}

void TriggerOptionsUpdateStatus(TUpdateActionLevel pLevel, std::wstring_view pText)
{
    if (UpdateStatusTrigger())
        UpdateStatusTrigger()(pLevel, pText);
}

} // namespace zub
