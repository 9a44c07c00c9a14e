// HTTP GET through the system's Internet services against a server on a loopback port, reached through the proxy
// setting (the requests cannot name a port of their own).
#include "foundation/network/HttpGet.h"

#include "foundation/core/ApplicationInfo.h"
#include "platform/runtime/Utf.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace zub {

namespace {

class HttpGetTest : public ::testing::Test {
protected:
    TLoopbackHttpServer fServer;
    TLoopbackProxySetting fProxy{fServer.Port()};

    std::string LastRequest() const
    {
        const std::vector<std::string> requests = fServer.Requests();
        return requests.empty() ? std::string() : requests.back();
    }
};

} // namespace

TEST_F(HttpGetTest, AsksWithTheProgramsNameAndWithoutTheCache)
{
    fServer.SetReply(200, "2.03\r\n");
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example/version?product=7&full=1", true, 0x7FFFFFFF), L"2.03\r\n");
    const std::string request = LastRequest();
    // Through a proxy the request names the whole address (the system adds the port).
    EXPECT_TRUE(request.starts_with("GET http://www.brisklocate.example")) << request;
    EXPECT_NE(request.find("/version?product=7&full=1 HTTP/1.1\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("User-Agent: " + ToUtf8(ApplicationTitle()) + "\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("Pragma: no-cache\r\n"), std::string::npos) << request;
}

TEST_F(HttpGetTest, ReturnsTheBodyOfAnyStatusAndNothingOnFailure)
{
    fServer.SetReply(404, "<html>not here</html>");
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example/missing", true, 1000), L"<html>not here</html>");

    fServer.SetBehaviour(TLoopbackHttpServer::TBehaviour::bClose);
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example/version", true, 1000), L"");

    // Without a path after the host there is no host to ask.
    const size_t asked = fServer.Requests().size();
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example", true, 1000), L"");
    EXPECT_EQ(fServer.Requests().size(), asked);
}

TEST_F(HttpGetTest, ReadsChunkByChunkUpToTheLimit)
{
    std::string body(3000, 'a');
    body[1500] = '\0'; // the rest of that chunk is lost
    fServer.SetReply(200, body);
    std::wstring expected(1500, L'a');
    expected.append(3000 - 2048, L'a');
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example/big", true, 0x7FFFFFFF), expected);
    EXPECT_EQ(HttpGetText(L"http://www.brisklocate.example/big", true, 0), std::wstring(1024, L'a'));
}

TEST_F(HttpGetTest, AnyCaseOfHttpsGoesThroughATunnelToPort443)
{
    fServer.SetBehaviour(TLoopbackHttpServer::TBehaviour::bClose);
    for (const wchar_t* url :
         {L"https://secure.brisklocate.example/version", L"HTTPS://secure.brisklocate.example/x"}) {
        EXPECT_EQ(HttpGetText(url, true, 100), L"");
        EXPECT_TRUE(LastRequest().starts_with("CONNECT secure.brisklocate.example:443 ")) << LastRequest();
    }
}

} // namespace zub
