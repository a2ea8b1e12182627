/*
 * Runs each HttpRequest on its own worker thread with libcurl and hands the response to the
 * request's callback on the main thread. sendImmediate copies the request into a plain Job,
 * retains the request, starts the thread, registers the worker with the scheduler and makes sure a
 * per-frame delivery schedule exists. A worker thread only writes its Result and sets done, and
 * never touches _workers or _pending. reapFinishedWorkers joins finished threads, builds each
 * HttpResponse and releases the request. dropWorker stops a transfer and releases its request with
 * no callback.
 */
#include "network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/WorkerThread.h"
#include "network/HttpTransferOptions.h"
#include "network/TransferStop.h"

namespace cocos2d::network {

// What a transfer answers; named, as the worker's definition holds one.
namespace http_client_detail {

// Filled by the worker thread. succeed is true only when libcurl finished and reported a nonzero
// response code; error holds text only on failure.
struct Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> header;
    std::vector<char> body;
    std::string error;
};

}  // namespace http_client_detail

namespace {

using http_client_detail::Result;

// Created by the first getInstance call and deleted by destroyInstance.
HttpClient* instance = nullptr;
// Key of the per-frame delivery schedule. isScheduled is checked first, so at most one such
// schedule exists per scheduler for this client.
constexpr char kDeliveryKey[] = "HttpClient::deliver";

// What a worker sends: plain copies, so that the worker touches no engine object.
struct Job {
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::vector<std::string> headers;
    std::vector<char> body;
    // Defaults only: sendImmediate overwrites both with the client's timeouts, which libcurl reads
    // as whole seconds.
    long connectTimeout = 30;
    long readTimeout = 60;
};

// The largest response kept (header and body each), as the manifest downloader's files.
constexpr size_t kMostResponseBytes = size_t{256} << 20;

// Write callback for both header and body; out is the vector to append to. The limit of 268435456
// bytes per vector is checked before copying, so a vector never grows past it.
size_t append(char* data, size_t size, size_t count, void* out) {
    auto* bytes = static_cast<std::vector<char>*>(out);
    const size_t n = size * count;
    if (bytes->size() + n > kMostResponseBytes) return 0;  // ends the transfer with a write error
    bytes->insert(bytes->end(), data, data + n);
    return n;
}

// Carries one job with libcurl.
Result perform(const Job& job, TransferStop& stop) {
    Result result;
    // Checked before any libcurl call, so an unknown request type never creates a handle.
    if (job.type == HttpRequest::Type::UNKNOWN) {
        result.error = "request type unknown";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = curl_easy_strerror(CURLE_FAILED_INIT);
        return result;
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : job.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }
    // Lives on this stack frame, which outlasts the transfer, because libcurl writes into it while
    // performing.
    char error[CURL_ERROR_SIZE] = {};
    setHttpTransferOptions(curl, job.url.c_str(), static_cast<curl_off_t>(kMostResponseBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // The read timeout bounds the whole transfer, not only the wait for the first byte.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.readTimeout);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.header);
    const auto bodyLength = static_cast<curl_off_t>(job.body.size());
    switch (job.type) {
        case HttpRequest::Type::POST:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // Setting the size makes libcurl send exactly the body's bytes, zeros included, rather
            // than measuring them as a C string. The body stays in the job, which outlives this
            // call.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, bodyLength);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            break;
        case HttpRequest::Type::PUT:
            // PUT sends the body as posted data under a custom method name, so the same two
            // options carry the bytes.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, bodyLength);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        default:
            break;
    }
    // Runs the transfer through stop, so that stopping cancel from the main thread can end it
    // early.
    const CURLcode code = stop.perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
        // A zero code means no HTTP status came back, which counts as failure even though libcurl
        // reported success.
        result.succeed = result.code != 0;
    } else {
        // Write and file-size errors both come from the size limit and share one message.
        // Otherwise libcurl's detailed error buffer is preferred over the generic text for the
        // code.
        result.error = code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED
                           ? "response larger than " + std::to_string(kMostResponseBytes) + " bytes"
                       : error[0] != '\0' ? error
                                          : curl_easy_strerror(code);
    }
    // Both are freed on every path after curl_easy_init succeeded, whether the transfer succeeded
    // or failed.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace

struct HttpClient::Worker {
    HttpRequest* request = nullptr;  // retained; touched on the main thread only
    Scheduler* scheduler = nullptr;  // delivers the response; the worker is registered there
    // Identifier returned by registerWorker and given back in endWorker.
    unsigned int registration = 0;
    // Written by the worker thread before done is set. It is read on the main thread only after
    // done is seen and the thread is joined.
    Result result;
    TransferStop cancel;  // ends the transfer at once
    std::atomic<bool> done{false};
    std::thread thread;
};

HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    delete instance;
    instance = nullptr;
}

HttpClient::~HttpClient() {
    // Stops every transfer first, so the joins below wait on transfers that are already ending
    // rather than on each one in turn. dropWorker erases the front each time, so the loop ends.
    for (auto& worker : _workers) worker->cancel.stop();
    while (!_workers.empty()) dropWorker(_workers.front().get());
}

void HttpClient::send(HttpRequest* request) { sendImmediate(request); }

void HttpClient::sendImmediate(HttpRequest* request) {
    if (!request) return;
    initCurlOnce();
    // Balanced by the release in reapFinishedWorkers or in dropWorker.
    request->retain();
    Job job;
    job.url = request->getUrl();
    job.type = request->getRequestType();
    job.headers = request->getHeaders();
    job.body = request->getRequestData();
    job.connectTimeout = _timeoutForConnect;
    job.readTimeout = _timeoutForRead;

    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    w->request = request;
    w->scheduler = scheduler;
    try {
        // The lambda holds a raw pointer. The Worker stays at one address because _workers owns it
        // through a unique_ptr until the thread is joined.
        w->thread = start_worker_thread([w, job = std::move(job)] {
            w->result = perform(job, w->cancel);
            w->done.store(true);
        });
    } catch (const std::system_error& e) {
        log("HttpClient: no worker thread for the transfer (%s)", e.what());
        // With no thread, the worker is marked done at once, so the next reap delivers this error
        // through the callback.
        w->result.error = "no worker thread for the transfer";
        w->done.store(true);
    }
    w->registration =
        scheduler->registerWorker([w] { w->cancel.stop(); }, [this, w] { dropWorker(w); });
    _workers.push_back(std::move(worker));
    ++_pending;
    // One schedule serves every worker of a scheduler; interval 0 runs reapFinishedWorkers each
    // frame.
    if (!scheduler->isScheduled(kDeliveryKey, this)) {
        scheduler->schedule([this, scheduler](float) { reapFinishedWorkers(scheduler); }, this, 0,
                            false, kDeliveryKey);
    }
}

// Waits for the worker and takes it out of the client's books (main thread).
void HttpClient::endWorker(Worker& worker) {
    // Joining first guarantees the thread has finished writing result before anyone reads it.
    if (worker.thread.joinable()) worker.thread.join();
    worker.scheduler->unregisterWorker(worker.registration);
    --_pending;
}

// A transfer whose response is not to be delivered: stopped, waited for, its request released
// unanswered.
void HttpClient::dropWorker(Worker* worker) {
    auto it =
        std::find_if(_workers.begin(), _workers.end(),
                     [worker](const std::unique_ptr<Worker>& w) { return w.get() == worker; });
    // A worker that was already reaped or dropped is not found, so a second drop does nothing.
    if (it == _workers.end()) return;
    // Taken out of _workers before the join, so unscheduleWhenIdle no longer counts it.
    std::unique_ptr<Worker> dropped = std::move(*it);
    _workers.erase(it);
    dropped->cancel.stop();
    endWorker(*dropped);
    unscheduleWhenIdle(dropped->scheduler);
    dropped->request->release();
}

void HttpClient::unscheduleWhenIdle(Scheduler* scheduler) {
    const bool busy = std::any_of(
        _workers.begin(), _workers.end(),
        [scheduler](const std::unique_ptr<Worker>& w) { return w->scheduler == scheduler; });
    // The schedule stays while any worker of this scheduler remains, including workers added by
    // callbacks during the reap.
    if (!busy) scheduler->unschedule(kDeliveryKey, this);
}

// Runs on the main thread each frame while transfers it delivers are pending: hands each finished
// result to its request's callback, in the order the transfers finished being noticed.
void HttpClient::reapFinishedWorkers(Scheduler* scheduler) {
    std::list<std::unique_ptr<Worker>> finished;
    for (auto it = _workers.begin(); it != _workers.end();) {
        if ((*it)->scheduler == scheduler && (*it)->done.load()) {
            // The post-increment moves the loop past the node before splice takes it out of
            // _workers.
            finished.splice(finished.end(), _workers, it++);
        } else {
            ++it;
        }
    }
    for (auto& worker : finished) endWorker(*worker);  // before any callback runs
    // Callbacks run from the local list, so a callback that sends a new request only adds to
    // _workers and does not disturb this loop.
    for (auto& worker : finished) {
        HttpRequest* request = worker->request;
        auto* response = new HttpResponse(request);
        response->setSucceed(worker->result.succeed);
        response->setResponseCode(worker->result.code);
        response->setResponseHeader(std::move(worker->result.header));
        response->setResponseData(std::move(worker->result.body));
        response->setErrorBuffer(worker->result.error);
        if (const ccHttpRequestCallback& callback = request->getCallback()) {
            callback(this, response);
        }
        // The callback may retain the response to keep it; this drops the reference taken by new.
        response->release();
        request->release();
    }
    unscheduleWhenIdle(scheduler);
}

}  // namespace cocos2d::network
