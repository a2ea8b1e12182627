// Feeds arbitrary bytes to what an update downloads: as a manifest (read whole and as a version
// file, saved with download states and read again, compared by version with a few others) and as
// an archive unpacked into a storage folder, which nothing written may leave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "base/ZipFile.h"
#include "extensions/assets/Manifest.h"
#include "extensions/assets/StorageFiles.h"
#include "tests/support/fuzz_scratch.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::extension::Manifest;

bool sameAssets(const Manifest& a, const Manifest& b) {
    if (a.getAssets().size() != b.getAssets().size()) return false;
    for (const auto& [id, asset] : a.getAssets()) {
        auto other = b.getAssets().find(id);
        if (other == b.getAssets().end()) return false;
        const Manifest::Asset& theirs = other->second;
        if (asset.md5 != theirs.md5 || asset.path != theirs.path ||
            asset.compressed != theirs.compressed || asset.size != theirs.size ||
            asset.downloadState != theirs.downloadState)
            return false;
    }
    return true;
}

void checkManifest(const std::string& path) {
    Manifest manifest(path);
    Manifest version;
    version.parseVersion(path);
    if (manifest.isVersionLoaded() != version.isVersionLoaded() || version.isLoaded() ||
        manifest.getVersion() != version.getVersion() ||
        manifest.getPackageUrl() != version.getPackageUrl())
        std::abort();
    if (!manifest.isLoaded()) return;
    for (const std::string& search : manifest.getSearchPaths())
        if (!search.empty() && !cocos2d::extension::assets::staysInside(search)) std::abort();
    if (!manifest.genDiff(&manifest).empty() || manifest.versionGreater(&manifest)) std::abort();

    // Every other asset marked as started: a resumed update reads the same states back.
    int n = 0;
    for (const auto& [id, asset] : manifest.getAssets())
        if (n++ % 2) manifest.setAssetDownloadState(id, Manifest::DownloadState::UNSTARTED);
    const std::string saved = fuzz::scratchFolder() + "saved.manifest";
    if (!manifest.saveToFile(saved)) std::abort();
    Manifest again(saved);
    if (!again.isLoaded() || !sameAssets(manifest, again) ||
        again.getVersion() != manifest.getVersion() ||
        again.getSearchPaths() != manifest.getSearchPaths() ||
        again.genResumeAssetsList().size() != manifest.genResumeAssetsList().size())
        std::abort();

    // Versions are ordered: never both later than each other, equal ones neither.
    for (const char* text :
         {"", "1", "1.0", "1.0.10", "1.a", "01.2", "1..2", "9999999999999999999"}) {
        const std::string json = std::string("{\"version\":\"") + text + "\"}";
        Manifest theirs(fuzz::writeScratch("other.manifest", json.data(), json.size()));
        const bool later = manifest.versionGreater(&theirs);
        const bool earlier = theirs.versionGreater(&manifest);
        if ((later && earlier) || (manifest.versionEquals(&theirs) && (later || earlier)))
            std::abort();
    }
}

// Every file and folder under the root lies in the store (or is the store itself).
void checkInside(const fs::path& root, const fs::path& store) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().lexically_normal().string();
        if (path.rfind(store.string(), 0) != 0 && path + "/" != store.string()) std::abort();
        if (it->is_symlink()) std::abort();
    }
}

// What the archive holds for the store, walked as the unpacking walks it: each file's bytes by
// its place in the store (a later entry of one place wins), and whether every entry reads.
bool expectedFiles(cocos2d::ZipFile& zip, std::map<fs::path, std::string>* files) {
    bool readable = true;
    for (std::string name = zip.getFirstFilename(); !name.empty(); name = zip.getNextFilename()) {
        if (!cocos2d::extension::assets::staysInside(name) || name.back() == '/') continue;
        ssize_t size = 0;
        unsigned char* data = zip.getCurrentFileData(&size);
        if (!data && !zip.isCurrentEntryEmpty()) readable = false;
        (*files)[fs::path(name).lexically_normal()] =
            std::string(reinterpret_cast<const char*>(data), data ? size : 0);
        std::free(data);
    }
    return readable;
}

std::string contents(const fs::path& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

void checkArchive(const uint8_t* bytes, size_t size) {
    const fs::path root = fs::path(fuzz::scratchFolder()) / "unpacked";
    const fs::path store = root / "store/";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(store, error);
    if (error) std::abort();
    std::unique_ptr<cocos2d::ZipFile> zip(cocos2d::ZipFile::createWithBuffer(bytes, size));
    if (!zip) return;
    const bool unpacked = cocos2d::extension::assets::unpackZip(*zip, store.string(), "fuzz");
    checkInside(root, store.lexically_normal());
    // An archive reported as unpacked left exactly its files, each with its last entry's bytes.
    std::map<fs::path, std::string> files;
    const bool readable = expectedFiles(*zip, &files);
    if (unpacked) {
        if (!readable) std::abort();
        for (auto it = fs::recursive_directory_iterator(store, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const fs::path relative = it->path().lexically_relative(store);
            auto expected = files.find(relative);
            if (expected == files.end() || contents(it->path()) != expected->second) {
                std::fprintf(stderr, "unpacked file '%s' is %s\n", relative.c_str(),
                             expected == files.end() ? "in no entry" : "not its entry's bytes");
                std::abort();
            }
            files.erase(expected);
        }
        if (!files.empty())
            std::fprintf(stderr, "entry '%s' was not unpacked\n", files.begin()->first.c_str());
        if (error || !files.empty()) std::abort();
    }
    fs::remove_all(root, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    checkManifest(fuzz::writeScratch("input.manifest", bytes, size));
    checkArchive(bytes, size);
    return 0;
}
