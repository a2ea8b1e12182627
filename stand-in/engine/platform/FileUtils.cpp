#include "platform/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace cocos2d {

namespace {

FileUtils* g_fileUtils = nullptr;

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    delete g_fileUtils;
    g_fileUtils = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const std::string& p : paths) {
        addSearchPath(p);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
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

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return "";
    }
    auto exists = [](const std::string& p) { return isRegularFile(p) || isDirectory(p); };
    if (isAbsolutePath(filename)) {
        return exists(filename) ? filename : "";
    }
    for (const std::string& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (exists(candidate)) {
            return candidate;
        }
    }
    if (!_defaultResRootPath.empty() && exists(_defaultResRootPath + filename)) {
        return _defaultResRootPath + filename;
    }
    return exists(filename) ? filename : "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return isDirectory(fullPathForFilename(dirPath));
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
        if (bytes && std::fread(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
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
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    std::FILE* file = std::fopen(fullPath.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _defaultResRootPath = withTrailingSlash(path);
}

std::string FileUtils::getWritablePath() const {
    if (!_writablePath.empty()) {
        return withTrailingSlash(_writablePath);
    }
    const char* tmp = std::getenv("TMPDIR");
    return withTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace cocos2d
