/*
 * Implements the loopback-only debug console on POSIX sockets. listenOnTCP builds and binds a
 * socket, then hands it to listenOnFileDescriptor, which checks the bound address, makes it
 * non-blocking and schedules poll() on the director's scheduler. Each poll() accepts waiting
 * peers, drops any that is not on a loopback address, and then lets serve() read each client's
 * bytes into its pending text. runLine() then handles each complete line. A command may close
 * clients or stop the console partway through a frame, so serve() looks its client up again by
 * descriptor after every line.
 */
#include "base/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"

namespace cocos2d {

namespace {

// The key under which poll() is scheduled; stop() unschedules by the same key.
constexpr char kPollKey[] = "console.poll";
// A client that sends this much without a line end is dropped.
constexpr std::size_t kMaxLine = 64 * 1024;

bool is_loopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) return in6.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The loopback socket address of the text, or false.
bool loopback_address(const std::string& text, int port, sockaddr_storage* out, socklen_t* size) {
    std::memset(out, 0, sizeof *out);
    // Only the exact text "localhost" is translated; any other host name fails both parses and
    // gives false.
    const std::string host = text == "localhost" ? "127.0.0.1" : text;
    auto* in = reinterpret_cast<sockaddr_in*>(out);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
    // Both casts view the same zeroed storage; whichever parse succeeds sets the family, the port
    // in network order and the size that bind() needs. For example, "::1" fails the IPv4 parse and
    // is taken as IPv6.
    if (inet_pton(AF_INET, host.c_str(), &in->sin_addr) == 1) {
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(port));
        *size = sizeof *in;
    } else if (inet_pton(AF_INET6, host.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(port));
        *size = sizeof *in6;
    } else {
        return false;
    }
    return is_loopback(*out);
}

// Adds O_NONBLOCK to the existing flags rather than replacing them, so accept() and recv() return
// at once when nothing waits.
void set_non_blocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// MSG_NOSIGNAL keeps a peer that has gone away from raising SIGPIPE; a short or failed send is not
// retried.
void send_text(int fd, const std::string& text) {
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// Strips spaces, tabs, CR and LF from both ends, which also removes the CR of a CRLF line end; a
// string made only of these gives an empty result.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

Console::~Console() { stop(); }

bool Console::listenOnTCP(int port) {
    // Refuses before any socket is made; port 0 lets the system choose one, which getListenPort()
    // reads back.
    if (isListening() || port < 0 || port > 65535) return false;
    sockaddr_storage address;
    socklen_t size = 0;
    if (!loopback_address(_bindAddress, port, &address, &size)) return false;
    const int fd = ::socket(address.ss_family, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const int on = 1;
    // SO_REUSEADDR lets a restarted console bind again to a port still held in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(fd, 8) != 0) {
        cocos2d::log("Console: cannot listen on %s port %d: %s", _bindAddress.c_str(), port,
                     std::strerror(errno));
        ::close(fd);
        return false;
    }
    // If the descriptor is not taken over, the comma expression closes it and yields false.
    return listenOnFileDescriptor(fd) || (::close(fd), false);
}

bool Console::listenOnFileDescriptor(int fd) {
    if (isListening() || fd < 0) return false;
    sockaddr_storage bound;
    socklen_t size = sizeof bound;
    // Checks the address the socket is actually bound to, so a descriptor passed in is served only
    // when it too is on loopback; a refused descriptor stays open for the caller.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0 || !is_loopback(bound)) {
        cocos2d::log("Console: refused a descriptor that is not a loopback socket");
        return false;
    }
    set_non_blocking(fd);
    _listener = fd;
    // Retained, so stop() unschedules from this same scheduler even if the director's scheduler is
    // replaced in the meantime.
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _scheduler->schedule([this](float) { poll(); }, this, 0, false, kPollKey);
    return true;
}

int Console::getListenPort() const {
    if (!isListening()) return 0;
    sockaddr_storage bound;
    socklen_t size = sizeof bound;
    // Read back from the socket, which gives the system-chosen port after listenOnTCP(0).
    if (getsockname(_listener, reinterpret_cast<sockaddr*>(&bound), &size) != 0) return 0;
    // Any family other than AF_INET is read as IPv6.
    return bound.ss_family == AF_INET
               ? ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port)
               : ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port);
}

// Closes clients from the back until none remain; once the console no longer listens, a further
// call leaves the listener and scheduler untouched.
void Console::stop() {
    while (!_clients.empty()) closeClient(_clients.back().fd);
    if (_listener >= 0) {
        ::close(_listener);
        _listener = -1;
        _scheduler->unschedule(kPollKey, this);
        _scheduler->release();
        _scheduler = nullptr;
    }
}

void Console::setBindAddress(const std::string& address) {
    sockaddr_storage parsed;
    socklen_t size = 0;
    // Port 0 serves only for the check; the text is stored as given, so "localhost" stays as
    // written and is translated again at each listenOnTCP().
    if (!loopback_address(address, 0, &parsed, &size)) {
        cocos2d::log("Console: refused the bind address '%s': the console listens on loopback only",
                     address.c_str());
        return;
    }
    _bindAddress = address;
}

void Console::addCommand(const Command& command) {
    // An empty name is ignored; the map keeps the commands sorted by name, and help lists them in
    // that order.
    if (!command.name.empty()) _commands[command.name] = command;
}

void Console::log(const char* text) {
    if (!text) return;
    // Sent to each client as it is, with no line end added.
    for (const Client& client : _clients) send_text(client.fd, text);
}

void Console::poll() {
    if (!isListening()) return;
    // Accepts until the non-blocking listener has no peer waiting and accept() returns a negative
    // value.
    for (;;) {
        sockaddr_storage peer;
        socklen_t size = sizeof peer;
        const int fd = ::accept(_listener, reinterpret_cast<sockaddr*>(&peer), &size);
        if (fd < 0) break;
        if (!is_loopback(peer)) {  // only a developer on this machine may drive the console
            cocos2d::log("Console: refused a peer that is not on this machine");
            ::close(fd);
            continue;
        }
        set_non_blocking(fd);
        _clients.push_back({fd, {}});
    }
    // A command may stop the console or close clients: each step finds its client again.
    std::vector<int> fds;
    // The descriptors are copied first, because serve() may run a command that closes clients or
    // stops the console and so changes _clients while the loop is running.
    for (const Client& client : _clients) fds.push_back(client.fd);
    for (int fd : fds) serve(fd);
}

Console::Client* Console::findClient(int fd) {
    for (Client& client : _clients)
        if (client.fd == fd) return &client;
    return nullptr;
}

void Console::serve(int fd) {
    Client* client = findClient(fd);
    if (!client) return;
    char buffer[4096];
    bool closed = false;
    for (;;) {
        // A result of 0 means the peer closed; EAGAIN or EWOULDBLOCK means nothing more is
        // waiting. EINTR also ends this frame's reading, which resumes on the next poll(), and any
        // other error closes the client.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed = true;
            break;
        }
        if (n < 0) break;
        client->pending.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t end;
    // Looks the client up again on each turn in case a command closed it; a line is the text
    // before '\n', and the rest stays pending.
    while ((client = findClient(fd)) && (end = client->pending.find('\n')) != std::string::npos) {
        const std::string line = client->pending.substr(0, end);
        client->pending.erase(0, end + 1);
        // After exit or a line that looks like HTTP, the lines still waiting are not run.
        if (!runLine(fd, line)) closed = true;
        if (closed) break;
    }
    client = findClient(fd);
    // Closes on end of stream, an error, a leaving line, or a partial line longer than kMaxLine
    // left over once every complete line has run.
    if (client && (closed || client->pending.size() > kMaxLine)) closeClient(fd);
}

namespace {

// True for an HTTP request line ("POST /x HTTP/1.1") or a request header ("Host: ..."): what a
// web page sends when it posts to the console's port. Such a peer is no developer's terminal.
bool looks_like_http(const std::string& text) {
    // For example, in "POST /x HTTP/1.1" the first space is at 4 and the last at 7, and the text
    // after the last space starts with "HTTP/".
    const auto first = text.find(' ');
    const auto last = text.rfind(' ');
    if (first != std::string::npos && last > first && text.compare(last + 1, 5, "HTTP/") == 0)
        return true;
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = text.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* header : {"host", "origin", "content-type", "content-length", "user-agent",
                               "accept", "referer", "connection"})
        if (name == header) return true;
    return false;
}

}  // namespace

bool Console::runLine(int fd, const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty()) return true;
    // This check runs before any command, so a request sent from a web page closes the connection
    // on its first line.
    if (looks_like_http(text)) {
        cocos2d::log("Console: closed a connection that sent an HTTP request");
        return false;
    }
    // For example, "run  a b " trims to "run  a b", which gives the name "run" and the arguments
    // "a b".
    const auto space = text.find_first_of(" \t");
    const std::string name = text.substr(0, space);
    const std::string args = space == std::string::npos ? "" : trimmed(text.substr(space));
    // exit and help are checked before the command map, so a command added under either name never
    // runs.
    if (name == "exit") return false;
    if (name == "help") {
        std::string list = "Available commands:\n";
        for (const auto& [key, command] : _commands)
            list += "\t" + key + "\t" + command.help + "\n";
        send_text(fd, list);
        return true;
    }
    const auto found = _commands.find(name);
    if (found == _commands.end()) {
        send_text(fd, "Unknown command. Type 'help' for options\n");
        return true;
    }
    // The copy keeps the running std::function alive if addCommand() overwrites this map entry
    // during the call.
    const Command command = found->second;  // the callback may replace the command
    if (command.callback) command.callback(fd, args);
    return true;
}

void Console::closeClient(int fd) {
    // An unknown descriptor is left alone; the erase shifts the later clients, so pointers taken
    // earlier from findClient() no longer hold.
    for (auto it = _clients.begin(); it != _clients.end(); ++it) {
        if (it->fd != fd) continue;
        ::close(fd);
        _clients.erase(it);
        return;
    }
}

}  // namespace cocos2d
