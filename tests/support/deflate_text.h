#pragma once
// Compresses bytes in memory for the tests that serve or embed compressed data.

#include <zlib.h>

#include <string>

namespace test_support {

// The bytes deflated whole; windowBits 15 + 16 (31) gives a gzip stream, 15 a zlib one.
inline std::string deflate_text(const std::string& bytes, int windowBits,
                                int level = Z_DEFAULT_COMPRESSION) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace test_support
