#pragma once
// XXTEA (corrected block TEA) over byte buffers, as used for enciphered script chunks and the
// "Crypto" script functions.
//
// Buffer form: the plain bytes are packed little-endian into 32-bit words (the last word padded
// with zero bytes) and one more word holding the plain length is appended before enciphering, so
// L plain bytes become 4 * (ceil(L / 4) + 1) cipher bytes. Keys shorter than 16 bytes are padded
// with zero bytes; longer keys use their first 16 bytes.
//
// Both buffer functions set *out_length to 0 first and return a buffer from malloc (free it with
// free) that carries one extra zero byte after the counted bytes, or null on failure.

#include <cstdint>

// Enciphers `length` bytes of `data`; the result holds *out_length bytes. Null only when memory
// runs out.
unsigned char* xxtea_encipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length);

// Deciphers a buffer made by xxtea_encipher_buffer; null (and *out_length 0) when the stored
// length does not fit the data (wrong key, damaged or too short cipher text).
unsigned char* xxtea_decipher_buffer(const unsigned char* data, std::uint32_t length,
                                     const unsigned char* key, std::uint32_t key_length,
                                     std::uint32_t* out_length);

// The steps, exposed for tests.
// Packs bytes into new[] words (little-endian, last word zero-filled), appending the length word
// when asked; *count receives the number of words.
std::uint32_t* xxtea_pack_words(const unsigned char* bytes, std::uint32_t length,
                                bool append_length, std::uint32_t* count);
// Unpacks words into a malloc'd byte buffer with a trailing zero byte. With check_length the last
// word is the byte length, which must lie in [4n - 7, 4n - 4]; otherwise null.
unsigned char* xxtea_unpack_words(const std::uint32_t* words, std::uint32_t count,
                                  bool check_length, std::uint32_t* length);
// The 16-byte key: the first 16 bytes, zero-padded when shorter.
void xxtea_pad_key16(const unsigned char* key, std::uint32_t key_length, unsigned char out[16]);
// The rounds, in place; fewer than two words are left unchanged.
void xxtea_encipher_words(std::uint32_t* words, std::uint32_t count, const std::uint32_t key[4]);
void xxtea_decipher_words(std::uint32_t* words, std::uint32_t count, const std::uint32_t key[4]);
