#include "base/ZipFile.h"

#include "base/Log.h"

#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// Types the archive's definition holds; named, so that the archive's members have its linkage.
namespace zip_file_detail {

// minizip reads through these callbacks when the archive lives in memory.
struct MemoryStream {
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T pos;
};

struct Entry {
    std::string name;
    unz64_file_pos position;
    bool empty;  // it declares no bytes
};

}  // namespace zip_file_detail

namespace {

using zip_file_detail::Entry;
using zip_file_detail::MemoryStream;

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    auto* source = static_cast<MemoryStream*>(opaque);
    return new (std::nothrow) MemoryStream{source->data, source->size, 0};
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T left = s->pos < s->size ? s->size - s->pos : 0;
    uLong n = size < left ? size : static_cast<uLong>(left);
    if (n > 0) std::memcpy(buf, s->data + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = s->pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = s->size;
            break;
        default:
            return -1;
    }
    if (offset > s->size || base > s->size - offset) return -1;
    s->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf) { return 0; }

}  // namespace

struct ZipFile::Archive {
    std::string path;
    std::vector<unsigned char> bytes;  // the archive itself when opened from memory
    MemoryStream source{};
    unzFile handle = nullptr;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> byName;
    std::string filter;
    size_t cursor = 0;

    ~Archive() {
        if (handle) unzClose(handle);
    }

    bool listed(const Entry& e) const { return e.name.compare(0, filter.size(), filter) == 0; }

    std::string nameFrom(size_t i) {
        while (i < entries.size() && !listed(entries[i])) ++i;
        cursor = i;
        return i < entries.size() ? entries[i].name : std::string();
    }
};

ZipFile::ZipFile() = default;

ZipFile::ZipFile(const std::string& zipFile, const std::string& filter)
    : _archive(new (std::nothrow) Archive) {
    if (!_archive) return;
    _archive->path = zipFile;
    _archive->filter = filter;
    if (!openArchive()) _archive.reset();
}

ZipFile::~ZipFile() = default;

ZipFile* ZipFile::createWithBuffer(const void* buffer, unsigned long size) {
    if (!buffer || size == 0) return nullptr;
    auto* zip = new (std::nothrow) ZipFile();
    if (!zip) return nullptr;
    zip->_archive.reset(new (std::nothrow) Archive);
    bool ok = false;
    if (zip->_archive) {
        try {
            auto* first = static_cast<const unsigned char*>(buffer);
            zip->_archive->bytes.assign(first, first + size);
            ok = zip->openArchive();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        delete zip;
        return nullptr;
    }
    return zip;
}

bool ZipFile::openArchive() {
    Archive& a = *_archive;
    if (a.bytes.empty()) {
        a.handle = unzOpen64(a.path.c_str());
    } else {
        a.source = MemoryStream{a.bytes.data(), a.bytes.size(), 0};
        zlib_filefunc64_def io{memOpen, memRead,  memWrite, memTell,
                               memSeek, memClose, memError, &a.source};
        a.handle = unzOpen2_64("memory", &io);
    }
    if (!a.handle) return false;

    unz_global_info64 global;
    if (unzGetGlobalInfo64(a.handle, &global) != UNZ_OK) return false;
    int err = unzGoToFirstFile(a.handle);
    for (; err == UNZ_OK; err = unzGoToNextFile(a.handle)) {
        // The name is read whole, with the length the archive gives (the reader adds no ending
        // zero to a name that fills its buffer).
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(a.handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        Entry e;
        e.name.assign(static_cast<std::size_t>(info.size_filename), '\0');
        if (!e.name.empty() && unzGetCurrentFileInfo64(a.handle, nullptr, e.name.data(),
                                                       static_cast<uLong>(e.name.size()), nullptr,
                                                       0, nullptr, 0) != UNZ_OK)
            return false;
        // A nameless entry cannot be asked for, and an empty name ends a listing: it is left out.
        if (e.name.empty()) continue;
        if (unzGetFilePos64(a.handle, &e.position) != UNZ_OK) return false;
        e.empty = info.uncompressed_size == 0;
        a.byName.emplace(e.name, a.entries.size());
        a.entries.push_back(std::move(e));
    }
    // A directory that stops before the entries the archive declares is damaged: such an archive
    // does not open, rather than open with the entries before the damage (or none). The reader
    // walks past 65535 entries until a record does not read.
    return global.number_entry == 0 || global.number_entry == 0xffff ||
           err == UNZ_END_OF_LIST_OF_FILE;
}

bool ZipFile::isOpen() const { return _archive != nullptr; }

bool ZipFile::setFilter(const std::string& filter) {
    if (!_archive) return false;
    _archive->filter = filter;
    return true;
}

bool ZipFile::fileExists(const std::string& fileName) const {
    return _archive && _archive->byName.count(fileName) > 0 &&
           _archive->listed(_archive->entries[_archive->byName.at(fileName)]);
}

bool ZipFile::isEmptyEntry(const std::string& fileName) const {
    return fileExists(fileName) && _archive->entries[_archive->byName.at(fileName)].empty;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, ssize_t* size) {
    if (size) *size = 0;
    if (!fileExists(fileName)) return nullptr;
    return readEntry(_archive->byName.at(fileName), size);
}

bool ZipFile::isCurrentEntryEmpty() const {
    return _archive && _archive->cursor < _archive->entries.size() &&
           _archive->entries[_archive->cursor].empty;
}

unsigned char* ZipFile::getCurrentFileData(ssize_t* size) {
    if (size) *size = 0;
    if (!_archive || _archive->cursor >= _archive->entries.size()) return nullptr;
    return readEntry(_archive->cursor, size);
}

unsigned char* ZipFile::readEntry(size_t index, ssize_t* size) {
    Archive& a = *_archive;
    const std::string& fileName = a.entries[index].name;
    unz64_file_pos pos = a.entries[index].position;
    if (unzGoToFilePos64(a.handle, &pos) != UNZ_OK) return nullptr;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(a.handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    const ZPOS64_T declared = info.uncompressed_size;
    if (declared == 0) return nullptr;
    if (declared > static_cast<ZPOS64_T>(std::numeric_limits<int>::max())) {
        log("ZipFile: the entry '%s' declares %llu bytes, more than an entry may hold; refused",
            fileName.c_str(), static_cast<unsigned long long>(declared));
        return nullptr;
    }
    if (unzOpenCurrentFile(a.handle) != UNZ_OK) return nullptr;

    // The declared size is the archive's word only: the buffer grows with the bytes that really
    // arrive (never past the declared size), so a damaged or hostile entry costs no more memory
    // than the data it holds.
    const auto length = static_cast<size_t>(declared);
    constexpr size_t kFirstBlock = size_t{64} << 10;
    size_t capacity = std::min(length, kFirstBlock);
    size_t filled = 0;
    auto* data = static_cast<unsigned char*>(std::malloc(capacity));
    bool readable = data != nullptr;
    bool inflates = true;
    while (readable && filled < length) {
        if (filled == capacity) {
            const size_t grown = std::min(length, capacity * 2);
            auto* larger = static_cast<unsigned char*>(std::realloc(data, grown));
            if (!larger) {
                readable = false;
                break;
            }
            data = larger;
            capacity = grown;
        }
        const int got =
            unzReadCurrentFile(a.handle, data + filled, static_cast<unsigned>(capacity - filled));
        if (got <= 0) {
            inflates = got == 0;
            break;
        }
        filled += static_cast<size_t>(got);
    }
    // A bad checksum shows on close; fewer bytes than declared means a damaged or truncated entry.
    const bool closed = unzCloseCurrentFile(a.handle) == UNZ_OK;
    if (readable && inflates && filled < length)
        log("ZipFile: the entry '%s' declares %zu bytes but holds %zu; refused", fileName.c_str(),
            length, filled);
    if (!readable || !closed || filled != length) {
        std::free(data);
        return nullptr;
    }
    if (size) *size = static_cast<ssize_t>(length);
    return data;
}

std::string ZipFile::getFirstFilename() { return _archive ? _archive->nameFrom(0) : std::string(); }

std::string ZipFile::getNextFilename() {
    return _archive ? _archive->nameFrom(_archive->cursor + 1) : std::string();
}

}  // namespace cocos2d
