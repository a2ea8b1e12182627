#pragma once
// What the engine's HTTP transfers share: libcurl's global set-up and the options every HTTP
// easy handle starts with.

#include <curl/curl.h>

namespace cocos2d::network {

// libcurl's global set-up, once per process.
void initCurlOnce();

// The URL; HTTP/1.1 whatever the connection (the engine's transport speaks no HTTP/2, so scripts
// read status lines with their reason and header names as the server wrote them); http and https
// only, for the request and its redirects, at most 10 of them; no signals; a response body of at
// most mostBytes. Peer and host verification stay at libcurl's defaults: on.
void setHttpTransferOptions(CURL* curl, const char* url, curl_off_t mostBytes);

}  // namespace cocos2d::network
