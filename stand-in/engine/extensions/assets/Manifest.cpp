/*
 * Reads update manifests and version files from JSON, compares two of them, and writes download
 * progress back to disk. readJson refills every field after clear, so a failed read leaves an
 * empty manifest; parse also reads assets and search paths, while parseVersion stops after the
 * version keys. genDiff and versionGreater compare loaded manifests, while setAssetDownloadState
 * and genResumeAssetsList track a resumable update. saveToFile writes the kept source text back
 * with the current states, and prependSearchPaths hands the search paths, joined to the manifest's
 * folder, to FileUtils.
 */
#include "extensions/assets/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "base/JsonParse.h"
#include "base/Log.h"
#include "extensions/assets/StorageFiles.h"
#include "platform/FileUtils.h"

namespace cocos2d::extension {

namespace {

// A missing key and a value that is not a string both read as an empty string.
std::string string_member(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// An empty path stays empty, so an unset packageUrl does not turn into "/".
std::string with_slash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool all_digits(const std::string& part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two parts of digits compare as numbers of any length, others as text: -1, 0 or 1.
int compare_parts(const std::string& a, const std::string& b) {
    if (all_digits(a) && all_digits(b)) {
        // Leading zeros are dropped before comparing: "007" becomes "7", and both "0" and "000"
        // become "" (npos is clamped to the size), so they compare equal.
        const std::string na = a.substr(std::min(a.find_first_not_of('0'), a.size()));
        const std::string nb = b.substr(std::min(b.find_first_not_of('0'), b.size()));
        // Once leading zeros are gone, the longer digit string is the larger number, so "10" beats
        // "9" without converting to an integer and without overflow on long parts.
        if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
        return na.compare(nb) < 0 ? -1 : na.compare(nb) > 0 ? 1 : 0;
    }
    // A part holding any non-digit falls back to byte order, so "10" against "9a" compares '1'
    // with '9' and gives -1.
    return a < b ? -1 : a > b ? 1 : 0;
}

// -1, 0 or 1 as a is before, the same as or after b, part by dot-separated part; a missing part
// counts as 0.
int compare_versions(const std::string& a, const std::string& b) {
    // Example: "1.2" against "1.10" ties on 1, then 2 against 10 is decided by length, giving -1.
    // "1.0" against "1" gives 0, because b's missing second part reads as "0".
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const size_t ea = std::min(a.find('.', i), a.size());
        const size_t eb = std::min(b.find('.', j), b.size());
        const std::string pa = i < a.size() ? a.substr(i, ea - i) : "0";
        const std::string pb = j < b.size() ? b.substr(j, eb - j) : "0";
        if (const int order = compare_parts(pa, pb)) return order;
        // This steps past the dot; at the end of a string the index goes past its size, and every
        // later part of that string then reads as "0".
        i = ea + 1;
        j = eb + 1;
    }
    return 0;
}

}  // namespace

Manifest::Manifest(const std::string& manifestUrl) {
    if (!manifestUrl.empty()) parse(manifestUrl);
}

void Manifest::clear() {
    _versionLoaded = _loaded = false;
    _packageUrl.clear();
    _remoteManifestUrl.clear();
    _remoteVersionUrl.clear();
    _version.clear();
    _engineVersion.clear();
    _manifestRoot.clear();
    _text.clear();
    _assets.clear();
    _searchPaths.clear();
}

void Manifest::parse(const std::string& manifestUrl) { readJson(manifestUrl, true); }

void Manifest::parseVersion(const std::string& versionUrl) { readJson(versionUrl, false); }

bool Manifest::readJson(const std::string& url, bool whole) {
    // Clearing first means every early return leaves both loaded flags false and keeps no field
    // from a previous read.
    clear();
    FileUtils* files = FileUtils::getInstance();
    const std::string content = files->getStringFromFile(url);
    if (content.empty()) {
        log("Manifest: %s is missing or empty", url.c_str());
        return false;
    }
    rapidjson::Document json;
    if (!parseJson(json, content, url) || !json.IsObject()) {
        log("Manifest: %s is no JSON object", url.c_str());
        return false;
    }
    const std::string full = files->fullPathForFilename(url);
    const size_t slash = full.find_last_of('/');
    // The root keeps its trailing slash; for example, "/data/update/project.manifest" gives
    // "/data/update/".
    _manifestRoot = slash == std::string::npos ? "" : full.substr(0, slash + 1);

    _packageUrl = with_slash(string_member(json, "packageUrl"));
    _remoteManifestUrl = string_member(json, "remoteManifestUrl");
    _remoteVersionUrl = string_member(json, "remoteVersionUrl");
    _version = string_member(json, "version");
    _engineVersion = string_member(json, "engineVersion");
    // The version keys count as loaded even when each one is absent, since string_member yields
    // empty strings for them.
    _versionLoaded = true;
    if (!whole) return true;

    auto assets = json.FindMember("assets");
    if (assets != json.MemberEnd() && assets->value.IsObject()) {
        for (auto& entry : assets->value.GetObject()) {
            if (!entry.value.IsObject()) continue;
            Asset asset;
            asset.md5 = string_member(entry.value, "md5");
            asset.path = string_member(entry.value, "path");
            // The asset id doubles as the path when the entry names none.
            if (asset.path.empty()) asset.path = entry.name.GetString();
            auto compressed = entry.value.FindMember("compressed");
            asset.compressed = compressed != entry.value.MemberEnd() &&
                               compressed->value.IsBool() && compressed->value.GetBool();
            auto size = entry.value.FindMember("size");
            // A size that is missing, not a number or not positive leaves size at 0.
            if (size != entry.value.MemberEnd() && size->value.IsNumber() &&
                size->value.GetDouble() > 0) {
                asset.size = size->value.GetDouble();
            }
            auto state = entry.value.FindMember("downloadState");
            // Only integers from 0 to UNMARKED (3) map to a DownloadState; any other value keeps
            // the default UNMARKED.
            if (state != entry.value.MemberEnd() && state->value.IsInt() &&
                state->value.GetInt() >= 0 &&
                state->value.GetInt() <= static_cast<int>(DownloadState::UNMARKED)) {
                asset.downloadState = static_cast<DownloadState>(state->value.GetInt());
            }
            // A JSON object can repeat a name; the later entry overwrites the earlier one in the
            // map.
            _assets[entry.name.GetString()] = asset;
        }
    }
    auto paths = json.FindMember("searchPaths");
    if (paths != json.MemberEnd() && paths->value.IsArray()) {
        for (auto& path : paths->value.GetArray()) {
            if (!path.IsString()) continue;
            // A search path leaving the storage folder would win every lookup and require.
            if (path.GetStringLength() > 0 && !assets::staysInside(path.GetString())) {
                log("Manifest: the search path '%s' leaves the storage folder; refused",
                    path.GetString());
                continue;
            }
            _searchPaths.emplace_back(path.GetString());
        }
    }
    // The raw text is kept so that saveToFile can rewrite it with the same keys and order, rather
    // than rebuilding the JSON from the fields.
    _text = content;
    _loaded = true;
    return true;
}

std::map<std::string, Manifest::Asset> Manifest::genResumeAssetsList() const {
    std::map<std::string, Asset> units;
    for (const auto& [id, asset] : _assets) {
        // Both UNSTARTED and DOWNLOADING are returned, so an asset that was mid-download when a
        // run stopped is fetched again.
        if (asset.downloadState != DownloadState::SUCCESSED &&
            asset.downloadState != DownloadState::UNMARKED) {
            units.emplace(id, asset);
        }
    }
    return units;
}

void Manifest::setAssetDownloadState(const std::string& id, DownloadState state) {
    auto asset = _assets.find(id);
    // An unknown id is ignored.
    if (asset != _assets.end()) asset->second.downloadState = state;
}

bool Manifest::saveToFile(const std::string& path) const {
    rapidjson::Document json;
    // Starts again from the kept text, not from the fields; only each asset's downloadState is
    // changed, and everything else is written as it was read.
    if (!parseJson(json, _text, path) || !json.IsObject()) return false;
    auto assets = json.FindMember("assets");
    if (assets != json.MemberEnd() && assets->value.IsObject()) {
        for (auto& entry : assets->value.GetObject()) {
            auto asset = _assets.find(entry.name.GetString());
            // Assets in the text that are not objects, or that are not in _assets, are written
            // unchanged.
            if (!entry.value.IsObject() || asset == _assets.end()) continue;
            const int state = static_cast<int>(asset->second.downloadState);
            auto member = entry.value.FindMember("downloadState");
            if (member != entry.value.MemberEnd()) {
                // The existing member is overwritten as an integer, whatever type it had in the
                // text.
                member->value.SetInt(state);
            } else {
                // The new member is allocated from the document's own allocator, so it lives as
                // long as json does.
                entry.value.AddMember("downloadState", state, json.GetAllocator());
            }
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    // Goes through writeFile, so the file at path is replaced only after the whole text has
    // reached the temporary file.
    return assets::writeFile(path, std::string(buffer.GetString(), buffer.GetSize()));
}

bool Manifest::versionEquals(const Manifest* other) const {
    // This is plain string equality, unlike versionGreater: "1.0" and "1" are not equal here.
    return other && _version == other->_version;
}

bool Manifest::versionGreater(const Manifest* other) const {
    return other && compare_versions(_version, other->_version) > 0;
}

// An id found only here is DELETED and carries this side's asset; an id found only in other is
// ADDED with other's asset. A changed md5 is MODIFIED with other's asset, and ids with equal md5
// are left out.
std::map<std::string, Manifest::AssetDiff> Manifest::genDiff(const Manifest* other) const {
    std::map<std::string, AssetDiff> diff;
    if (!other) return diff;
    for (const auto& [id, asset] : _assets) {
        auto theirs = other->_assets.find(id);
        if (theirs == other->_assets.end()) {
            diff.emplace(id, AssetDiff{asset, DiffType::DELETED});
        } else if (theirs->second.md5 != asset.md5) {
            diff.emplace(id, AssetDiff{theirs->second, DiffType::MODIFIED});
        }
    }
    for (const auto& [id, asset] : other->_assets) {
        if (_assets.find(id) == _assets.end()) diff.emplace(id, AssetDiff{asset, DiffType::ADDED});
    }
    return diff;
}

void Manifest::prependSearchPaths() const {
    std::vector<std::string> front;
    // Each search path is joined to the root; for example, "/data/update/" and "res" give
    // "/data/update/res/". The root itself comes after them.
    for (const std::string& path : _searchPaths) front.push_back(_manifestRoot + with_slash(path));
    if (!_manifestRoot.empty()) front.push_back(_manifestRoot);
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    for (const std::string& path : front) {
        // Removing any existing copies first means each of these paths appears once, at the front,
        // instead of the list growing on every call.
        paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    }
    // The order within front is kept, so the manifest's own search paths are looked up before its
    // root.
    paths.insert(paths.begin(), front.begin(), front.end());
    files->setSearchPaths(paths);
}

}  // namespace cocos2d::extension
