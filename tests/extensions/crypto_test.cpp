/*
 * Tests the Crypto extension. Base64 is checked against the RFC 4648 vectors, along with its rule
 * of stopping at the first character that is not a digit. MD5 is checked against the RFC 1321
 * vectors, fed in pieces, and read from files, where anything other than a regular file is
 * refused. Finally, the Lua-facing wrappers must each push exactly one value. The encode and
 * decode helpers wrap the raw buffer calls and check that the length functions leave room for a
 * terminating NUL.
 */
#include "extensions/crypto/Crypto.h"
#include "extensions/crypto/base64.h"
#include "extensions/crypto/md5.h"
#include "lua_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cocos2d::extra::Crypto;

// base64EncodedLength counts the digits plus the NUL. For "f", the room is 5 ("Zg==" and a NUL),
// and all 5 must be written before the NUL is dropped.
std::string encode(const std::string& data) {
    std::string out(Crypto::base64EncodedLength(data.size()), '?');
    const std::size_t written = Crypto::encodeBase64(
        reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data());
    EXPECT_EQ(written, out.size()) << "the length rule counts the characters and the NUL";
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

// The room from base64DecodedLength must exceed the bytes decoded, because a NUL is written after
// them. For "Zm9vY", the room is 7 and 3 bytes are written.
std::string decode(const char* text) {
    std::string out(Crypto::base64DecodedLength(text), '?');
    const std::size_t written =
        Crypto::decodeBase64(text, reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_LT(written, out.size());
    EXPECT_EQ(out[written], '\0');
    out.resize(written);
    return out;
}

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(decode(c.encoded), c.plain) << c.encoded;
    }
    // Zero, 0xff and 0x80 bytes must round-trip, so neither direction stops at a zero byte or
    // mishandles high bytes.
    const std::string binary("\0\xff\x80 \x01", 5);
    EXPECT_EQ(decode(encode(binary).c_str()), binary);
}

// The room counts only the leading digits: three bytes for each started group of four, plus one
// for the NUL. "Zm9vY" has 5 digits, which make 2 groups, so the room is 6 + 1 = 7. "=Zm9v" has
// none, so the room is 1.
TEST(Base64, DecodingStopsAtTheFirstNonDigit) {
    const struct {
        const char* text;
        const char* plain;
        std::size_t room;  // base64DecodedLength
    } cases[] = {
        {"Zm9v\nYmFy", "foo", 4},  // a line break ends the text
        {"=Zm9v", "", 1},          // so does a leading pad
        {"Zm9vY", "foo", 7},       // a single final digit gives nothing
        {"Zm9vYm", "foob", 7},    {"Zm9vYmE", "fooba", 7},
        {"Zm 9v", "f", 4},  // two digits before the space make one byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crypto::base64DecodedLength(c.text), c.room) << c.text;
        EXPECT_EQ(decode(c.text), c.plain) << c.text;
    }
}

TEST(Md5, Rfc1321Vectors) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crypto::MD5Hex(c.text, std::strlen(c.text)), c.digest) << c.text;
}

// The 1000 bytes are i * 7, wrapped to char. Piece sizes around the 64-byte MD5 block make updates
// straddle a block, fill one exactly, or overrun one. The final piece is cut short by min.
TEST(Md5, UpdatesInPiecesMatchOneUpdate) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text.push_back(char(i * 7));
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        MD5Context ctx;
        MD5Init(&ctx);
        for (std::size_t at = 0; at < text.size(); at += piece) {
            MD5Update(&ctx, text.data() + at, std::min(piece, text.size() - at));
        }
        unsigned char digest[16];
        MD5Final(digest, &ctx);
        EXPECT_EQ(Crypto::digestToHex(digest), Crypto::MD5Hex(text.data(), text.size())) << piece;
    }
}

// The temp file name carries the process id, so parallel runs do not share a file. After the file
// is removed, and for a null path, MD5File must answer false.
TEST(Md5, FileDigestAndMissingFile) {
    const auto path =
        std::filesystem::temp_directory_path() / ("md5-test-" + std::to_string(getpid()));
    std::string contents;
    for (int i = 0; i < 2500; ++i)
        contents.push_back(char(i % 251));  // two full reads and a short one
    std::ofstream(path, std::ios::binary) << contents;
    unsigned char digest[16] = {};
    ASSERT_TRUE(Crypto::MD5File(path.c_str(), digest));
    EXPECT_EQ(Crypto::digestToHex(digest), Crypto::MD5Hex(contents.data(), contents.size()));
    std::filesystem::remove(path);
    EXPECT_FALSE(Crypto::MD5File(path.c_str(), digest));
    EXPECT_FALSE(Crypto::MD5File(nullptr, digest));
    // What is no regular file answers false at once: a pipe without a writer held the open, and a
    // device that never ends held the reads, for good.
    const auto pipe =
        std::filesystem::temp_directory_path() / ("md5-pipe-" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A directory, the pipe with no writer, and an endless device must each be refused without
    // blocking.
    const std::filesystem::path others[] = {std::filesystem::temp_directory_path(), pipe,
                                            "/dev/zero"};
    for (const auto& other : others) EXPECT_FALSE(Crypto::MD5File(other.c_str(), digest)) << other;
    std::filesystem::remove(pipe);
}

using CryptoForLua = CModuleFixture;

TEST_F(CryptoForLua, EachPushesOneValue) {
    const std::string binary("a\0b", 3);
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer; the binary
        // text reaches them through the second parameter instead.
        int (*call)(lua_State*, const std::string&);
        const char* expected;  // "<nil>" for nil
    } cases[] = {
        {"encode",
         [](lua_State* L, const std::string&) { return Crypto::encodeBase64ForLua(L, "foob", 4); },
         "Zm9vYg=="},
        {"encode nothing",
         [](lua_State* L, const std::string&) { return Crypto::encodeBase64ForLua(L, "", 0); },
         "<nil>"},
        {"decode",
         [](lua_State* L, const std::string&) { return Crypto::base64ForLua(L, true, "Zm9v", 4); },
         "foo"},
        {"decode nothing",
         [](lua_State* L, const std::string&) { return Crypto::decodeBase64ForLua(L, "=Zm9v"); },
         "<nil>"},
        {"md5 hex",
         [](lua_State* L, const std::string&) { return Crypto::MD5ForLua(L, "abc", 3, false); },
         "900150983cd24fb0d6963f7d28e17f72"},
        // Every byte is digested, the zero byte and what follows it included.
        {"md5 binary",
         [](lua_State* L, const std::string& b) {
             return Crypto::MD5ForLua(L, b.data(), b.size(), false);
         },
         "70350f6027bce3713f6b76473084309b"},
        {"md5 file missing",
         [](lua_State* L, const std::string&) { return Crypto::MD5FileForLua(L, "/no/such/file"); },
         "<nil>"},
        {"aes", [](lua_State* L, const std::string&) { return Crypto::encryptAES256ForLua(L); },
         "<nil>"},
    };
    // Each wrapper must return 1 and leave exactly one new value. Encoding zero bytes, decoding
    // text with no digits, a missing file and the AES call each push nil.
    for (const auto& c : cases) {
        const int top = lua_gettop(L);
        EXPECT_EQ(c.call(L, binary), 1) << c.what;
        ASSERT_EQ(lua_gettop(L), top + 1) << c.what;
        EXPECT_EQ(lua_isnil(L, -1) ? std::string("<nil>") : std::string(lua_tostring(L, -1)),
                  c.expected)
            << c.what;
        lua_pop(L, 1);
    }
    // The digest of all three bytes differs from that of "a" alone, so the zero byte does not end
    // the input.
    EXPECT_NE(Crypto::MD5Hex(binary.data(), 3), Crypto::MD5Hex("a", 1));
}

// The 14-byte plain text holds a zero byte, so its length is read with lua_objlen rather than
// stopping at the NUL. Decrypting with the wrong key pushes nil. The cipher, the plain text and
// that nil make three values, popped together at the end.
TEST_F(CryptoForLua, XxteaRoundTripAndWrongKey) {
    const std::string plain("text\0with zero", 14), key = "0123456789abcdefg";
    ASSERT_EQ(Crypto::encryptXXTEAForLua(L, plain.data(), plain.size(), key.data(), key.size()), 1);
    std::size_t length = 0;
    const char* cipher = lua_tolstring(L, -1, &length);
    ASSERT_EQ(length, 20u);
    ASSERT_EQ(Crypto::decryptXXTEAForLua(L, cipher, length, key.data(), key.size()), 1);
    EXPECT_EQ(std::string(lua_tostring(L, -1), lua_objlen(L, -1)), plain);
    ASSERT_EQ(Crypto::decryptXXTEAForLua(L, cipher, length, "other", 5), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 3);
}

}  // namespace
