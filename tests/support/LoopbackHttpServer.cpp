/*
 * Accepts connections one at a time on a worker thread, stores each request head and then answers,
 * stalls or closes as the behaviour set at that moment says. The setters and the worker share the
 * status, body, behaviour and request list under fLock. Each change wakes fChanged, on which both
 * a stalled worker and a test waiting for requests sleep. The destructor has to wake the worker
 * from that sleep and from accept before it can join it.
 */
#include "support/LoopbackHttpServer.h"

#include "foundation/network/HttpGet.h"

#include <winsock2.h>

#include "platform/runtime/WinApi.h"

#include <chrono>
#include <stdexcept>

namespace zub {

TLoopbackHttpServer::TLoopbackHttpServer()
{
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    fListener = listener;
    // The port stays zero, so bind picks a free one and test programs running side by side don't
    // collide.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(listener);
        throw std::runtime_error("the loopback server found no port to listen on");
    }
    // Reads back the port that bind picked; it comes in network byte order.
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    fPort = ntohs(address.sin_port);
    listen(listener, 4);
    fThread = std::thread([this] { Serve(); });
}

TLoopbackHttpServer::~TLoopbackHttpServer()
{
    fStopping = true;
    {
        // Taking the lock keeps the wake-up from falling between the worker's test of fStopping
        // and its sleep, where it would be lost.
        const std::lock_guard lock(fLock);
        fChanged.notify_all();
    }
    // A closed listener makes accept fail, which ends Serve; the join below relies on it.
    closesocket(static_cast<SOCKET>(fListener));
    fThread.join();
    WSACleanup();
}

void TLoopbackHttpServer::SetReply(int pStatus, std::string pBody)
{
    const std::lock_guard lock(fLock);
    fStatus = pStatus;
    fBody = std::move(pBody);
    // A new reply also ends a stall, so a connection already waiting gets this answer.
    fBehaviour = TBehaviour::bAnswer;
    fChanged.notify_all();
}

void TLoopbackHttpServer::SetBehaviour(TBehaviour pBehaviour)
{
    const std::lock_guard lock(fLock);
    fBehaviour = pBehaviour;
    fChanged.notify_all();
}

std::vector<std::string> TLoopbackHttpServer::Requests() const
{
    const std::lock_guard lock(fLock);
    return fRequests;
}

bool TLoopbackHttpServer::WaitForRequests(size_t pCount, unsigned pMilliseconds) const
{
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, std::chrono::milliseconds(pMilliseconds),
                             [&] { return fRequests.size() >= pCount; });
}

void TLoopbackHttpServer::Serve()
{
    while (!fStopping) {
        const SOCKET client = accept(static_cast<SOCKET>(fListener), nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        std::string head;
        char buffer[4096];
        // A head may arrive in several pieces. If the client closes early, what came so far is
        // still recorded.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const int received = recv(client, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            head.append(buffer, static_cast<size_t>(received));
        }
        std::unique_lock lock(fLock);
        fRequests.push_back(head);
        fChanged.notify_all();
        if (fBehaviour == TBehaviour::bStall)
            fChanged.wait(lock, [&] { return fStopping.load() || fBehaviour != TBehaviour::bStall; });
        if (fBehaviour == TBehaviour::bAnswer && !fStopping) {
            // With status 404 and body "no" the head starts "HTTP/1.1 404 Reply" and states a
            // length of 2.
            const std::string answer = "HTTP/1.1 " + std::to_string(fStatus) +
                                       " Reply\r\nContent-Length: " + std::to_string(fBody.size()) +
                                       "\r\nConnection: close\r\n\r\n" + fBody;
            // The answer is a copy by now, so tests can use the server while the client is still
            // reading.
            lock.unlock();
            send(client, answer.data(), static_cast<int>(answer.size()), 0);
        }
        closesocket(client);
    }
}

TLoopbackProxySetting::TLoopbackProxySetting(uint16_t pPort)
{
    SetHttpProxy(L"127.0.0.1:" + std::to_wstring(pPort));
}

TLoopbackProxySetting::~TLoopbackProxySetting()
{
    SetHttpProxy({});
}

} // namespace zub
