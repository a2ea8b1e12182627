/*
 * Creates an HTTP request through the matching HTTPRequest factory and starts it at once, so the
 * caller gets it back already InProgress; a null from creation is returned without a start.
 */
#include "extensions/http/Network.h"

namespace cocos2d::extra {

HTTPRequest* Network::createHTTPRequest(HTTPRequestDelegateProtocol* delegate, const char* url,
                                        int method) {
    HTTPRequest* request = HTTPRequest::createWithUrl(delegate, url, method);
    if (request) request->start();
    return request;
}

HTTPRequest* Network::createHTTPRequestForLua(int listener, const char* url, int method) {
    HTTPRequest* request = HTTPRequest::createWithUrlForLua(listener, url, method);
    if (request) request->start();
    return request;
}

}  // namespace cocos2d::extra
