#include "host/cipher/xxtea.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

inline std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::uint32_t p,
                         std::uint32_t e, const std::uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void key_words(const unsigned char* key, std::uint32_t key_length, std::uint32_t out[4]) {
    unsigned char padded[16];
    xxtea_pad_key16(key, key_length, padded);
    for (int i = 0; i < 4; ++i) {
        out[i] = std::uint32_t(padded[4 * i]) | std::uint32_t(padded[4 * i + 1]) << 8 |
                 std::uint32_t(padded[4 * i + 2]) << 16 | std::uint32_t(padded[4 * i + 3]) << 24;
    }
}

using Words = std::unique_ptr<std::uint32_t[]>;

// Pack, run the rounds, unpack: the shared body of both directions.
unsigned char* xxtea_core(const unsigned char* data, std::uint32_t length, const unsigned char* key,
                          std::uint32_t key_length, std::uint32_t* out_length, bool encipher) {
    std::uint32_t count = 0;
    Words words(xxtea_pack_words(data, length, encipher, &count));
    if (!words) return nullptr;
    std::uint32_t k[4];
    key_words(key, key_length, k);
    if (encipher) {
        xxtea_encipher_words(words.get(), count, k);
    } else {
        xxtea_decipher_words(words.get(), count, k);
    }
    return xxtea_unpack_words(words.get(), count, !encipher, out_length);
}

}  // namespace

void xxtea_pad_key16(const unsigned char* key, std::uint32_t key_length, unsigned char out[16]) {
    std::memset(out, 0, 16);
    if (key != nullptr) std::memcpy(out, key, key_length < 16 ? key_length : 16);
}

std::uint32_t* xxtea_pack_words(const unsigned char* bytes, std::uint32_t length, bool append_length,
                                std::uint32_t* count) {
    const std::uint64_t data_words = (std::uint64_t(length) + 3) / 4;
    const std::uint64_t n = data_words + (append_length ? 1 : 0);
    *count = 0;
    auto* words = new (std::nothrow) std::uint32_t[n == 0 ? 1 : n]();
    if (words == nullptr) return nullptr;
    for (std::uint32_t i = 0; i < length; ++i) {
        words[i >> 2] |= std::uint32_t(bytes[i]) << ((i & 3) * 8);
    }
    if (append_length) words[n - 1] = length;
    *count = std::uint32_t(n);
    return words;
}

unsigned char* xxtea_unpack_words(const std::uint32_t* words, std::uint32_t count, bool check_length,
                                  std::uint32_t* length) {
    *length = 0;
    std::uint64_t n = std::uint64_t(count) * 4;
    if (check_length) {
        if (count < 2) return nullptr;
        const std::uint64_t stored = words[count - 1];
        if (stored + 7 < n || stored + 4 > n) return nullptr;
        n = stored;
    }
    if (n > 0xFFFFFFFFu) return nullptr;  // the length would not fit the out length
    auto* out = static_cast<unsigned char*>(std::malloc(n + 1));
    if (out == nullptr) return nullptr;
    for (std::uint64_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(words[i >> 2] >> ((i & 3) * 8));
    out[n] = 0;
    *length = std::uint32_t(n);
    return out;
}

void xxtea_encipher_words(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const std::uint32_t y = v[p + 1];
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        const std::uint32_t y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    }
}

void xxtea_decipher_words(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = n - 1;
        for (; p > 0; --p) {
            const std::uint32_t z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        const std::uint32_t z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    }
}

unsigned char* xxtea_encipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length) {
    *out_length = 0;
    return xxtea_core(data, length, key, key_length, out_length, true);
}

unsigned char* xxtea_decipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length) {
    *out_length = 0;
    return xxtea_core(data, length, key, key_length, out_length, false);
}
