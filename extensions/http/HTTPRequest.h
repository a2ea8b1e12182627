#pragma once
// One HTTP transfer through libcurl on a worker thread of its own. The request is set up on the
// main thread, started once, polled every frame by the director's scheduler, and reports its
// outcome on the main thread to a native delegate and to a Lua listener ("progress" every frame
// while it runs, then one of "completed", "cancelled", "failed", "unknown").

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "network/TransferStop.h"

struct lua_State;

namespace cocos2d {
class Scheduler;
}

namespace cocos2d::extra {

enum {
    kCCHTTPRequestMethodGET = 0,
    kCCHTTPRequestMethodPOST = 1,
};

enum {
    kCCHTTPRequestAcceptEncodingIdentity = 0,
    kCCHTTPRequestAcceptEncodingGzip = 1,
    kCCHTTPRequestAcceptEncodingDeflate = 2,
};

enum {
    kCCHTTPRequestStateIdle = 0,
    kCCHTTPRequestStateCleared = 1,
    kCCHTTPRequestStateInProgress = 2,
    kCCHTTPRequestStateCompleted = 3,
    kCCHTTPRequestStateCancelled = 4,
    kCCHTTPRequestStateFailed = 5,
};

class HTTPRequest;

// A native listener; not owned by the request.
class HTTPRequestDelegateProtocol {
public:
    virtual ~HTTPRequestDelegateProtocol() = default;
    virtual void onCompleted(HTTPRequest* request) = 0;
    virtual void onFailed(HTTPRequest* request) = 0;
};

class HTTPRequest : public Ref {
public:
    // The body buffer grows in steps of this many bytes.
    static constexpr std::size_t kBodyGrowthStep = 32768;
    // The largest response body kept; a longer one fails the request.
    static constexpr std::size_t kMostBodyBytes = std::size_t{256} << 20;
    // The Lua type scripts see requests under.
    static constexpr const char* kLuaType = "HTTPRequest";

    // A request with one reference, autoreleased. The URL goes to the transport only.
    static HTTPRequest* createWithUrl(HTTPRequestDelegateProtocol* delegate, const char* url,
                                      int method = kCCHTTPRequestMethodGET);
    // The same with a Lua listener (a handler id the request owns; 0 for none).
    static HTTPRequest* createWithUrlForLua(int listener, const char* url,
                                            int method = kCCHTTPRequestMethodGET);

    ~HTTPRequest() override;

    bool setupWithDelegate(HTTPRequestDelegateProtocol* delegate, const char* url, int method);
    bool setupWithLuaListener(int listener, const char* url, int method);

    // Settings: main thread, before start; once started they are left as they were.
    void setRequestUrl(const char* url);
    const std::string& getRequestUrl() const { return _url; }
    // A whole header line ("Name: value"). A line holding CR or LF would split into lines of the
    // script's making: it is refused (logged) and false is answered.
    bool addRequestHeader(const char* line);
    // Texts up to their first zero byte; a null value stores empty text.
    void addPOSTValue(const char* key, const char* value);
    // The same with every byte of the key and the value, zero bytes included (escaped as %00).
    void addPOSTValue(const char* key, std::size_t keyLength, const char* value,
                      std::size_t valueLength);
    void setPOSTData(const char* data, std::size_t length);
    void addFormFile(const char* name, const char* filePath, const char* contentType);
    void addFormContents(const char* name, const char* value);
    // The same with every byte of the value, zero bytes included.
    void addFormContents(const char* name, const char* value, std::size_t valueLength);
    // The Cookie header's value; one holding CR or LF is refused (logged) and false is answered.
    bool setCookieString(const char* cookie);
    void setAcceptEncoding(int encoding);
    void setTimeout(int seconds);

    // Starts the transfer on a worker and the per-frame poll; answers true. A request cancelled
    // before it started runs all the same (the cancel dropped its delegate). A second start does
    // nothing and answers false.
    bool start();
    // Drops the delegate; Idle or InProgress becomes Cancelled, and a running transfer ends at
    // once. Answers the state before.
    int cancel();

    int getState() const { return _state.load(std::memory_order_acquire); }
    // Results: read after the final event; while the worker runs they answer empty values.
    int getResponseStatusCode() const;
    int getErrorCode() const;
    std::string getErrorMessage() const;
    std::string getCookieString() const;
    const std::vector<std::string>& getResponseHeaderList() const;
    std::string getResponseHeadersString() const;
    std::string getResponseString() const;
    std::size_t getResponseDataLength() const;
    // A copy of the body from malloc (the caller frees it); null when there is no body.
    void* getResponseData() const;
    // Pushes the body as one Lua string, embedded zeros kept; answers 1.
    int getResponseDataForLua(lua_State* L) const;
    // Writes the body to the file; answers its length, or -1 when the file cannot be opened or
    // written (a pipe that nothing reads is not waited for).
    long saveResponseData(const char* path) const;

    HTTPRequestDelegateProtocol* getDelegate() const { return _delegate; }
    float getDownloadTotal() const { return static_cast<float>(_dltotal.load()); }

    // The per-frame poll (main thread).
    virtual void update(float seconds);

private:
    HTTPRequest() = default;

    bool setupTransfer(const char* url, int method);
    void clearTransfer();
    bool resultsReady() const;
    void unscheduleAll();
    void releaseAfterWorker(float seconds);
    void finishAtEnd();
    void callLuaListener(const char* name, bool withProgress);

    void performTransfer();
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, long long dltotal, long long dlnow, long long ultotal,
                          long long ulnow);

    static std::atomic<int> s_requestCount;

    int _requestId = 0;
    std::string _url;
    HTTPRequestDelegateProtocol* _delegate = nullptr;
    int _listener = 0;
    bool _started = false;
    Scheduler* _scheduler = nullptr;   // the started request's poller, held
    unsigned int _workerId = 0;        // the request's registration there
    std::atomic<int> _workerState{0};  // 0 none, 1 running, 2 finished
    void* _curl = nullptr;             // CURL*
    void* _form = nullptr;             // curl_mime*, null while it has no part
    network::TransferStop _stop;       // a cancel ends the running transfer with it
    std::atomic<int> _state{kCCHTTPRequestStateIdle};
    int _errorCode = 0;
    std::string _errorMessage;
    std::map<std::string, std::string> _postValues;
    std::vector<std::string> _headers;
    char* _postData = nullptr;
    std::size_t _postDataLength = 0;
    int _responseCode = 0;
    std::vector<std::string> _responseHeaders;
    char* _body = nullptr;
    std::size_t _bodyCapacity = 0;
    std::size_t _bodyLength = 0;
    std::string _responseCookies;
    std::atomic<double> _dltotal{0}, _dlnow{0}, _ultotal{0}, _ulnow{0};
};

// Pushes the request's box; the box owns one reference to the request for as long as it lives, so
// a request a script keeps is never freed under its box.
void push_http_request(lua_State* L, HTTPRequest* request);

}  // namespace cocos2d::extra
