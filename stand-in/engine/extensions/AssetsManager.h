#pragma once
// The package updater: compares the version text at the version file URL with the version it
// recorded last (in UserDefault under "current-version-code<storage path>"), downloads the
// package (a zip archive) from the package URL, unpacks it into the storage path and records the
// new version. URLs may be http(s) or file URLs (a local folder). The delegate hears the download
// progress in percent, success, and errors by code. update() returns at once: the version check,
// the download and the unpacking run on a worker thread, and the delegate hears every notice on
// the main thread, from the director's frames. When the director ends, a running update is
// stopped and its notices are dropped unheard.

#include <memory>
#include <string>
#include <thread>

#include "2d/Node.h"
#include "network/TransferStop.h"

namespace cocos2d {
class Scheduler;
}

namespace cocos2d::extension {

class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() = default;
    virtual void onUpdateError(int errorCode) {}
    virtual void onUpdateProgress(int percent) {}
    virtual void onUpdateSuccess() {}
};

class AssetsManager : public Node {
public:
    enum class ErrorCode { CREATE_FILE = 0, NETWORK = 1, NO_NEW_VERSION = 2, UNCOMPRESS = 3 };
    // The largest package or version file an update takes (it is held in memory); a larger one
    // fails as the network does.
    static constexpr std::size_t kMostFetchBytes = std::size_t{256} << 20;

    // Null texts leave the URL or path unset.
    AssetsManager(const char* packageUrl = nullptr, const char* versionFileUrl = nullptr,
                  const char* storagePath = nullptr);
    ~AssetsManager() override;

    using ErrorCallback = std::function<void(int)>;
    using ProgressCallback = std::function<void(int)>;
    using SuccessCallback = std::function<void()>;
    static AssetsManager* create(const char* packageUrl, const char* versionFileUrl,
                                 const char* storagePath, ErrorCallback errorCallback,
                                 ProgressCallback progressCallback,
                                 SuccessCallback successCallback);

    // Fetches the version text; true when it differs from the recorded one (else the delegate
    // hears NO_NEW_VERSION, or NETWORK when it cannot be fetched).
    virtual bool checkUpdate();
    // Starts checking, downloading, unpacking and recording the new version on a worker, with
    // the URLs, storage path and timeout set at this call; the delegate hears how it goes
    // during the next frames. A call while an update runs does nothing. The manager stays alive
    // until the update's last notice has run, or until the director ends.
    virtual void update();
    using Node::update;  // the scheduler's step, apart from the update above

    // The URLs and the path are texts, empty when unset.
    const char* getPackageUrl() const { return _packageUrl.c_str(); }
    void setPackageUrl(const char* url) { _packageUrl = url ? url : ""; }
    const char* getStoragePath() const {
        return _storagePath.empty() ? nullptr : _storagePath.c_str();
    }
    // The path ends with a slash; the folder is made when missing.
    void setStoragePath(const char* path);
    const char* getVersionFileUrl() const { return _versionFileUrl.c_str(); }
    void setVersionFileUrl(const char* url) { _versionFileUrl = url ? url : ""; }
    // The recorded version.
    std::string getVersion();
    void deleteVersion();
    // A delegate that is an engine object is held while it serves.
    void setDelegate(AssetsManagerDelegateProtocol* delegate);
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }
    void setConnectionTimeout(unsigned int timeout) { _connectionTimeout = timeout; }
    unsigned int getConnectionTimeout() const { return _connectionTimeout; }

private:
    // What one update works with, taken when it starts: a script may change the manager's URLs,
    // path and timeout while the worker runs.
    struct UpdatePlan {
        std::string packageUrl, versionFileUrl, storagePath;
        unsigned int connectionTimeout = 0;
    };
    static std::string versionKey(const std::string& storagePath);
    void fail(ErrorCode code);
    void progress(int percent);
    // Downloads the URL into out; on the worker, progress goes to the delegate when report is
    // true.
    bool fetch(const std::string& url, unsigned int connectionTimeout, std::string* out,
               bool report);
    // What a running update holds until its last notice has run on the main thread or has been
    // dropped unrun there: the manager and the scheduler its notices go to.
    struct UpdateHold {
        std::shared_ptr<Ref> manager;
        std::shared_ptr<Scheduler> scheduler;
    };
    // The worker's part of update(), and how it hands its notices to the main thread; the hold
    // goes with the last notice, so the worker never gives up a reference itself.
    void runUpdate(const UpdatePlan& plan, const std::string& recordedVersion, UpdateHold hold);
    void postProgress(int percent);
    void finishUpdate(UpdateHold hold, std::function<void()> notice);

    std::string _packageUrl, _versionFileUrl, _storagePath, _version;
    unsigned int _connectionTimeout = 0;
    int _lastPercent = -1;
    int _postedPercent = -1;  // the worker's last progress notice
    bool _updating = false;
    std::thread _worker;
    Scheduler* _noticeScheduler = nullptr;  // the running update's, held by its hold
    unsigned int _workerId = 0;             // the worker's registration there
    network::TransferStop _cancel;          // stopped when the director ends: the worker gives up
    AssetsManagerDelegateProtocol* _delegate = nullptr;
    ErrorCallback _errorCallback;
    ProgressCallback _progressCallback;
    SuccessCallback _successCallback;
};

}  // namespace cocos2d::extension
