#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the request tests, run on threads of
// its own and stopped by its destructor. Each connection serves one request; the paths:
//   /ok        200 "hello"                 /missing  404 "no"
//   /redirect  302 to /ok                  /echo     200: method, request head and body, as sent
//   /cookie    200 with a Set-Cookie       /gzip     200, body gzip-encoded when asked for
//   /zero      200 "ab\0cd"                /data.json 200 {"a":[1,2]} as JSON
//   /big       200, 100,000 bytes of 'x'   /stall    reads the request and never answers
//   /sized/N   200, N numbered bytes        /chunked/N the same bytes chunked (1, 2, 4 ... bytes)
//   /trickle   announces 1,000,000 bytes and sends one every 20 ms until the client goes away
//   /to-file   302 to a file:// URL        /loop     302 to itself
//   /huge      announces 300 MiB and sends none of it
// With tls set, every connection is a TLS handshake with a self-signed certificate, then /ok; the
// application protocols each client offers (ALPN) are recorded, none is chosen.
// serveFolder adds paths under a prefix answered with the files of a folder (404 when missing);
// with "?slow" after the name a file comes 32 bytes every 15 ms. Folder files honour
// "Range: bytes=N-" (206 with the rest), and paceFolder and cutFolderAfter slow them down and cut
// them short.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_st;

namespace http_test {

// The N bytes of /sized/N and /chunked/N.
std::string numberedBytes(std::size_t count);

class LoopbackServer {
public:
    explicit LoopbackServer(bool tls = false);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // How many requests reached the path.
    int hits(const std::string& path);
    // Paths "<prefix>/<name>" answer the file <folder>/<name> as it is at the time of the request.
    void serveFolder(const std::string& prefix, const std::string& folder);
    // Folder files then come `chunk` bytes every `everyMs` milliseconds (0: at once).
    void paceFolder(std::size_t chunk, int everyMs);
    // Folder answers then announce their whole length but close after `bytes` bytes of the body
    // (0: whole).
    void cutFolderAfter(std::size_t bytes);
    // The application protocols offered in each TLS handshake, joined by ",".
    std::vector<std::string> protocolsOffered();
    // How many connections to /stall their client closed while they waited.
    int closedByClient(const std::string& path);
    // The head of the last request to the path ("" when none came).
    std::string lastHead(const std::string& path);
    // While held, answers wait before they are sent (at most two seconds), so a test sees a
    // request that is still in progress.
    void holdAnswers(bool hold) { holdAnswers_.store(hold); }

    // A port on 127.0.0.1 that nothing listens on.
    static int closedPort();

private:
    void acceptLoop();
    void serve(int fd);
    void serveTls(int fd);
    static int recordProtocols(ssl_st* ssl, const unsigned char** chosen,
                               unsigned char* chosenLength, const unsigned char* offered,
                               unsigned int length, void* self);
    std::string answer(int fd, const std::string& method, const std::string& path,
                       const std::string& head, const std::string& body);

    int listener_ = -1;
    int port_ = 0;
    bool tls_ = false;
    void* tlsContext_ = nullptr;  // SSL_CTX*
    std::atomic<bool> stopping_{false};
    std::atomic<bool> holdAnswers_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::map<std::string, int> hits_;
    std::map<std::string, int> closed_;
    std::map<std::string, std::string> heads_;
    std::vector<std::string> protocolsOffered_;
    std::size_t paceChunk_ = 0, cutAfter_ = 0;
    int paceMs_ = 0;
    std::string folderPrefix_, folder_;
};

}  // namespace http_test
