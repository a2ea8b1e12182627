/*
 * Implements Base64 with the +/ alphabet. Encoding writes '=' padding and a NUL terminator.
 * Decoding reads only the leading run of alphabet digits and stops at the first other character,
 * such as '=', whitespace or the terminating NUL. A 256-entry table built at compile time maps
 * characters back to digit values. Both length functions count one byte for the NUL, so their
 * results can size buffers directly.
 */
#include "extensions/crypto/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// This marker is kept for every character outside the alphabet, and NUL is one of them.
constexpr unsigned char kNoDigit = 0xff;

constexpr std::array<unsigned char, 256> make_digit_table() {
    std::array<unsigned char, 256> table{};
    for (auto& v : table) v = kNoDigit;
    for (unsigned char i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDigits = make_digit_table();

// The count stops at the NUL because the NUL maps to kNoDigit; any non-digit earlier in the text
// ends it sooner.
std::size_t digit_count(const char* text) {
    std::size_t n = 0;
    while (kDigits[static_cast<unsigned char>(text[n])] != kNoDigit) ++n;
    return n;
}

}  // namespace

// For example, 4 bytes give (4+2)/3 = 2 groups, which is 8 digits plus the NUL, so 9.
std::size_t base64_encoded_length(std::size_t length) { return (length + 2) / 3 * 4 + 1; }

// Digits round up to whole groups: 6 digits give (6+3)/4 = 2 groups, or 7 bytes with the NUL,
// although only 4 bytes decode.
std::size_t base64_decoded_length(const char* text) { return (digit_count(text) + 3) / 4 * 3 + 1; }

std::size_t base64_encode(char* output, const unsigned char* input, std::size_t length) {
    char* out = output;
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned v = unsigned(input[i]) << 16 | unsigned(input[i + 1]) << 8 | input[i + 2];
        *out++ = kAlphabet[v >> 18 & 63];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = kAlphabet[v >> 6 & 63];
        *out++ = kAlphabet[v & 63];
    }
    // One leftover byte gives two digits and two '=', and two leftover bytes give three digits and
    // one '='.
    if (length - i == 1) {
        const unsigned v = unsigned(input[i]) << 16;
        *out++ = kAlphabet[v >> 18 & 63];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = '=';
        *out++ = '=';
    } else if (length - i == 2) {
        const unsigned v = unsigned(input[i]) << 16 | unsigned(input[i + 1]) << 8;
        *out++ = kAlphabet[v >> 18 & 63];
        *out++ = kAlphabet[v >> 12 & 63];
        *out++ = kAlphabet[v >> 6 & 63];
        *out++ = '=';
    }
    *out++ = '\0';
    return std::size_t(out - output);
}

std::size_t base64_decode(unsigned char* output, const char* text) {
    const std::size_t n = digit_count(text);
    const auto digit = [text](std::size_t i) {
        return unsigned(kDigits[static_cast<unsigned char>(text[i])]);
    };
    unsigned char* out = output;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned v = digit(i) << 18 | digit(i + 1) << 12 | digit(i + 2) << 6 | digit(i + 3);
        *out++ = static_cast<unsigned char>(v >> 16);
        *out++ = static_cast<unsigned char>(v >> 8);
        *out++ = static_cast<unsigned char>(v);
    }
    if (n - i >= 2) {  // a final group of two or three digits; a single digit gives nothing
        unsigned v = digit(i) << 18 | digit(i + 1) << 12;
        // With three digits, two bytes are complete; with two digits, only one byte is.
        if (n - i == 3) v |= digit(i + 2) << 6;
        *out++ = static_cast<unsigned char>(v >> 16);
        if (n - i == 3) *out++ = static_cast<unsigned char>(v >> 8);
    }
    *out = 0;
    // The count excludes the NUL, unlike base64_encode, which includes it.
    return std::size_t(out - output);
}
