#include "system/UpdateQuery.h"

#include "foundation/core/Maker.h"
#include "foundation/network/HttpGet.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TypeText.h"
#include "system/ProductNumber.h"
#include "system/WindowsEventLog.h"

#include <climits>

namespace zub {

namespace {

constexpr std::wstring_view cCheckFailed = L"Error while performing \"Check for Update\"";
constexpr std::wstring_view cUnableToConnect = L"Unable to connect to the server.";

std::wstring WithProductNumber(std::wstring_view pTemplate, int pProductNumber)
{
    std::wstring text(pTemplate);
    if (const size_t at = text.find(L"%d"); at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(pProductNumber));
    return text;
}

/// Digits with at most one full stop among or after them; no sign, no exponent, and -1 is what the service
/// never sends.
bool IsVersionNumber(std::wstring_view pText)
{
    const std::optional<double> value = type_text::ParseFloat(pText);
    return value && *value != -1 && pText.find_first_not_of(L"0123456789.") == std::wstring_view::npos;
}

} // namespace

std::wstring VersionServiceUrl(int pProductNumber)
{
    return WithProductNumber(VersionServiceTemplate(), pProductNumber);
}

std::wstring DownloadPageUrl(int pProductNumber)
{
    return WithProductNumber(DownloadPageTemplate(), pProductNumber);
}

TVersion VersionOfReply(std::wstring_view pReply)
{
    const size_t stop = pReply.find(L'.');
    if (stop == std::wstring_view::npos)
        return TVersion::Parse(pReply);
    // The first digit after the full stop is the minor number, the rest the revision.
    const size_t minorEnd = std::min(stop + 2, pReply.size());
    std::wstring text(pReply.substr(0, minorEnd));
    text += L'.';
    text += pReply.substr(minorEnd);
    return TVersion::Parse(text);
}

TUpdateQueryResult JudgeVersionReply(std::wstring_view pReply, const TVersion& pOwnVersion)
{
    TUpdateQueryResult result;
    result.Reply = type_text::TrimBlanks(pReply);
    if (result.Reply.empty())
        return result;
    if (!IsVersionNumber(result.Reply)) {
        result.State = TUpdateQueryState::uqNotANumber;
        return result;
    }
    try {
        const TVersion online = VersionOfReply(result.Reply);
        if (!online.IsValid())
            throw EConvertError(L"'" + result.Reply + L"' is not a valid version");
        if (online.CompareTo(pOwnVersion) <= 0) {
            result.State = TUpdateQueryState::uqNotNewer;
            return result;
        }
        result.State = TUpdateQueryState::uqNewer;
        result.NewVersion = online.ToString();
        result.IsMajor = pOwnVersion.Major() < online.Major();
        result.OnlineVersion = online.AsDoubleDetailed();
    } catch (const std::exception& error) {
        result.State = TUpdateQueryState::uqConversionError;
        result.ErrorMessage = ExceptionMessage(error);
    }
    return result;
}

TUpdateQueryResult FetchLatestVersion(const TVersion& pOwnVersion)
{
    std::wstring reply;
    try {
        reply = HttpGetText(VersionServiceUrl(GetProductNumber()), true, INT_MAX);
    } catch (const std::exception&) {
        reply.clear();
    }
    return JudgeVersionReply(reply, pOwnVersion);
}

void LogUnusableReply(const TUpdateQueryResult& pResult)
{
    if (pResult.State == TUpdateQueryState::uqNotANumber)
        TWindowsEventLog::LogError(std::wstring(cCheckFailed) + L":\r\n" + std::wstring(cUnableToConnect) + L"\r\n" +
                                       pResult.Reply,
                                   TEventType::etError, 0);
}

} // namespace zub
