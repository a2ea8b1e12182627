#include "extensions/AssetsManager.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <new>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "base/ZipFile.h"
#include "platform/FileUtils.h"

namespace cocos2d::extension {

namespace {

struct FetchState {
    std::string* out;
    std::function<void(int)> report;
};

size_t assets_write(char* data, size_t size, size_t count, void* user) {
    static_cast<FetchState*>(user)->out->append(data, size * count);
    return size * count;
}

int assets_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* state = static_cast<FetchState*>(user);
    if (state->report && total > 0) state->report(static_cast<int>(now * 100 / total));
    return 0;
}

// An entry name that stays inside the storage folder: relative, without "..".
bool safe_entry_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl,
                             const char* storagePath)
    : _packageUrl(packageUrl ? packageUrl : ""),
      _versionFileUrl(versionFileUrl ? versionFileUrl : "") {
    if (storagePath) setStoragePath(storagePath);
}

AssetsManager::~AssetsManager() { setDelegate(nullptr); }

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

std::string AssetsManager::versionKey() const { return "current-version-code" + _storagePath; }

std::string AssetsManager::getVersion() {
    return UserDefault::getInstance()->getStringForKey(versionKey().c_str());
}

void AssetsManager::deleteVersion() {
    UserDefault::getInstance()->setStringForKey(versionKey().c_str(), "");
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

bool AssetsManager::fetch(const std::string& url, std::string* out, bool report) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    FetchState state{out, nullptr};
    if (report) state.report = [this](int percent) { progress(percent); };
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, assets_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, assets_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (_connectionTimeout)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(_connectionTimeout));
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

bool AssetsManager::checkUpdate() {
    if (_versionFileUrl.empty()) return false;
    std::string text;
    if (!fetch(_versionFileUrl, &text, false)) {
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

bool AssetsManager::unpack(const std::string& archive) {
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
    if (!zip || !zip->isOpen()) return false;
    FileUtils* files = FileUtils::getInstance();
    for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
        if (!safe_entry_name(name)) {
            log("AssetsManager: the package entry '%s' leaves the storage folder; skipped",
                name.c_str());
            continue;
        }
        const std::string path = _storagePath + name;
        if (name.back() == '/') {
            if (!files->createDirectory(path)) return false;
            continue;
        }
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos) files->createDirectory(path.substr(0, slash + 1));
        ssize_t size = 0;
        unsigned char* data = zip->getFileData(name, &size);
        if (!data && size != 0) return false;
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool ok = out && (size == 0 || std::fwrite(data, 1, static_cast<size_t>(size), out) ==
                                                 static_cast<size_t>(size));
        if (out) std::fclose(out);
        free(data);
        if (!ok) return false;
    }
    return true;
}

void AssetsManager::update() {
    if (_packageUrl.empty() || _versionFileUrl.empty() || _storagePath.empty()) {
        fail(ErrorCode::CREATE_FILE);
        return;
    }
    retain();  // a delegate may drop the manager
    if (checkUpdate()) {
        _lastPercent = -1;
        std::string archive;
        if (!fetch(_packageUrl, &archive, true)) {
            fail(ErrorCode::NETWORK);
        } else if (!unpack(archive)) {
            fail(ErrorCode::UNCOMPRESS);
        } else {
            UserDefault::getInstance()->setStringForKey(versionKey().c_str(), _version);
            UserDefault::getInstance()->flush();
            FileUtils::getInstance()->addSearchPath(_storagePath, true);
            progress(100);
            if (_successCallback) _successCallback();
            if (_delegate) _delegate->onUpdateSuccess();
        }
    }
    release();
}

}  // namespace cocos2d::extension
