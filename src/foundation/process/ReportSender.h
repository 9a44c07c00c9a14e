// Sends a crash report on the user's request: an upload to the maker's report script by plain HTTP, or a mail
// through Simple MAPI with the report attached. Never called without the user's click.
#pragma once

#include "foundation/process/ExceptionLog.h"

namespace zub {

class TReportSender {
public:
    /// POSTs the report's additional fields and the report itself as multipart form data to the settings' host,
    /// port and path. True when the server answered 2xx.
    static bool Upload(const TExceptionInfo& pException, const TCrashReporterSettings& pSettings);
    /// Hands a mail to the Simple MAPI client: to MailAddr, the mail subject, the report as text and, when the
    /// settings ask, the report file attached. True when the client accepted it.
    static bool Mail(const TExceptionInfo& pException, const TCrashReporterSettings& pSettings);
    /// The multipart body that Upload sends, and its boundary.
    static std::string UploadBody(const TExceptionInfo& pException, std::string_view pBoundary);
};

} // namespace zub
