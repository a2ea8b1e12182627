#include "platform/FileUtils.h"

#include "platform/PropertyList.h"

#include "base/Log.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cocos2d {

namespace {

FileUtils* g_fileUtils = nullptr;

// A path the system can take whole: not empty and without a zero byte. The system reads a path up
// to its first zero byte, so "a.png\0x" would name "a.png"; such a name names nothing here.
bool isWholePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return isWholePath(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return isWholePath(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeInPlace(const std::string& text, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

// A path found from the working folder, named in full: what a name resolves to is then read where
// it was found, never looked up a second time through the search paths and resolution folders.
std::string inWorkingFolder(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return path;
    std::string full = cwd;
    std::free(cwd);
    if (full.back() != '/') full += '/';
    return full + path;
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_fileUtils) {
        g_fileUtils = new FileUtils();
    }
    return g_fileUtils;
}

void FileUtils::destroyInstance() {
    ++s_searchChanges;
    delete g_fileUtils;
    g_fileUtils = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    forgetResolved();
    _searchPaths.clear();
    for (const std::string& p : paths) {
        addSearchPath(p);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    forgetResolved();
    std::string p = withTrailingSlash(path);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), p);
    } else {
        _searchPaths.push_back(p);
    }
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// Names made up on the fly would grow the cache without end: past this many it starts again.
constexpr std::size_t kMaxRemembered = 4096;

const std::string* FileUtils::resolve(const std::string& name, Kind kind) const {
    if (!isWholePath(name)) {
        return nullptr;
    }
    auto& cache = _fullPathCache[kind];
    if (auto cached = cache.find(name); cached != cache.end()) {
        return &cached->second;
    }
    auto looked = _filenameLookup.find(name);
    const std::string filename = looked != _filenameLookup.end() ? looked->second.asString() : name;
    if (!isWholePath(filename))
        return nullptr;  // an entry naming nothing (or no text) finds nothing
    // One look at each place answers both kinds: the first file and the first folder met on the
    // way are remembered, so that asking for the other kind next (as fullPathForFilename does
    // after a miss) walks no place twice.
    const std::string* answer = nullptr;
    bool met[2] = {_fullPathCache[kFile].count(name) != 0,
                   _fullPathCache[kDirectory].count(name) != 0};
    auto found = [&](const std::string& p) -> bool {
        struct stat st {};
        if (!isWholePath(p) || ::stat(p.c_str(), &st) != 0) return false;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
        const Kind is = S_ISREG(st.st_mode) ? kFile : kDirectory;
        if (met[is]) return false;
        met[is] = true;
        auto& kept = _fullPathCache[is];
        if (kept.size() >= kMaxRemembered) {
            kept.clear();
        }
        const std::string* path = &kept.insert_or_assign(name, inWorkingFolder(p)).first->second;
        if (is != kind) return false;
        answer = path;
        return true;
    };
    if (isAbsolutePath(filename)) {
        found(filename);
        return answer;
    }
    // Each folder in turn, and in each the resolution folders in their order, placed between the
    // name's own folder and its file name ("ui/a.png" in "hd/" is "ui/hd/a.png"); a name ending in
    // "/" keeps it on its last part ("ui/" in "hd/" is "hd/ui/").
    const std::size_t last = filename.find_last_not_of('/');
    const std::size_t slash = last == std::string::npos ? last : filename.rfind('/', last);
    const std::string folder = slash == std::string::npos ? "" : filename.substr(0, slash + 1);
    const std::string file = filename.substr(folder.size());
    auto inFolder = [&](const std::string& dir) {
        for (const std::string& resolution : _resolutionsOrder) {
            if (found(dir + folder + resolution + file)) return true;
        }
        return false;
    };
    for (const std::string& dir : _searchPaths) {
        if (inFolder(dir)) return answer;
    }
    if (!_defaultResRootPath.empty() && inFolder(_defaultResRootPath)) return answer;
    inFolder("");
    return answer;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    const std::string* found = resolve(name, kFile);
    if (!found) {
        // The walk for a file remembered the first folder it met, if any.
        auto& folders = _fullPathCache[kDirectory];
        if (auto folder = folders.find(name); folder != folders.end()) found = &folder->second;
    }
    return found ? *found : std::string();
}

void FileUtils::purgeCachedEntries() { forgetResolved(); }

void FileUtils::forgetResolved() const {
    ++s_searchChanges;
    for (auto& cache : _fullPathCache) cache.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    forgetResolved();
    _resolutionsOrder.clear();
    for (const std::string& order : orders) {
        _resolutionsOrder.push_back(withTrailingSlash(order));
    }
    // The folder itself is always searched, last unless the order places it.
    if (std::find(_resolutionsOrder.begin(), _resolutionsOrder.end(), "") ==
        _resolutionsOrder.end()) {
        _resolutionsOrder.emplace_back();
    }
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // A full path no lookup entry renames is looked at on disk each time.
    if (isAbsolutePath(filename) && _filenameLookup.find(filename) == _filenameLookup.end())
        return isRegularFile(filename);
    return resolve(filename, kFile) != nullptr;
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    // A full path no lookup entry renames is looked at on disk each time.
    if (isAbsolutePath(dirPath) && _filenameLookup.find(dirPath) == _filenameLookup.end())
        return isDirectory(dirPath);
    return resolve(dirPath, kDirectory) != nullptr;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data data;
    const std::string path = isAbsolutePath(filename) ? filename : fullPathForFilename(filename);
    if (!isRegularFile(path)) {
        return data;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return data;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (size > 0) {
        auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (bytes &&
            std::fread(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
            data.fastSet(bytes, size);
        } else {
            std::free(bytes);
        }
    }
    std::fclose(file);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    if (data.isNull()) {
        return "";
    }
    return std::string(reinterpret_cast<const char*>(data.getBytes()),
                       static_cast<size_t>(data.getSize()));
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    // Written beside the file under a name of its own, then renamed over it: a write cut short
    // (a full disk, the process ending) fails and leaves the file as it was. A link is followed,
    // and the file keeps its permissions.
    if (!isWholePath(fullPath)) return false;
    forgetResolved();  // the new file may stand before one a name was found as
    std::string target = fullPath;
    struct stat st {};
    if (::lstat(fullPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(fullPath.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return writeInPlace(text, target);  // a device, a pipe
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = !existed || ::fchmod(fd, st.st_mode & 07777) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    forgetResolved();
    _defaultResRootPath = withTrailingSlash(path);
}

std::string FileUtils::getWritablePath() const {
    if (!_writablePath.empty()) {
        return withTrailingSlash(_writablePath);
    }
    const char* tmp = std::getenv("TMPDIR");
    return withTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) {
    forgetResolved();
    _filenameLookup = dictionary;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const ValueMap dict = getValueMapFromFile(filename);
    if (dict.empty()) return;
    // Only a dictionary of version 1 is taken.
    int version = 0;
    if (auto metadata = dict.find("metadata");
        metadata != dict.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& fields = metadata->second.asValueMap();
        if (auto v = fields.find("version"); v != fields.end()) version = v->second.asInt();
    }
    if (version != 1) {
        log("FileUtils: %s is no filename lookup dictionary of version 1 (version %d); it is not "
            "loaded",
            filename.c_str(), version);
        return;
    }
    auto found = dict.find("filenames");
    if (found != dict.end() && found->second.getType() == Value::Type::MAP) {
        setFilenameLookupDictionary(found->second.asValueMap());
    }
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    forgetResolved();
    std::string entry = withTrailingSlash(order);
    if (front) {
        _resolutionsOrder.insert(_resolutionsOrder.begin(), entry);
    } else {
        _resolutionsOrder.push_back(entry);
    }
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) const {
    if (isAbsolutePath(filename)) return filename;  // a full path is where it is
    return relativeFile.substr(0, relativeFile.rfind('/') + 1) + filename;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    const std::string text = getStringFromFile(filename);
    return plist::read_map(text.data(), text.size());
}

ValueMap FileUtils::getValueMapFromData(const char* data, int size) const {
    return size > 0 ? plist::read_map(data, static_cast<std::size_t>(size)) : ValueMap{};
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    const std::string text = getStringFromFile(filename);
    return plist::read_vector(text.data(), text.size());
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath) const {
    const std::optional<std::string> text = plist::write(dict);
    return text && writeStringToFile(*text, fullPath);
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    if (!isWholePath(dirPath)) {
        return false;
    }
    forgetResolved();
    for (std::size_t at = dirPath.find('/', 1);; at = dirPath.find('/', at + 1)) {
        const std::string part = dirPath.substr(0, at);
        if (!isDirectory(part) && ::mkdir(part.c_str(), 0755) != 0) {
            return false;
        }
        if (at == std::string::npos) {
            return true;
        }
    }
}

bool FileUtils::removeDirectory(const std::string& dirPath) const {
    // A folder itself, not a link to one; what it holds goes first, deepest first, and links
    // inside it are removed as links, never followed.
    struct stat st {};
    if (!isWholePath(dirPath) || ::lstat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    auto removeOne = [](const char* path, const struct stat*, int, struct FTW*) {
        return std::remove(path) == 0 ? 0 : -1;
    };
    forgetResolved();
    return ::nftw(dirPath.c_str(), removeOne, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath) const {
    if (!isRegularFile(filepath)) {
        return false;
    }
    forgetResolved();
    return std::remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname,
                           const std::string& name) const {
    const std::string dir = withTrailingSlash(path);
    if (!isWholePath(dir + oldname) || !isWholePath(dir + name)) return false;
    forgetResolved();
    return std::rename((dir + oldname).c_str(), (dir + name).c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath) const {
    struct stat st {};
    const std::string* full = resolve(filepath, kFile);
    return full && ::stat(full->c_str(), &st) == 0 && S_ISREG(st.st_mode)
               ? static_cast<long>(st.st_size)
               : -1;
}

}  // namespace cocos2d
