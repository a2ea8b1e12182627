#pragma once
// The manifest-driven updater. It starts from a local manifest (the bundled file at the
// manifest URL, or the one it cached in the storage folder by an earlier update when that is
// not older), and on checkUpdate or update fetches the remote version file and manifest, then
// downloads every asset that is new or whose md5 changed, verifies it (its size and md5 when
// the manifest gives them) and, once every one is in, moves them into the storage folder,
// unpacks compressed (zip) assets, caches the new manifest as "project.manifest" there and puts
// the storage folder and the manifest's search paths in front of the file search paths.
//
// Until then the update lives in the temporary folder beside the storage folder (its name with
// "_temp" added): the assets fetched, the partial copy of each one being fetched, and the
// remote manifest as "project.manifest.temp" with each asset's download state. A manager made
// later (in another run) finds them and resumes the same version's update: it fetches only the
// assets not yet stored, continuing partial copies with range requests (a copy that came whole
// is checked without fetching it again). A temporary manifest of another version, or one that
// marks no asset, is dropped with its folder; the remote manifest a check fetches is not kept.
// An archive that does not unpack fails the update (ERROR_DECOMPRESS, then UPDATE_FAILED): the
// old manifest stays and downloadFailedAssets fetches the archive again. A fetched file that
// cannot be moved into the storage folder fails the update too (ERROR_UPDATING with its asset,
// then UPDATE_FAILED): it waits in the temporary folder, the old manifest stays, and the next
// update moves it in. Manifest search paths that would leave the storage folder are refused.
//
// Progress, results and errors go out as EventAssetsManagerEx events through the director's
// event dispatcher under the manager's event name, on the main thread. While assets come,
// UPDATE_PROGRESSION events with the asset's id tell the bytes so far (getPercent, once the size
// of every asset of the batch is known from the manifest or the server, else by files) whenever
// the whole percent changes; each stored asset gives one without an id, then ASSET_UPDATED.
// Only http and https URLs are fetched; an asset path that would leave the storage folder
// (absolute, or with a ".." part) is refused and reported as an ERROR_UPDATING event.
// The director's end drops the transfers in flight unheard; the manager then stands where the
// next checkUpdate or update (under a later director) takes that step again: an update cut short
// so is FAIL_TO_UPDATE with the assets not stored among the failed ones.

#include <map>
#include <memory>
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
    // A partial copy of an asset is its path with this added.
    static const std::string TEMP_FILE_SUFFIX;  // ".tmp"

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
    void loadTempManifest();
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
    void onFileProgress(const std::string& id, long long received, long long total);
    void onTransfersDropped();
    // Checks a fetched asset's partial copy and puts it in place in the temporary folder; the
    // error text, or empty when it is there.
    std::string storeAsset(const Manifest::Asset& asset);
    // The bytes of a unit in flight no longer count as received.
    void dropReceived(const std::string& id);
    void saveTempManifest();
    void assetFailed(const std::string& id, const std::string& message, int curleCode);
    void onDownloadUnitsFinished();
    void updateSucceed();
    void updateProgress();

    std::string _storagePath;
    std::string _tempStoragePath;   // ends with a slash
    std::string _tempManifestPath;  // in the temporary folder
    std::string _eventName;
    State _updateState = State::UNCHECKED;
    bool _waitToUpdate = false;
    Manifest* _localManifest = nullptr;   // retained
    Manifest* _remoteManifest = nullptr;  // retained
    // The download states of the update in progress (retained; the remote manifest itself once
    // the update starts, or the one an earlier run left).
    Manifest* _tempManifest = nullptr;
    std::unique_ptr<AssetsDownloader> _downloader;

    std::map<std::string, Manifest::Asset> _downloadUnits;  // of the current batch, by id
    std::map<std::string, Manifest::Asset> _failedUnits;
    int _totalToDownload = 0;
    int _totalWaitToDownload = 0;
    std::map<std::string, double> _unitSizes;    // of the batch's units whose size is known
    double _totalSize = 0;                       // bytes of those units
    double _sizeCollected = 0;                   // bytes of the units stored
    std::map<std::string, long long> _received;  // bytes so far of the units in flight
    double _receivedSum = 0;
    float _percent = 0;
    float _percentByFile = 0;
    float _nextSavePoint = 0;  // the percent by files at which the download states are saved
};

}  // namespace cocos2d::extension
