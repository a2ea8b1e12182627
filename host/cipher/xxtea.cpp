#include "host/cipher/xxtea.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

// Words are packed little-endian, which is the machine's own layout: packing and unpacking are
// copies, and one block serves as words and as bytes.
static_assert(std::endian::native == std::endian::little,
              "the cipher's word layout is the machine's");

void copy_bytes_to_words(std::uint32_t* words, const unsigned char* bytes, std::uint32_t length) {
    if (length > 0) std::memcpy(words, bytes, length);
}

void copy_words_to_bytes(unsigned char* bytes, const std::uint32_t* words, std::uint64_t length) {
    if (length > 0) std::memcpy(bytes, words, length);
}

void key_words(const unsigned char* key, std::uint32_t key_length, std::uint32_t out[4]) {
    unsigned char padded[16];
    xxtea_pad_key16(key, key_length, padded);
    out[0] = out[1] = out[2] = out[3] = 0;
    copy_bytes_to_words(out, padded, 16);
}

// The length a deciphered text of count words claims, when it fits them: 4n - 7 <= L <= 4n - 4.
bool stored_length(const std::uint32_t* words, std::uint32_t count, std::uint64_t* length) {
    if (count < 2) return false;
    const std::uint64_t n = std::uint64_t(count) * 4;
    const std::uint64_t stored = words[count - 1];
    if (stored + 7 < n || stored + 4 > n) return false;
    *length = stored;
    return true;
}

// One malloc'd block serves as the word array and then as the byte result: count words, with
// room for the zero byte that follows the result. Zero-filled past the copied bytes.
std::uint32_t* new_word_block(std::uint32_t count) {
    const std::size_t size = std::size_t(count) * 4 + 4;
    auto* words = static_cast<std::uint32_t*>(std::malloc(size));
    if (words != nullptr) words[count] = 0;
    return words;
}

}  // namespace

void xxtea_pad_key16(const unsigned char* key, std::uint32_t key_length, unsigned char out[16]) {
    std::memset(out, 0, 16);
    if (key != nullptr) std::memcpy(out, key, key_length < 16 ? key_length : 16);
}

std::uint32_t* xxtea_pack_words(const unsigned char* bytes, std::uint32_t length,
                                bool append_length, std::uint32_t* count) {
    const std::uint64_t data_words = (std::uint64_t(length) + 3) / 4;
    const std::uint64_t n = data_words + (append_length ? 1 : 0);
    *count = 0;
    auto* words = new (std::nothrow) std::uint32_t[n == 0 ? 1 : n];
    if (words == nullptr) return nullptr;
    if (data_words > 0) words[data_words - 1] = 0;  // the padding of the last word
    copy_bytes_to_words(words, bytes, length);
    if (append_length) words[n - 1] = length;
    *count = std::uint32_t(n);
    return words;
}

unsigned char* xxtea_unpack_words(const std::uint32_t* words, std::uint32_t count,
                                  bool check_length, std::uint32_t* length) {
    *length = 0;
    std::uint64_t n = std::uint64_t(count) * 4;
    if (check_length && !stored_length(words, count, &n)) return nullptr;
    if (n > 0xFFFFFFFFu) return nullptr;  // the length would not fit the out length
    auto* out = static_cast<unsigned char*>(std::malloc(n + 1));
    if (out == nullptr) return nullptr;
    copy_words_to_bytes(out, words, n);
    out[n] = 0;
    *length = std::uint32_t(n);
    return out;
}

// The rounds keep the word being mixed and its neighbour in registers; the key word of a step
// depends only on its position and the round, not on the data.
void xxtea_encipher_words(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    const std::uint32_t last = n - 1;
    while (rounds-- > 0) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        const std::uint32_t k[4] = {key[0 ^ e], key[1 ^ e], key[2 ^ e], key[3 ^ e]};
        for (std::uint32_t p = 0; p < last; ++p) {
            const std::uint32_t y = v[p + 1];
            z = v[p] +=
                (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[p & 3] ^ z));
        }
        const std::uint32_t y = v[0];
        z = v[last] +=
            (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[last & 3] ^ z));
    }
}

void xxtea_decipher_words(std::uint32_t* v, std::uint32_t n, const std::uint32_t key[4]) {
    if (n < 2) return;
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    const std::uint32_t last = n - 1;
    while (rounds-- > 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        const std::uint32_t k[4] = {key[0 ^ e], key[1 ^ e], key[2 ^ e], key[3 ^ e]};
        for (std::uint32_t p = last; p > 0; --p) {
            const std::uint32_t z = v[p - 1];
            y = v[p] -=
                (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[p & 3] ^ z));
        }
        const std::uint32_t z = v[last];
        y = v[0] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[0] ^ z));
        sum -= kDelta;
    }
}

unsigned char* xxtea_encipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length) {
    *out_length = 0;
    const std::uint64_t count = (std::uint64_t(length) + 3) / 4 + 1;
    if (count * 4 > 0xFFFFFFFFu) return nullptr;  // the length would not fit the out length
    std::uint32_t* words = new_word_block(std::uint32_t(count));
    if (words == nullptr) return nullptr;
    if (count >= 2) words[count - 2] = 0;  // the padding of the last data word
    copy_bytes_to_words(words, data, length);
    words[count - 1] = length;
    std::uint32_t k[4];
    key_words(key, key_length, k);
    xxtea_encipher_words(words, std::uint32_t(count), k);
    *out_length = std::uint32_t(count * 4);
    return reinterpret_cast<unsigned char*>(words);
}

unsigned char* xxtea_decipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length) {
    *out_length = 0;
    const std::uint32_t count = std::uint32_t((std::uint64_t(length) + 3) / 4);
    if (count < 2) return nullptr;  // no length word can fit fewer than two words
    std::uint32_t* words = new_word_block(count);
    if (words == nullptr) return nullptr;
    words[count - 1] = 0;  // the padding of a cut last word
    copy_bytes_to_words(words, data, length);
    std::uint32_t k[4];
    key_words(key, key_length, k);
    xxtea_decipher_words(words, count, k);
    std::uint64_t plain = 0;
    if (!stored_length(words, count, &plain)) {
        std::free(words);
        return nullptr;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(words);
    bytes[plain] = 0;
    *out_length = std::uint32_t(plain);
    return bytes;
}
