/*
 * Runs a WebSocket test server on a loopback port over IPv4 or IPv6, plain or TLS, with
 * TestCertificate writing a self-signed certificate and key to a temporary folder. The constructor
 * binds the socket and starts an accept thread, which gives each connection a thread: serve does
 * the optional TLS handshake, then serveChannel reads the upgrade request. serveChannel records
 * the request's target, Host and offered subprotocols under mutex_, answers 101, and loops over
 * client frames. Data frames are recorded and echoed, except the text commands "close", "huge" and
 * "fragments", which trigger scripted replies; a ping gets a pong and a client close ends the
 * connection. Every blocking read polls in 50 ms steps against stopping_, so the destructor can
 * join all threads.
 */
#include "loopback_ws_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ws_test {

// One accepted connection: plain, or TLS over the socket.
struct LoopbackWebSocketServer::Channel {
    // Socket of the connection; the connection thread closes it after serve returns.
    int fd;
    // TLS session over fd, or null for a plain connection.
    SSL* ssl;
};

namespace {

using Channel = LoopbackWebSocketServer::Channel;

// Reads exactly n bytes; false when the peer went away or the server is stopping.
bool read_exact(Channel& c, char* out, size_t n, const std::atomic<bool>& stopping) {
    size_t got = 0;
    while (got < n) {
        // Bytes already decrypted inside OpenSSL do not show up on the socket, so poll is skipped
        // while SSL_has_pending reports some. Otherwise the 50 ms polls let stopping_ end the
        // wait.
        if (!c.ssl || !SSL_has_pending(c.ssl)) {
            pollfd p{c.fd, POLLIN, 0};
            const int ready = poll(&p, 1, 50);
            if (stopping.load()) return false;
            if (ready <= 0) continue;
        }
        const ssize_t r = c.ssl ? SSL_read(c.ssl, out + got, static_cast<int>(n - got))
                                : recv(c.fd, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Resumes after partial writes; on a write error the remaining bytes are dropped and the caller is
// not told.
void send_all(Channel& c, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t w =
            c.ssl ? SSL_write(c.ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                  : send(c.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) return;
        sent += static_cast<size_t>(w);
    }
}

// Writes the certificate when one is given, otherwise the unencrypted private key. Returns true
// only when the PEM write succeeded.
bool write_pem(const std::string& path, X509* certificate, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const int written =
        certificate ? PEM_write_X509(file, certificate)
                    : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(file);
    return written == 1;
}

// An unmasked server frame; the last of its message unless `more` follows.
std::string frame(int opcode, const std::string& payload, bool more = false) {
    // First byte: the FIN bit 0x80 unless more follows, plus the opcode. The mask bit in the
    // second byte stays clear, as server frames require.
    std::string out(1, static_cast<char>((more ? 0 : 0x80) | opcode));
    const uint64_t size = payload.size();
    // Lengths under 126 fit in the second byte; up to 65535 use marker 126 plus 2 big-endian
    // bytes, and larger ones use 127 plus 8. For example, a 300-byte payload gives 0x7e, 0x01,
    // 0x2c.
    const int lengthBytes = size < 126 ? 0 : size < 65536 ? 2 : 8;
    out += static_cast<char>(lengthBytes == 0 ? size : lengthBytes == 2 ? 126 : 127);
    for (int shift = 8 * (lengthBytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((size >> shift) & 0xff);
    return out + payload;
}

// Searching for "\r\n<name>: " keeps the request line from matching, and names are case-sensitive.
// start skips CR, LF, colon and space, which is why it adds 4. Returns "" when the header is
// absent.
std::string header_value(const std::string& head, const std::string& name) {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

// Sec-WebSocket-Accept is the base64 of the SHA-1 of the client key joined with the fixed GUID of
// the WebSocket handshake. The 20-byte digest encodes to 28 characters plus a terminator, well
// inside the zeroed 64-byte buffer.
std::string accept_key(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[64] = {};
    EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return reinterpret_cast<char*>(encoded);
}

}  // namespace

TestCertificate::TestCertificate(const char* altNames) {
    char pattern[] = "/tmp/ws_test_certificate_XXXXXX";
    // If no temporary folder can be made, the object keeps empty paths and no files are written.
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    certificateFile = folder + "/certificate.pem";
    keyFile = folder + "/key.pem";
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // notBefore lies 60 seconds in the past, so a certificate made just now already counts as
    // valid; it expires after 24 hours.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* names =
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, altNames)) {
        X509_add_ext(certificate, names, -1);
        X509_EXTENSION_free(names);
    }
    X509_sign(certificate, key, EVP_sha256());
    write_pem(certificateFile, certificate, nullptr);
    write_pem(keyFile, nullptr, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

TestCertificate::~TestCertificate() {
    std::error_code ignored;
    // Removing the folder deletes both PEM files; errors are ignored.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

LoopbackWebSocketServer::LoopbackWebSocketServer(const TestCertificate* tls, bool ipv6)
    : ipv6_(ipv6) {
    if (tls) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        // The context loads the certificate and key from the files TestCertificate wrote, so that
        // object must outlive this constructor call.
        SSL_CTX_use_certificate_file(context, tls->certificateFile.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, tls->keyFile.c_str(), SSL_FILETYPE_PEM);
        tlsContext_ = context;
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    if (ipv6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *v4;
    }
    // The zeroed address has port 0, so the kernel picks the port, and getsockname reads it back
    // below.
    listener_ = socket(address.ss_family, SOCK_STREAM, 0);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 64);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    stopping_.store(true);
    // Joining the acceptor first means no entry is added while connections_ is walked. Each
    // connection thread returns within one 50 ms poll once stopping_ is set.
    acceptor_.join();
    close(listener_);
    for (Connection& c : connections_) c.thread.join();
    if (tlsContext_) SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

std::string LoopbackWebSocketServer::url(const std::string& path) const {
    // IPv6 literal addresses need brackets in a URL.
    return std::string(tlsContext_ ? "wss" : "ws") + (ipv6_ ? "://[::1]:" : "://127.0.0.1:") +
           std::to_string(port_) + path;
}

std::vector<std::string> LoopbackWebSocketServer::targetsRequested() {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
}

std::vector<std::string> LoopbackWebSocketServer::hostsNamed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hosts_;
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
        // Finished threads are reaped on each new accept, so connections_ does not grow with every
        // closed connection. done is set only after serve and close return, so these joins return
        // at once.
        std::erase_if(connections_, [](Connection& c) {
            if (!c.done->load()) return false;
            c.thread.join();
            return true;
        });
        // The flag lives in a shared_ptr, so the thread and its list entry share it even after the
        // entry moves within the vector.
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections_.push_back({std::thread([this, fd, done] {
                                    serve(fd);
                                    close(fd);
                                    done->store(true);
                                }),
                                done});
    }
}

void LoopbackWebSocketServer::serve(int fd) {
    Channel channel{fd, nullptr};
    const int on = 1;  // replies go out at once, not held for the client's delayed ACK
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (tlsContext_) {
        timeval limit{2, 0};  // a client that stalls in the handshake does not hold the server
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        channel.ssl = SSL_new(static_cast<SSL_CTX*>(tlsContext_));
        SSL_set_fd(channel.ssl, fd);
        // A failed handshake frees the session here; the connection thread still closes the
        // socket.
        if (SSL_accept(channel.ssl) != 1) {
            SSL_free(channel.ssl);
            return;
        }
    }
    serveChannel(channel);
    if (channel.ssl) {
        SSL_shutdown(channel.ssl);
        SSL_free(channel.ssl);
    }
}

void LoopbackWebSocketServer::serveChannel(Channel& channel) {
    std::string head;
    char c;
    // Reads one byte at a time so nothing after the head, such as a first frame, is consumed. A
    // head still without its blank line after 8192 bytes is used as it stands.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
        if (!read_exact(channel, &c, 1, stopping_)) return;
        head += c;
    }
    const std::string offered = header_value(head, "Sec-WebSocket-Protocol");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        protocols_.push_back(offered);
        const size_t start = head.find(' ') + 1;  // "GET <target> HTTP/1.1"
        targets_.push_back(head.substr(start, head.find(' ', start) - start));
        hosts_.push_back(header_value(head, "Host"));
    }
    // Waits in 1 ms steps while handshakes are held, for about 2000 ms at most, so a test can see
    // an upgrade still in progress.
    for (int waited = 0; holdHandshakes_.load() && !stopping_.load() && waited < 2000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string reply =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        accept_key(header_value(head, "Sec-WebSocket-Key")) + "\r\n";
    // Only the first offered subprotocol is accepted; "chat, superchat" gives "chat".
    if (!offered.empty())
        reply += "Sec-WebSocket-Protocol: " + offered.substr(0, offered.find(',')) + "\r\n";
    send_all(channel, reply + "\r\n");

    for (;;) {
        unsigned char top[2];
        if (!read_exact(channel, reinterpret_cast<char*>(top), 2, stopping_)) return;
        // The opcode is in the low 4 bits of the first byte, and the second byte holds the mask
        // bit and a 7-bit length. The FIN and reserved bits are not read, so each fragment is
        // handled as a message of its own.
        const int opcode = top[0] & 0x0f;
        uint64_t length = top[1] & 0x7f;
        if (length == 126 || length == 127) {
            unsigned char wide[8];
            const size_t n = length == 126 ? 2 : 8;
            if (!read_exact(channel, reinterpret_cast<char*>(wide), n, stopping_)) return;
            length = 0;
            for (size_t i = 0; i < n; ++i) length = (length << 8) | wide[i];
        }
        // A frame longer than 1 MiB ends the connection before any payload buffer is allocated.
        if (length > (1u << 20)) return;
        unsigned char mask[4] = {};
        // When the mask bit is set, a 4-byte mask follows the length, and each payload byte is
        // XORed with the mask byte at its position mod 4.
        if ((top[1] & 0x80) && !read_exact(channel, reinterpret_cast<char*>(mask), 4, stopping_))
            return;
        std::string payload(length, '\0');
        if (length > 0 && !read_exact(channel, payload.data(), length, stopping_)) return;
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);

        if (opcode == 8) {  // the client closes: answer and end
            // Echoes only the status code, the first two bytes of the client's close payload, then
            // ends the connection.
            send_all(channel, frame(8, payload.substr(0, 2)));
            return;
        }
        if (opcode == 9) {
            // A ping gets a pong with the same payload.
            send_all(channel, frame(10, payload));
            continue;
        }
        // Pongs, continuation frames and any other opcodes are read and dropped.
        if (opcode != 1 && opcode != 2) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back((opcode == 1 ? "text:" : "binary:") + payload);
        }
        if (opcode == 1 && payload == "close") {
            send_all(channel, frame(8, std::string("\x03\xe8", 2)));  // 1000, normal closure
            continue;  // the client's answering close ends the connection
        }
        if (opcode == 1 && payload == "huge") {
            // Announces 2^30 bytes but sends only 4096, leaving the client waiting for the rest.
            std::string head = "\x82\x7f";  // binary, 64-bit length: 2^30
            for (int shift = 56; shift >= 0; shift -= 8)
                head += static_cast<char>((uint64_t{1} << 30 >> shift) & 0xff);
            send_all(channel, head + std::string(4096, 'h'));
            continue;
        }
        if (opcode == 1 && payload == "fragments") {  // a binary and a text message in parts
            // Sends a binary "a\0bc" in three frames, then a text "hello" in two, all in one
            // write.
            send_all(channel, frame(2, std::string("a\0", 2), true) + frame(0, "b", true) +
                                  frame(0, "c") + frame(1, "he", true) + frame(0, "llo"));
            continue;
        }
        // Any other text or binary message is echoed back with the same opcode.
        send_all(channel, frame(opcode, payload));
    }
}

}  // namespace ws_test
