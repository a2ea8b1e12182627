#include "network/WebSocket.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/WorkerThread.h"
#include "network/TlsThroughExit.h"

namespace cocos2d::network {

namespace {

constexpr char kDeliveryKey[] = "WebSocket::deliver";

struct Address {
    bool secure = false;
    std::string host;     // as the handshake names it: an IPv6 literal keeps its brackets
    std::string address;  // what is connected to: an IPv6 literal without them
    int port = 0;
    std::string path;
};

// False for text holding a control character (a line break would add lines to the handshake).
bool fits_a_line(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// ws://host[:port][/path][?query] or wss://...; false for anything else, blanks and control
// characters included. The host may be an IPv6 literal in brackets ("[::1]"). A query straight
// after the authority asks for the root ("/?query").
bool parse_url(const std::string& url, Address* out) {
    if (!fits_a_line(url) || url.find(' ') != std::string::npos) return false;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        out->secure = true;
        rest = url.substr(6);
    } else {
        return false;
    }
    const size_t end = rest.find_first_of("/?");
    std::string authority = rest.substr(0, end);
    out->path = end == std::string::npos ? "/"
                : rest[end] == '?'       ? "/" + rest.substr(end)
                                         : rest.substr(end);
    out->port = out->secure ? 443 : 80;
    // The port follows the host: after the closing bracket of an IPv6 literal.
    const size_t hostEnd =
        authority.empty() || authority[0] != '[' ? authority.rfind(':') : authority.find(']') + 1;
    if (hostEnd == 0) return false;  // no host before the port, or "[" without its "]"
    if (hostEnd < authority.size()) {
        if (authority[hostEnd] != ':') return false;
        const std::string port = authority.substr(hostEnd + 1);
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        out->port = std::stoi(port);
        authority.resize(hostEnd);
    }
    const bool literal = !authority.empty() && authority[0] == '[';
    out->host = authority;
    out->address = literal ? authority.substr(1, authority.size() - 2) : authority;
    return !out->address.empty() && out->port > 0 && out->port <= 65535;
}

bool is_numeric_address(const std::string& address) {
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(AF_INET, address.c_str(), bytes) == 1 ||
           inet_pton(AF_INET6, address.c_str(), bytes) == 1;
}

// The system's addresses for a host name, as numeric text in the resolver's order.
std::vector<std::string> system_lookup(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        char text[NI_MAXHOST];
        if (getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0,
                        NI_NUMERICHOST) == 0 &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

std::atomic<WebSocket::NameLookup> name_lookup{nullptr};

// Commands for the service thread. Shared with the lookup threads, which may outlive the service:
// once it has ended (no context), what they hand in is dropped.
struct Inbox {
    std::mutex mutex;
    std::deque<std::function<void()>> commands;
    lws_context* context = nullptr;

    void post(std::function<void()> command) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!context) return;
        commands.push_back(std::move(command));
        lws_cancel_service(context);
    }
    std::deque<std::function<void()>> take() {
        std::deque<std::function<void()>> taken;
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(commands);
        return taken;
    }
    void close() {
        std::deque<std::function<void()>> dropped;
        std::lock_guard<std::mutex> lock(mutex);
        context = nullptr;
        dropped.swap(commands);
    }
};

// A client TLS context that verifies peers against the CA file given ("" for the system's trust
// store); null when the file does not load.
SSL_CTX* client_tls(const std::string& caFilePath) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context) return nullptr;
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const int loaded = caFilePath.empty()
                           ? SSL_CTX_set_default_verify_paths(context)
                           : SSL_CTX_load_verify_locations(context, caFilePath.c_str(), nullptr);
    if (loaded != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

}  // namespace

// The one client context of every socket and the thread that services it, made on the first
// socket and kept (a context per socket, each on a thread of its own, set the TLS library up again
// each time, raced the other sockets' set-ups and kept about 0.8 MB a wss socket). Plain sockets
// connect through a vhost without TLS; wss sockets through one vhost per CA file, over a client TLS
// context made once for it. Sockets hand it commands, run in order on its thread: only that
// thread calls into the library.
class WebSocket::Service {
public:
    // Main thread. A service that could not start (no context, no thread) is made again for a
    // later socket.
    static Service& instance() {
        if (!current || !current->available()) {
            delete current;
            current = new Service();
        }
        return *current;
    }
    // Main thread: ends the service when no socket uses it.
    static bool endWhenUnused() {
        if (current && current->_users > 0) return false;
        delete current;
        current = nullptr;
        return true;
    }
    bool available() const { return _context != nullptr; }
    lws_context* context() const { return _context; }
    // Main thread: the sockets handed to the service and not yet deleted.
    void addUser() { ++_users; }
    void dropUser() { --_users; }

    // The one protocol of every connection: its events go to the socket they belong to.
    static const lws_protocols* protocols() {
        static const lws_protocols list[] = {
            {"default", reinterpret_cast<lws_callback_function*>(&WebSocket::callback), 0, 0, 0,
             nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
        return list;
    }

    void run(std::function<void()> command) { _inbox->post(std::move(command)); }
    const std::shared_ptr<Inbox>& inbox() const { return _inbox; }

    // Runs the command on the service thread and waits for it.
    void runAndWait(std::function<void()> command) {
        std::promise<void> ran;
        run([&] {
            command();
            ran.set_value();
        });
        ran.get_future().wait();
    }

    // The vhost for a connection (service thread only): null when the CA file does not load.
    lws_vhost* vhostFor(bool secure, const std::string& caFilePath) {
        if (!secure) return _plain;
        const auto found = _secure.find(caFilePath);
        if (found != _secure.end()) return found->second.vhost;
        SSL_CTX* tls = client_tls(caFilePath);
        if (!tls) return nullptr;  // a later socket tries again
        lws_context_creation_info info = vhost_info();
        const std::string name = "wss" + std::to_string(_secure.size());
        info.vhost_name = name.c_str();
        info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.provided_client_ssl_ctx = tls;  // kept with its vhost, freed by the service
        lws_vhost* vhost = lws_create_vhost(_context, &info);
        if (!vhost) {
            SSL_CTX_free(tls);
            return nullptr;
        }
        _secure.emplace(caFilePath, Secure{vhost, tls});
        return vhost;
    }

private:
    Service() {
        keepLinkedTlsThroughExit();  // before the context sets TLS up
        lws_set_log_level(0, nullptr);
        lws_context_creation_info info = vhost_info();
        info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS | LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        _context = lws_create_context(&info);
        if (!_context) return;
        _inbox->context = _context;
        info = vhost_info();
        info.vhost_name = "ws";
        _plain = lws_create_vhost(_context, &info);
        if (!_plain) {
            _inbox->close();
            lws_context_destroy(_context);
            _context = nullptr;
            return;
        }
        try {
            _thread = start_worker_thread([this] { serve(); });
        } catch (const std::system_error& e) {  // unavailable: the socket fails
            log("WebSocket: no thread to serve the sockets (%s)", e.what());
            _inbox->close();
            lws_context_destroy(_context);
            _context = nullptr;
            _plain = nullptr;
        }
    }

    // Main thread, with no socket left: the thread ends, then the context and its TLS contexts.
    ~Service() {
        if (_thread.joinable()) {
            run([this] { _ending = true; });
            _thread.join();
        }
        _inbox->close();
        if (_context) lws_context_destroy(_context);
        for (auto& [caFile, secure] : _secure) SSL_CTX_free(secure.tls);
    }

    static lws_context_creation_info vhost_info() {
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof info);
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols();
        info.gid = -1;
        info.uid = -1;
        return info;
    }

    void serve() {
        while (!_ending) {
            lws_service(_context, 0);
            for (auto& command : _inbox->take()) command();
        }
    }

    struct Secure {
        lws_vhost* vhost;
        SSL_CTX* tls;
    };

    static Service* current;  // main thread only
    lws_context* _context = nullptr;
    lws_vhost* _plain = nullptr;
    std::map<std::string, Secure> _secure;  // by CA file; service thread only while it serves
    std::shared_ptr<Inbox> _inbox = std::make_shared<Inbox>();
    bool _ending = false;  // service thread only
    int _users = 0;        // main thread only
    std::thread _thread;
};

WebSocket::Service* WebSocket::Service::current = nullptr;

bool WebSocket::endServiceWhenUnused() { return Service::endWhenUnused(); }

void WebSocket::setNameLookupForTests(NameLookup lookup) { name_lookup.store(lookup); }

// The addresses a connect tries, in order. A lookup thread or a retry finds no socket once the
// socket has dropped it (service thread only).
struct WebSocket::Lookup {
    WebSocket* socket = nullptr;
    Service* service = nullptr;
    std::vector<std::string> addresses;
    size_t next = 0;
};

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    if (_started) {
        Service& service = Service::instance();
        service.runAndWait([this] { drop(); });
        service.dropUser();
    }
    if (_scheduler) {
        _scheduler->unschedule(kDeliveryKey, this);
        _scheduler->release();
    }
}

bool WebSocket::init(Delegate& delegate, const std::string& url,
                     const std::vector<std::string>* protocols, const std::string& caFilePath) {
    if (_delegate) return false;
    Address address;
    const bool usable =
        parse_url(url, &address) &&
        (!protocols || std::all_of(protocols->begin(), protocols->end(), fits_a_line));
    _delegate = &delegate;
    _url = url;
    if (!usable) {
        // Nothing is connected; the socket ends as one whose connect failed.
        log("WebSocket::init - refused: not a ws:// or wss:// URL, or a protocol holding a "
            "control character");
        startDelivery();
        post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
        finish();
        return false;
    }
    _caFilePath = caFilePath;
    if (protocols) {
        _protocols = *protocols;
        for (const std::string& p : _protocols) {
            if (!_protocolList.empty()) _protocolList += ", ";
            _protocolList += p;
        }
    }
    startDelivery();
    _host = address.host;
    _address = address.address;
    _port = address.port;
    _path = address.path;
    _secure = address.secure;
    // The Host line names the port unless it is the scheme's own.
    _hostLine = _port == (_secure ? 443 : 80) ? _host : _host + ":" + std::to_string(_port);
    Service& service = Service::instance();
    if (!service.available()) {
        post([this] { _delegate->onError(this, ErrorCode::UNKNOWN); });
        finish();
        return true;
    }
    _started = true;
    service.addUser();
    service.run([this, &service] { connect(service); });
    return true;
}

void WebSocket::send(const std::string& message) {
    if (_state.load() != State::OPEN) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _outgoing.push_back({message, false});
    }
    askWritable();
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len) {
    if (_state.load() != State::OPEN || (!binaryMsg && len > 0)) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _outgoing.push_back({std::string(reinterpret_cast<const char*>(binaryMsg), len), true});
    }
    askWritable();
}

void WebSocket::close() { closeAsync(); }

void WebSocket::closeAsync() {
    _closeRequested.store(true);
    State state = State::CONNECTING;
    if (_state.compare_exchange_strong(state, State::CLOSING)) {
        abandon();
    } else if (state == State::OPEN && _state.compare_exchange_strong(state, State::CLOSING)) {
        askWritable();
    }
}

void WebSocket::deleteWhenIdle() {
    if (_delivering) {
        _deleteRequested = true;
    } else {
        delete this;
    }
}

// ---- service thread

// Hands the connection a write turn, where it sends what waits and closes when asked to.
void WebSocket::askWritable() {
    if (!_started) return;
    Service::instance().run([this] {
        if (_wsi) lws_callback_on_writable(_wsi);
    });
}

// Closed before it opened: the attempt is dropped at once, and only the close notice follows.
void WebSocket::abandon() {
    Service::instance().run([this] {
        if (_closedNoticePosted) return;
        drop();
        finish();
    });
}

void WebSocket::connect(Service& service) {
    if (!service.vhostFor(_secure, _caFilePath)) {
        post([this] { _delegate->onError(this, ErrorCode::UNKNOWN); });
        finish();
        return;
    }
    _lookup = std::make_shared<Lookup>();
    _lookup->socket = this;
    _lookup->service = &service;
    if (!is_numeric_address(_address)) {
        try {
            start_worker_thread([lookup = _lookup, inbox = service.inbox(), name = _address] {
                const NameLookup chosen = name_lookup.load();
                std::vector<std::string> found = chosen ? chosen(name) : system_lookup(name);
                inbox->post([lookup, found = std::move(found)]() mutable {
                    if (!lookup->socket) return;  // dropped meanwhile
                    lookup->addresses = std::move(found);
                    lookup->socket->connectNext();
                });
            }).detach();
            return;
        } catch (const std::system_error&) {
            // No thread for the lookup: the library looks the name up itself, here.
        }
    }
    _lookup->addresses.push_back(_address);
    connectNext();
}

// Connects to the next address; when none is left, the connection failed.
void WebSocket::connectNext() {
    Service& service = *_lookup->service;
    if (_lookup->next >= _lookup->addresses.size()) {
        post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
        finish();
        return;
    }
    const std::string& address = _lookup->addresses[_lookup->next++];
    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = service.context();
    connect.vhost = service.vhostFor(_secure, _caFilePath);
    connect.address = address.c_str();
    connect.port = _port;
    connect.path = _path.c_str();
    connect.host = _hostLine.c_str();
    connect.origin = _host.c_str();
    connect.protocol = _protocolList.empty() ? nullptr : _protocolList.c_str();
    connect.local_protocol_name = Service::protocols()[0].name;
    connect.ssl_connection = _secure ? LCCSCF_USE_SSL : 0;  // peer and host verified
    // The library names the peer by the host cut at its first colon, which leaves "[" of an IPv6
    // literal: the certificate is checked against the literal here instead (onEvent).
    if (_secure && checksPeerAddressItself())
        connect.ssl_connection |= LCCSCF_SKIP_SERVER_CERT_HOSTNAME_CHECK;
    connect.opaque_user_data = this;
    _connectFailed = false;
    _handshakeSent = false;
    lws* wsi = lws_client_connect_via_info(&connect);
    if (_connectFailed || _closedNoticePosted) return;  // it failed already, inside the call
    if (!wsi) {
        connectNext();
        return;
    }
    _wsi = wsi;
}

// The socket goes: its connection, at whatever point it is, is closed and freed by the library
// on its next turn, and no later event of it reaches this socket.
void WebSocket::drop() {
    if (_lookup) {
        _lookup->socket = nullptr;
        _lookup.reset();
    }
    if (!_wsi) return;
    lws_set_opaque_user_data(_wsi, nullptr);
    lws_set_timeout(_wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    _wsi = nullptr;
}

int WebSocket::callback(lws* wsi, int reason, void* user, void* in, size_t len) {
    auto* self = wsi ? static_cast<WebSocket*>(lws_get_opaque_user_data(wsi)) : nullptr;
    if (self) return self->onEvent(wsi, reason, user, in, len);
    // A dropped socket's connection: ended, and no peer it meets is taken.
    return reason == LWS_CALLBACK_CLIENT_WRITEABLE ||
                   reason == LWS_CALLBACK_OPENSSL_PERFORM_SERVER_CERT_VERIFICATION
               ? -1
               : 0;
}

bool WebSocket::checksPeerAddressItself() const { return _address.find(':') != std::string::npos; }

int WebSocket::onEvent(lws* wsi, int reason, void* user, void* in, size_t len) {
    switch (reason) {
        case LWS_CALLBACK_OPENSSL_PERFORM_SERVER_CERT_VERIFICATION: {
            // user: the store's context; len: whether the chain verified so far. A peer
            // certificate that does not name the IPv6 literal fails the handshake.
            auto* store = static_cast<X509_STORE_CTX*>(user);
            if (!_secure || !checksPeerAddressItself() || !len || !store ||
                X509_STORE_CTX_get_error_depth(store) != 0)
                break;
            X509* peer = X509_STORE_CTX_get_current_cert(store);
            if (!peer || X509_check_ip_asc(peer, _address.c_str(), 0) != 1) {
                X509_STORE_CTX_set_error(store, X509_V_ERR_IP_ADDRESS_MISMATCH);
                return 1;
            }
            break;
        }
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            State connecting = State::CONNECTING;
            if (!_state.compare_exchange_strong(connecting, State::OPEN)) break;  // abandoned
            post([this] { _delegate->onOpen(this); });
            lws_callback_on_writable(wsi);
            break;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            if (_incoming.size() + len + lws_remaining_packet_payload(wsi) > kMostMessageBytes) {
                _incoming.clear();
                post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
                lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
                return -1;  // the close notice follows when the connection is freed
            }
            _incoming.append(static_cast<const char*>(in), len);
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                auto message = std::make_shared<std::string>(std::move(_incoming));
                const bool binary = lws_frame_is_binary(wsi) != 0;
                _incoming.clear();
                post([this, message, binary] {
                    Data data;
                    data.bytes = message->data();
                    data.len = static_cast<ssize_t>(message->size());
                    data.issued = data.len;
                    data.isBinary = binary;
                    _delegate->onMessage(this, data);
                });
            }
            break;
        }
        case LWS_CALLBACK_CLIENT_WRITEABLE: {
            Outgoing next;
            bool have = false;
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                if (!_outgoing.empty()) {
                    next = std::move(_outgoing.front());
                    _outgoing.pop_front();
                    have = true;
                    more = !_outgoing.empty();
                }
            }
            if (have) {
                std::vector<unsigned char> buffer(LWS_PRE + next.bytes.size());
                std::memcpy(buffer.data() + LWS_PRE, next.bytes.data(), next.bytes.size());
                const int written = lws_write(wsi, buffer.data() + LWS_PRE, next.bytes.size(),
                                              next.binary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
                if (written < static_cast<int>(next.bytes.size())) return -1;
            }
            if (more || (have && _closeRequested.load())) {
                lws_callback_on_writable(wsi);
            } else if (_closeRequested.load()) {
                lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                return -1;
            }
            break;
        }
        case LWS_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER:
            _handshakeSent = true;
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            _wsi = nullptr;
            _connectFailed = true;
            // Not reached at this address: the next one the name gave, once this one has gone.
            if (!_handshakeSent && !_closedNoticePosted && _lookup &&
                _lookup->next < _lookup->addresses.size()) {
                lws_set_opaque_user_data(wsi, nullptr);
                _lookup->service->run([lookup = _lookup] {
                    if (lookup->socket) lookup->socket->connectNext();
                });
                break;
            }
            if (!_closedNoticePosted)
                post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
            finish();
            break;
        case LWS_CALLBACK_CLIENT_CLOSED:
        case LWS_CALLBACK_WSI_DESTROY:
            _wsi = nullptr;
            lws_set_opaque_user_data(wsi, nullptr);
            finish();
            break;
        default:
            break;
    }
    return 0;
}

// The connection is over: the close notice, once.
void WebSocket::finish() {
    _state.store(State::CLOSED);
    if (_closedNoticePosted) return;
    _closedNoticePosted = true;
    post([this] { _delegate->onClose(this); });
}

void WebSocket::post(std::function<void()> notice) {
    std::lock_guard<std::mutex> lock(_mutex);
    _notices.push_back(std::move(notice));
}

// ---- main thread

// From init on, the notices are delivered each frame.
void WebSocket::startDelivery() {
    _state.store(State::CONNECTING);
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _scheduler->schedule([this](float) { deliver(); }, this, 0, false, kDeliveryKey);
}

void WebSocket::deliver() {
    std::deque<std::function<void()>> notices;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        notices.swap(_notices);
    }
    _delivering = true;
    for (auto& notice : notices) {
        notice();
        if (_deleteRequested) break;
    }
    _delivering = false;
    if (_deleteRequested) delete this;
}

}  // namespace cocos2d::network
