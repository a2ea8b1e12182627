#pragma once
// The engine's HTTP client: each request is carried by libcurl on a worker thread of its own
// (transport security with peer and host verification, redirects followed) and its response is
// handed to the request's callback on the main thread, through the director's scheduler.
//
// The client holds a reference to each request from send to the callback. Worker threads touch no
// engine object: they get plain copies of what to send and give back plain results. When the
// director ends (or stops running the scheduler that was its at the send), the transfers it was to
// deliver are stopped, their workers waited for and their requests released unanswered; requests
// sent later, under a new director, go as before. A transfer whose worker cannot start fails: its
// callback hears so on the next frame.

#include <list>
#include <memory>

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace cocos2d {
class Scheduler;
}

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
    int getPendingCount() const { return _pending; }

private:
    HttpClient() = default;
    ~HttpClient();
    struct Worker;
    void reapFinishedWorkers(Scheduler* scheduler);
    void dropWorker(Worker* worker);
    void endWorker(Worker& worker);
    void unscheduleWhenIdle(Scheduler* scheduler);

    int _timeoutForConnect = 30;
    int _timeoutForRead = 60;
    // Main thread only; a worker thread touches its own Worker's result and flags alone.
    int _pending = 0;
    std::list<std::unique_ptr<Worker>> _workers;
};

}  // namespace cocos2d::network
