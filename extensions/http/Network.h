#pragma once
// Reachability answers for scripts and a one-call start of an HTTP request. Nothing probes the
// network on this platform: the answers are fixed, and the connection status is not derived from
// the others (scripts made for this platform see "not reachable" there, and "available" here).

#include "extensions/http/HTTPRequest.h"

namespace cocos2d::extra {

enum {
    kCCNetworkStatusNotReachable = 0,
    kCCNetworkStatusReachableViaWiFi = 1,
    kCCNetworkStatusReachableViaWWAN = 2,
};

class Network {
public:
    static bool isLocalWiFiAvailable() { return true; }
    static bool isInternetConnectionAvailable() { return true; }
    static bool isHostNameReachable(const char*) { return true; }
    static int getInternetConnectionStatus() { return kCCNetworkStatusNotReachable; }

    // A request made and started: it is InProgress when it is returned (autoreleased; the start
    // holds it until its worker has finished).
    static HTTPRequest* createHTTPRequest(HTTPRequestDelegateProtocol* delegate, const char* url,
                                          int method = kCCHTTPRequestMethodGET);
    static HTTPRequest* createHTTPRequestForLua(int listener, const char* url,
                                                int method = kCCHTTPRequestMethodGET);
};

}  // namespace cocos2d::extra
