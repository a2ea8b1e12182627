#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Data.h"
#include "base/Value.h"

namespace cocos2d {

// File access over the real file system. A relative name is looked up in each search path in
// order, then in the default resource root, then relative to the working directory, each with
// the resolution folders in their order; the first existing file wins, named by a full path (one
// found from the working directory, through a relative search path or resource root or none, has
// the working directory put before it). Files and folders are
// found each by their own kind: a folder earlier on the search does not hide a file of the same
// name behind it from isFileExist, nor a file a folder from isDirectoryExist.
//
// What a name was found as is remembered (names that resolve to nothing are looked up again), so
// a file removed or shadowed since is still answered with its old full path until the cache is
// purged: by purgeCachedEntries, by any change of the search paths, resolution folders, resource
// root or lookup dictionary, and by this class's own writes, creations, removals and renames. A
// full path asked of isFileExist or isDirectoryExist is always looked at on disk.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of the first file found, else of the first folder found, else "".
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;

    // The whole file; a null Data when the file cannot be read.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Replaces the file whole, or (false) leaves it as it was.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    // Names looked up before the search: filename -> the name to search for instead.
    void setFilenameLookupDictionary(const ValueMap& dictionary);
    // The "filenames" dictionary of a property list whose "metadata" names version 1; a list of
    // another version is refused with a log line.
    void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    // Resolution folders searched, in order, inside each search path; "" (the folder itself) is
    // added last when the order leaves it out.
    void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    void addSearchResolutionsOrder(const std::string& order, bool front = false);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return _resolutionsOrder; }
    // The name in the folder of relativeFile; a full path stays as it is.
    std::string fullPathFromRelativeFile(const std::string& filename,
                                         const std::string& relativeFile) const;
    // Forgets every remembered full path: the next lookups see the file system as it is now.
    void purgeCachedEntries();

    // Property lists: the root dictionary or array of a file or of text, and a dictionary saved.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // Reads at most size bytes of data; a negative size reads nothing.
    ValueMap getValueMapFromData(const char* data, int size) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) const;

    bool createDirectory(const std::string& dirPath) const;
    // Removes a folder with all it holds (symbolic links inside are removed, not followed).
    bool removeDirectory(const std::string& dirPath) const;
    bool removeFile(const std::string& filepath) const;
    bool renameFile(const std::string& path, const std::string& oldname,
                    const std::string& name) const;
    // The size of the file a name resolves to; -1 when it finds no file (a folder included).
    long getFileSize(const std::string& filepath) const;

    std::string getWritablePath() const;
    void setWritablePath(const std::string& path) { _writablePath = path; }

    // The folder searched after the search paths (and before the working directory).
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }
    // Whether a failed file read pops up a message (recorded only).
    void setPopupNotify(bool notify) { _popupNotify = notify; }
    bool isPopupNotify() const { return _popupNotify; }

    // Counts the changes of what a name resolves through (search paths, resolution folders, the
    // resource root, the lookup dictionary, the instance itself) and the purges of the remembered
    // full paths, for those who keep what names resolved to.
    static std::uint64_t searchChanges() { return s_searchChanges; }

private:
    FileUtils() = default;
    enum Kind { kFile, kDirectory };
    // The remembered full path of a name as a file or as a folder, found on disk first when it is
    // not; null when none.
    const std::string* resolve(const std::string& name, Kind kind) const;
    void forgetResolved() const;

    static inline std::uint64_t s_searchChanges = 0;
    mutable std::unordered_map<std::string, std::string> _fullPathCache[2];
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    std::vector<std::string> _resolutionsOrder{""};
    std::string _defaultResRootPath;
    ValueMap _filenameLookup;
    bool _popupNotify = true;
};

}  // namespace cocos2d
