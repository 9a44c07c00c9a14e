// A web server on a loopback port for the tests of HTTP requests, and the proxy setting that sends every host name
// to it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zub {

/// Answers each request with the set reply, one connection at a time, on a thread of its own.
class TLoopbackHttpServer {
public:
    enum class TBehaviour : uint8_t {
        /// The status and body set.
        bAnswer,
        /// Reads the request and answers nothing until the server stops.
        bStall,
        /// Closes the connection without an answer.
        bClose,
    };

    TLoopbackHttpServer();
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;
    ~TLoopbackHttpServer();

    uint16_t Port() const noexcept { return fPort; }
    void SetReply(int pStatus, std::string pBody);
    void SetBehaviour(TBehaviour pBehaviour);
    /// Every request head received so far, in order.
    std::vector<std::string> Requests() const;
    /// Waits at most pMilliseconds for the pCount-th request.
    bool WaitForRequests(size_t pCount, unsigned pMilliseconds) const;

private:
    void Serve();

    uintptr_t fListener;
    uint16_t fPort = 0;
    std::atomic<bool> fStopping = false;
    mutable std::mutex fLock;
    mutable std::condition_variable fChanged;
    int fStatus = 200;
    std::string fBody;
    TBehaviour fBehaviour = TBehaviour::bAnswer;
    std::vector<std::string> fRequests;
    std::thread fThread;
};

/// Sends this process's HTTP GET requests through a proxy at 127.0.0.1:pPort for its lifetime: the requests cannot
/// name a port of their own, and the user's proxy settings would reach every other test process too.
class TLoopbackProxySetting {
public:
    explicit TLoopbackProxySetting(uint16_t pPort);
    TLoopbackProxySetting(const TLoopbackProxySetting&) = delete;
    TLoopbackProxySetting& operator=(const TLoopbackProxySetting&) = delete;
    ~TLoopbackProxySetting();
};

} // namespace zub
