// What wss sockets keep: the resident size of this process over 1,000 sockets opened against a
// loopback TLS web-socket server, in rounds of 1 or 50 sockets open at once, each round closed
// and deleted before the next opens. The sockets trust the system's store (with the test
// certificate added to it through SSL_CERT_FILE), as a game's sockets do. The server runs in a
// child process, so the figures are the client's alone. Counters: the resident size after the
// first 50 sockets and after all of them (MB), the growth per socket between (KB) and the number
// of sockets that failed to open.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "loopback_ws_server.h"
#include "network/WebSocket.h"

namespace {

using cocos2d::network::WebSocket;

double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

struct Notices : WebSocket::Delegate {
    bool opened = false, closed = false;
    void onOpen(WebSocket*) override { opened = true; }
    void onMessage(WebSocket*, const WebSocket::Data&) override {}
    void onClose(WebSocket*) override { closed = true; }
    void onError(WebSocket*, const WebSocket::ErrorCode&) override {}
};

// Runs frames until the condition holds; false after five seconds.
template <class Condition>
bool frames_until(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        cocos2d::Director::getInstance()->mainLoop();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Opens `count` sockets, waits for them to open, closes them, waits for their close notices and
// deletes them; answers the number that failed to open.
int open_and_close(const std::string& url, int count) {
    std::vector<Notices> notices(count);
    std::vector<WebSocket*> sockets;
    for (Notices& n : notices) {
        sockets.push_back(new WebSocket());
        if (!sockets.back()->init(n, url)) n.closed = true;
    }
    auto all = [&](auto done) {
        return frames_until([&] {
            for (const Notices& n : notices)
                if (!done(n)) return false;
            return true;
        });
    };
    all([](const Notices& n) { return n.opened || n.closed; });
    int failed = 0;
    for (const Notices& n : notices) failed += n.opened ? 0 : 1;
    for (WebSocket* socket : sockets) socket->close();
    all([](const Notices& n) { return n.closed; });
    for (WebSocket* socket : sockets) delete socket;
    return failed;
}

// The system's trust store with the test certificate added, for SSL_CERT_FILE.
std::string trust_store_with(const ws_test::TestCertificate& certificate) {
    const std::string path = certificate.folder + "/trusted.pem";
    std::ofstream out(path);
    out << std::ifstream("/etc/ssl/certs/ca-certificates.crt").rdbuf();
    out << std::ifstream(certificate.certificateFile).rdbuf();
    return path;
}

// The server and the certificate its clients trust, made once for the program: the sockets'
// trust store is read once for the process. The server runs in a child process forked before
// this process starts any thread; it serves until this process ends and its pipe closes.
struct Server {
    ws_test::TestCertificate certificate;
    std::string url;

    Server() {
        setenv("SSL_CERT_FILE", trust_store_with(certificate).c_str(), 1);
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
        if (fork() == 0) {
            signal(SIGPIPE, SIG_IGN);  // a TLS close to a client already gone
            close(toParent[0]);
            close(toChild[1]);
            {
                ws_test::LoopbackWebSocketServer server(&certificate);
                const int port = server.port();
                if (write(toParent[1], &port, sizeof port) != sizeof port) _exit(1);
                char ignored;
                while (read(toChild[0], &ignored, 1) > 0) {}
            }
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        int port = 0;
        if (read(toParent[0], &port, sizeof port) == sizeof port)
            url = "wss://127.0.0.1:" + std::to_string(port) + "/";
        close(toParent[0]);
    }
};

void BM_WssOpenCloseResidentSize(benchmark::State& state) {
    constexpr int kSockets = 1000, kWarmUp = 50;
    const int atOnce = static_cast<int>(state.range(0));
    static Server server;
    if (server.url.empty()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const std::string& url = server.url;

    double warm = 0, last = 0;
    int failed = 0;
    for (auto _ : state) {
        for (int opened = 0; opened < kSockets; opened += atOnce) {
            failed += open_and_close(url, atOnce);
            if (opened + atOnce == kWarmUp) warm = resident_mb();
        }
        last = resident_mb();
    }
    state.counters["failed"] = failed;  // sockets that did not open
    state.counters["rss_warm_MB"] = warm;
    state.counters["rss_end_MB"] = last;
    state.counters["growth_KB_per_socket"] = (last - warm) * 1024.0 / (kSockets - kWarmUp);
}
BENCHMARK(BM_WssOpenCloseResidentSize)
    ->Arg(1)
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
