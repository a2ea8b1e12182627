/*
 * Gives scripts an XMLHttpRequest-like object over HttpClient. open records method and URL and
 * sets up an HttpRequest; setRequestHeader collects headers; send attaches a body for POST and
 * PUT, applies the headers and hands the request to the client, after which the object holds none
 * until open or the next send makes one. The response callback parses the raw header block into a
 * map and status text, stores status and body, sets readyState 4 and raises the state-change
 * event. abort leaves every exchange started so far unheard.
 */
#include "extensions/network/LuaMinXmlHttpRequest.h"

#include <memory>
#include <sstream>
#include <vector>

#include "base/ScriptEventPayloads.h"
#include "base/ScriptSupport.h"
#include "host/engine/ScriptHandlerMgr.h"

namespace cocos2d {

namespace {

using network::HttpRequest;

HttpRequest::Type request_type(const std::string& method) {
    // Only all-lowercase or all-uppercase names match: "Post" gives UNKNOWN.
    if (method == "post" || method == "POST") return HttpRequest::Type::POST;
    if (method == "get" || method == "GET") return HttpRequest::Type::GET;
    if (method == "put" || method == "PUT") return HttpRequest::Type::PUT;
    if (method == "delete" || method == "DELETE") return HttpRequest::Type::DELETE;
    return HttpRequest::Type::UNKNOWN;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool holds_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : _httpRequest(new (std::nothrow) HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest() {
    if (_httpRequest) _httpRequest->release();  // one that was never sent
}

void LuaMinXmlHttpRequest::open(const std::string& method, const std::string& url, bool async) {
    _url = url;
    _method = method;
    _isAsync = async;
    // The size test leaves out a URL that is only ".json".
    if (url.size() > 5 && ends_with(url, ".json")) _responseType = kJson;
    if (!_httpRequest) _httpRequest = new (std::nothrow) HttpRequest();
    if (_httpRequest) {
        _httpRequest->setRequestType(request_type(method));
        _httpRequest->setUrl(url);
    }
    _status = 0;
    _isAborted = false;
    _readyState = 1;
}

void LuaMinXmlHttpRequest::send(const std::string* body) {
    _responseHeaders.clear();
    _errorFlag = false;
    if (!_httpRequest) {
        // Sent before and not opened since: the same exchange again, on a request of its own.
        _httpRequest = new (std::nothrow) HttpRequest();
        if (!_httpRequest) return;
        _httpRequest->setRequestType(request_type(_method));
        _httpRequest->setUrl(_url);
    }
    const bool carriesBody =
        _method == "post" || _method == "POST" || _method == "put" || _method == "PUT";
    // A body is attached only to POST or PUT and only when it is non-empty; GET never carries one.
    if (body && !body->empty() && carriesBody) {
        _httpRequest->setRequestData(body->data(), body->size());
    }
    // Headers go on before startRequest, which hands the request away and nulls the pointer.
    applyRequestHeaders();
    startRequest();
}

void LuaMinXmlHttpRequest::abort() {
    _readyState = 0;
    _isAborted = true;
    // Every exchange numbered so far is ignored by its callback: after 3 exchanges abort stores 3,
    // and a send numbered 4 after the next open is heard again.
    _abortedThrough = _exchanges;
}

bool LuaMinXmlHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
    // A CR or LF in either part is refused with false, so one value cannot add extra header lines.
    if (holds_line_break(name) || holds_line_break(value)) return false;
    auto it = _requestHeaders.find(name);
    if (it != _requestHeaders.end()) {
        // A repeated name is joined with a comma: Accept "a" then "b" sends "Accept: a,b".
        it->second += "," + value;
    } else {
        _requestHeaders.emplace(name, value);
    }
    return true;
}

std::string LuaMinXmlHttpRequest::getAllResponseHeaders() const {
    std::string all;
    for (const auto& [name, value] : _responseHeaders) all += name + ": " + value + "\n";
    return all;
}

const std::string* LuaMinXmlHttpRequest::getResponseHeader(const std::string& name) const {
    auto it = _responseHeaders.find(name);
    // The pointer points into the map and stays valid until the next send clears it or a response
    // rewrites that entry.
    return it == _responseHeaders.end() ? nullptr : &it->second;
}

void LuaMinXmlHttpRequest::applyRequestHeaders() {
    std::vector<std::string> lines;
    for (const auto& [name, value] : _requestHeaders) lines.push_back(name + ": " + value);
    if (!lines.empty()) _httpRequest->setHeaders(lines);
}

void LuaMinXmlHttpRequest::startRequest() {
    HttpRequest* request = _httpRequest;
    _httpRequest = nullptr;  // the client owns it from here on
    // Held while the request is: this object and its handler, which its box alone keeps otherwise
    // (scripts may drop the box while the exchange runs). The request's callback carries them, so
    // they are given up once the response has been handled, or with a request the client drops
    // unanswered (the director ended first).
    retain();
    ScriptHandlerMgr::getInstance()->holdObjectHandlers(this);
    std::shared_ptr<LuaMinXmlHttpRequest> held(this, [](LuaMinXmlHttpRequest* xhr) {
        ScriptHandlerMgr::getInstance()->releaseObjectHandlers(xhr);
        xhr->release();  // may free it
    });
    // An exchange aborted stays unheard, even once the object has been opened again.
    const unsigned exchange = ++_exchanges;
    request->setResponseCallback(
        [held = std::move(held), exchange](network::HttpClient*, network::HttpResponse* response) {
            if (exchange > held->_abortedThrough) held->handleResponse(response);
        });
    network::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void LuaMinXmlHttpRequest::handleResponse(network::HttpResponse* response) {
    if (!_isAborted) {
        if (!response->isSucceed()) {
            // Code 0 means no HTTP answer came: the error flag is set and the status cleared. A
            // failure that has a code changes nothing, but the script is still notified.
            if (response->getResponseCode() == 0) {
                _errorFlag = true;
                _status = 0;
                _statusText.clear();
            }
        } else {
            const std::vector<char>& header = *response->getResponseHeader();
            std::string line;
            // Header bytes are split at LF; a last line with no LF is parsed after the loop.
            for (char c : header) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                if (!line.empty() && line.back() == '\r') line.pop_back();  // a CRLF line end
                parseHeaderLine(line);
                line.clear();
            }
            if (!line.empty()) parseHeaderLine(line);
            const std::vector<char>& body = *response->getResponseData();
            _status = static_cast<int>(response->getResponseCode());
            _readyState = 4;
            _data.assign(body.data(), body.size());
        }
        notifyScript();
    }
}

void LuaMinXmlHttpRequest::parseHeaderLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        // A status line: "HTTP/1.1 404 Not Found" gives "404 Not Found".
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            // Skips tokens until one containing HTTP; the token after it is the code.
            if (token.find("HTTP") == std::string::npos) continue;
            std::string code;
            if (!(tokens >> code)) break;
            std::string rest;
            std::getline(tokens, rest);
            if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
            _statusText = rest.empty() ? code : code + " " + rest;
            break;
        }
        return;
    }
    // Everything after the colon is kept, leading space included; a repeated name keeps only its
    // last value.
    _responseHeaders[line.substr(0, colon)] = line.substr(colon + 1);
}

void LuaMinXmlHttpRequest::notifyScript() {
    ScriptHandlerMgr::getInstance()->dispatchCommonEvent(
        this, ScriptHandlerKind::HANDLER_HTTP_STATE_CHANGE, "");
}

}  // namespace cocos2d
