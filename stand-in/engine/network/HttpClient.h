#pragma once
// The engine's HTTP client: each request is carried by libcurl on a worker thread of its own
// (transport security with peer and host verification, redirects followed) and its response is
// handed to the request's callback on the main thread, through the director's scheduler.
//
// The client holds a reference to each request from send to the callback. Worker threads touch no
// engine object: they get plain copies of what to send and give back plain results.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace cocos2d::network {

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the transfers in flight, waits for their workers and drops responses not yet
    // delivered (their requests are released, their callbacks not called).
    static void destroyInstance();

    // Both start the transfer at once (the client keeps no queue of its own).
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }

    // Transfers started and not yet delivered.
    int getPendingCount() const { return _pending.load(); }

private:
    HttpClient() = default;
    ~HttpClient();
    struct Worker;
    void reapFinishedWorkers();

    int _timeoutForConnect = 30;
    int _timeoutForRead = 60;
    std::atomic<int> _pending{0};
    // Set when the client goes away: transfers in flight stop at their next progress call.
    std::shared_ptr<std::atomic<bool>> _stopping = std::make_shared<std::atomic<bool>>(false);
    std::mutex _workersMutex;
    std::list<std::unique_ptr<Worker>> _workers;
};

}  // namespace cocos2d::network
