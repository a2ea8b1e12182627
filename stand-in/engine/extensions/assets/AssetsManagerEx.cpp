/*
 * Runs an asset update as a state machine on the main thread. checkUpdate and update move
 * _updateState through fetching the optional version file, then the remote manifest, then every
 * asset that differs; each transfer goes through one AssetsDownloader, whose results come back as
 * onFileDone and onFileProgress. Assets land as partial copies in a temporary folder beside the
 * storage path and are checked by size and md5 in storeAsset. Their download states are kept in a
 * temporary manifest, saved as progress crosses each tenth of the files, so a later run can resume
 * them. When no unit is left, updateSucceed unpacks archives, moves the files into storage and
 * makes the fetched manifest the local one. Every outcome reaches listeners as an event under the
 * manager's own event name.
 */
#include "extensions/assets/AssetsManagerEx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <system_error>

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
const std::string AssetsManagerEx::TEMP_FILE_SUFFIX = ".tmp";

namespace {

// Counts the managers made so far. Each constructor takes the next number, so every manager in the
// process gets a distinct event name.
unsigned int g_lastManagerSerial = 0;

// Holds a reference for the length of a scope: a listener may release the manager while it
// dispatches.
struct KeepAlive {
    // Retains at once and releases in the destructor. Copying is deleted so that each retain is
    // paired with exactly one release.
    explicit KeepAlive(Ref* ref) : ref(ref) { ref->retain(); }
    ~KeepAlive() { ref->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    Ref* ref;
};

// Moves every file of the folder `from` (ending with a slash) to the same place under `to`,
// replacing what is there, except the names `keep` tells; false when the folder cannot be read
// or a file cannot be moved (its name relative to `from` joins `stuck`, and it stays).
template <typename Keep>
bool move_files(const std::string& from, const std::string& to, Keep keep,
                std::vector<std::string>* stuck) {
    namespace fs = std::filesystem;
    // The names are gathered in full before any file is moved, so the renames do not change the
    // tree while the iterator walks it.
    std::error_code error;
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(from, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kind;
        // substr(from.size()) gives the name relative to `from`, which is why `from` must end with
        // a slash. For example, "a_temp/img/x.png" under "a_temp/" becomes "img/x.png" and goes to
        // to + "img/x.png". Entries that are not regular files, or whose kind cannot be read, are
        // skipped.
        if (it->is_regular_file(kind)) names.push_back(it->path().string().substr(from.size()));
    }
    // An error while walking makes the result false, yet the files found before the error are
    // still moved.
    bool ok = !error;
    for (const std::string& relative : names) {
        if (keep(relative)) continue;
        const fs::path target(to + relative);
        std::error_code moved;
        // A failure to make the folders is not checked on its own: rename overwrites the same
        // error_code, so only a failed rename counts.
        fs::create_directories(target.parent_path(), moved);
        fs::rename(from + relative, target, moved);
        if (moved) {
            log("AssetsManagerEx: cannot move %s into %s", relative.c_str(), to.c_str());
            stuck->push_back(relative);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl,
                                         const std::string& storagePath) {
    // With nothrow new, running out of memory yields null for the caller instead of an exception.
    // autorelease hands the object to the pool, so a caller that keeps the manager must retain it.
    auto* manager = new (std::nothrow) AssetsManagerEx(manifestUrl, storagePath);
    if (manager) manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath)
    : _storagePath(storagePath),
      _eventName(EventListenerAssetsManagerEx::LISTENER_ID +
                 std::to_string(++g_lastManagerSerial)) {
    // Every path below is built by concatenation, so the storage path is made to end with a slash.
    if (!_storagePath.empty() && _storagePath.back() != '/') _storagePath += '/';
    if (!_storagePath.empty()) FileUtils::getInstance()->createDirectory(_storagePath);
    // The temporary folder sits beside the storage folder: "/data/assets/" gives
    // "/data/assets_temp/", and an empty storage path gives "_temp/".
    _tempStoragePath =
        (_storagePath.empty() ? "" : _storagePath.substr(0, _storagePath.size() - 1)) + "_temp/";
    _tempManifestPath = _tempStoragePath + TEMP_MANIFEST_FILENAME;
    // The remote manifest starts unloaded, which update checks to tell whether one has been
    // fetched.
    _remoteManifest = new Manifest();
    loadLocalManifest(manifestUrl);
    loadTempManifest();
}

AssetsManagerEx::~AssetsManagerEx() {
    // Resetting the downloader first stops and joins its workers and drops undelivered results, so
    // no callback can reach the manifests released below.
    _downloader.reset();  // no delivery reaches a manager being destroyed
    if (_localManifest) _localManifest->release();
    if (_remoteManifest) _remoteManifest->release();
    if (_tempManifest) _tempManifest->release();
}

// The cached manifest of an earlier update wins unless the bundled one is newer (the
// application was updated since); a cache that loses is dropped.
void AssetsManagerEx::loadLocalManifest(const std::string& manifestUrl) {
    auto* bundled = new Manifest(manifestUrl);
    const std::string cachedPath = _storagePath + MANIFEST_FILENAME;
    FileUtils* files = FileUtils::getInstance();
    if (!_storagePath.empty() && files->isFileExist(cachedPath)) {
        auto* cached = new Manifest(cachedPath);
        // A cached manifest that does not load is dropped too, along with the version file saved
        // beside it.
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
        // Search paths are prepended only for a loaded manifest; an unloaded one only logs, and
        // checkUpdate and update then report ERROR_NO_LOCAL_MANIFEST.
        _localManifest->prependSearchPaths();
    } else {
        log("AssetsManagerEx: no local manifest at %s", manifestUrl.c_str());
    }
}

// An update an earlier run left unfinished; one whose manifest does not read is dropped.
void AssetsManagerEx::loadTempManifest() {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(_tempManifestPath)) return;
    // The manager owns this reference until it is released here, in startUpdate or in
    // updateSucceed.
    _tempManifest = new Manifest(_tempManifestPath);
    // An update marks the assets it fetches; a manifest without a marked asset tells nothing of
    // what is in.
    const auto& assets = _tempManifest->getAssets();
    const bool marked = std::any_of(assets.begin(), assets.end(), [](const auto& entry) {
        return entry.second.downloadState != Manifest::DownloadState::UNMARKED;
    });
    // Dropping it removes the whole temporary folder, partial copies included, so nothing of that
    // update is resumed.
    if (!_tempManifest->isLoaded() || !marked) {
        log("AssetsManagerEx: the unfinished update in %s does not read or marks no asset; dropped",
            _tempStoragePath.c_str());
        _tempManifest->release();
        _tempManifest = nullptr;
        files->removeDirectory(_tempStoragePath);
    }
}

void AssetsManagerEx::saveTempManifest() {
    // With no update under way there is nothing to save. A failed write is only logged and the
    // update goes on, so the file on disk keeps its last saved states.
    if (_tempManifest && !_tempManifest->saveToFile(_tempManifestPath)) {
        log("AssetsManagerEx: cannot write %s", _tempManifestPath.c_str());
    }
}

void AssetsManagerEx::dispatchUpdateEvent(Code code, const std::string& assetId,
                                          const std::string& message, int curleCode) {
    // Each event carries the current _percent and _percentByFile, so callers update them before
    // dispatching.
    EventAssetsManagerEx event(_eventName, this, code, _percent, _percentByFile, assetId, message,
                               curleCode, 0);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void AssetsManagerEx::stopAt(State state, Code code, const std::string& assetId,
                             const std::string& message, int curleCode) {
    // Clearing _waitToUpdate keeps a stopped step from launching the download when a later
    // manifest parse succeeds.
    _updateState = state;
    _waitToUpdate = false;
    dispatchUpdateEvent(code, assetId, message, curleCode);
}

AssetsDownloader& AssetsManagerEx::downloader() {
    // Made on the first transfer. The callbacks capture this, which the destructor keeps valid by
    // resetting the downloader before anything else.
    if (!_downloader) {
        _downloader = std::make_unique<AssetsDownloader>(
            [this](AssetsDownloader::Result& r) {
                onFileDone(r.tag, r.id, r.curleCode, r.error, r.data);
            },
            [this](const std::string& id, long long received, long long total) {
                onFileProgress(id, received, total);
            },
            [this] { onTransfersDropped(); }, kConcurrentDownloads, 30L);
    }
    return *_downloader;
}

// The director's end dropped the files in flight, unheard. The step they were for starts again
// with the next checkUpdate or update; the assets not stored yet count as failed, so that
// downloadFailedAssets fetches them too.
void AssetsManagerEx::onTransfersDropped() {
    _waitToUpdate = false;
    // The version and manifest steps return to their PREDOWNLOAD states so that checkUpdate or
    // update fetch again. States with no transfer in flight are left as they are.
    switch (_updateState) {
        case State::DOWNLOADING_VERSION:
            _updateState = State::PREDOWNLOAD_VERSION;
            break;
        case State::DOWNLOADING_MANIFEST:
            _updateState = State::PREDOWNLOAD_MANIFEST;
            break;
        case State::UPDATING: {
            // _tempManifest is set whenever the state is UPDATING, since startUpdate sets it
            // before any asset transfer and downloadFailedAssets only follows startUpdate.
            const auto& states = _tempManifest->getAssets();
            for (const auto& [id, asset] : _downloadUnits) {
                auto it = states.find(id);
                // Units not marked SUCCESSED are recorded as failed. Units that had already failed
                // are in _failedUnits from assetFailed, so this only adds the ones whose transfers
                // were dropped.
                if (it == states.end() ||
                    it->second.downloadState != Manifest::DownloadState::SUCCESSED) {
                    _failedUnits[id] = asset;
                }
            }
            // Partial byte counts are cleared so the next batch's progress starts only from sizes
            // that are stored.
            _received.clear();
            _receivedSum = 0;
            saveTempManifest();
            _updateState = State::FAIL_TO_UPDATE;
            break;
        }
        default:
            break;
    }
}

// ---- the steps before the download

void AssetsManagerEx::checkUpdate() {
    KeepAlive keep(this);
    // Without a loaded local manifest there is nothing to compare against, so only an error event
    // goes out and the state stays as it is.
    if (!_localManifest->isLoaded()) {
        log("AssetsManagerEx: no local manifest file found");
        dispatchUpdateEvent(Code::ERROR_NO_LOCAL_MANIFEST);
        return;
    }
    // checkUpdate never starts a download. From NEED_UPDATE or FAIL_TO_UPDATE it only reports the
    // new version again, and states with a transfer in flight are ignored.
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
    // _waitToUpdate tells parseManifest to go straight on to startUpdate once the manifest now
    // coming has been read.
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
            // A remote manifest that is not loaded is fetched again before any asset.
            if (!_remoteManifest->isLoaded()) {
                _updateState = State::PREDOWNLOAD_MANIFEST;
                downloadManifest();
            } else {
                startUpdate();
            }
            break;
        case State::UP_TO_DATE:
        case State::UPDATING:
            // There is nothing to start, so the flag is cleared again.
            _waitToUpdate = false;
            break;
        default:  // the version file or the manifest is coming: the update follows it
            break;
    }
}

void AssetsManagerEx::downloadVersion() {
    const std::string& url = _localManifest->getVersionFileUrl();
    if (url.empty() || !isHttpUrl(url)) {
        // No version file to compare: the manifest decides.
        if (!url.empty()) log("AssetsManagerEx: version file URL %s is not http(s)", url.c_str());
        // The state must be PREDOWNLOAD_MANIFEST before the call, because downloadManifest returns
        // at once in any other state.
        _updateState = State::PREDOWNLOAD_MANIFEST;
        downloadManifest();
        return;
    }
    _updateState = State::DOWNLOADING_VERSION;
    // The tag routes the result in onFileDone; the id only names the transfer within the
    // downloader.
    downloader().add(VERSION_FILE, "@version", url);
}

void AssetsManagerEx::parseVersion() {
    if (_updateState != State::VERSION_LOADED) return;
    // The version file is read from where onFileDone wrote it.
    _remoteManifest->parseVersion(_storagePath + VERSION_FILENAME);
    // A version file that does not parse, or one that differs, both lead on to the manifest; only
    // an equal version ends the check here.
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
        // Returning to UNCHECKED makes the next checkUpdate or update start again from the version
        // file.
        stopAt(State::UNCHECKED, Code::ERROR_DOWNLOAD_MANIFEST, "@manifest", message);
        return;
    }
    _updateState = State::DOWNLOADING_MANIFEST;
    downloader().add(MANIFEST_FILE, "@manifest", url);
}

void AssetsManagerEx::parseManifest() {
    if (_updateState != State::MANIFEST_LOADED) return;
    // The manifest is read from the temporary path onFileDone wrote it to.
    _remoteManifest->parse(_tempManifestPath);
    // The fetched manifest came in where an unfinished update keeps its download states: those
    // are written back, or, without such an update, the fetched file goes, so that a later run
    // does not take it for an update whose assets are all in.
    if (_tempManifest) {
        saveTempManifest();
    } else {
        FileUtils::getInstance()->removeFile(_tempManifestPath);
    }
    if (!_remoteManifest->isLoaded()) {
        // Returning to PREDOWNLOAD_MANIFEST lets the next update fetch the manifest again.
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
    // The state is checked again because a listener of NEW_VERSION_FOUND may already have called
    // update during the dispatch, which would leave it UPDATING.
    if (_waitToUpdate && _updateState == State::NEED_UPDATE) startUpdate();
}

// ---- the download

void AssetsManagerEx::startUpdate() {
    // Any other state returns with nothing changed. This also keeps a second call during UPDATING
    // from queuing the same transfers twice.
    if (_updateState != State::NEED_UPDATE && _updateState != State::FAIL_TO_UPDATE) return;
    _updateState = State::UPDATING;
    _waitToUpdate = false;
    // A save point of 0 makes the first stored asset save the temporary manifest.
    _failedUnits.clear();
    _nextSavePoint = 0;
    std::map<std::string, Manifest::Asset> units;
    if (_tempManifest && _tempManifest->isLoaded() &&
        _tempManifest->versionEquals(_remoteManifest)) {
        // The same version's update was left unfinished: what it stored stays.
        units = _tempManifest->genResumeAssetsList();
    } else {
        if (_tempManifest) {
            FileUtils::getInstance()->removeDirectory(_tempStoragePath);
            _tempManifest->release();
        }
        // The remote manifest doubles as the temporary one, with its own reference. Marking each
        // unit UNSTARTED is also what lets loadTempManifest keep the saved file in a later run.
        _tempManifest = _remoteManifest;
        _tempManifest->retain();
        for (const auto& [id, diff] : _localManifest->genDiff(_remoteManifest)) {
            // Deleted assets need no transfer; updateSucceed removes them from storage.
            if (diff.type == Manifest::DiffType::DELETED) continue;
            units.emplace(id, diff.asset);
            _tempManifest->setAssetDownloadState(id, Manifest::DownloadState::UNSTARTED);
        }
    }
    saveTempManifest();
    // With nothing left to fetch, the update goes straight to the commit.
    if (units.empty()) {
        updateSucceed();
        return;
    }
    downloadUnits(units);
}

void AssetsManagerEx::downloadFailedAssets() {
    // Runs only after a failed update that recorded failures; otherwise nothing happens.
    if (_updateState != State::FAIL_TO_UPDATE || _failedUnits.empty()) return;
    KeepAlive keep(this);
    _updateState = State::UPDATING;
    std::map<std::string, Manifest::Asset> units;
    // Swapping empties _failedUnits, so units that fail again are recorded afresh.
    units.swap(_failedUnits);
    downloadUnits(units);
}

void AssetsManagerEx::downloadUnits(const std::map<std::string, Manifest::Asset>& units) {
    _downloadUnits = units;
    // _totalToDownload stays fixed for the percentages, while _totalWaitToDownload drops by one
    // for each unit that succeeds or fails.
    _totalToDownload = _totalWaitToDownload = static_cast<int>(units.size());
    _percent = _percentByFile = 0;
    _sizeCollected = _totalSize = _receivedSum = 0;
    _unitSizes.clear();
    _received.clear();
    // Only units whose size the manifest gives count at first; others join when the server reports
    // a total. For example, units of 100 and 300 bytes plus an unsized one give _totalSize 400,
    // and _percent follows the file count until the third size is known.
    for (const auto& [id, asset] : units) {
        if (asset.size > 0) {
            _unitSizes[id] = asset.size;
            _totalSize += asset.size;
        }
    }
    const std::string& package = _remoteManifest->getPackageUrl();
    // Refused units fail after the loop; each takes one from the waiting count, like a failed
    // transfer.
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
            // Each asset is written as its path plus ".tmp" under the temporary folder, where a
            // partial copy from an earlier run is resumed by the downloader.
            downloader().add(ASSET_FILE, id, package + asset.path,
                             _tempStoragePath + asset.path + TEMP_FILE_SUFFIX);
        }
    }
    for (const auto& [id, message] : refused) assetFailed(id, message, 0);
}

void AssetsManagerEx::onFileProgress(const std::string& id, long long received, long long total) {
    // Progress for the version file, the manifest, or units outside the current batch is ignored.
    if (_updateState != State::UPDATING || _downloadUnits.count(id) == 0) return;
    KeepAlive keep(this);
    // The first report for a unit marks it DOWNLOADING.
    if (_received.count(id) == 0) {
        _tempManifest->setAssetDownloadState(id, Manifest::DownloadState::DOWNLOADING);
    }
    if (total > 0 && _unitSizes.count(id) == 0) {
        _unitSizes[id] = static_cast<double>(total);
        _totalSize += static_cast<double>(total);
    }
    long long& bytes = _received[id];
    // _receivedSum is kept equal to the sum of _received by adding each change. A unit reported at
    // 300 and then 700 bytes adds 300, then 400; a resumed copy's earlier bytes count in its first
    // report.
    _receivedSum += static_cast<double>(received - bytes);
    bytes = received;
    const float before = _percent;
    updateProgress();
    // An event goes out only when the whole percent changes: 41.2 to 41.9 stays silent, while 41.9
    // to 42.1 sends one.
    if (std::floor(_percent) != std::floor(before)) {
        dispatchUpdateEvent(Code::UPDATE_PROGRESSION, id);
    }
}

// A unit's partial bytes leave the sum when its result comes. On success its full size enters
// _sizeCollected instead, so it is never counted twice.
void AssetsManagerEx::dropReceived(const std::string& id) {
    auto it = _received.find(id);
    if (it == _received.end()) return;
    _receivedSum -= static_cast<double>(it->second);
    _received.erase(it);
}

void AssetsManagerEx::onFileDone(int tag, const std::string& id, int curleCode,
                                 const std::string& error, std::string& data) {
    KeepAlive keep(this);
    if (tag == VERSION_FILE) {
        // A failed or unwritable version file only skips the comparison, and the manifest is
        // fetched instead.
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
        // The manifest goes to the temporary path, which is where parseManifest reads it.
        if (!writeFile(_tempManifestPath, data)) {
            stopAt(State::PREDOWNLOAD_MANIFEST, Code::ERROR_DOWNLOAD_MANIFEST, id,
                   "Cannot write " + _tempManifestPath);
            return;
        }
        _updateState = State::MANIFEST_LOADED;
        parseManifest();
        return;
    }
    auto unit = _downloadUnits.find(id);
    // Results for ids outside the current batch, or arriving after the state left UPDATING, are
    // dropped.
    if (unit == _downloadUnits.end() || _updateState != State::UPDATING) return;
    dropReceived(id);
    if (curleCode != 0 || !error.empty()) {
        assetFailed(id, error, curleCode);
        return;
    }
    const std::string problem = storeAsset(unit->second);
    if (!problem.empty()) {
        assetFailed(id, problem, 0);
        return;
    }
    _tempManifest->setAssetDownloadState(id, Manifest::DownloadState::SUCCESSED);
    auto size = _unitSizes.find(id);
    // A unit whose size stays unknown adds nothing here. In that case _percent follows the file
    // count anyway.
    if (size != _unitSizes.end()) _sizeCollected += size->second;
    --_totalWaitToDownload;
    updateProgress();
    // The temporary manifest is saved each time the file percent reaches the next tenth. For
    // example, at 23.5 it saves and moves the next point to 30.
    if (_percentByFile >= _nextSavePoint) {
        saveTempManifest();
        _nextSavePoint = std::floor(_percentByFile / 10) * 10 + 10;
    }
    dispatchUpdateEvent(Code::UPDATE_PROGRESSION);
    dispatchUpdateEvent(Code::ASSET_UPDATED, id);
    if (_totalWaitToDownload <= 0) onDownloadUnitsFinished();
}

std::string AssetsManagerEx::storeAsset(const Manifest::Asset& asset) {
    const std::string path = _tempStoragePath + asset.path;
    const std::string partial = path + TEMP_FILE_SUFFIX;
    std::error_code error;
    // The size is read from the partial copy, before it is renamed into place.
    const auto bytes = std::filesystem::file_size(partial, error);
    if (error) return "Cannot read " + partial;
    std::string problem;
    // A manifest size of 0 or less skips the size check. The md5 is compared only when
    // looksLikeMd5 accepts it, with the manifest's letters lowered first.
    if (asset.size > 0 && static_cast<double>(bytes) != asset.size) {
        problem = "The asset has " + std::to_string(bytes) + " bytes, the manifest says " +
                  std::to_string(static_cast<long long>(asset.size));
    } else if (looksLikeMd5(asset.md5)) {
        const std::string digest = md5FileHex(partial);
        std::string expected = asset.md5;
        for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (digest != expected) {
            problem = "The asset's md5 is " + digest + ", the manifest says " + asset.md5;
        }
    }
    if (problem.empty()) {
        // A checked copy takes the asset's own name inside the temporary folder, ready for
        // move_files.
        std::filesystem::rename(partial, path, error);
        if (!error) return "";
        problem = "Cannot write " + path;
    }
    std::remove(partial.c_str());  // a wrong copy is of no use to a later transfer
    return problem;
}

void AssetsManagerEx::assetFailed(const std::string& id, const std::string& message,
                                  int curleCode) {
    auto unit = _downloadUnits.find(id);
    // The unit is kept for downloadFailedAssets, and the waiting count drops just as for a
    // success, so the batch still ends.
    if (unit != _downloadUnits.end()) _failedUnits[id] = unit->second;
    --_totalWaitToDownload;
    dispatchUpdateEvent(Code::ERROR_UPDATING, id, message, curleCode);
    if (_totalWaitToDownload <= 0) onDownloadUnitsFinished();
}

void AssetsManagerEx::updateProgress() {
    // done counts the stored units. For example, 10 units with 3 still waiting and 2 failed give 5
    // done, which is 50 percent by file.
    const int done =
        _totalToDownload - _totalWaitToDownload - static_cast<int>(_failedUnits.size());
    _percentByFile = _totalToDownload > 0 ? 100.0f * done / _totalToDownload : 100.0f;
    // Bytes are used only when every unit's size is known. Otherwise _percent equals the file
    // percent. For example, 200 collected plus 100 received of 400 gives 75, capped at 100.
    const bool sized = static_cast<int>(_unitSizes.size()) == _totalToDownload && _totalSize > 0;
    _percent = sized ? static_cast<float>(
                           std::min(100.0, 100.0 * (_sizeCollected + _receivedSum) / _totalSize))
                     : _percentByFile;
}

void AssetsManagerEx::onDownloadUnitsFinished() {
    // Ignored unless a download is running.
    if (_updateState != State::UPDATING) return;
    if (!_failedUnits.empty()) {
        saveTempManifest();
        _updateState = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED);
        return;
    }
    updateSucceed();
}

void AssetsManagerEx::updateSucceed() {
    FileUtils* files = FileUtils::getInstance();
    const auto diff = _localManifest->genDiff(_remoteManifest);
    // Archives are unpacked in the temporary folder before anything is committed: one that does
    // not unpack fails the update, the old manifest stays, and downloadFailedAssets (or a later
    // run) fetches that archive again.
    for (const auto& [id, change] : diff) {
        // Only compressed assets that were not deleted and whose path stays inside the storage
        // path are unpacked.
        if (change.type == Manifest::DiffType::DELETED || !change.asset.compressed ||
            !staysInside(change.asset.path)) {
            continue;
        }
        const std::string path = _tempStoragePath + change.asset.path;
        // An archive already unpacked was removed, so on a later commit it is skipped here.
        if (!files->isFileExist(path)) continue;
        bool unpacked = false;
        {
            ZipFile zip(path);
            // The archive unpacks into its own folder: "pack/a.zip" goes into the temporary
            // folder's "pack/".
            unpacked = zip.isOpen() && unpackZip(zip, path.substr(0, path.find_last_of('/') + 1),
                                                 "AssetsManagerEx");
        }
        // The archive is removed whether or not it unpacked, so it never reaches the storage
        // folder.
        files->removeFile(path);
        if (unpacked) continue;
        dispatchUpdateEvent(Code::ERROR_DECOMPRESS, "", "Unable to decompress file " + path);
        // Resetting the state to UNSTARTED and recording the unit as failed means
        // downloadFailedAssets fetches the archive again.
        _tempManifest->setAssetDownloadState(id, Manifest::DownloadState::UNSTARTED);
        _failedUnits[id] = change.asset;
    }
    if (!_failedUnits.empty()) {
        saveTempManifest();
        _updateState = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED);
        return;
    }
    // The fetched assets join the storage folder, and the new manifest becomes the cached one
    // (as it was served), then the local one. A file that cannot join it fails the update: it
    // waits in the temporary folder with the download states, the old manifest stays, and the
    // next update (or a later run) moves it in without fetching anything again.
    // Left behind: the temporary manifest and stale partial copies of assets (an asset's own
    // name may end as a partial copy's does, and so may a file of an archive).
    std::set<std::string> paths;
    for (const auto& [id, asset] : _remoteManifest->getAssets()) paths.insert(asset.path);
    const auto leftBehind = [&paths](const std::string& relative) {
        if (relative == TEMP_MANIFEST_FILENAME) return true;
        // A ".tmp" name is left behind only when dropping the suffix gives an asset path and the
        // name is not an asset path itself. "img/a.png.tmp" stays when "img/a.png" is an asset; an
        // asset whose own path is "data.tmp" moves.
        if (!relative.ends_with(TEMP_FILE_SUFFIX) || paths.count(relative)) return false;
        return paths.count(relative.substr(0, relative.size() - TEMP_FILE_SUFFIX.size())) > 0;
    };
    std::vector<std::string> stuck;
    if (!move_files(_tempStoragePath, _storagePath, leftBehind, &stuck)) {
        for (const std::string& relative : stuck) {
            std::string id = relative;
            // The stuck name is mapped back to the asset id whose path matches. A file from an
            // archive keeps its relative name as the id.
            for (const auto& [assetId, asset] : _remoteManifest->getAssets()) {
                if (asset.path == relative) id = assetId;
            }
            dispatchUpdateEvent(Code::ERROR_UPDATING, id,
                                "Cannot move " + relative + " into the storage folder");
        }
        saveTempManifest();
        _updateState = State::FAIL_TO_UPDATE;
        dispatchUpdateEvent(Code::UPDATE_FAILED);
        return;
    }
    // The temporary folder, with its manifest and leftover copies, goes only once every file has
    // moved.
    files->removeDirectory(_tempStoragePath);
    // A failed write is only logged; the swap below goes on regardless.
    if (!writeFile(_storagePath + MANIFEST_FILENAME, _remoteManifest->getText())) {
        log("AssetsManagerEx: cannot write %s", (_storagePath + MANIFEST_FILENAME).c_str());
    }
    // _tempManifest drops its own reference, whichever manifest it held. _localManifest then takes
    // over the remote manifest's reference, and the old local one is released.
    _tempManifest->release();
    _tempManifest = nullptr;
    _localManifest->release();
    _localManifest = _remoteManifest;
    _localManifest->setManifestRoot(_storagePath);
    // A fresh, unloaded remote manifest is ready for the next check.
    _remoteManifest = new Manifest();

    for (const auto& [id, change] : diff) {
        // Deleted assets are removed only after the new manifest is in place, and never at a path
        // that leaves the storage folder.
        if (change.type == Manifest::DiffType::DELETED && staysInside(change.asset.path)) {
            files->removeFile(_storagePath + change.asset.path);
        }
    }
    _localManifest->prependSearchPaths();
    _updateState = State::UP_TO_DATE;
    // Both percents are set to 100 for the final event.
    _percent = _percentByFile = 100;
    dispatchUpdateEvent(Code::UPDATE_FINISHED);
}

}  // namespace cocos2d::extension
