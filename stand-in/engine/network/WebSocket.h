#pragma once
// The engine's web socket client over libwebsockets: one connection per socket, carried by a
// worker thread of its own (transport security with peer verification for wss), with every
// notification (open, message, close, error) handed to the delegate on the main thread through
// the director's scheduler.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct lws;
struct lws_context;

namespace cocos2d::network {

class WebSocket {
public:
    enum class State { CONNECTING, OPEN, CLOSING, CLOSED };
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
    // Stops the connection at once; notifications not yet delivered are dropped.
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting to a ws:// or wss:// URL. False, with nothing started, for a URL that is
    // not one.
    bool init(Delegate& delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    void send(const std::string& message);
    void send(const unsigned char* binaryMsg, unsigned int len);
    // Both close the connection; its close notification follows on a later frame.
    void close();
    void closeAsync();

    // Deletes the socket now, or right after the notification being delivered when called from
    // inside one (a script may drop its socket in its own handler).
    void deleteWhenIdle();

    State getReadyState() const { return _state.load(); }
    const std::string& getUrl() const { return _url; }

private:
    struct Outgoing {
        std::string bytes;
        bool binary;
    };
    void run(std::string host, int port, std::string path, bool secure);
    static int callback(lws* wsi, int reason, void* user, void* in, size_t len);
    int onEvent(lws* wsi, int reason, void* in, size_t len);
    void post(std::function<void()> notice);
    void deliver();
    void finish();

    Delegate* _delegate = nullptr;
    std::string _url;
    std::vector<std::string> _protocols;
    std::string _protocolList;
    std::string _caFilePath;
    std::atomic<State> _state{State::CLOSED};
    std::atomic<bool> _stop{false};
    std::atomic<bool> _closeRequested{false};
    std::atomic<lws_context*> _context{nullptr};
    std::thread _thread;
    std::mutex _mutex;                           // guards the two queues below
    std::deque<Outgoing> _outgoing;              // main thread to worker
    std::deque<std::function<void()>> _notices;  // worker to main thread
    std::string _incoming;                       // fragments of the message being received
    bool _closedNoticePosted = false;            // worker only
    lws* _wsi = nullptr;                         // worker only
    bool _delivering = false;                    // main thread only
    bool _deleteRequested = false;               // main thread only
};

}  // namespace cocos2d::network
