#include "foundation/network/HttpGet.h"

#include "foundation/core/ApplicationInfo.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <wininet.h>

#include <algorithm>
#include <array>

namespace zub {

namespace {

struct TInternetTraits {
    using TValue = HINTERNET;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::InternetCloseHandle(pValue); }
};
using TInternetHandle = TUniqueHandle<TInternetTraits>;

constexpr DWORD cChunkSize = 1024;
constexpr DWORD cProxyAuthenticationRequired = 407;
constexpr DWORD cErrorDialogFlags =
    FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;
constexpr DWORD cNoCacheFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;

std::wstring& Proxy()
{
    static std::wstring cProxy;
    return cProxy;
}

bool StartsWithIgnoringCase(std::wstring_view pText, std::wstring_view pStart)
{
    return pText.size() >= pStart.size() && std::equal(pStart.begin(), pStart.end(), pText.begin(),
                                                       [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); });
}

struct TUrlParts {
    std::wstring Host;
    std::wstring Object;
};

/// The host lies between the first "//" and the next "/"; the object is what follows that "/". A URL without a
/// path has no host.
TUrlParts SplitUrl(std::wstring_view pURL)
{
    TUrlParts parts;
    const size_t slashes = pURL.find(L"//");
    if (slashes == std::wstring_view::npos)
        return parts;
    const size_t hostStart = slashes + 2;
    const size_t hostEnd = pURL.find(L'/', hostStart);
    if (hostEnd == std::wstring_view::npos)
        return parts;
    parts.Host = pURL.substr(hostStart, hostEnd - hostStart);
    parts.Object = pURL.substr(hostEnd + 1);
    return parts;
}

std::wstring ReadBody(HINTERNET pRequest, int pMaxLength)
{
    std::wstring text;
    std::array<char, cChunkSize + 1> chunk{};
    DWORD read = 0;
    while (InternetReadFile(pRequest, chunk.data(), cChunkSize, &read) && read > 0) {
        const auto end = std::find(chunk.begin(), chunk.begin() + read, '\0');
        text += FromAnsi(std::string_view(chunk.data(), static_cast<size_t>(end - chunk.begin())));
        if (pMaxLength < 0 || text.size() > static_cast<size_t>(pMaxLength))
            break;
    }
    return text;
}

} // namespace

std::wstring HttpGetText(std::wstring_view pURL, bool pNoCache, int pMaxLength)
{
    try {
        const bool secure = StartsWithIgnoringCase(pURL, L"https:");
        const std::wstring agent = ApplicationTitle();
        const std::wstring& proxy = Proxy();
        const TInternetHandle root(
            InternetOpenW(agent.c_str(), proxy.empty() ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_PROXY,
                          proxy.empty() ? nullptr : proxy.c_str(), nullptr, secure ? INTERNET_FLAG_SECURE : 0));
        if (!root)
            return {};
        DWORD flags = secure ? INTERNET_FLAG_SECURE | INTERNET_FLAG_KEEP_CONNECTION
                             : (pNoCache ? 0 : INTERNET_FLAG_KEEP_CONNECTION);
        if (pNoCache)
            flags |= cNoCacheFlags;
        const TUrlParts url = SplitUrl(pURL);
        if (url.Host.empty())
            return {};
        const TInternetHandle connection(InternetConnectW(root.Get(), url.Host.c_str(),
                                                          secure ? INTERNET_DEFAULT_HTTPS_PORT : 0, nullptr, nullptr,
                                                          INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection)
            return {};
        const TInternetHandle request(
            HttpOpenRequestW(connection.Get(), L"GET", url.Object.c_str(), nullptr, nullptr, nullptr, flags, 0));
        if (!request || !HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0))
            return {};
        DWORD status = 0, size = sizeof status;
        if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
            return {};
        if (status == cProxyAuthenticationRequired &&
            InternetErrorDlg(GetActiveWindow(), request.Get(), ERROR_SUCCESS, cErrorDialogFlags, nullptr) ==
                ERROR_INTERNET_FORCE_RETRY &&
            !HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0))
            return {};
        return ReadBody(request.Get(), pMaxLength);
    } catch (const std::exception&) {
        return {};
    }
}

void SetHttpProxy(std::wstring pProxy)
{
    Proxy() = std::move(pProxy);
}

} // namespace zub
