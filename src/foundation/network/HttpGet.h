// One web resource fetched by an HTTP GET through the system's Internet services, its body returned as text.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// pURL has the form scheme://host/path (the path may carry a query); "https:", in any case, goes over TLS on port
/// 443, anything else to the default port of the service. The request names the application's title as its agent
/// and takes the system's proxy settings; a proxy that asks for credentials gets the system's prompt and one retry.
/// pNoCache fetches from the server, neither from nor into the cache. The body is read in chunks of 1024 bytes,
/// each decoded from the ANSI code page up to its first zero byte, until the text is longer than pMaxLength.
/// The body of any status is returned; '' when the request fails. Blocks the calling thread; any thread.
std::wstring HttpGetText(std::wstring_view pURL, bool pNoCache, int pMaxLength);

/// Sends this process's requests through the proxy "host:port" in place of the system's settings, which are the
/// user's and shared with every other program; '' restores them. Tests reach a loopback server this way: the
/// system's requests cannot name a port of their own. Before any request runs.
void SetHttpProxy(std::wstring pProxy);

} // namespace zub
