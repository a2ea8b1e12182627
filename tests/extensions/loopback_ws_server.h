#pragma once
// A small web-socket server on 127.0.0.1 (ephemeral port) for the socket tests, run on threads of
// its own and stopped by its destructor. It answers the opening handshake (choosing the first
// protocol the client offers), echoes text and binary messages, answers a text message "close"
// with a close of its own, a text message "huge" with the start of a binary message announced as
// 1 GiB, a text message "fragments" with a binary and a text message sent in parts, and answers
// the client's close. Given a test certificate, every connection is TLS (wss) with that
// certificate first; with ipv6 set, it listens on ::1 instead of 127.0.0.1.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ws_test {

// A fresh self-signed certificate with its key, as PEM files in a temporary folder of its own
// (removed with it). The certificate file is its own CA file. It names "localhost" and 127.0.0.1
// unless given other subject alternative names (as "DNS:other.invalid").
struct TestCertificate {
    explicit TestCertificate(const char* names = "DNS:localhost,IP:127.0.0.1");
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    std::string folder;
    std::string certificateFile;
    std::string keyFile;
};

class LoopbackWebSocketServer {
public:
    explicit LoopbackWebSocketServer(const TestCertificate* tls = nullptr, bool ipv6 = false);
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    std::string url(const std::string& path = "/") const;
    // The Sec-WebSocket-Protocol header of each handshake, in order ("" when none was sent).
    std::vector<std::string> protocolsOffered();
    // The request target of each handshake ("/echo", "/?a=1"), in order.
    std::vector<std::string> targetsRequested();
    // The Host header of each handshake, in order.
    std::vector<std::string> hostsNamed();
    // Messages received, as "text:<bytes>" or "binary:<bytes>", in order.
    std::vector<std::string> received();
    // While held, opening handshakes wait before they are answered (at most two seconds), so a
    // test sees a socket that is still connecting.
    void holdHandshakes(bool hold) { holdHandshakes_.store(hold); }

    int port() const { return port_; }
    struct Channel;  // one accepted connection, plain or TLS

private:
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void acceptLoop();
    void serve(int fd);
    void serveChannel(Channel& channel);

    int listener_ = -1;
    int port_ = 0;
    bool ipv6_ = false;
    void* tlsContext_ = nullptr;  // SSL_CTX*, with a test certificate
    std::atomic<bool> stopping_{false};
    std::atomic<bool> holdHandshakes_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<Connection> connections_;  // finished ones are joined as new ones come
    std::vector<std::string> protocols_;
    std::vector<std::string> targets_;
    std::vector<std::string> hosts_;
    std::vector<std::string> received_;
};

}  // namespace ws_test
