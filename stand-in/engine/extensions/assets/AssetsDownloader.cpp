#include "extensions/assets/AssetsDownloader.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/WorkerThread.h"
#include "network/TransferStop.h"

namespace cocos2d::extension {

namespace fs = std::filesystem;

namespace {

constexpr char kDeliveryKey[] = "AssetsDownloader::deliver";

}  // namespace

namespace assets {

// How far a file has come, as the workers report it.
struct TransferProgress {
    long long received = 0;
    long long total = 0;
    bool changed = false;
};

}  // namespace assets

using assets::TransferProgress;

// What the workers share with the main thread.
struct AssetsDownloader::Shared {
    Done done;
    Progress progress;
    long connectTimeout = 30;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Result> queue;                      // files not started yet
    std::deque<Result> finished;                   // results not delivered yet
    std::map<std::string, TransferProgress> live;  // files being fetched, by id
    network::TransferStop stop;                    // ends the transfers and the workers
    bool ended = false;  // main thread only: nothing more is delivered from here

    void work();
    void fetch(Result& result);
};

namespace {

// One transfer, as libcurl's callbacks see it.
struct Transfer {
    std::mutex* mutex;
    std::map<std::string, TransferProgress>* live;
    CURL* curl;
    const std::string* id;
    std::string* data;  // the bytes, when there is no target file
    std::string target;
    FILE* out = nullptr;
    long long offset = 0;       // bytes of the partial copy asked to be skipped
    long long rangeStart = -1;  // where the answer's Content-Range starts
    long long rangeTotal = -1;  // the whole size its Content-Range gives
    bool appending = false;     // the answer continues the partial copy
    long long written = 0;      // bytes of this answer's body taken
    long long reportedNow = -1, reportedTotal = -1;
};

bool starts_with_nocase(const char* text, size_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return length >= n && strncasecmp(text, prefix, n) == 0;
}

size_t on_header(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (starts_with_nocase(bytes, n, "HTTP/")) {
        transfer->rangeStart = transfer->rangeTotal = -1;  // a new answer (after a redirect)
    } else if (starts_with_nocase(bytes, n, "Content-Range:")) {
        const std::string value(bytes + 14, n - 14);
        const size_t at = value.find("bytes");
        if (at != std::string::npos) {
            transfer->rangeStart = std::strtoll(value.c_str() + at + 5, nullptr, 10);
        }
        const size_t slash = value.find('/');
        if (slash != std::string::npos && value.compare(slash + 1, 1, "*") != 0) {
            transfer->rangeTotal = std::strtoll(value.c_str() + slash + 1, nullptr, 10);
        }
    }
    return n;
}

// The first bytes of the body: a partial answer that starts where the copy ends continues it,
// anything else replaces it.
bool open_target(Transfer& transfer) {
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    transfer.appending =
        transfer.offset > 0 && status == 206 && transfer.rangeStart == transfer.offset;
    transfer.out = std::fopen(transfer.target.c_str(), transfer.appending ? "ab" : "wb");
    return transfer.out != nullptr;
}

size_t on_body(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const long long base = transfer->appending ? transfer->offset : 0;
    if (base + transfer->written + static_cast<long long>(n) > AssetsDownloader::kMostBytes) {
        return 0;
    }
    if (transfer->target.empty()) {
        transfer->data->append(bytes, n);
    } else {
        if (!transfer->out && !open_target(*transfer)) return 0;
        if (std::fwrite(bytes, 1, n, transfer->out) != n) return 0;
    }
    transfer->written += static_cast<long long>(n);
    return n;
}

int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // An error answer's body is no part of the file.
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return 0;
    const long long base = transfer->appending ? transfer->offset : 0;
    const long long received = base + now;
    const long long whole = total > 0 ? base + total : 0;
    if (received != transfer->reportedNow || whole != transfer->reportedTotal) {
        transfer->reportedNow = received;
        transfer->reportedTotal = whole;
        std::lock_guard<std::mutex> lock(*transfer->mutex);
        TransferProgress& live = (*transfer->live)[*transfer->id];
        live.received = received;
        live.total = whole;
        live.changed = true;
    }
    return 0;
}

}  // namespace

void AssetsDownloader::Shared::fetch(Result& result) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.curleCode = CURLE_FAILED_INIT;
        result.error = curl_easy_strerror(CURLE_FAILED_INIT);
        return;
    }
    Transfer transfer{&mutex, &live, curl, &result.id, &result.data, result.target};
    std::string range;
    if (!result.target.empty()) {
        std::error_code error;
        const fs::path target(result.target);
        fs::create_directories(target.parent_path(), error);
        const auto size = fs::file_size(target, error);
        if (!error && size > 0) {
            transfer.offset = static_cast<long long>(size);
            range = std::to_string(transfer.offset) + "-";
        }
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, result.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = stop.perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (!result.target.empty()) {
        if (code == CURLE_OK && !transfer.out && !open_target(transfer)) code = CURLE_WRITE_ERROR;
        if (transfer.out && std::fclose(transfer.out) != 0 && code == CURLE_OK) {
            code = CURLE_WRITE_ERROR;
        }
        // A copy as long as the whole file has come whole (its transfer was cut short before it
        // was heard of); the caller checks it. One the server cannot continue otherwise is of no
        // use to a later transfer.
        if (status == 416 && transfer.offset > 0 && transfer.rangeTotal == transfer.offset) {
            code = CURLE_OK;
        } else if (status == 416) {
            std::remove(result.target.c_str());
        }
    }
    if (code != CURLE_OK) {
        result.curleCode = code;
        result.error = error[0] != '\0' ? error : curl_easy_strerror(code);
        result.data.clear();
    }
    std::lock_guard<std::mutex> lock(mutex);
    live.erase(result.id);
}

void AssetsDownloader::Shared::work() {
    for (;;) {
        Result job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stop.stopped() || !queue.empty(); });
            if (stop.stopped()) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        fetch(job);
        std::lock_guard<std::mutex> lock(mutex);
        finished.push_back(std::move(job));
    }
}

AssetsDownloader::AssetsDownloader(Done done, Progress progress, std::function<void()> dropped,
                                   int workers, long connectTimeout)
    : _shared(std::make_shared<Shared>()),
      _dropped(std::move(dropped)),
      _workers(workers < 1 ? 1 : workers) {
    _shared->done = std::move(done);
    _shared->progress = std::move(progress);
    _shared->connectTimeout = connectTimeout;
}

AssetsDownloader::~AssetsDownloader() {
    if (!_scheduler) return;
    _scheduler->unregisterWorker(_registration);
    stopAll();
}

// The files added from here go with the current director: it delivers them, and its end stops
// them.
void AssetsDownloader::attach() {
    if (_shared->ended) {  // a director ended the transfers before: start afresh
        auto fresh = std::make_shared<Shared>();
        fresh->done = _shared->done;
        fresh->progress = _shared->progress;
        fresh->connectTimeout = _shared->connectTimeout;
        _shared = std::move(fresh);
    }
    _scheduler = Director::getInstance()->getScheduler();
    _scheduler->retain();
    _registration =
        _scheduler->registerWorker([this] { stopTransfers(); }, [this] { endWithDirector(); });
}

// The director ends: what was in flight is dropped, and the owner hears of it.
void AssetsDownloader::endWithDirector() {
    const bool undelivered = _pending > 0;
    stopAll();
    if (undelivered && _dropped) _dropped();
}

// Any transfer running ends now; the workers end when they see it.
void AssetsDownloader::stopTransfers() {
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->stop.stop();
    }
    _shared->wake.notify_all();
}

// Waits for the workers and drops what was not delivered (main thread).
void AssetsDownloader::stopAll() {
    _shared->ended = true;
    stopTransfers();
    for (std::thread& thread : _threads) thread.join();
    _threads.clear();
    _pending = 0;
    _scheduler->unschedule(kDeliveryKey, this);
    _scheduler->release();
    _scheduler = nullptr;
}

void AssetsDownloader::add(int tag, const std::string& id, const std::string& url,
                           const std::string& target) {
    if (!_scheduler) attach();
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        Result job;
        job.tag = tag;
        job.id = id;
        job.url = url;
        job.target = target;
        _shared->queue.push_back(std::move(job));
    }
    ++_pending;
    // Workers start on demand, up to the limit, and stay until the downloader or the director
    // goes.
    if (static_cast<int>(_threads.size()) < _workers) {
        try {
            _threads.push_back(start_worker_thread([shared = _shared.get()] { shared->work(); }));
        } catch (const std::system_error& e) {
            log("AssetsDownloader: no worker thread for the transfers (%s)", e.what());
            if (_threads.empty()) failQueued();
        }
    }
    _shared->wake.notify_one();
    if (!_scheduler->isScheduled(kDeliveryKey, this)) {
        _scheduler->schedule([this](float) { deliver(); }, this, 0, false, kDeliveryKey);
    }
}

// Without a worker to take them, the queued files fail; their results come on the next frame.
void AssetsDownloader::failQueued() {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    for (Result& job : _shared->queue) {
        job.error = "no worker thread for the transfer";
        _shared->finished.push_back(std::move(job));
    }
    _shared->queue.clear();
}

// On the main thread, each frame while files are pending. The callbacks may destroy the
// downloader or end the director: the shared part is kept for the loop, which stops then.
void AssetsDownloader::deliver() {
    std::shared_ptr<Shared> shared = _shared;
    struct Step {
        std::string id;
        TransferProgress live;
    };
    std::vector<Step> steps;
    std::deque<Result> results;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        results.swap(shared->finished);
        // A file whose bytes have all come is told by its result.
        for (auto& [id, live] : shared->live) {
            if (live.changed && (live.total <= 0 || live.received < live.total)) {
                steps.push_back({id, live});
            }
            live.changed = false;
        }
    }
    for (const Step& step : steps) {
        if (shared->ended) return;
        if (shared->progress) shared->progress(step.id, step.live.received, step.live.total);
    }
    for (Result& result : results) {
        if (shared->ended) return;
        --_pending;
        shared->done(result);
    }
    if (!shared->ended && _pending == 0) _scheduler->unschedule(kDeliveryKey, this);
}

}  // namespace cocos2d::extension
