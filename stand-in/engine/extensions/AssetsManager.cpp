#include "extensions/AssetsManager.h"

#include <curl/curl.h>

#include <memory>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/SharedRetain.h"
#include "base/UserDefault.h"
#include "base/WorkerThread.h"
#include "base/ZipFile.h"
#include "extensions/assets/StorageFiles.h"
#include "platform/FileUtils.h"

namespace cocos2d::extension {

namespace {

struct FetchState {
    CURL* curl;
    std::string* out;
    std::function<void(int)> report;
};

// A package or version file is kept in memory up to AssetsManager::kMostFetchBytes; a larger one
// (refused at its first bytes when its length is announced), or one memory cannot hold, ends the
// transfer with a write error (an exception must not cross libcurl's frames).
size_t assets_write(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<FetchState*>(user);
    std::string* out = state->out;
    const size_t n = size * count;
    if (out->size() + n > AssetsManager::kMostFetchBytes) return 0;
    curl_off_t announced = -1;
    if (out->empty() &&
        curl_easy_getinfo(state->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
            CURLE_OK &&
        announced > static_cast<curl_off_t>(AssetsManager::kMostFetchBytes))
        return 0;
    try {
        out->append(data, n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return n;
}

int assets_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<FetchState*>(user);
    if (state->report && total > 0) state->report(static_cast<int>(now * 100 / total));
    return 0;
}

}  // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl,
                             const char* storagePath)
    : _packageUrl(packageUrl ? packageUrl : ""),
      _versionFileUrl(versionFileUrl ? versionFileUrl : "") {
    if (storagePath) setStoragePath(storagePath);
}

// A running update holds the manager, so the worker has ended (or is ending) here.
AssetsManager::~AssetsManager() {
    if (_worker.joinable()) _worker.join();
    setDelegate(nullptr);
}

void AssetsManager::setDelegate(AssetsManagerDelegateProtocol* delegate) {
    if (Ref* ref = dynamic_cast<Ref*>(delegate)) ref->retain();
    if (Ref* old = dynamic_cast<Ref*>(_delegate)) old->release();
    _delegate = delegate;
}

AssetsManager* AssetsManager::create(const char* packageUrl, const char* versionFileUrl,
                                     const char* storagePath, ErrorCallback errorCallback,
                                     ProgressCallback progressCallback,
                                     SuccessCallback successCallback) {
    auto* manager = new (std::nothrow) AssetsManager(packageUrl, versionFileUrl, storagePath);
    if (!manager) return nullptr;
    manager->_errorCallback = std::move(errorCallback);
    manager->_progressCallback = std::move(progressCallback);
    manager->_successCallback = std::move(successCallback);
    manager->autorelease();
    return manager;
}

void AssetsManager::setStoragePath(const char* path) {
    _storagePath = path ? path : "";
    if (_storagePath.empty()) return;
    if (_storagePath.back() != '/') _storagePath += '/';
    FileUtils::getInstance()->createDirectory(_storagePath);
}

std::string AssetsManager::versionKey(const std::string& storagePath) {
    return "current-version-code" + storagePath;
}

std::string AssetsManager::getVersion() {
    return UserDefault::getInstance()->getStringForKey(versionKey(_storagePath).c_str());
}

void AssetsManager::deleteVersion() {
    UserDefault::getInstance()->setStringForKey(versionKey(_storagePath).c_str(), "");
    UserDefault::getInstance()->flush();
}

void AssetsManager::fail(ErrorCode code) {
    if (_errorCallback) _errorCallback(static_cast<int>(code));
    if (_delegate) _delegate->onUpdateError(static_cast<int>(code));
}

void AssetsManager::progress(int percent) {
    if (percent == _lastPercent) return;
    _lastPercent = percent;
    if (_progressCallback) _progressCallback(percent);
    if (_delegate) _delegate->onUpdateProgress(percent);
}

bool AssetsManager::fetch(const std::string& url, unsigned int connectionTimeout, std::string* out,
                          bool report) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    FetchState state{curl, out, nullptr};
    if (report) state.report = [this](int percent) { postProgress(percent); };
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, assets_write);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMostFetchBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, assets_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (connectionTimeout)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectionTimeout));
    // A server that stalls (less than a byte a second for the connection timeout, 30 s when none
    // is set) ends the transfer instead of holding the frame for good.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(connectionTimeout ? connectionTimeout : 30));
    const CURLcode code = _cancel.perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

bool AssetsManager::checkUpdate() {
    if (_versionFileUrl.empty()) return false;
    std::string text;
    if (!fetch(_versionFileUrl, _connectionTimeout, &text, false)) {
        fail(ErrorCode::NETWORK);
        return false;
    }
    if (text == getVersion()) {
        fail(ErrorCode::NO_NEW_VERSION);
        return false;
    }
    _version = text;
    return true;
}

void AssetsManager::update() {
    if (_updating) return;
    if (_packageUrl.empty() || _versionFileUrl.empty() || _storagePath.empty()) {
        fail(ErrorCode::CREATE_FILE);
        return;
    }
    if (_worker.joinable()) _worker.join();  // the last update's worker, already done
    _updating = true;
    _lastPercent = -1;
    _postedPercent = -1;
    _cancel.reset();
    // The director's scheduler runs the notices; when the director ends it stops the worker.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    _noticeScheduler = scheduler;
    _workerId = scheduler->registerWorker([this] { _cancel.stop(); },
                                          [this] {
                                              if (_worker.joinable()) _worker.join();
                                          });
    UpdateHold hold{shared_retain<Ref>(this), shared_retain(scheduler)};
    try {
        const UpdatePlan plan{_packageUrl, _versionFileUrl, _storagePath, _connectionTimeout};
        _worker = start_worker_thread(&AssetsManager::runUpdate, this, plan, getVersion(), hold);
    } catch (const std::system_error& e) {
        // Nothing can be fetched: the update fails as one without the network does, heard on
        // the next frame like every notice of an update.
        log("AssetsManager: no worker thread for the update (%s)", e.what());
        finishUpdate(std::move(hold), [this] { fail(ErrorCode::NETWORK); });
    }
}

void AssetsManager::runUpdate(const UpdatePlan& plan, const std::string& recordedVersion,
                              UpdateHold hold) {
    std::string version;
    if (!fetch(plan.versionFileUrl, plan.connectionTimeout, &version, false)) {
        finishUpdate(std::move(hold), [this] { fail(ErrorCode::NETWORK); });
        return;
    }
    if (version == recordedVersion) {
        finishUpdate(std::move(hold), [this] { fail(ErrorCode::NO_NEW_VERSION); });
        return;
    }
    std::string archive;
    if (!fetch(plan.packageUrl, plan.connectionTimeout, &archive, true)) {
        finishUpdate(std::move(hold), [this] { fail(ErrorCode::NETWORK); });
        return;
    }
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
    if (_cancel.stopped() || !zip || !assets::unpackZip(*zip, plan.storagePath, "AssetsManager")) {
        finishUpdate(std::move(hold), [this] { fail(ErrorCode::UNCOMPRESS); });
    } else {
        // The version goes with the folder the package went to.
        finishUpdate(std::move(hold), [this, version, folder = plan.storagePath] {
            _version = version;
            UserDefault::getInstance()->setStringForKey(versionKey(folder).c_str(), version);
            UserDefault::getInstance()->flush();
            FileUtils::getInstance()->addSearchPath(folder, true);
            progress(100);
            if (_successCallback) _successCallback();
            if (_delegate) _delegate->onUpdateSuccess();
        });
    }
}

// On the worker: a changed percent becomes a notice of the next frame.
void AssetsManager::postProgress(int percent) {
    if (percent == _postedPercent) return;
    _postedPercent = percent;
    // Queued before the last notice, which holds the manager: it runs (or is dropped) first.
    _noticeScheduler->performFunctionInCocosThread([this, percent] { progress(percent); });
}

// On the worker, its last step: the notice runs on the main thread and ends the update; the
// hold it carries goes when the notice has run, or with it when it is dropped.
void AssetsManager::finishUpdate(UpdateHold hold, std::function<void()> notice) {
    _noticeScheduler->performFunctionInCocosThread(
        [this, hold = std::move(hold), notice = std::move(notice)] {
            hold.scheduler->unregisterWorker(_workerId);
            _updating = false;
            notice();
        });
}

}  // namespace cocos2d::extension
