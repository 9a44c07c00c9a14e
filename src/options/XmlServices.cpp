/*
 * Passes the XML code's log entries, errors and messages to callbacks the program can install, and
 * falls back to TCommonMessageManager for a callback that is not set.
 */
#include "options/XmlServices.h"

#include "foundation/messages/CommonMessageManager.h"

namespace zub {

namespace {

TXmlServices& Installed()
{
    // Created on the first call, so it is ready whenever it is first used.
    static TXmlServices services;
    return services;
}

} // namespace

void SetXmlServices(TXmlServices pServices)
{
    // Replaces the whole set: a callback left empty in pServices goes back to the fallback.
    Installed() = std::move(pServices);
}

void WriteXmlEventLog(TXmlEventType pType, const std::wstring& pText)
{
    if (Installed().WriteEventLog)
        Installed().WriteEventLog(pType, pText);
    else if (pType == TXmlEventType::etError)
        TCommonMessageManager::WriteError(pText);
    else
        TCommonMessageManager::WriteWarning(pText);
}

void ShowXmlError(const std::wstring& pText)
{
    if (Installed().ShowError)
        Installed().ShowError(pText);
    else
        TCommonMessageManager::WriteError(pText);
}

void ShowXmlMessage(const std::wstring& pText)
{
    if (Installed().ShowMessage)
        Installed().ShowMessage(pText);
    else
        TCommonMessageManager::WriteError(pText);
}

} // namespace zub
