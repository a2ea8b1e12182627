#include "loopback_ws_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ws_test {

namespace {

// Reads exactly n bytes; false when the peer went away or the server is stopping.
bool read_exact(int fd, char* out, size_t n, const std::atomic<bool>& stopping) {
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, 50);
        if (stopping.load()) return false;
        if (ready <= 0) continue;
        const ssize_t r = recv(fd, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

void send_all(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) return;
        sent += static_cast<size_t>(w);
    }
}

// An unmasked server frame.
std::string frame(int opcode, const std::string& payload) {
    std::string out(1, static_cast<char>(0x80 | opcode));
    if (payload.size() < 126) {
        out += static_cast<char>(payload.size());
    } else {
        out += static_cast<char>(126);
        out += static_cast<char>((payload.size() >> 8) & 0xff);
        out += static_cast<char>(payload.size() & 0xff);
    }
    return out + payload;
}

std::string header_value(const std::string& head, const std::string& name) {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

std::string accept_key(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[64] = {};
    EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return reinterpret_cast<char*>(encoded);
}

}  // namespace

LoopbackWebSocketServer::LoopbackWebSocketServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    stopping_.store(true);
    acceptor_.join();
    close(listener_);
    for (std::thread& t : connections_) t.join();
}

std::string LoopbackWebSocketServer::url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackWebSocketServer::protocolsOffered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return protocols_;
}

std::vector<std::string> LoopbackWebSocketServer::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LoopbackWebSocketServer::acceptLoop() {
    while (!stopping_.load()) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] {
            serve(fd);
            close(fd);
        });
    }
}

void LoopbackWebSocketServer::serve(int fd) {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
        if (!read_exact(fd, &c, 1, stopping_)) return;
        head += c;
    }
    const std::string offered = header_value(head, "Sec-WebSocket-Protocol");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        protocols_.push_back(offered);
    }
    std::string reply =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        accept_key(header_value(head, "Sec-WebSocket-Key")) + "\r\n";
    if (!offered.empty())
        reply += "Sec-WebSocket-Protocol: " + offered.substr(0, offered.find(',')) + "\r\n";
    send_all(fd, reply + "\r\n");

    for (;;) {
        unsigned char top[2];
        if (!read_exact(fd, reinterpret_cast<char*>(top), 2, stopping_)) return;
        const int opcode = top[0] & 0x0f;
        uint64_t length = top[1] & 0x7f;
        if (length == 126 || length == 127) {
            unsigned char wide[8];
            const size_t n = length == 126 ? 2 : 8;
            if (!read_exact(fd, reinterpret_cast<char*>(wide), n, stopping_)) return;
            length = 0;
            for (size_t i = 0; i < n; ++i) length = (length << 8) | wide[i];
        }
        if (length > (1u << 20)) return;
        unsigned char mask[4] = {};
        if ((top[1] & 0x80) && !read_exact(fd, reinterpret_cast<char*>(mask), 4, stopping_)) return;
        std::string payload(length, '\0');
        if (length > 0 && !read_exact(fd, payload.data(), length, stopping_)) return;
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);

        if (opcode == 8) {  // the client closes: answer and end
            send_all(fd, frame(8, payload.substr(0, 2)));
            return;
        }
        if (opcode == 9) {
            send_all(fd, frame(10, payload));
            continue;
        }
        if (opcode != 1 && opcode != 2) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back((opcode == 1 ? "text:" : "binary:") + payload);
        }
        if (opcode == 1 && payload == "close") {
            send_all(fd, frame(8, std::string("\x03\xe8", 2)));  // 1000, normal closure
            continue;  // the client's answering close ends the connection
        }
        send_all(fd, frame(opcode, payload));
    }
}

}  // namespace ws_test
