#include "extensions/assets/AssetsDownloader.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/Director.h"
#include "base/Scheduler.h"

namespace cocos2d::extension {

namespace {

constexpr char kDeliveryKey[] = "AssetsDownloader::deliver";

struct Transfer {
    std::string* data;
    std::atomic<bool>* stopping;
};

size_t append(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->data->size() + n > static_cast<size_t>(AssetsDownloader::kMostBytes)) return 0;
    transfer->data->append(bytes, n);
    return n;
}

int keep_going(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;  // non-zero aborts
}

void fetch(AssetsDownloader::Result& result, long connectTimeout, std::atomic<bool>* stopping) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.curleCode = CURLE_FAILED_INIT;
        result.error = curl_easy_strerror(CURLE_FAILED_INIT);
        return;
    }
    Transfer transfer{&result.data, stopping};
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
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(AssetsDownloader::kMostBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &keep_going);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        result.curleCode = code;
        result.error = error[0] != '\0' ? error : curl_easy_strerror(code);
        result.data.clear();
    }
}

}  // namespace

// What the workers share with the main thread.
struct AssetsDownloader::Shared {
    Done done;
    long connectTimeout = 30;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Result> queue;     // files not started yet
    std::deque<Result> finished;  // results not delivered yet
    std::atomic<bool> stopping{false};
    bool gone = false;  // main thread only: the downloader was destroyed

    void work() {
        for (;;) {
            Result job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping.load() || !queue.empty(); });
                if (stopping.load()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            fetch(job, connectTimeout, &stopping);
            std::lock_guard<std::mutex> lock(mutex);
            finished.push_back(std::move(job));
        }
    }
};

AssetsDownloader::AssetsDownloader(Done done, int workers, long connectTimeout)
    : _shared(std::make_shared<Shared>()),
      _scheduler(Director::getInstance()->getScheduler()),
      _workers(workers < 1 ? 1 : workers) {
    _scheduler->retain();
    _shared->done = std::move(done);
    _shared->connectTimeout = connectTimeout;
}

AssetsDownloader::~AssetsDownloader() {
    _shared->gone = true;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->stopping.store(true);
    }
    _shared->wake.notify_all();
    for (std::thread& thread : _threads) thread.join();
    _scheduler->unschedule(kDeliveryKey, this);
    _scheduler->release();
}

void AssetsDownloader::add(int tag, const std::string& id, const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        Result job;
        job.tag = tag;
        job.id = id;
        job.url = url;
        _shared->queue.push_back(std::move(job));
    }
    ++_pending;
    // Workers start on demand, up to the limit, and stay until the downloader goes.
    if (static_cast<int>(_threads.size()) < _workers) {
        _threads.emplace_back([shared = _shared.get()] { shared->work(); });
    }
    _shared->wake.notify_one();
    if (!_scheduler->isScheduled(kDeliveryKey, this)) {
        _scheduler->schedule([this](float) { deliver(); }, this, 0, false, kDeliveryKey);
    }
}

// On the main thread, each frame while files are pending. The callback may destroy the
// downloader: the shared part is kept for the loop, which stops when that happens.
void AssetsDownloader::deliver() {
    std::shared_ptr<Shared> shared = _shared;
    std::deque<Result> results;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        results.swap(shared->finished);
    }
    for (Result& result : results) {
        if (shared->gone) return;
        --_pending;
        shared->done(result);
    }
    if (!shared->gone && _pending == 0) _scheduler->unschedule(kDeliveryKey, this);
}

}  // namespace cocos2d::extension
