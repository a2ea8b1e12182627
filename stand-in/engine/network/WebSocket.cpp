#include "network/WebSocket.h"

#include <libwebsockets.h>

#include <cstring>
#include <memory>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace cocos2d::network {

namespace {

constexpr char kDeliveryKey[] = "WebSocket::deliver";

struct Address {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;
};

// ws://host[:port][/path] or wss://...; false for anything else.
bool parse_url(const std::string& url, Address* out) {
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        out->secure = true;
        rest = url.substr(6);
    } else {
        return false;
    }
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    out->path = slash == std::string::npos ? "/" : rest.substr(slash);
    out->port = out->secure ? 443 : 80;
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        out->port = std::stoi(port);
        authority.resize(colon);
    }
    if (authority.empty() || out->port <= 0 || out->port > 65535) return false;
    out->host = authority;
    return true;
}

}  // namespace

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    _stop.store(true);
    if (lws_context* context = _context.load()) lws_cancel_service(context);
    if (_thread.joinable()) _thread.join();
    if (_delegate) Director::getInstance()->getScheduler()->unschedule(kDeliveryKey, this);
}

bool WebSocket::init(Delegate& delegate, const std::string& url,
                     const std::vector<std::string>* protocols, const std::string& caFilePath) {
    Address address;
    if (_delegate || !parse_url(url, &address)) return false;
    _delegate = &delegate;
    _url = url;
    _caFilePath = caFilePath;
    if (protocols) {
        _protocols = *protocols;
        for (const std::string& p : _protocols) {
            if (!_protocolList.empty()) _protocolList += ", ";
            _protocolList += p;
        }
    }
    _state.store(State::CONNECTING);
    Director::getInstance()->getScheduler()->schedule([this](float) { deliver(); }, this, 0, false,
                                                      kDeliveryKey);
    _thread = std::thread(
        [this, address] { run(address.host, address.port, address.path, address.secure); });
    return true;
}

void WebSocket::send(const std::string& message) {
    if (_state.load() != State::OPEN) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _outgoing.push_back({message, false});
    }
    if (lws_context* context = _context.load()) lws_cancel_service(context);
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len) {
    if (_state.load() != State::OPEN || (!binaryMsg && len > 0)) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _outgoing.push_back({std::string(reinterpret_cast<const char*>(binaryMsg), len), true});
    }
    if (lws_context* context = _context.load()) lws_cancel_service(context);
}

void WebSocket::close() { closeAsync(); }

void WebSocket::closeAsync() {
    State state = _state.load();
    if (state != State::OPEN && state != State::CONNECTING) return;
    _state.store(State::CLOSING);
    _closeRequested.store(true);
    if (lws_context* context = _context.load()) lws_cancel_service(context);
}

void WebSocket::deleteWhenIdle() {
    if (_delivering) {
        _deleteRequested = true;
    } else {
        delete this;
    }
}

// ---- worker thread

void WebSocket::run(std::string host, int port, std::string path, bool secure) {
    lws_set_log_level(0, nullptr);
    const lws_protocols protocols[] = {
        {_protocols.empty() ? "default" : _protocols.front().c_str(),
         reinterpret_cast<lws_callback_function*>(&WebSocket::callback), 0, 0, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    // The TLS set-up only for wss: made by contexts on many threads at once, it keeps memory
    // that plain sockets have no use for (about 0.8 MB a socket).
    info.options = secure ? LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT : 0;
    if (!_caFilePath.empty()) info.client_ssl_ca_filepath = _caFilePath.c_str();
    lws_context* context = lws_create_context(&info);
    if (!context) {
        post([this] { _delegate->onError(this, ErrorCode::UNKNOWN); });
        finish();
        return;
    }
    _context.store(context);

    lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof connect);
    connect.context = context;
    connect.address = host.c_str();
    connect.port = port;
    connect.path = path.c_str();
    connect.host = host.c_str();
    connect.origin = host.c_str();
    connect.protocol = _protocolList.empty() ? nullptr : _protocolList.c_str();
    connect.ssl_connection = secure ? LCCSCF_USE_SSL : 0;  // peer and host verified
    connect.pwsi = &_wsi;
    if (!lws_client_connect_via_info(&connect)) {
        post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
        _stop.store(true);
    }
    while (!_stop.load()) {
        if (lws_service(context, 0) < 0) break;
    }
    _context.store(nullptr);
    lws_context_destroy(context);
    finish();
}

int WebSocket::callback(lws* wsi, int reason, void*, void* in, size_t len) {
    auto* self = static_cast<WebSocket*>(lws_context_user(lws_get_context(wsi)));
    return self ? self->onEvent(wsi, reason, in, len) : 0;
}

int WebSocket::onEvent(lws* wsi, int reason, void* in, size_t len) {
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            _state.store(_closeRequested.load() ? State::CLOSING : State::OPEN);
            post([this] { _delegate->onOpen(this); });
            lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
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
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            if (_wsi) lws_callback_on_writable(_wsi);
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            _wsi = nullptr;
            post([this] { _delegate->onError(this, ErrorCode::CONNECTION_FAILURE); });
            _stop.store(true);
            break;
        case LWS_CALLBACK_CLIENT_CLOSED:
            _wsi = nullptr;
            _stop.store(true);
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
