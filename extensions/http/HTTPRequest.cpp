/*
 * Runs one HTTP request through libcurl on a detached worker thread, while the main thread polls
 * it each frame and reports to a native delegate or a Lua listener. A creator makes the easy
 * handle with defaults, and the setters change it only until start. start retains the request and
 * the director's scheduler, launches performTransfer and schedules update. The threads share
 * _state, _workerState (1 while the worker runs, 2 once it has ended) and the progress counters.
 * update sends progress events while InProgress and one final event otherwise; releaseAfterWorker
 * then drops start's reference on a frame once the worker has ended.
 */
#include "extensions/http/HTTPRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "base/NumberTruncation.h"
#include "base/Scheduler.h"
#include "base/ScriptSupport.h"
#include "base/WorkerThread.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "network/HttpTransferOptions.h"

namespace cocos2d::extra {

namespace {

constexpr const char* kUpdateKey = "HTTPRequest::update";
constexpr const char* kReleaseKey = "HTTPRequest::releaseAfterWorker";
// setupTransfer applies this to both the connect timeout and the whole-transfer timeout;
// setTimeout replaces both.
constexpr long kDefaultTimeoutSeconds = 10;

CURL* easy(void* handle) { return static_cast<CURL*>(handle); }

// Lets a null URL, cookie or escape result pass on as an empty text.
const char* orEmpty(const char* text) { return text ? text : ""; }

// A text holding CR or LF would add header lines of the script's making: refused, logged.
bool breaksHeaderLine(const char* text, const char* what) {
    // strpbrk finds a CR or LF anywhere in the text. For example, "X-A: 1\r\nX-B: 2" is refused,
    // and its caller answers false.
    if (!std::strpbrk(text, "\r\n")) return false;
    log("HTTPRequest: refused %s holding CR or LF", what);
    return true;
}

// The script engine still installed, or null while the host shuts down.
LuaEngine* installedLuaEngine() {
    // dynamic_cast gives null when no engine is installed or the engine is not a LuaEngine, so
    // each handler hold or release below is skipped then.
    return dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
}

// Completed, Cancelled and Failed have event names; any other state reports unknown.
const char* finalEventName(int state) {
    switch (state) {
        case kCCHTTPRequestStateCompleted:
            return "completed";
        case kCCHTTPRequestStateCancelled:
            return "cancelled";
        case kCCHTTPRequestStateFailed:
            return "failed";
        default:
            return "unknown";
    }
}

}  // namespace

// The first setupTransfer increments this from 0, so ids start at 1.
std::atomic<int> HTTPRequest::s_requestCount{0};

HTTPRequest* HTTPRequest::createWithUrl(HTTPRequestDelegateProtocol* delegate, const char* url,
                                        int method) {
    // The result of setupWithDelegate is not checked. After autorelease the pool frees the request
    // unless something retains it, as start does.
    auto* request = new (std::nothrow) HTTPRequest();
    if (!request) return nullptr;
    request->setupWithDelegate(delegate, url, method);
    request->autorelease();
    return request;
}

HTTPRequest* HTTPRequest::createWithUrlForLua(int listener, const char* url, int method) {
    auto* request = new (std::nothrow) HTTPRequest();
    if (!request) {
        // With no request to take the listener over, it is released here. Otherwise the request
        // releases it after its final event or in its destructor.
        if (LuaEngine* engine = installedLuaEngine(); engine && listener)
            engine->releaseHandler(listener);
        return nullptr;
    }
    request->setupWithLuaListener(listener, url, method);
    request->autorelease();
    return request;
}

bool HTTPRequest::setupWithDelegate(HTTPRequestDelegateProtocol* delegate, const char* url,
                                    int method) {
    _delegate = delegate;
    return setupTransfer(url, method);
}

bool HTTPRequest::setupWithLuaListener(int listener, const char* url, int method) {
    _listener = listener;
    return setupTransfer(url, method);
}

bool HTTPRequest::setupTransfer(const char* url, int method) {
    // initCurlOnce must precede curl_easy_init. When init fails, _curl stays null: every setter
    // returns early and start fails the request on the next frame. Setup still answers true and
    // assigns an id.
    network::initCurlOnce();
    _curl = curl_easy_init();
    CURL* curl = easy(_curl);
    if (curl) {
        // The response cap kMostBodyBytes goes to the shared transfer options as a curl_off_t;
        // onWrite also enforces the same cap itself.
        network::setHttpTransferOptions(curl, orEmpty(url),
                                        static_cast<curl_off_t>(kMostBodyBytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "libcurl");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kDefaultTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kDefaultTimeoutSeconds);
        if (method == kCCHTTPRequestMethodPOST) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // An empty copied body, so a POST with no data set sends a body of length zero.
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, "");
        }
    }
    _requestId = ++s_requestCount;
    return true;
}

HTTPRequest::~HTTPRequest() {
    // clearTransfer frees the buffers and handles. The scheduler reference released here is the
    // one start took. A listener still held at this point is one that update never released, as
    // when the request was never started.
    clearTransfer();
    if (_scheduler) _scheduler->release();
    if (_listener) {
        if (LuaEngine* engine = installedLuaEngine()) engine->releaseHandler(_listener);
        _listener = 0;
    }
}

void HTTPRequest::clearTransfer() {
    // Cleared is stored first, and cancel moves only Idle or InProgress, so cancel leaves it. The
    // easy handle, which may point at the form, is cleaned up before the form is freed.
    _state.store(kCCHTTPRequestStateCleared, std::memory_order_release);
    std::free(_postData);
    _postData = nullptr;
    _postDataLength = 0;
    std::free(_body);
    _body = nullptr;
    _bodyLength = 0;
    _bodyCapacity = 0;
    if (_curl) curl_easy_cleanup(easy(_curl));
    _curl = nullptr;
    if (_form) curl_mime_free(static_cast<curl_mime*>(_form));
    _form = nullptr;
}

// ---- settings

void HTTPRequest::setRequestUrl(const char* url) {
    // Ignored after start or without a handle. The text is kept in _url, and the option points at
    // that member.
    if (_started || !_curl) return;
    _url = orEmpty(url);
    curl_easy_setopt(easy(_curl), CURLOPT_URL, _url.c_str());
}

bool HTTPRequest::addRequestHeader(const char* line) {
    // Lines are only collected here; performTransfer builds the libcurl list from them, so a
    // refused line leaves the list as it was.
    if (!line || _started || breaksHeaderLine(line, "a header line")) return false;
    _headers.emplace_back(line);
    return true;
}

void HTTPRequest::addPOSTValue(const char* key, const char* value) {
    addPOSTValue(key, key ? std::strlen(key) : 0, value, value ? std::strlen(value) : 0);
}

void HTTPRequest::addPOSTValue(const char* key, std::size_t keyLength, const char* value,
                               std::size_t valueLength) {
    // A repeated key replaces its earlier value, and a null value is stored as empty. The explicit
    // lengths let keys and values contain zero bytes.
    if (!key || _started) return;
    _postValues[std::string(key, keyLength)] =
        value ? std::string(value, valueLength) : std::string();
}

void HTTPRequest::setPOSTData(const char* data, std::size_t length) {
    if (_started || !_curl) return;
    // Raw data replaces any pairs added before it. Pairs added after it make performTransfer send
    // them instead of the raw body.
    _postValues.clear();
    // A zero length means a zero-terminated text: setPOSTData("a=1", 0) sends 3 bytes. Null or
    // empty data stops here, after the pairs are cleared, and leaves any earlier raw body set.
    if (length == 0) length = data ? std::strlen(data) : 0;
    if (length == 0) return;
    // The transport reads the data in place: it is pointed at the new buffer, or at an empty body,
    // before the earlier buffer is freed.
    CURL* curl = easy(_curl);
    // One extra zeroed byte ends the copy. POSTFIELDS points at the copy, which lives in _postData
    // until it is replaced or clearTransfer frees it.
    auto* copy = static_cast<char*>(std::calloc(length + 1, 1));
    if (copy) {
        std::memcpy(copy, data, length);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, copy);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    } else {
        log("HTTPRequest: no memory for %zu bytes of POST data; the request goes without", length);
        if (_postData) {
            // Size -1 makes libcurl measure the copied empty body instead of using the old size.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, "");
        }
    }
    std::free(_postData);
    _postData = copy;
    _postDataLength = copy ? length : 0;
}

namespace {

curl_mimepart* addPart(void* handle, void*& form, const char* name) {
    // The form is made with the first part and tied to this handle. When the form or the part
    // cannot be made, the caller adds nothing.
    if (!form) form = curl_mime_init(easy(handle));
    curl_mimepart* part = form ? curl_mime_addpart(static_cast<curl_mime*>(form)) : nullptr;
    if (part) curl_mime_name(part, name);
    return part;
}

}  // namespace

void HTTPRequest::addFormFile(const char* name, const char* filePath, const char* contentType) {
    if (_started || !name || !filePath || !_curl) return;
    if (curl_mimepart* part = addPart(_curl, _form, name)) {
        curl_mime_filedata(part, filePath);
        // With no content type given, the part is sent as application/octet-stream.
        curl_mime_type(part, contentType ? contentType : "application/octet-stream");
    }
}

void HTTPRequest::addFormContents(const char* name, const char* value) {
    addFormContents(name, value, value ? std::strlen(value) : 0);
}

void HTTPRequest::addFormContents(const char* name, const char* value, std::size_t valueLength) {
    if (_started || !name || !_curl) return;
    // A null value gives an empty part.
    if (curl_mimepart* part = addPart(_curl, _form, name))
        curl_mime_data(part, value ? value : "", value ? valueLength : 0);
}

bool HTTPRequest::setCookieString(const char* cookie) {
    // A null cookie is checked as an empty text and set as one.
    if (_started || !_curl || breaksHeaderLine(orEmpty(cookie), "a cookie")) return false;
    curl_easy_setopt(easy(_curl), CURLOPT_COOKIE, orEmpty(cookie));
    return true;
}

void HTTPRequest::setAcceptEncoding(int encoding) {
    if (_started || !_curl) return;
    // Any value other than the gzip or deflate constants asks for identity.
    const char* name = encoding == kCCHTTPRequestAcceptEncodingGzip      ? "gzip"
                       : encoding == kCCHTTPRequestAcceptEncodingDeflate ? "deflate"
                                                                         : "identity";
    curl_easy_setopt(easy(_curl), CURLOPT_ACCEPT_ENCODING, name);
}

void HTTPRequest::setTimeout(int seconds) {
    if (_started || !_curl) return;
    // Both timeouts take the same number of seconds, as in setupTransfer.
    curl_easy_setopt(easy(_curl), CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
    curl_easy_setopt(easy(_curl), CURLOPT_TIMEOUT, static_cast<long>(seconds));
}

// ---- start, cancel, poll

bool HTTPRequest::start() {
    if (_started) return false;  // one start per request
    _started = true;
    // Until its last event the request holds its listener, which its box keeps otherwise.
    if (_listener)
        if (LuaEngine* engine = installedLuaEngine()) engine->holdHandler(_listener, true);
    // The director's scheduler polls the request; the request holds itself until a frame after
    // its worker has finished, or until the director ends (which cancels the transfer).
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The scheduler and the request are both retained before the worker is registered. The
    // destructor releases the scheduler; releaseAfterWorker or finishAtEnd releases the request.
    scheduler->retain();
    _scheduler = scheduler;
    retain();
    // releaseAfterWorker unregisters this id, so finishAtEnd cannot run for a request that has
    // already been released.
    _workerId = scheduler->registerWorker([this] { cancel(); }, [this] { finishAtEnd(); });
    // A cancel while idle does not hold the request back: start runs it all the same.
    if (!_curl) {  // libcurl could not make a handle: the request fails on the next frame
        // _workerState is never set to 1 on this path, so releaseAfterWorker does not wait.
        _errorCode = CURLE_FAILED_INIT;
        _errorMessage = curl_easy_strerror(CURLE_FAILED_INIT);
        _state.store(kCCHTTPRequestStateFailed, std::memory_order_release);
        scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, 0, false, kUpdateKey);
        return true;
    }
    // Both stores come before the thread starts, so onProgress and performTransfer's final
    // compare-exchange see InProgress unless a cancel has replaced it.
    _state.store(kCCHTTPRequestStateInProgress, std::memory_order_release);
    _workerState.store(1, std::memory_order_release);

    CURL* curl = easy(_curl);
    // Each callback receives this request as its data. NOPROGRESS 0 turns on onProgress, and an
    // empty COOKIEFILE starts libcurl's cookie engine so that CURLINFO_COOKIELIST has cookies to
    // report.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HTTPRequest::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HTTPRequest::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HTTPRequest::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");

    try {
        // The thread is detached. The request stays alive through the reference start took, not
        // through the thread.
        start_worker_thread([this] { performTransfer(); }).detach();
    } catch (const std::system_error&) {  // no thread: the request fails on the next frame
        // The handle is cleaned up here because no worker will do it. _workerState 2 lets
        // releaseAfterWorker give up the request on the first frame after the final event.
        curl_easy_cleanup(curl);
        _curl = nullptr;
        _errorCode = CURLE_FAILED_INIT;
        _errorMessage = "no worker thread for the transfer";
        _state.store(kCCHTTPRequestStateFailed, std::memory_order_release);
        _workerState.store(2, std::memory_order_release);
    }
    scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, 0, false, kUpdateKey);
    return true;
}

int HTTPRequest::cancel() {
    // The delegate is cleared first. A cancel that comes after the transfer ended, but before the
    // next poll, therefore still keeps the delegate from being called.
    _delegate = nullptr;
    int state = getState();
    // Only Idle and InProgress become Cancelled. A failed weak compare-exchange reloads state, so
    // a worker that sets Completed or Failed meanwhile ends the loop with that state kept. The
    // state seen is returned: for example, InProgress for a running transfer, which is then
    // stopped.
    while ((state == kCCHTTPRequestStateIdle || state == kCCHTTPRequestStateInProgress) &&
           !_state.compare_exchange_weak(state, kCCHTTPRequestStateCancelled,
                                         std::memory_order_acq_rel)) {}
    if (state == kCCHTTPRequestStateInProgress) _stop.stop();  // the transfer ends now
    return state;
}

void HTTPRequest::update(float) {
    const int state = getState();
    // While the worker runs, each frame gives the listener a progress event; a delegate hears
    // nothing until the end.
    if (state == kCCHTTPRequestStateInProgress) {
        if (_listener) callLuaListener("progress", true);
        return;
    }
    // The final event: once, and the poll ends with it. The reference taken by start is given
    // up on a frame at which the worker has finished.
    unscheduleAll();
    // unscheduleAll has ended the poll, so this block runs once. The release schedule, at interval
    // 0, then runs every frame until the worker state leaves 1.
    _scheduler->schedule([this](float dt) { releaseAfterWorker(dt); }, this, 0.0f, false,
                         kReleaseKey);
    // The delegate hears onCompleted only for Completed, and onFailed for any other final state. A
    // cancelled request has already lost its delegate to cancel.
    if (_delegate) {
        if (state == kCCHTTPRequestStateCompleted) {
            _delegate->onCompleted(this);
        } else {
            _delegate->onFailed(this);
        }
    }
    if (_listener) {
        // The listener hears completed, cancelled or failed, as finalEventName maps the state.
        callLuaListener(finalEventName(state), false);
        // Nothing calls the listener again: giving it up now also frees a listener that holds
        // the request's own box.
        if (LuaEngine* engine = installedLuaEngine()) engine->releaseHandler(_listener);
        _listener = 0;
    }
}

void HTTPRequest::releaseAfterWorker(float) {
    // While the worker still runs, the check repeats on the next frame. Afterwards, unregistering
    // keeps the director's end from calling finishAtEnd on a released request.
    if (_workerState.load(std::memory_order_acquire) == 1) return;
    unscheduleAll();
    _scheduler->unregisterWorker(_workerId);
    release();  // may free this request: nothing follows
}

// The director ends with the request running (cancelled just before): no frame will poll it
// again, so its worker is waited for and the start's reference given up here, unheard.
void HTTPRequest::finishAtEnd() {
    // Polls every millisecond on the calling thread until the worker stores 2. The cancel just
    // before makes onProgress abort the transfer.
    while (_workerState.load(std::memory_order_acquire) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both schedules are removed, so no frame calls into the request after this release.
    unscheduleAll();
    release();  // may free this request: nothing follows
}

void HTTPRequest::unscheduleAll() { _scheduler->unscheduleAllForTarget(this); }

void HTTPRequest::callLuaListener(const char* name, bool withProgress) {
    // With no Lua engine or stack, no event is sent and nothing is pushed.
    LuaEngine* engine = installedLuaEngine();
    if (!engine || !engine->stack()) return;
    LuaStack* stack = engine->stack();
    LuaVariantMap event;
    event["name"] = LuaVariant::fromCString(name);
    // Progress events carry two integer fields: total holds _dltotal and dltotal holds _dlnow,
    // each passed through truncateToInt32.
    if (withProgress) {
        event["total"] = LuaVariant::fromInt(truncateToInt32(_dltotal.load()));
        event["dltotal"] = LuaVariant::fromInt(truncateToInt32(_dlnow.load()));
    }
    stack->pushVariantMap(event);
    lua_State* L = stack->state();
    // The request's box becomes the table's request field; callHandler then calls the listener
    // with the table as its one argument.
    push_http_request(L, this);
    lua_setfield(L, -2, "request");
    stack->callHandler(_listener, 1);
}

// ---- worker

void HTTPRequest::performTransfer() {
    // Runs on the worker thread. It writes the handle, form and result fields, which the main
    // thread reads only once resultsReady allows.
    CURL* curl = easy(_curl);
    // Pairs are escaped and joined, each followed by an ampersand. For example, a="1 2" and b="x"
    // give "a=1%202&b=x&"; their order is the container's.
    if (!_postValues.empty()) {
        std::string body;
        for (const auto& [key, value] : _postValues) {
            char* k = curl_easy_escape(curl, key.data(), static_cast<int>(key.size()));
            char* v = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
            body.append(orEmpty(k)).append("=").append(orEmpty(v)).append("&");
            curl_free(k);
            curl_free(v);
        }
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Size -1 lets libcurl measure the text, and COPYPOSTFIELDS copies it, so the local string
        // may end with the block. This replaces any body set by setPOSTData.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : _headers) {
        // A failed append keeps the list built so far, so one header that cannot be added is
        // dropped without losing the others.
        if (curl_slist* appended = curl_slist_append(headers, line.c_str())) headers = appended;
    }
    // The form is attached only here, after the POST fields are set.
    if (_form) curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime*>(_form));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // _stop.perform runs the transfer and returns its libcurl code; cancel's _stop.stop ends it
    // early.
    const CURLcode result = _stop.perform(curl);

    // The response code is read even after a failure, and it stays 0 when no response came.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    _responseCode = static_cast<int>(code);
    curl_slist* cookies = nullptr;
    // Each cookie line libcurl holds is appended with a newline. The returned list belongs to the
    // caller and is freed right after.
    if (curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
        for (curl_slist* c = cookies; c; c = c->next) _responseCookies.append(c->data).append("\n");
        curl_slist_free_all(cookies);
    }
    // The easy handle is cleaned up before the form it used is freed, and the header list after
    // both. _curl and _form are nulled so clearTransfer does not free them again.
    curl_easy_cleanup(curl);
    _curl = nullptr;
    if (_form) curl_mime_free(static_cast<curl_mime*>(_form));
    _form = nullptr;
    curl_slist_free_all(headers);
    _errorCode = result;
    // onWrite's zero return ends the transfer with CURLE_WRITE_ERROR. That code and
    // CURLE_FILESIZE_EXCEEDED are reported as a body over the cap; other failures get libcurl's
    // own text.
    _errorMessage = result == CURLE_OK ? ""
                    : result == CURLE_WRITE_ERROR || result == CURLE_FILESIZE_EXCEEDED
                        ? "response larger than " + std::to_string(kMostBodyBytes) + " bytes"
                        : curl_easy_strerror(result);

    // A cancel that came first stays. The worker state is the last thing the worker touches: once
    // the main thread sees it, it may free the request.
    int expected = kCCHTTPRequestStateInProgress;
    // Only InProgress is changed, so a Cancelled state set meanwhile is kept, and update reports
    // cancelled.
    _state.compare_exchange_strong(
        expected, result == CURLE_OK ? kCCHTTPRequestStateCompleted : kCCHTTPRequestStateFailed,
        std::memory_order_acq_rel);
    _workerState.store(2, std::memory_order_release);
}

std::size_t HTTPRequest::onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<HTTPRequest*>(self);
    // needed counts the trailing zero, so the cap test passes exactly while the length plus the
    // new bytes stays within kMostBodyBytes.
    const std::size_t bytes = size * count;
    const std::size_t needed = request->_bodyLength + bytes + 1;
    if (needed > kMostBodyBytes + 1) return 0;  // past the cap: a write error ends the transfer
    if (needed > request->_bodyCapacity) {
        // Capacity grows by whole steps. For a step of 4096, an empty buffer and a 5000-byte
        // chunk: needed is 5001, steps is 2, and the capacity becomes 8192.
        const std::size_t steps =
            (needed - request->_bodyCapacity + kBodyGrowthStep - 1) / kBodyGrowthStep;
        const std::size_t capacity = request->_bodyCapacity + steps * kBodyGrowthStep;
        char* grown = static_cast<char*>(std::realloc(request->_body, capacity));
        if (!grown) return 0;  // libcurl ends the transfer with a write error
        request->_body = grown;
        request->_bodyCapacity = capacity;
    }
    std::memcpy(request->_body + request->_bodyLength, data, bytes);
    request->_bodyLength += bytes;
    // The zero after the last byte lets getResponseString read _body as a C string.
    request->_body[request->_bodyLength] = '\0';
    return bytes;
}

std::size_t HTTPRequest::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    // Each header line is kept as libcurl delivers it, line ending included; strnlen stops at any
    // zero byte inside the line. getResponseHeadersString joins the lines unchanged.
    static_cast<HTTPRequest*>(self)->_responseHeaders.emplace_back(data, strnlen(data, bytes));
    return bytes;
}

int HTTPRequest::onProgress(void* self, long long dltotal, long long dlnow, long long ultotal,
                            long long ulnow) {
    auto* request = static_cast<HTTPRequest*>(self);
    // Runs on the worker. The four counts go into atomics, which update reads on the main thread.
    request->_dltotal.store(static_cast<double>(dltotal));
    request->_dlnow.store(static_cast<double>(dlnow));
    request->_ultotal.store(static_cast<double>(ultotal));
    request->_ulnow.store(static_cast<double>(ulnow));
    // A nonzero return makes libcurl abort, so a cancel also ends the transfer at its next
    // progress call.
    return request->getState() == kCCHTTPRequestStateCancelled ? 1 : 0;
}

// ---- results

// The worker writes every result before it sets Completed or Failed, and touches none after: either
// state, or a worker that has ended, makes them readable.
bool HTTPRequest::resultsReady() const {
    // A worker state other than 1 means the worker never ran or has ended.
    if (_workerState.load(std::memory_order_acquire) != 1) return true;
    const int state = getState();
    // While the worker runs, an InProgress or Cancelled state hides the results. A cancelled
    // request's results become readable only once the worker ends.
    return state == kCCHTTPRequestStateCompleted || state == kCCHTTPRequestStateFailed;
}

// Each getter answers zero or empty until resultsReady allows.
int HTTPRequest::getResponseStatusCode() const { return resultsReady() ? _responseCode : 0; }

int HTTPRequest::getErrorCode() const { return resultsReady() ? _errorCode : 0; }

std::string HTTPRequest::getErrorMessage() const {
    return resultsReady() ? _errorMessage : std::string();
}

std::string HTTPRequest::getCookieString() const {
    return resultsReady() ? _responseCookies : std::string();
}

const std::vector<std::string>& HTTPRequest::getResponseHeaderList() const {
    // A static empty list keeps the returned reference valid when the results are not ready.
    static const std::vector<std::string> none;
    return resultsReady() ? _responseHeaders : none;
}

std::string HTTPRequest::getResponseHeadersString() const {
    std::string all;
    for (const std::string& line : getResponseHeaderList()) all += line;
    return all;
}

std::string HTTPRequest::getResponseString() const {
    // The text ends at the body's first zero byte; the data functions below use the length
    // instead.
    return resultsReady() && _body ? std::string(_body) : std::string();
}

std::size_t HTTPRequest::getResponseDataLength() const { return resultsReady() ? _bodyLength : 0; }

void* HTTPRequest::getResponseData() const {
    // The copy is the caller's to free. The result is null for an empty or unready body, or when
    // malloc fails.
    const std::size_t length = getResponseDataLength();
    if (length == 0) return nullptr;
    void* copy = std::malloc(length);
    if (copy) std::memcpy(copy, _body, length);
    return copy;
}

int HTTPRequest::getResponseDataForLua(lua_State* L) const {
    const std::size_t length = getResponseDataLength();
    // An empty or unready body gives an empty Lua string, never nil.
    lua_pushlstring(L, length ? _body : "", length);
    return 1;
}

namespace {

// Opens the file for writing as fopen's "wb" does, except that a pipe nothing reads is not waited
// for (the open would hold the main thread until a reader came): it answers null.
std::FILE* openForWriting(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    // Once the open is done, blocking is restored so writes wait as they would after a plain
    // fopen. If either fcntl or fdopen fails, the descriptor is closed.
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1
                          ? ::fdopen(fd, "wb")
                          : nullptr;
    if (!file) ::close(fd);
    return file;
}

}  // namespace

long HTTPRequest::saveResponseData(const char* path) const {
    // Answers the bytes written. It answers -1 for a null path, a failed open, a short write or a
    // failed close. An empty body still creates or truncates the file and answers 0.
    if (!path) return -1;
    std::FILE* file = openForWriting(path);
    if (!file) return -1;
    const std::size_t length = getResponseDataLength();
    const bool written = length == 0 || std::fwrite(_body, 1, length, file) == length;
    const bool closed = std::fclose(file) == 0;
    return written && closed ? static_cast<long>(length) : -1;
}

}  // namespace cocos2d::extra
