#include "network/TransferStop.h"

#include <algorithm>

namespace cocos2d::network {

void TransferStop::stop() {
    _stopped.store(true);
    std::lock_guard<std::mutex> lock(_mutex);
    for (CURLM* multi : _waiting) curl_multi_wakeup(multi);
}

namespace {

// The result of the handle's finished transfer, or false while it runs.
bool finished(CURLM* multi, CURLcode* result) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            *result = message->data.result;
            return true;
        }
    }
    return false;
}

}  // namespace

CURLcode TransferStop::perform(CURL* easy) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _waiting.push_back(multi);
    }
    // A stop after the check below wakes the wait that follows it.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    while (!_stopped.load()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (finished(multi, &result)) break;
        if (running == 0) {  // over without a result: not expected of libcurl
            result = CURLE_FAILED_INIT;
            break;
        }
        // libcurl shortens the wait to its own next timer.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _waiting.erase(std::find(_waiting.begin(), _waiting.end(), multi));
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

}  // namespace cocos2d::network
