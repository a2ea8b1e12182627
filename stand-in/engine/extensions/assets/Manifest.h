#pragma once
// An update manifest in the engine's JSON form:
//   { "packageUrl": "http://host/pkg/", "remoteManifestUrl": "...", "remoteVersionUrl": "...",
//     "version": "1.0.1", "engineVersion": "3.x",
//     "assets": { "<asset id>": { "md5": "...", "size": 120, "compressed": false,
//                                 "path": "<path, when not the id>" } },
//     "searchPaths": [ "res/" ] }
// A version file holds the first five keys only. The temporary manifest of an update in progress
// also gives each asset to fetch its "downloadState" (a DownloadState number), so that a later
// run resumes the update where it stopped. Asset paths are relative to the package URL
// (for downloads) and to the storage folder (for the files written).

#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace cocos2d::extension {

class Manifest : public Ref {
public:
    enum class DownloadState { UNSTARTED, DOWNLOADING, SUCCESSED, UNMARKED };
    struct Asset {
        std::string md5;
        std::string path;
        bool compressed = false;
        double size = 0;  // bytes; 0 when the manifest does not say
        DownloadState downloadState = DownloadState::UNMARKED;  // not part of an update
    };
    enum class DiffType { ADDED, DELETED, MODIFIED };
    struct AssetDiff {
        Asset asset;
        DiffType type;
    };

    // Reads the manifest at the path (through the file search) when one is given.
    explicit Manifest(const std::string& manifestUrl = "");

    // Reads a whole manifest; isLoaded() tells whether it was a JSON object.
    void parse(const std::string& manifestUrl);
    // Reads only the version keys (a version file); isVersionLoaded() tells whether it worked.
    void parseVersion(const std::string& versionUrl);

    bool isVersionLoaded() const { return _versionLoaded; }
    bool isLoaded() const { return _loaded; }
    // The package URL ends with a slash when it is set.
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _remoteManifestUrl; }
    const std::string& getVersionFileUrl() const { return _remoteVersionUrl; }
    const std::string& getVersion() const { return _version; }
    const std::string& getEngineVersion() const { return _engineVersion; }
    std::vector<std::string> getSearchPaths() const { return _searchPaths; }
    const std::map<std::string, Asset>& getAssets() const { return _assets; }
    // The folder of the file the manifest was read from (ends with a slash; empty when none).
    const std::string& getManifestRoot() const { return _manifestRoot; }
    // The folder the search paths are under once the manifest's files have moved there.
    void setManifestRoot(const std::string& root) { _manifestRoot = root; }

    bool versionEquals(const Manifest* other) const;
    // True when this version is later than the other's: dot-separated numbers compared in
    // turn (a part that is no number compares as text).
    bool versionGreater(const Manifest* other) const;
    // What turns this manifest's assets into the other's, by asset id.
    std::map<std::string, AssetDiff> genDiff(const Manifest* other) const;
    // The assets of an update still to fetch: marked, and not yet stored.
    std::map<std::string, Asset> genResumeAssetsList() const;
    void setAssetDownloadState(const std::string& id, DownloadState state);
    // Writes the manifest as it was read, with the assets' download states; false when the file
    // cannot be written.
    bool saveToFile(const std::string& path) const;
    // The text the manifest was read from.
    const std::string& getText() const { return _text; }

    // Puts the manifest's folder and its search paths under that folder in front of the file
    // search paths (each once).
    void prependSearchPaths() const;

private:
    bool readJson(const std::string& url, bool whole);
    void clear();

    bool _versionLoaded = false;
    bool _loaded = false;
    std::string _packageUrl, _remoteManifestUrl, _remoteVersionUrl, _version, _engineVersion;
    std::string _manifestRoot;
    std::string _text;
    std::map<std::string, Asset> _assets;
    std::vector<std::string> _searchPaths;
};

}  // namespace cocos2d::extension
