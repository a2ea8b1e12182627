#pragma once
// The scripts' XMLHttpRequest ("cc.XMLHttpRequest"): one HTTP exchange at a time over the engine's
// HTTP client. A script sets headers, opens with a method and a URL, sends with an optional body
// and is told through its handler of kind 30 when the exchange has ended; it then reads the state,
// status, headers and body.
//
// Every open gets a fresh engine request when the last one was handed to the client, so an object
// can carry one exchange after another. The object holds itself (one reference), and the host
// holds its handler (otherwise kept by its box alone), from send until its response has been
// handled, whatever the outcome, or until the client drops the exchange unanswered (the director
// ended first).

#include <map>
#include <string>

#include "base/Ref.h"
#include "network/HttpClient.h"

namespace cocos2d {

class LuaMinXmlHttpRequest : public Ref {
public:
    static constexpr char kLuaType[] = "cc.XMLHttpRequest";

    enum ResponseType { kString = 0, kArrayBuffer = 1, kBlob = 2, kDocument = 3, kJson = 4 };

    LuaMinXmlHttpRequest();
    ~LuaMinXmlHttpRequest() override;

    void open(const std::string& method, const std::string& url, bool async);
    // Sends the body when the method carries one (POST or PUT) and it is not empty.
    void send(const std::string* body);
    // The answers of the exchanges sent so far go unheard.
    void abort();

    // A repeated name joins the values with ",". Answers false, changing nothing, for a name or a
    // value holding CR or LF (a header line may not be split).
    bool setRequestHeader(const std::string& name, const std::string& value);
    std::string getAllResponseHeaders() const;
    // Null when the response had no header of that exact name.
    const std::string* getResponseHeader(const std::string& name) const;

    void handleResponse(network::HttpResponse* response);
    void parseHeaderLine(const std::string& line);

    int getReadyState() const { return _readyState; }
    int getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    const std::string& getData() const { return _data; }
    int getResponseType() const { return _responseType; }
    void setResponseType(int type) { _responseType = type; }
    unsigned getTimeout() const { return _timeout; }
    void setTimeout(unsigned timeout) { _timeout = timeout; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool with) { _withCredentials = with; }
    bool getErrorFlag() const { return _errorFlag; }
    bool isAborted() const { return _isAborted; }
    const std::string& getUrl() const { return _url; }
    const std::string& getMethod() const { return _method; }
    bool isAsync() const { return _isAsync; }
    network::HttpRequest* getHttpRequest() const { return _httpRequest; }

private:
    void applyRequestHeaders();
    void startRequest();
    void notifyScript();

    std::string _url;
    std::string _method;
    std::string _data;
    int _readyState = 0;
    int _status = 0;
    std::string _statusText;
    int _responseType = kString;
    unsigned _timeout = 0;
    bool _isAsync = false;
    network::HttpRequest* _httpRequest;  // owned until handed to the client by send
    bool _withCredentials = true;
    std::map<std::string, std::string> _responseHeaders;
    std::map<std::string, std::string> _requestHeaders;
    bool _errorFlag = false;
    bool _isAborted = false;
    unsigned _exchanges = 0;       // sent so far
    unsigned _abortedThrough = 0;  // the exchanges up to this one were aborted
};

}  // namespace cocos2d
