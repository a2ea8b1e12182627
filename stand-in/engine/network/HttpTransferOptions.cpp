/*
 * Gives libcurl its global set-up once per process and gives every HTTP easy handle the same
 * starting options: its URL, HTTP/1.1, no signals, at most 10 redirects over http or https, and a
 * cap on body size.
 */
#include "network/HttpTransferOptions.h"

#include <mutex>

namespace cocos2d::network {

void initCurlOnce() {
    static std::once_flag once;
    // Concurrent first calls from several worker threads all wait until the single global init has
    // finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void setHttpTransferOptions(CURL* curl, const char* url, curl_off_t mostBytes) {
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, mostBytes);
}

}  // namespace cocos2d::network
