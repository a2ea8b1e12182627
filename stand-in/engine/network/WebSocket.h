#pragma once
// The engine's web socket client over libwebsockets: one connection per socket, every connection
// carried by one client context and its service thread, made on the first socket and kept until
// the service is ended while no socket uses it (transport security with peer verification for
// wss, over one client TLS context per CA file), with every notification (open, message, close,
// error) handed to the delegate on the main thread through the scheduler of the director at
// init (a socket that outlives that director leaves the next one alone).

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct lws;
struct lws_context;

namespace cocos2d {
class Scheduler;
}

namespace cocos2d::network {

class WebSocket {
public:
    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };
    // The largest message a socket keeps: a longer one ends the connection (error, then close)
    // as soon as it is announced.
    static constexpr size_t kMostMessageBytes = size_t{256} << 20;
    enum class ErrorCode { TIME_OUT, CONNECTION_FAILURE, UNKNOWN };

    // One message: its bytes (zeros kept), their number and whether it came as binary.
    struct Data {
        char* bytes = nullptr;
        ssize_t len = 0;
        ssize_t issued = 0;
        bool isBinary = false;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    WebSocket();
    // Stops the connection at once (its TLS state goes with it); notifications not yet delivered
    // are dropped.
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting to a ws:// or wss:// URL. False, with a log line, for a URL that is not one
    // (blanks and control characters refused) or a protocol holding a control character: nothing
    // is connected, and the socket notifies a connection failure and its close on a later frame.
    bool init(Delegate& delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    void send(const std::string& message);
    void send(const unsigned char* binaryMsg, unsigned int len);
    // Both close the connection; its close notification follows on a later frame. A socket still
    // connecting gives up the attempt and has no open notification.
    void close();
    void closeAsync();

    // Deletes the socket now, or right after the notification being delivered when called from
    // inside one (a script may drop its socket in its own handler).
    void deleteWhenIdle();

    State getReadyState() const { return _state.load(); }
    const std::string& getUrl() const { return _url; }

    // Ends the sockets' service (its thread, client context and TLS contexts) when no socket is
    // left that was handed to it, and answers true; false, with nothing ended, while one is. The
    // next socket starts the service again. Main thread.
    static bool endServiceWhenUnused();

    // A host name is looked up on a thread of its own for each connect, so a slow name server
    // holds up only the socket waiting for it; the addresses it gives are tried in order. For
    // tests: the lookup used (null for the system's), answering numeric addresses ("127.0.0.1",
    // "::1"), none for an unknown name. It runs on the lookup threads.
    using NameLookup = std::vector<std::string> (*)(const std::string& name);
    static void setNameLookupForTests(NameLookup lookup);

private:
    class Service;
    friend class Service;
    struct Lookup;
    struct Outgoing {
        std::string bytes;
        bool binary;
    };
    // On the service thread.
    void connect(Service& service);
    void connectNext();
    void askWritable();
    void abandon();
    void drop();
    static int callback(lws* wsi, int reason, void* user, void* in, size_t len);
    int onEvent(lws* wsi, int reason, void* user, void* in, size_t len);
    // An IPv6 literal's certificate is checked here, not by the library (it cannot name one).
    bool checksPeerAddressItself() const;
    void post(std::function<void()> notice);
    void finish();
    // On the main thread.
    void startDelivery();
    void deliver();

    Delegate* _delegate = nullptr;
    Scheduler* _scheduler = nullptr;  // retained: the one delivering the notices
    std::string _url;
    std::vector<std::string> _protocols;
    std::string _protocolList;
    std::string _caFilePath;
    std::string _host, _address, _path;  // the host as named, and as connected to
    std::string _hostLine;               // the handshake's Host: with a port not the scheme's
    int _port = 0;
    bool _secure = false;
    bool _started = false;  // handed to the service
    std::atomic<State> _state{State::CLOSED};
    std::atomic<bool> _closeRequested{false};
    std::mutex _mutex;                           // guards the two queues below
    std::deque<Outgoing> _outgoing;              // main thread to service thread
    std::deque<std::function<void()>> _notices;  // service thread to main thread
    std::string _incoming;                       // fragments of the message being received
    bool _closedNoticePosted = false;            // service thread only
    lws* _wsi = nullptr;                         // service thread only: the live connection
    std::shared_ptr<Lookup> _lookup;             // service thread only: the addresses to try
    bool _connectFailed = false;                 // service thread only: the attempt failed
    bool _handshakeSent = false;                 // service thread only: the attempt got that far
    bool _delivering = false;                    // main thread only
    bool _deleteRequested = false;               // main thread only
};

}  // namespace cocos2d::network
