#include "options/OptionsHooks.h"

#include "foundation/messages/CommonMessageManager.h"

#include <string>

namespace zub {

namespace {

TEventLogWriter& EventLogWriter()
{
    static TEventLogWriter cWriter;
    return cWriter;
}

TErrorDialog& ErrorDialog()
{
    static TErrorDialog cDialog;
    return cDialog;
}

TUpdateStatusTrigger& UpdateStatusTrigger()
{
    static TUpdateStatusTrigger cTrigger;
    return cTrigger;
}

} // namespace

void SetOptionsEventLogWriter(TEventLogWriter pWriter)
{
    EventLogWriter() = std::move(pWriter);
}

void SetOptionsErrorDialog(TErrorDialog pDialog)
{
    ErrorDialog() = std::move(pDialog);
}

void SetOptionsUpdateStatusTrigger(TUpdateStatusTrigger pTrigger)
{
    UpdateStatusTrigger() = std::move(pTrigger);
}

void WriteOptionsEventLogError(std::wstring_view pText)
{
    if (EventLogWriter())
        EventLogWriter()(pText);
    else
        TCommonMessageManager::WriteError(std::wstring(pText));
}

void ShowOptionsErrorDialog(std::wstring_view pText)
{
    if (ErrorDialog())
        ErrorDialog()(pText);
    else
        TCommonMessageManager::WriteError(std::wstring(pText));
}

void TriggerOptionsUpdateStatus(TUpdateActionLevel pLevel, std::wstring_view pText)
{
    if (UpdateStatusTrigger())
        UpdateStatusTrigger()(pLevel, pText);
}

} // namespace zub
