#pragma once
// The manifest-driven updater. It starts from a local manifest (the bundled file at the
// manifest URL, or the one it cached in the storage folder by an earlier update when that is
// not older), and on checkUpdate or update fetches the remote version file and manifest, then
// downloads every asset that is new or whose md5 changed into the storage folder, verifies it
// (its size and md5 when the manifest gives them), unpacks compressed (zip) assets, caches the
// new manifest as "project.manifest" there and puts the storage folder and the manifest's search
// paths in front of the file search paths. An archive that does not unpack fails the update
// (ERROR_DECOMPRESS, then UPDATE_FAILED): the old manifest stays and downloadFailedAssets fetches
// the archive again. Search paths that would leave the storage folder are refused.
//
// Progress, results and errors go out as EventAssetsManagerEx events through the director's
// event dispatcher under the manager's event name, on the main thread (transfers report in the
// frames after they finish). Only http and https URLs are fetched; an asset path that would
// leave the storage folder (absolute, or with a ".." part) is refused and reported as an
// ERROR_UPDATING event.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "extensions/assets/EventAssetsManagerEx.h"
#include "extensions/assets/EventListenerAssetsManagerEx.h"
#include "extensions/assets/Manifest.h"

namespace cocos2d::extension {

class AssetsDownloader;

class AssetsManagerEx : public Ref {
public:
    enum class State {
        UNCHECKED,
        PREDOWNLOAD_VERSION,
        DOWNLOADING_VERSION,
        VERSION_LOADED,
        PREDOWNLOAD_MANIFEST,
        DOWNLOADING_MANIFEST,
        MANIFEST_LOADED,
        NEED_UPDATE,
        UPDATING,
        UP_TO_DATE,
        FAIL_TO_UPDATE
    };
    static const std::string VERSION_FILENAME;        // "version.manifest"
    static const std::string MANIFEST_FILENAME;       // "project.manifest"
    static const std::string TEMP_MANIFEST_FILENAME;  // "project.manifest.temp"

    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath);
    AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath);
    ~AssetsManagerEx() override;

    // Fetches the remote version (and manifest when needed) and tells whether there is a new
    // version (NEW_VERSION_FOUND, ALREADY_UP_TO_DATE or an error).
    void checkUpdate();
    // Checks as above, then downloads the changed assets.
    void update();
    // After a failed update, downloads again the assets that failed.
    void downloadFailedAssets();

    State getState() const { return _updateState; }
    // Ends with a slash.
    const std::string& getStoragePath() const { return _storagePath; }
    Manifest* getLocalManifest() const { return _localManifest; }
    Manifest* getRemoteManifest() const { return _remoteManifest; }
    // The name of the events this manager dispatches (its listeners' id).
    const std::string& getEventName() const { return _eventName; }

    // Files fetched at once.
    static constexpr int kConcurrentDownloads = 4;

private:
    enum Tag { VERSION_FILE, MANIFEST_FILE, ASSET_FILE };

    void loadLocalManifest(const std::string& manifestUrl);
    void dispatchUpdateEvent(EventAssetsManagerEx::EventCode code, const std::string& assetId = "",
                             const std::string& message = "", int curleCode = 0);
    // Ends the steps in the state, telling the listeners.
    void stopAt(State state, EventAssetsManagerEx::EventCode code, const std::string& assetId = "",
                const std::string& message = "", int curleCode = 0);
    AssetsDownloader& downloader();
    void downloadVersion();
    void parseVersion();
    void downloadManifest();
    void parseManifest();
    void startUpdate();
    void downloadUnits(const std::map<std::string, Manifest::Asset>& units);
    void onFileDone(int tag, const std::string& id, int curleCode, const std::string& error,
                    std::string& data);
    // Checks and stores a fetched asset; the error text, or empty when it is in place.
    std::string storeAsset(const Manifest::Asset& asset, const std::string& data);
    void assetFailed(const std::string& id, const std::string& message, int curleCode);
    void onDownloadUnitsFinished();
    void updateSucceed();
    void updateProgress();

    std::string _storagePath;
    std::string _eventName;
    State _updateState = State::UNCHECKED;
    bool _waitToUpdate = false;
    Manifest* _localManifest = nullptr;   // retained
    Manifest* _remoteManifest = nullptr;  // retained
    std::unique_ptr<AssetsDownloader> _downloader;

    std::map<std::string, Manifest::Asset> _downloadUnits;  // of the current batch, by id
    std::map<std::string, Manifest::Asset> _failedUnits;
    std::set<std::string> _storedUnits;  // stored since the update started
    std::vector<std::pair<std::string, std::string>> _compressedFiles;  // (asset id, path)
    int _totalToDownload = 0;
    int _totalWaitToDownload = 0;
    double _totalSize = 0;      // bytes of the batch when every unit gives its size, else 0
    double _sizeCollected = 0;  // bytes of the units stored
    float _percent = 0;
    float _percentByFile = 0;
};

}  // namespace cocos2d::extension
