#include "host/cipher/xxtea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

const auto* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string encipher(const std::string& plain, const std::string& key) {
    std::uint32_t n = 99;
    Buffer out(xxtea_encipher_buffer(bytes(plain), std::uint32_t(plain.size()), bytes(key),
                                     std::uint32_t(key.size()), &n));
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(out.get()[n], 0) << "one zero byte follows the cipher text";
    return std::string(reinterpret_cast<char*>(out.get()), n);
}

// Answers false when the cipher text is refused.
bool decipher(const std::string& cipher, const std::string& key, std::string* plain) {
    std::uint32_t n = 99;
    Buffer out(xxtea_decipher_buffer(bytes(cipher), std::uint32_t(cipher.size()), bytes(key),
                                     std::uint32_t(key.size()), &n));
    if (!out) {
        EXPECT_EQ(n, 0u);
        return false;
    }
    EXPECT_EQ(out.get()[n], 0) << "one zero byte follows the plain text";
    plain->assign(reinterpret_cast<char*>(out.get()), n);
    return true;
}

const std::string kKey = "0123456789abcdefX";  // 17 characters, as script keys are

TEST(Xxtea, PublishedBlockVector) {
    const std::uint32_t key[4] = {0x633985cf, 0x5e1fe2a0, 0x4a059113, 0xc8894f09};
    std::uint32_t block[2] = {0xe31fa38a, 0x30d48e0b};
    xxtea_encipher_words(block, 2, key);
    EXPECT_EQ(block[0], 0x021917c1u);
    EXPECT_EQ(block[1], 0xe172a0c6u);
    xxtea_decipher_words(block, 2, key);
    EXPECT_EQ(block[0], 0xe31fa38au);
    EXPECT_EQ(block[1], 0x30d48e0bu);
}

// Cipher texts of every length class under a script-sized key, fixed once: the word packing,
// padding and length word must keep producing these exact bytes.
TEST(Xxtea, FixedCipherTextsOfEveryLengthClass) {
    const struct {
        std::uint32_t length;
        const char* hex;
    } cases[] = {
        {0, "00000000"},
        {1, "5b218b7473eeecb6"},
        {2, "68b0acc1a9665270"},
        {3, "a568ef932839c67a"},
        {4, "4f899b071e20367b"},
        {5, "898bb63981aca71890458f78"},
        {6, "af37ac9e2bfd771f43fb6c4c"},
        {7, "4d27c1c3fbda423fd2b85a1d"},
        {8, "82826a953eb451c276e71f23"},
        {9, "ef21086918165f63ecd20e23f5cef3ee"},
    };
    for (const auto& c : cases) {
        const std::string plain = std::string("abcdefghi").substr(0, c.length);
        const std::string cipher = encipher(plain, kKey);
        std::string hex;
        for (unsigned char b : cipher) {
            hex += "0123456789abcdef"[b >> 4];
            hex += "0123456789abcdef"[b & 15];
        }
        EXPECT_EQ(hex, c.hex) << c.length;
    }
    // Long texts, by an FNV-1a digest of their cipher text.
    for (const auto& [length, digest] :
         {std::pair{1000u, 0x4e35ed440f9fd569ull}, std::pair{65537u, 0x53d308caf7083d03ull}}) {
        std::string plain;
        for (std::uint32_t i = 0; i < length; ++i) plain.push_back(char(i * 37 + 11));
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char b : encipher(plain, kKey)) {
            h = (h ^ b) * 1099511628211ull;
        }
        EXPECT_EQ(h, digest) << length;
    }
}

TEST(Xxtea, SingleWordIsLeftUnchanged) {
    const std::uint32_t key[4] = {1, 2, 3, 4};
    std::uint32_t word = 0xdeadbeef;
    xxtea_encipher_words(&word, 1, key);
    EXPECT_EQ(word, 0xdeadbeefu);
}

TEST(Xxtea, RoundTripsEveryLengthClass) {
    // Lengths 1..9 cover every remainder modulo 4 with zero, one and two full words; 207 and 208
    // bytes make 53 words, the fewest with the floor of 6 rounds, and the larger ones stay there.
    for (std::uint32_t length :
         {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 51u, 52u, 53u, 207u, 208u, 1000u, 65537u}) {
        std::string plain;
        for (std::uint32_t i = 0; i < length; ++i) plain.push_back(char(i * 37 + 11));
        const std::string cipher = encipher(plain, kKey);
        EXPECT_EQ(cipher.size(), 4 * ((length + 3) / 4 + 1)) << length;
        std::string back;
        ASSERT_TRUE(decipher(cipher, kKey, &back)) << length;
        EXPECT_EQ(back, plain) << length;
    }
}

TEST(Xxtea, SizesOfShortTexts) {
    std::string back;
    EXPECT_EQ(encipher("hello", kKey).size(), 12u);  // two data words and the length word
    ASSERT_TRUE(decipher(encipher("hello", kKey), kKey, &back));
    EXPECT_EQ(back, "hello");
    EXPECT_EQ(encipher("abc", "any key").size(), 8u);
    // No text is the length word alone: one word is never mixed, and no single word deciphers.
    EXPECT_EQ(encipher("", kKey), std::string(4, '\0'));
    EXPECT_FALSE(decipher(encipher("", kKey), kKey, &back));
}

TEST(Xxtea, KeysArePaddedOrCutToSixteenBytes) {
    const std::string ten = "0123456789";
    EXPECT_EQ(encipher("some text", ten), encipher("some text", ten + std::string(6, '\0')));
    EXPECT_EQ(encipher("some text", kKey), encipher("some text", kKey.substr(0, 16)));
    EXPECT_NE(encipher("some text", kKey), encipher("some text", "0123456789abcdeY"));
}

TEST(Xxtea, RefusesWhatDoesNotDecipher) {
    std::string back;
    const std::string cipher = encipher("abc", kKey);
    EXPECT_FALSE(decipher(cipher, "another key", &back)) << "wrong key";
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"one word", "abcd"},
        {"cut cipher text", cipher.substr(0, 5)},
    };
    for (const auto& c : cases) EXPECT_FALSE(decipher(c.data, kKey, &back)) << c.what;
}

TEST(Xxtea, LengthWordMustFitTheData) {
    const std::uint32_t key[4] = {};
    for (std::uint32_t stored = 0; stored < 16; ++stored) {
        // Three words: two of data and the length, which must lie in [4 * 3 - 7, 4 * 3 - 4] = [5,
        // 8].
        std::uint32_t words[3] = {0x64636261, 0x68676665, stored};
        xxtea_encipher_words(words, 3, key);
        std::string cipher(reinterpret_cast<const char*>(words), sizeof words);
        std::string back;
        const bool fits = stored >= 5 && stored <= 8;
        EXPECT_EQ(decipher(cipher, std::string(16, '\0'), &back), fits) << stored;
        if (fits) {
            EXPECT_EQ(back, std::string("abcdefgh").substr(0, stored));
        }
    }
}

TEST(Xxtea, PackedWordsAndTheirUnpacking) {
    // Little-endian words, the last one zero-filled, and the length word when asked for.
    for (const bool withLength : {true, false}) {
        std::uint32_t count = 99;
        std::unique_ptr<std::uint32_t[]> words(
            xxtea_pack_words(bytes("abcde"), 5, withLength, &count));
        ASSERT_EQ(count, withLength ? 3u : 2u);
        EXPECT_EQ(words[0], 0x64636261u);
        EXPECT_EQ(words[1], 0x65u);
        if (withLength) {
            EXPECT_EQ(words[2], 5u);
        }
    }
    // Unpacking checks the length word when asked: it must lie in [4n - 7, 4n - 4], which no
    // word count below two allows.
    struct Case {
        std::vector<std::uint32_t> words;
        bool check;
        const char* plain;  // null: refused
        std::uint32_t length;
    } cases[] = {
        {{0x64636261, 0x65, 5}, true, "abcde", 5},
        {{0x64636261, 0x65, 8}, true, "abcde\0\0\0", 8},
        {{0x64636261, 0x65, 4}, true, nullptr, 0},
        {{0x64636261, 0x65, 9}, true, nullptr, 0},
        {{0}, true, nullptr, 0},
        {{}, true, nullptr, 0},
        {{0x64636261, 0x65}, false, "abcde\0\0\0", 8},
    };
    for (const Case& c : cases) {
        std::uint32_t length = 99;
        Buffer out(
            xxtea_unpack_words(c.words.data(), std::uint32_t(c.words.size()), c.check, &length));
        ASSERT_EQ(out != nullptr, c.plain != nullptr) << c.words.size() << " words";
        EXPECT_EQ(length, c.length);
        if (!out) continue;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), length),
                  std::string(c.plain, c.length));
        EXPECT_EQ(out.get()[length], 0);
    }
}

}  // namespace
