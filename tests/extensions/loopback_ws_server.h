#pragma once
// A small web-socket server on 127.0.0.1 (ephemeral port) for the socket tests, run on threads of
// its own and stopped by its destructor. It answers the opening handshake (choosing the first
// protocol the client offers), echoes text and binary messages, answers a text message "close"
// with a close of its own and answers the client's close.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ws_test {

class LoopbackWebSocketServer {
public:
    LoopbackWebSocketServer();
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    std::string url(const std::string& path = "/") const;
    // The Sec-WebSocket-Protocol header of each handshake, in order ("" when none was sent).
    std::vector<std::string> protocolsOffered();
    // Messages received, as "text:<bytes>" or "binary:<bytes>", in order.
    std::vector<std::string> received();

private:
    void acceptLoop();
    void serve(int fd);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<std::string> protocols_;
    std::vector<std::string> received_;
};

}  // namespace ws_test
