/*
 * Computes the MD5 digest of RFC 1321 in steps. MD5Init loads the four state words and zeroes the
 * byte count. MD5Update gathers input into 64-byte blocks and hands whole blocks to
 * MD5ProcessBlocks, which mixes each block into the state in 64 steps. MD5Final feeds the padding
 * and the bit length through MD5Update and writes the state out little-endian. The state, count
 * and buffer carry over between calls, so Init comes first and Final last.
 */
#include "extensions/crypto/md5.h"

#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n comes from kShift and always lies between 4 and 23, so neither shift reaches 32.
inline std::uint32_t rotate_left(std::uint32_t x, std::uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

void MD5Init(MD5Context* ctx) {
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->length = 0;
}

void MD5ProcessBlocks(MD5Context* ctx, const unsigned char* data, std::size_t blocks) {
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            // Words are read little-endian: the bytes 01 02 03 04 become 0x04030201.
            m[i] = std::uint32_t(data[4 * i]) | std::uint32_t(data[4 * i + 1]) << 8 |
                   std::uint32_t(data[4 * i + 2]) << 16 | std::uint32_t(data[4 * i + 3]) << 24;
        }
        std::uint32_t a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
        // Each quarter of the 64 steps has its own mixing function and message-word order. For
        // example, step 17 takes m[(5*17+1)%16], which is m[6].
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // The registers rotate: the new value enters b, and the old b, c and d move down to c,
            // d and a.
            const std::uint32_t next = b + rotate_left(a + f + kSine[i] + m[g], kShift[i]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        ctx->state[0] += a;
        ctx->state[1] += b;
        ctx->state[2] += c;
        ctx->state[3] += d;
    }
}

void MD5Update(MD5Context* ctx, const void* data, std::size_t length) {
    if (length == 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes waiting in the buffer are the count modulo 64, taken before the count grows.
    std::size_t used = std::size_t(ctx->length % 64);
    ctx->length += length;
    if (used > 0) {
        const std::size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(ctx->buffer + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        // Input that does not fill the block stays buffered. For example, 10 waiting bytes plus 20
        // new ones leave 30 and process nothing.
        if (used < 64) return;
        MD5ProcessBlocks(ctx, ctx->buffer, 1);
    }
    MD5ProcessBlocks(ctx, bytes, length / 64);
    // The tail shorter than a block is kept for the next call. For example, 150 bytes on an empty
    // buffer process two blocks and keep 22.
    std::memcpy(ctx->buffer, bytes + length / 64 * 64, length % 64);
}

void MD5Final(unsigned char digest[16], MD5Context* ctx) {
    // The bit count is taken before the padding adds to length, and it wraps modulo 2^64.
    const std::uint64_t bits = ctx->length * 8;
    static const unsigned char padding[64] = {0x80};
    const std::size_t used = std::size_t(ctx->length % 64);
    // Padding brings the count to 56 modulo 64 so that the 8 length bytes end a block. With 55
    // bytes used it adds 1 byte (0x80); with 56 used it adds 64.
    MD5Update(ctx, padding, used < 56 ? 56 - used : 120 - used);
    unsigned char tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    // This last update completes and processes the final block, leaving the buffer empty.
    MD5Update(ctx, tail, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(ctx->state[i] >> (8 * j));
    }
}
