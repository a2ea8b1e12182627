#include "extensions/assets/AssetsManagerEx.h"

#include <cctype>
#include <memory>
#include <new>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/ZipFile.h"
#include "extensions/assets/AssetsDownloader.h"
#include "extensions/assets/StorageFiles.h"
#include "platform/FileUtils.h"

namespace cocos2d::extension {

using namespace assets;
using Code = EventAssetsManagerEx::EventCode;

const std::string AssetsManagerEx::VERSION_FILENAME = "version.manifest";
const std::string AssetsManagerEx::MANIFEST_FILENAME = "project.manifest";
const std::string AssetsManagerEx::TEMP_MANIFEST_FILENAME = "project.manifest.temp";

namespace {

unsigned int g_lastManagerSerial = 0;

// Holds a reference for the length of a scope: a listener may release the manager while it
// dispatches.
struct KeepAlive {
    explicit KeepAlive(Ref* ref) : ref(ref) { ref->retain(); }
    ~KeepAlive() { ref->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    Ref* ref;
};

}  // namespace

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl,
                                         const std::string& storagePath) {
    auto* manager = new (std::nothrow) AssetsManagerEx(manifestUrl, storagePath);
    if (manager) manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath)
    : _storagePath(storagePath),
      _eventName(EventListenerAssetsManagerEx::LISTENER_ID +
                 std::to_string(++g_lastManagerSerial)) {
    if (!_storagePath.empty() && _storagePath.back() != '/') _storagePath += '/';
    if (!_storagePath.empty()) FileUtils::getInstance()->createDirectory(_storagePath);
    _remoteManifest = new Manifest();
    loadLocalManifest(manifestUrl);
}

AssetsManagerEx::~AssetsManagerEx() {
    _downloader.reset();  // no delivery reaches a manager being destroyed
    if (_localManifest) _localManifest->release();
    if (_remoteManifest) _remoteManifest->release();
}

// The cached manifest of an earlier update wins unless the bundled one is newer (the
// application was updated since); a cache that loses is dropped.
void AssetsManagerEx::loadLocalManifest(const std::string& manifestUrl) {
    auto* bundled = new Manifest(manifestUrl);
    const std::string cachedPath = _storagePath + MANIFEST_FILENAME;
    FileUtils* files = FileUtils::getInstance();
    if (!_storagePath.empty() && files->isFileExist(cachedPath)) {
        auto* cached = new Manifest(cachedPath);
        if (cached->isLoaded() && !bundled->versionGreater(cached)) {
            bundled->release();
            bundled = cached;
        } else {
            cached->release();
            files->removeFile(cachedPath);
            files->removeFile(_storagePath + VERSION_FILENAME);
        }
    }
    _localManifest = bundled;
    if (_localManifest->isLoaded()) {
        _localManifest->prependSearchPaths();
    } else {
        log("AssetsManagerEx: no local manifest at %s", manifestUrl.c_str());
    }
}

void AssetsManagerEx::dispatchUpdateEvent(Code code, const std::string& assetId,
                                          const std::string& message, int curleCode) {
    EventAssetsManagerEx event(_eventName, this, code, _percent, _percentByFile, assetId, message,
                               curleCode, 0);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void AssetsManagerEx::stopAt(State state, Code code, const std::string& assetId,
                             const std::string& message, int curleCode) {
    _updateState = state;
    _waitToUpdate = false;
    dispatchUpdateEvent(code, assetId, message, curleCode);
}

AssetsDownloader& AssetsManagerEx::downloader() {
    if (!_downloader) {
        _downloader = std::make_unique<AssetsDownloader>(
            [this](AssetsDownloader::Result& r) {
                onFileDone(r.tag, r.id, r.curleCode, r.error, r.data);
            },
            kConcurrentDownloads, 30L);
    }
    return *_downloader;
}

// ---- the steps before the download

void AssetsManagerEx::checkUpdate() {
    KeepAlive keep(this);
    if (!_localManifest->isLoaded()) {
        log("AssetsManagerEx: no local manifest file found");
        dispatchUpdateEvent(Code::ERROR_NO_LOCAL_MANIFEST);
        return;
    }
    switch (_updateState) {
        case State::UNCHECKED:
        case State::PREDOWNLOAD_VERSION:
            downloadVersion();
            break;
        case State::UP_TO_DATE:
            dispatchUpdateEvent(Code::ALREADY_UP_TO_DATE);
            break;
        case State::FAIL_TO_UPDATE:
        case State::NEED_UPDATE:
            dispatchUpdateEvent(Code::NEW_VERSION_FOUND);
            break;
        default:
            break;
    }
}

void AssetsManagerEx::update() {
    KeepAlive keep(this);
    if (!_localManifest->isLoaded()) {
        log("AssetsManagerEx: no local manifest file found");
        dispatchUpdateEvent(Code::ERROR_NO_LOCAL_MANIFEST);
        return;
    }
    _waitToUpdate = true;
    switch (_updateState) {
        case State::UNCHECKED:
        case State::PREDOWNLOAD_VERSION:
            downloadVersion();
            break;
        case State::VERSION_LOADED:
            parseVersion();
            break;
        case State::PREDOWNLOAD_MANIFEST:
            downloadManifest();
            break;
        case State::MANIFEST_LOADED:
            parseManifest();
            break;
        case State::FAIL_TO_UPDATE:
        case State::NEED_UPDATE:
            if (!_remoteManifest->isLoaded()) {
                _updateState = State::PREDOWNLOAD_MANIFEST;
                downloadManifest();
            } else {
                startUpdate();
            }
            break;
        default:  // up to date, or busy
            _waitToUpdate = false;
            break;
    }
}

void AssetsManagerEx::downloadVersion() {
    const std::string& url = _localManifest->getVersionFileUrl();
    if (url.empty() || !isHttpUrl(url)) {
        // No version file to compare: the manifest decides.
        if (!url.empty()) log("AssetsManagerEx: version file URL %s is not http(s)", url.c_str());
        _updateState = State::PREDOWNLOAD_MANIFEST;
        downloadManifest();
        return;
    }
    _updateState = State::DOWNLOADING_VERSION;
    downloader().add(VERSION_FILE, "@version", url);
}

void AssetsManagerEx::parseVersion() {
    if (_updateState != State::VERSION_LOADED) return;
    _remoteManifest->parseVersion(_storagePath + VERSION_FILENAME);
    if (!_remoteManifest->isVersionLoaded()) {
        log("AssetsManagerEx: the version file does not parse; step skipped");
    } else if (_localManifest->versionEquals(_remoteManifest)) {
        stopAt(State::UP_TO_DATE, Code::ALREADY_UP_TO_DATE);
        return;
    }
    _updateState = State::PREDOWNLOAD_MANIFEST;
    downloadManifest();
}

void AssetsManagerEx::downloadManifest() {
    if (_updateState != State::PREDOWNLOAD_MANIFEST) return;
    const std::string& url = _localManifest->getManifestFileUrl();
    if (url.empty() || !isHttpUrl(url)) {
        const std::string message =
            url.empty() ? "No remote manifest URL" : "Only http and https URLs are fetched: " + url;
        stopAt(State::UNCHECKED, Code::ERROR_DOWNLOAD_MANIFEST, "@manifest", message);
        return;
    }
    _updateState = State::DOWNLOADING_MANIFEST;
    downloader().add(MANIFEST_FILE, "@manifest", url);
}

void AssetsManagerEx::parseManifest() {
    if (_updateState != State::MANIFEST_LOADED) return;
    _remoteManifest->parse(_storagePath + TEMP_MANIFEST_FILENAME);
    if (!_remoteManifest->isLoaded()) {
        stopAt(State::PREDOWNLOAD_MANIFEST, Code::ERROR_PARSE_MANIFEST, "@manifest",
               "The remote manifest is no JSON object");
        return;
    }
    if (_localManifest->versionEquals(_remoteManifest)) {
        stopAt(State::UP_TO_DATE, Code::ALREADY_UP_TO_DATE);
        return;
    }
    _updateState = State::NEED_UPDATE;
    dispatchUpdateEvent(Code::NEW_VERSION_FOUND);
    if (_waitToUpdate && _updateState == State::NEED_UPDATE) startUpdate();
}

// ---- the download

void AssetsManagerEx::startUpdate() {
    if (_updateState != State::NEED_UPDATE && _updateState != State::FAIL_TO_UPDATE) return;
    _updateState = State::UPDATING;
    _waitToUpdate = false;
    _failedUnits.clear();
    _compressedFiles.clear();
    std::map<std::string, Manifest::Asset> units;
    FileUtils* files = FileUtils::getInstance();
    for (const auto& [id, diff] : _localManifest->genDiff(_remoteManifest)) {
        if (diff.type == Manifest::DiffType::DELETED) {
            if (staysInside(diff.asset.path)) files->removeFile(_storagePath + diff.asset.path);
        } else if (_storedUnits.count(id) == 0) {
            units.emplace(id, diff.asset);
        } else if (diff.asset.compressed && files->isFileExist(_storagePath + diff.asset.path)) {
            // Stored and not unpacked yet (an unpacked archive is removed).
            _compressedFiles.emplace_back(id, _storagePath + diff.asset.path);
        }
    }
    if (units.empty()) {
        updateSucceed();
        return;
    }
    downloadUnits(units);
}

void AssetsManagerEx::downloadFailedAssets() {
    if (_updateState != State::FAIL_TO_UPDATE || _failedUnits.empty()) return;
    KeepAlive keep(this);
    _updateState = State::UPDATING;
    std::map<std::string, Manifest::Asset> units;
    units.swap(_failedUnits);
    downloadUnits(units);
}

void AssetsManagerEx::downloadUnits(const std::map<std::string, Manifest::Asset>& units) {
    _downloadUnits = units;
    _totalToDownload = _totalWaitToDownload = static_cast<int>(units.size());
    _percent = _percentByFile = 0;
    _sizeCollected = _totalSize = 0;
    for (const auto& [id, asset] : units) {
        if (asset.size <= 0) {
            _totalSize = 0;  // progress goes by files
            break;
        }
        _totalSize += asset.size;
    }
    const std::string& package = _remoteManifest->getPackageUrl();
    std::vector<std::pair<std::string, std::string>> refused;
    for (const auto& [id, asset] : units) {
        if (!staysInside(asset.path)) {
            log("AssetsManagerEx: the asset '%s' has the path '%s', which leaves the storage "
                "path; refused",
                id.c_str(), asset.path.c_str());
            refused.emplace_back(id, "The asset path leaves the storage path: " + asset.path);
        } else if (!isHttpUrl(package + asset.path)) {
            refused.emplace_back(id,
                                 "Only http and https URLs are fetched: " + package + asset.path);
        } else {
            downloader().add(ASSET_FILE, id, package + asset.path);
        }
    }
    for (const auto& [id, message] : refused) assetFailed(id, message, 0);
}

void AssetsManagerEx::onFileDone(int tag, const std::string& id, int curleCode,
                                 const std::string& error, std::string& data) {
    KeepAlive keep(this);
    if (tag == VERSION_FILE) {
        if (curleCode != 0 || !error.empty() || !writeFile(_storagePath + VERSION_FILENAME, data)) {
            log("AssetsManagerEx: the version file cannot be fetched (%s); step skipped",
                error.c_str());
            _updateState = State::PREDOWNLOAD_MANIFEST;
            downloadManifest();
            return;
        }
        _updateState = State::VERSION_LOADED;
        parseVersion();
        return;
    }
    if (tag == MANIFEST_FILE) {
        if (curleCode != 0 || !error.empty()) {
            stopAt(State::PREDOWNLOAD_MANIFEST, Code::ERROR_DOWNLOAD_MANIFEST, id, error,
                   curleCode);
            return;
        }
        if (!writeFile(_storagePath + TEMP_MANIFEST_FILENAME, data)) {
            stopAt(State::PREDOWNLOAD_MANIFEST, Code::ERROR_DOWNLOAD_MANIFEST, id,
                   "Cannot write " + _storagePath + TEMP_MANIFEST_FILENAME);
            return;
        }
        _updateState = State::MANIFEST_LOADED;
        parseManifest();
        return;
    }
    auto unit = _downloadUnits.find(id);
    if (unit == _downloadUnits.end()) return;
    if (curleCode != 0 || !error.empty()) {
        assetFailed(id, error, curleCode);
        return;
    }
    const std::string problem = storeAsset(unit->second, data);
    if (!problem.empty()) {
        assetFailed(id, problem, 0);
        return;
    }
    _storedUnits.insert(id);
    if (unit->second.compressed)
        _compressedFiles.emplace_back(id, _storagePath + unit->second.path);
    _sizeCollected += unit->second.size;
    --_totalWaitToDownload;
    updateProgress();
    dispatchUpdateEvent(Code::UPDATE_PROGRESSION);
    dispatchUpdateEvent(Code::ASSET_UPDATED, id);
    if (_totalWaitToDownload <= 0) onDownloadUnitsFinished();
}

std::string AssetsManagerEx::storeAsset(const Manifest::Asset& asset, const std::string& data) {
    if (asset.size > 0 && static_cast<double>(data.size()) != asset.size) {
        return "The asset has " + std::to_string(data.size()) + " bytes, the manifest says " +
               std::to_string(static_cast<long long>(asset.size));
    }
    if (looksLikeMd5(asset.md5)) {
        const std::string digest = md5Hex(data);
        std::string expected = asset.md5;
        for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (digest != expected) {
            return "The asset's md5 is " + digest + ", the manifest says " + asset.md5;
        }
    }
    if (!writeFile(_storagePath + asset.path, data)) {
        return "Cannot write " + _storagePath + asset.path;
    }
    return "";
}

void AssetsManagerEx::assetFailed(const std::string& id, const std::string& message,
                                  int curleCode) {
    auto unit = _downloadUnits.find(id);
    if (unit != _downloadUnits.end()) _failedUnits[id] = unit->second;
    --_totalWaitToDownload;
    dispatchUpdateEvent(Code::ERROR_UPDATING, id, message, curleCode);
    if (_totalWaitToDownload <= 0) onDownloadUnitsFinished();
}

void AssetsManagerEx::updateProgress() {
    const int done =
        _totalToDownload - _totalWaitToDownload - static_cast<int>(_failedUnits.size());
    _percentByFile = _totalToDownload > 0 ? 100.0f * done / _totalToDownload : 100.0f;
    _percent =
        _totalSize > 0 ? static_cast<float>(100.0 * _sizeCollected / _totalSize) : _percentByFile;
}

void AssetsManagerEx::onDownloadUnitsFinished() {
    if (_updateState != State::UPDATING) return;
    if (!_failedUnits.empty()) {
        _updateState = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED);
        return;
    }
    updateSucceed();
}

void AssetsManagerEx::updateSucceed() {
    FileUtils* files = FileUtils::getInstance();
    // Archives are unpacked before the new manifest is committed: one that does not unpack fails
    // the update, the old manifest stays, and the archive downloads again on the next try.
    std::vector<std::pair<std::string, std::string>> compressed;  // (asset id, path)
    compressed.swap(_compressedFiles);
    for (const auto& [id, zipPath] : compressed) {
        const size_t slash = zipPath.find_last_of('/');
        bool unpacked = false;
        {
            ZipFile zip(zipPath);
            unpacked =
                zip.isOpen() && unpackZip(zip, zipPath.substr(0, slash + 1), "AssetsManagerEx");
        }
        files->removeFile(zipPath);
        if (unpacked) continue;
        dispatchUpdateEvent(Code::ERROR_DECOMPRESS, "", "Unable to decompress file " + zipPath);
        _storedUnits.erase(id);
        const auto& assets = _remoteManifest->getAssets();
        if (auto asset = assets.find(id); asset != assets.end()) _failedUnits[id] = asset->second;
    }
    if (!_failedUnits.empty()) {
        _updateState = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED);
        return;
    }
    // The new manifest becomes the cached one, then the local one.
    const std::string cached = _storagePath + MANIFEST_FILENAME;
    files->removeFile(cached);
    files->renameFile(_storagePath, TEMP_MANIFEST_FILENAME, MANIFEST_FILENAME);
    _localManifest->release();
    _localManifest = _remoteManifest;
    _remoteManifest = new Manifest();
    _storedUnits.clear();
    _localManifest->prependSearchPaths();
    _updateState = State::UP_TO_DATE;
    _percent = _percentByFile = 100;
    dispatchUpdateEvent(Code::UPDATE_FINISHED);
}

}  // namespace cocos2d::extension
