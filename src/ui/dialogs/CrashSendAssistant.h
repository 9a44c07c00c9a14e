// The assistant that opens when the user sends a crash report: a form for the contact (name and e-mail, both
// optional) and one for the details of what happened, then the answers go into the report that is sent.
#pragma once

#include "foundation/process/ExceptionLog.h"

#include <optional>

namespace zub {

struct TSendAssistantAnswer {
    /// One blank when the user gave none.
    std::wstring Name = L" ";
    std::wstring Email;
    std::wstring Details;
};

/// The assistant, modal to pOwner, on the calling thread; nullopt when the user cancelled it.
std::optional<TSendAssistantAnswer> RunSendAssistant(HWND pOwner);

/// The answer into the report about to be sent: a given e-mail becomes the sender's address in pSettings and in the
/// field "zub_customer_email"; name and address are header fields, the details a section of their own.
void ApplySendAssistantAnswer(const TSendAssistantAnswer& pAnswer, TExceptionInfo& pException,
                              TCrashReporterSettings& pSettings);

} // namespace zub
