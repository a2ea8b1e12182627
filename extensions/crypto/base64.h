#pragma once
// Base64 of RFC 4648 with "=" padding.

#include <cstddef>

// Characters of the encoding of `length` bytes plus a NUL: (length + 2) / 3 * 4 + 1.
std::size_t base64_encoded_length(std::size_t length);
// Room for decoding `text`: ((n + 3) / 4) * 3 + 1, n counting the digits before the first
// non-digit.
std::size_t base64_decoded_length(const char* text);

// Writes the encoding and a NUL; answers the characters written, the NUL included.
std::size_t base64_encode(char* output, const unsigned char* input, std::size_t length);
// Decodes the digits before the first character outside the alphabet ("=" included) and writes a
// NUL after the bytes; answers the bytes written.
std::size_t base64_decode(unsigned char* output, const char* text);
