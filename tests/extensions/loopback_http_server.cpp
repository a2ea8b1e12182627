/*
 * Runs an HTTP/1.1 test server, or a TLS-only one, on a loopback port chosen by the kernel. The
 * constructor binds the socket and starts an accept thread, which polls the listener and starts
 * one thread per connection; that thread reads a single request and writes one answer before the
 * socket closes. For plain requests, serve reads the head and any Content-Length body, counts the
 * path and stores its head under the mutex, then calls answer. answer either returns a whole reply
 * for serve to send or writes the reply itself and returns an empty string. Folder, pacing and cut
 * settings are shared through mutex_ and copied once per request; stopping_ ends the accept loop
 * and the long answers, so the destructor can join every thread.
 */
#include "loopback_http_server.h"

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "../support/deflate_text.h"

namespace http_test {

namespace {

using namespace std::chrono_literals;

// Send and receive timeout set on each accepted socket, so a silent or stuck client blocks a
// connection thread for at most five seconds per call.
constexpr auto kIoTimeout = 5s;

// Port 0 asks the kernel for any free port when the socket is bound; the port and address are
// stored in network byte order.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// getsockname is needed to learn the port, because binding to port 0 does not report the port the
// kernel picked. On any failure the socket is closed, -1 is returned and *port is left unchanged.
int boundSocket(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

void setTimeouts(int fd) {
    // Converts kIoTimeout to whole seconds for the timeval; the microseconds stay zero.
    timeval tv{static_cast<long>(std::chrono::seconds(kIoTimeout).count()), 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Loops because send may write only part of the data. MSG_NOSIGNAL turns a write to a closed peer
// into an error return instead of a SIGPIPE that would end the test process. Returns false on the
// first error or zero-byte send.
bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Every reply carries an exact Content-Length and Connection: close, so the client knows where the
// body ends. extraHeaders must end each of its lines with CRLF. For example, status "200 OK" with
// body "hello" gives a head with Content-Length: 5.
std::string response(const std::string& status, const std::string& body,
                     const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

}  // namespace

// Byte i of a numbered body is (i * 7 + i / 256 + 1) % 256: every byte value, the first zero
// byte at 73.
std::string numberedBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256 + 1) % 256);
    return bytes;
}

namespace {

// A context with a fresh self-signed certificate for "127.0.0.1".
SSL_CTX* selfSignedContext() {
    // Uses a 2048-bit RSA key and a certificate valid from now for one hour. The certificate is
    // signed with its own key, with issuer equal to subject, and both are installed in a TLS
    // server context; the local references are then released.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

}  // namespace

// Records the client's ALPN list (length-prefixed names) and chooses none.
int LoopbackServer::recordProtocols(SSL*, const unsigned char**, unsigned char*,
                                    const unsigned char* in, unsigned int length, void* self) {
    std::string offered;
    // Each name in the list is one length byte followed by that many bytes; the min clamps a
    // length byte that runs past the end. Example: for \x02h2\x08http/1.1 the loop appends "h2" at
    // offset 0, jumps to 3, then appends "http/1.1", giving "h2,http/1.1".
    for (unsigned int at = 0; at < length; at += 1u + in[at]) {
        if (!offered.empty()) offered += ",";
        offered.append(reinterpret_cast<const char*>(in + at + 1),
                       std::min<unsigned int>(in[at], length - at - 1));
    }
    // self is the server registered as the callback argument in the constructor.
    auto* server = static_cast<LoopbackServer*>(self);
    std::lock_guard<std::mutex> lock(server->mutex_);
    server->protocolsOffered_.push_back(offered);
    // NOACK tells OpenSSL that no protocol was chosen, so the handshake continues without ALPN
    // instead of failing.
    return SSL_TLSEXT_ERR_NOACK;
}

// The accept thread starts last, after tlsContext_ and listener_ are set, because it reads both.
// If bind or listen fails, no thread starts and port_ stays 0.
LoopbackServer::LoopbackServer(bool tls) : tls_(tls) {
    if (tls_) {
        tlsContext_ = selfSignedContext();
        SSL_CTX_set_alpn_select_cb(static_cast<SSL_CTX*>(tlsContext_), &recordProtocols, this);
    }
    listener_ = boundSocket(&port_);
    if (listener_ >= 0 && listen(listener_, 16) == 0)
        acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // Setting stopping_ first makes the accept loop exit within one 20 ms poll and makes long
    // answers such as /stall and /trickle return, so the joins below finish.
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) close(listener_);
    // The acceptor is already joined, so no thread is added now. The threads are moved out under
    // the lock and joined without it, since they take mutex_ themselves to record requests.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& t : connections) t.join();
    if (tlsContext_) SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

// Uses the numeric loopback address, which is also the certificate's common name in TLS mode.
std::string LoopbackServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // operator[] inserts a zero entry for an unseen path, so a path never requested reports 0.
    return hits_[path];
}

void LoopbackServer::serveFolder(const std::string& prefix, const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The stored prefix includes the slash, so prefix "/files" matches "/files/a.txt" but not
    // "/filesX".
    folderPrefix_ = prefix + "/";
    folder_ = folder;
}

void LoopbackServer::paceFolder(std::size_t chunk, int everyMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    paceChunk_ = chunk;
    paceMs_ = everyMs;
}

void LoopbackServer::cutFolderAfter(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    cutAfter_ = bytes;
}

std::vector<std::string> LoopbackServer::protocolsOffered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return protocolsOffered_;
}

int LoopbackServer::closedByClient(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_[path];
}

std::string LoopbackServer::lastHead(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = heads_.find(path);
    return it == heads_.end() ? "" : it->second;
}

// Returns 0 when no socket could be bound.
int LoopbackServer::closedPort() {
    int port = 0;
    const int fd = boundSocket(&port);
    if (fd >= 0) close(fd);  // bound, never listening, then closed: connections are refused
    return port;
}

void LoopbackServer::acceptLoop() {
    while (!stopping_) {
        // Polls with a 20 ms timeout instead of blocking in accept, so stopping_ is checked at
        // least that often.
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        setTimeouts(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        // Each connection thread closes its own socket after the single request; the thread object
        // is kept until the destructor joins it.
        connections_.emplace_back([this, fd] {
            if (tls_) {
                serveTls(fd);
            } else {
                serve(fd);
            }
            close(fd);
        });
    }
}

void LoopbackServer::serveTls(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(tlsContext_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {  // only a client that skips verification gets here
        // No request is read here; the client gets /ok's reply right after the handshake.
        const std::string ok = response("200 OK", "hello");
        SSL_write(ssl, ok.data(), static_cast<int>(ok.size()));
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

void LoopbackServer::serve(int fd) {
    std::string data;
    char buffer[4096];
    std::size_t headEnd;
    // Reads until the blank line that ends the head. A connection whose head never completes ends
    // without a reply when the peer closes or the receive timeout makes recv fail.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, headEnd + 4);
    // Bytes received in the same reads after the head already belong to the body.
    std::string body = data.substr(headEnd + 4);
    std::size_t contentLength = 0;
    // Both spellings are 16 characters long, so the value always starts 16 characters past the
    // match. Without either header the body is only what arrived with the head.
    for (const char* name : {"Content-Length: ", "content-length: "}) {
        if (const auto at = head.find(name); at != std::string::npos)
            contentLength = std::stoul(head.substr(at + 16));
    }
    while (body.size() < contentLength) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        body.append(buffer, static_cast<std::size_t>(n));
    }
    // Splits the request line "GET /ok HTTP/1.1" into method "GET" and path "/ok". The path keeps
    // any query, so "/f/a.txt?slow" is counted and stored under that whole string.
    const std::string method = head.substr(0, head.find(' '));
    const std::size_t pathStart = method.size() + 1;
    const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
        heads_[path] = head;
    }
    // Polls the hold flag once a millisecond, for about 2000 ms at most, and ends early on release
    // or stop.
    for (int waited = 0; holdAnswers_.load() && !stopping_.load() && waited < 2000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An empty result means answer already wrote to the socket itself, or wrote nothing.
    const std::string reply = answer(fd, method, path, head, body);
    if (!reply.empty()) sendAll(fd, reply);
}

std::string LoopbackServer::answer(int fd, const std::string& method, const std::string& path,
                                   const std::string& head, const std::string& body) {
    if (path == "/ok") return response("200 OK", "hello");
    if (path == "/missing") return response("404 Not Found", "no");
    if (path == "/redirect") return response("302 Found", "", "Location: /ok\r\n");
    if (path == "/loop") return response("302 Found", "", "Location: /loop\r\n");
    if (path == "/to-file") return response("302 Found", "", "Location: file:///etc/hostname\r\n");
    std::string prefix, folder;
    std::size_t paceChunk, cutAfter;
    int paceMs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        prefix = folderPrefix_;
        folder = folder_;
        paceChunk = paceChunk_;
        paceMs = paceMs_;
        cutAfter = cutAfter_;
    }
    // Folder mode is off until serveFolder sets a prefix. Paths containing ".." skip it and fall
    // through to the fixed paths below.
    if (!prefix.empty() && path.rfind(prefix, 0) == 0 && path.find("..") == std::string::npos) {
        // "?slow" sends the file 32 bytes every 15 ms.
        const std::size_t query = path.find('?');
        const bool slow = query != std::string::npos && path.compare(query, 5, "?slow") == 0;
        // The name is the text between the prefix and any query; for prefix "/f/" and path
        // "/f/a.bin?slow" it is "a.bin".
        const std::string name = path.substr(
            prefix.size(), query == std::string::npos ? std::string::npos : query - prefix.size());
        std::ifstream file(folder + "/" + name, std::ios::binary);
        if (!file) return response("404 Not Found", "no");
        std::string content(std::istreambuf_iterator<char>(file), {});
        // Pacing, a cut or a Range header send the file down this streaming branch; "?slow" takes
        // precedence over all three.
        if (!slow && (paceChunk > 0 || cutAfter > 0 || head.find("Range: bytes=") != head.npos)) {
            const std::size_t whole = content.size();
            std::string status = "200 OK", extra;
            if (const auto at = head.find("Range: bytes="); at != std::string::npos) {
                // Only the open form "bytes=N-" is read, and stoul stops at the dash. For a
                // 1000-byte file and bytes=400-, the reply is 206 with Content-Range: bytes
                // 400-999/1000 and the last 600 bytes.
                const std::size_t from = std::stoul(head.substr(at + 13));
                if (from >= whole)
                    return response("416 Range Not Satisfiable", "",
                                    "Content-Range: bytes */" + std::to_string(whole) + "\r\n");
                status = "206 Partial Content";
                extra = "Content-Range: bytes " + std::to_string(from) + "-" +
                        std::to_string(whole - 1) + "/" + std::to_string(whole) + "\r\n";
                content.erase(0, from);
            }
            // The head announces the full remaining length before any cut, so a cut body closes
            // short of its Content-Length.
            if (!sendAll(fd, "HTTP/1.1 " + status +
                                 "\r\nContent-Length: " + std::to_string(content.size()) +
                                 "\r\nConnection: close\r\n" + extra + "\r\n"))
                return "";
            if (cutAfter > 0 && cutAfter < content.size()) content.resize(cutAfter);
            // Without pacing, the whole content goes out in one send. An empty file makes chunk 0,
            // but then the loop below does not run.
            const std::size_t chunk = paceChunk > 0 ? paceChunk : content.size();
            for (std::size_t at = 0; at < content.size() && !stopping_; at += chunk) {
                if (!sendAll(fd, content.substr(at, chunk))) break;
                if (paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
            }
            return "";
        }
        if (!slow) return response("200 OK", content);
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(content.size()) +
                             "\r\nConnection: close\r\n\r\n"))
            return "";
        // Sends 32-byte pieces 15 ms apart, so a 320-byte file takes about 150 ms; the loop stops
        // early on stop or a failed send.
        for (std::size_t at = 0; at < content.size() && !stopping_; at += 32) {
            if (!sendAll(fd, content.substr(at, 32))) break;
            std::this_thread::sleep_for(15ms);
        }
        return "";
    }
    // The echoed head already ends in a blank line, so the body follows it directly.
    if (path == "/echo") return response("200 OK", method + "\n" + head + body);
    if (path.rfind("/sized/", 0) == 0 || path.rfind("/chunked/", 0) == 0) {
        // path[1] is 'c' only for the /chunked/ prefix.
        const bool chunked = path[1] == 'c';
        // The count starts right after the prefix, which is 9 characters for /chunked/ and 7 for
        // /sized/.
        const std::string content = numberedBytes(std::stoul(path.substr(chunked ? 9 : 7)));
        if (!chunked) return response("200 OK", content);
        // Chunks of 1, 2, 4 ... bytes up to 64 KiB, each sent on its own.
        if (!sendAll(fd,
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                     "Connection: close\r\n\r\n"))
            return "";
        std::size_t at = 0;
        // For 10 bytes the chunks are 1, 2, 4 and then the remaining 3. Sizes double until capped
        // at 65536.
        for (std::size_t size = 1; at < content.size();
             size = std::min<std::size_t>(size * 2, 65536)) {
            const std::size_t n = std::min(size, content.size() - at);
            char length[32];
            // Chunk sizes are written in hex, as chunked encoding requires; for example, 4096
            // becomes "1000".
            std::snprintf(length, sizeof length, "%zx\r\n", n);
            if (!sendAll(fd, length + content.substr(at, n) + "\r\n")) return "";
            at += n;
        }
        // A zero-length chunk followed by an empty trailer ends the chunked body.
        sendAll(fd, "0\r\n\r\n");
        return "";
    }
    if (path == "/cookie") return response("200 OK", "fed", "Set-Cookie: session=abc; Path=/\r\n");
    if (path == "/data.json") {
        return response("200 OK", R"({"a":[1,2]})", "Content-Type: application/json\r\n");
    }
    if (path == "/zero") return response("200 OK", std::string("ab\0cd", 5));
    if (path == "/big") return response("200 OK", std::string(100000, 'x'));
    if (path == "/gzip") {
        std::string text;
        for (int i = 0; i < 100; ++i) text += "gzip body ";
        // Only the exact text "Accept-Encoding: gzip" in the head turns on compression; the plain
        // body is 1000 bytes.
        if (head.find("Accept-Encoding: gzip") == std::string::npos)
            return response("200 OK", text);
        return response("200 OK", test_support::deflate_text(text, 15 + 16),
                        "Content-Encoding: gzip\r\n");
    }
    if (path == "/stall") {
        // Never replies. It checks every 10 ms whether the socket is readable, and a recv of zero
        // or an error means the client closed, which is counted for closedByClient.
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            char byte;
            if (poll(&p, 1, 10) > 0 && recv(fd, &byte, 1, 0) <= 0) {  // the client went away
                std::lock_guard<std::mutex> lock(mutex_);
                ++closed_[path];
                break;
            }
        }
        return "";
    }
    if (path == "/huge") {
        // Announces 314572800 bytes (300 MiB) and ends the head there; serve sends this head and
        // the socket then closes.
        return "HTTP/1.1 200 OK\r\nContent-Length: 314572800\r\nConnection: close\r\n\r\n";
    }
    if (path == "/trickle") {
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n"))
            return "";
        while (!stopping_ && sendAll(fd, "x")) std::this_thread::sleep_for(20ms);
        return "";
    }
    // Any other path, including a folder path containing "..", gets a 500 error.
    return response("500 Internal Server Error", "unknown path");
}

}  // namespace http_test
