// What the maker's version service says of the product, judged against the version of the running program.
#pragma once

#include "foundation/drives/Version.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

enum class TUpdateQueryState : uint8_t {
    /// Nothing came back (no connection, a refused or failed request, an empty body).
    uqNoReply,
    /// The reply is no number with a full stop as its decimal separator.
    uqNotANumber,
    /// The number could not be made a version.
    uqConversionError,
    uqNewer,
    uqNotNewer,
};

struct TUpdateQueryResult {
    TUpdateQueryState State = TUpdateQueryState::uqNoReply;
    /// The reply without surrounding blanks.
    std::wstring Reply;
    /// A newer version as text ("2.0.3").
    std::wstring NewVersion;
    /// The newer version has a higher major number than the program's.
    bool IsMajor = false;
    /// The newer version in its stored form (major + minor / 10 + revision / 100).
    double OnlineVersion = -1;
    /// What went wrong for uqConversionError.
    std::wstring ErrorMessage;
};

/// The address of the version service for the product number.
std::wstring VersionServiceUrl(int pProductNumber);
/// The download page for the product number.
std::wstring DownloadPageUrl(int pProductNumber);
/// The version a reply names: the service writes "2.03" for 2.0.3, and a reply without a full stop is the major
/// number alone.
TVersion VersionOfReply(std::wstring_view pReply);
/// Judges a reply of the service (surrounding blanks and line ends ignored) against the program's version.
TUpdateQueryResult JudgeVersionReply(std::wstring_view pReply, const TVersion& pOwnVersion);
/// Asks the service and judges its reply. Blocks; any thread.
TUpdateQueryResult FetchLatestVersion(const TVersion& pOwnVersion);
/// Writes a reply that is no number to the Windows event log; other results write nothing. Any thread.
void LogUnusableReply(const TUpdateQueryResult& pResult);

} // namespace zub
