/*
 * Gives Data sole ownership of one malloc'd block: copying duplicates the bytes, moving hands the
 * pointer over and leaves the source empty, and each store of a new block frees the old one first
 * through clear().
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace cocos2d {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    // Needed because copy() clears first, which would free the bytes it then reads.
    if (this != &other) {
        copy(other._bytes, other._size);
    }
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    clear();
    // A null pointer, a size of zero or less, or a failed malloc leaves the object empty with size
    // 0.
    if (bytes && size > 0) {
        _bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (_bytes) {
            std::memcpy(_bytes, bytes, static_cast<size_t>(size));
            _size = size;
        }
    }
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    clear();
    _bytes = bytes;
    // A null block gives size 0 whatever the size argument says.
    _size = bytes ? size : 0;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace cocos2d
