#pragma once
// A read-only zip archive, opened from a file or from bytes in memory.
// Entries are listed in archive order; their data comes back inflated.
#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

namespace cocos2d {

class ZipFile {
public:
    ZipFile();
    // Opens the archive at a file path; isOpen() tells whether it worked.
    explicit ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    virtual ~ZipFile();

    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // A copy of the bytes is kept, so the caller may free its buffer at once. Null when they are no
    // archive.
    static ZipFile* createWithBuffer(const void* buffer, unsigned long size);

    bool isOpen() const;
    // Only entries whose name starts with the filter are listed (an empty filter lists all).
    bool setFilter(const std::string& filter);
    bool fileExists(const std::string& fileName) const;

    // Whether the entry is listed and declares no bytes (its data reads as null, yet nothing
    // failed).
    bool isEmptyEntry(const std::string& fileName) const;

    // A malloc'd copy of the entry's inflated bytes (the caller frees it), or null for a missing,
    // empty or unreadable entry; *size gets the byte count (0 on failure). Memory grows with the
    // bytes that arrive: an entry that holds fewer bytes than it declares is refused and logged.
    unsigned char* getFileData(const std::string& fileName, ssize_t* size);

    // Entry names in archive order; an empty name ends the walk.
    std::string getFirstFilename();
    std::string getNextFilename();

    // The entry the walk is at, by its own place in the archive: where several entries bear one
    // name, getFileData answers the first of them, these the one walked to. The same answers as
    // isEmptyEntry and getFileData otherwise (false and null once the walk has ended).
    bool isCurrentEntryEmpty() const;
    unsigned char* getCurrentFileData(ssize_t* size);

private:
    struct Archive;
    bool openArchive();
    unsigned char* readEntry(size_t index, ssize_t* size);
    std::unique_ptr<Archive> _archive;
};

}  // namespace cocos2d
