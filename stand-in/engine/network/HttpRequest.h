#pragma once
// One HTTP exchange as the engine's HTTP client carries it: what to send (type, URL, headers,
// body) and the callback that receives the response on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d::network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE, UNKNOWN };

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }

    // The body, bytes as given (zeros kept).
    void setRequestData(const char* data, size_t length) {
        _requestData.assign(data, data + length);
    }
    const std::vector<char>& getRequestData() const { return _requestData; }

    // Header lines ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }

    void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

private:
    Type _requestType = Type::GET;
    std::string _url;
    std::vector<char> _requestData;
    std::vector<std::string> _headers;
    std::string _tag;
    ccHttpRequestCallback _callback;
};

}  // namespace cocos2d::network
