#pragma once
// Stopping libcurl transfers from another thread. A transfer carried by `perform` waits on its
// sockets and on its stop together, so `stop` ends it at once, not at libcurl's next progress
// call (up to a second away while the peer is silent).

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace cocos2d::network {

class TransferStop {
public:
    TransferStop() = default;
    TransferStop(const TransferStop&) = delete;
    TransferStop& operator=(const TransferStop&) = delete;

    // Any thread: the transfers being performed end now, later ones before they begin.
    void stop();
    bool stopped() const { return _stopped.load(); }
    // Lets later transfers run again; only while none is performed.
    void reset() { _stopped.store(false); }

    // Carries the handle's transfer to its end on the calling thread and answers its result,
    // or CURLE_ABORTED_BY_CALLBACK once stopped. Several threads may perform at once.
    CURLcode perform(CURL* easy);

private:
    std::atomic<bool> _stopped{false};
    std::mutex _mutex;             // guards _waiting: a handle is woken only while it lives
    std::vector<CURLM*> _waiting;  // the transfers being performed
};

}  // namespace cocos2d::network
