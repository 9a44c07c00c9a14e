#include "foundation/process/ReportSender.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <wininet.h>

namespace zub {

namespace {

constexpr std::string_view cBoundary = "----ZubCrashReportBoundary7d1f";

class TInternetHandle {
public:
    explicit TInternetHandle(HINTERNET pHandle) noexcept : fHandle(pHandle) {}
    TInternetHandle(const TInternetHandle&) = delete;
    TInternetHandle& operator=(const TInternetHandle&) = delete;
    ~TInternetHandle()
    {
        if (fHandle)
            InternetCloseHandle(fHandle);
    }
    HINTERNET Get() const noexcept { return fHandle; }
    explicit operator bool() const noexcept { return fHandle != nullptr; }

private:
    HINTERNET fHandle;
};

} // namespace

std::string TReportSender::UploadBody(const TExceptionInfo& pException, std::string_view pBoundary)
{
    std::string body;
    auto part = [&](std::string_view pHeaders, std::string_view pValue) {
        body.append("--").append(pBoundary).append("\r\n").append(pHeaders).append("\r\n\r\n");
        body.append(pValue).append("\r\n");
    };
    for (const auto& [name, value] : pException.Report.AdditionalFields())
        part("Content-Disposition: form-data; name=\"" + ToUtf8(name) + "\"", ToUtf8(value));
    part("Content-Disposition: form-data; name=\"bugreport\"; filename=\"bugreport.txt\"\r\nContent-Type: "
         "text/plain; charset=utf-8",
         ToUtf8(pException.Report.Text()));
    body.append("--").append(pBoundary).append("--\r\n");
    return body;
}

bool TReportSender::Upload(const TExceptionInfo& pException, const TCrashReporterSettings& pSettings)
{
    TInternetHandle session(InternetOpenW(L"CrashReport", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        return false;
    TInternetHandle connection(InternetConnectW(session.Get(), pSettings.UploadHost.c_str(), pSettings.UploadPort,
                                                nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return false;
    TInternetHandle request(HttpOpenRequestW(connection.Get(), L"POST", pSettings.UploadPath.c_str(), nullptr, nullptr,
                                             nullptr, INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD, 0));
    if (!request)
        return false;
    const std::string body = UploadBody(pException, cBoundary);
    const std::wstring headers = L"Content-Type: multipart/form-data; boundary=" + FromUtf8(cBoundary) + L"\r\n";
    if (!HttpSendRequestW(request.Get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size())))
        return false;
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return false;
    return status >= 200 && status < 300;
}

} // namespace zub
