#pragma once

#include <string>
#include <vector>

#include "base/Data.h"

namespace cocos2d {

// File access over the real file system. A relative name is looked up in each search path in
// order and then relative to the working directory; the first existing file wins.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of an existing file or folder, or "" when none is found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;

    // The whole file; a null Data when the file cannot be read.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    std::string getWritablePath() const;
    void setWritablePath(const std::string& path) { _writablePath = path; }

    // The folder searched after the search paths (and before the working directory).
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }
    // Whether a failed file read pops up a message (recorded only).
    void setPopupNotify(bool notify) { _popupNotify = notify; }
    bool isPopupNotify() const { return _popupNotify; }

private:
    FileUtils() = default;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    std::string _defaultResRootPath;
    bool _popupNotify = true;
};

}  // namespace cocos2d
