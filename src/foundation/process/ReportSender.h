// Uploads a crash report on the user's request to the maker's report script by plain HTTP. Never called without
// the user's click; the mail of a report goes through the mail senders of the system services.
#pragma once

#include "foundation/process/ExceptionLog.h"

namespace zub {

class TReportSender {
public:
    /// POSTs the report's additional fields and the report itself as multipart form data to the settings' host,
    /// port and path. True when the server answered 2xx.
    static bool Upload(const TExceptionInfo& pException, const TCrashReporterSettings& pSettings);
    /// The multipart body that Upload sends, and its boundary.
    static std::string UploadBody(const TExceptionInfo& pException, std::string_view pBoundary);
};

} // namespace zub
