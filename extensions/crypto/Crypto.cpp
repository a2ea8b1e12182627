/*
 * Wraps the XXTEA cipher from host/cipher, a table-driven Base64 codec and MD5 behind static
 * Crypto members, and adds script-facing forms that each push one result on the Lua stack. The
 * ForLua members take raw pointers and lengths, call the native members, and turn a failure or an
 * empty result into nil; the AES-256 ones push nil every time. XXTEA results are malloc buffers
 * that push_cipher_result copies into a Lua string and then frees. MD5File reads only regular
 * files, opened through openRegularFile, in 1,024-byte chunks.
 */
#include "extensions/crypto/Crypto.h"

#include "extensions/crypto/base64.h"
#include "extensions/crypto/md5.h"
#include "host/cipher/xxtea.h"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace cocos2d::extra {

namespace {

// Lets unique_ptr release the cipher's malloc buffers with free instead of delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

const unsigned char* bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// Lengths past what the cipher's length word can hold are cut to it.
std::uint32_t cipher_length(std::size_t length) {
    // For example, a length of 2^33 becomes 0xFFFFFFF0, and any length at or below that bound
    // passes unchanged.
    return length > 0xFFFFFFF0u ? 0xFFFFFFF0u : std::uint32_t(length);
}

int push_cipher_result(lua_State* L, unsigned char* result, std::uint32_t length) {
    // Ownership is taken before the branch, so the buffer is freed on both paths, including a
    // non-null result whose length is 0.
    std::unique_ptr<unsigned char, FreeDeleter> owned(result);
    if (owned && length > 0) {
        // lua_pushlstring copies the bytes into Lua, so the buffer can be freed when owned leaves
        // scope.
        lua_pushlstring(L, reinterpret_cast<const char*>(owned.get()), length);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

}  // namespace

unsigned char* Crypto::encryptXXTEA(const unsigned char* data, std::uint32_t length,
                                    const unsigned char* key, std::uint32_t key_length,
                                    std::uint32_t* out_length) {
    return xxtea_encipher_buffer(data, length, key, key_length, out_length);
}

unsigned char* Crypto::decryptXXTEA(const unsigned char* data, std::uint32_t length,
                                    const unsigned char* key, std::uint32_t key_length,
                                    std::uint32_t* out_length) {
    return xxtea_decipher_buffer(data, length, key, key_length, out_length);
}

std::size_t Crypto::base64EncodedLength(std::size_t length) {
    return base64_encoded_length(length);
}

std::size_t Crypto::encodeBase64(const unsigned char* input, std::size_t length, char* output) {
    // The backend takes its output first, so the order differs from this member's arguments.
    return base64_encode(output, input, length);
}

std::size_t Crypto::base64DecodedLength(const char* text) { return base64_decoded_length(text); }

std::size_t Crypto::decodeBase64(const char* text, unsigned char* output) {
    return base64_decode(output, text);
}

// A one-shot digest: init, then a single update over every byte, then final.
void Crypto::MD5(const void* input, std::size_t length, unsigned char output[16]) {
    MD5Context ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, input, length);
    MD5Final(output, &ctx);
}

namespace {

// Opens a regular file for reading; null for anything else. A pipe is opened without waiting for
// a writer and a device is never read: a pipe with no writer would hold the caller at the open,
// and a device such as /dev/zero never ends.
std::FILE* openRegularFile(const char* path) {
    // O_CLOEXEC keeps the descriptor out of any child process that is started later.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // fstat runs on the descriptor already opened, so the type that is checked is the type of the
    // file that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // On success fdopen takes over fd and fclose closes it later; on failure the descriptor is
    // closed here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

bool Crypto::MD5File(const char* path, unsigned char output[16]) {
    if (path == nullptr) return false;
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) return false;
    MD5Context ctx;
    MD5Init(&ctx);
    unsigned char chunk[1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) MD5Update(&ctx, chunk, got);
    // Reaching end of file is not a failure; only a read error returns false and leaves output
    // untouched.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    MD5Final(output, &ctx);
    return true;
}

// Each byte gives two digits, high nibble first, so the byte 0xA7 becomes "a7".
std::string Crypto::digestToHex(const unsigned char digest[16]) {
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 15];
    }
    return text;
}

std::string Crypto::MD5Hex(const void* input, std::size_t length) {
    unsigned char digest[16];
    MD5(input, length, digest);
    return digestToHex(digest);
}

// Returns one nil value on every call, whatever the arguments.
int Crypto::encryptAES256ForLua(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

int Crypto::decryptAES256ForLua(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

// Both lengths are clamped by cipher_length, and out stays 0 when the cipher fails, so
// push_cipher_result pushes nil.
int Crypto::encryptXXTEAForLua(lua_State* L, const char* data, std::size_t length, const char* key,
                               std::size_t key_length) {
    std::uint32_t out = 0;
    unsigned char* result = encryptXXTEA(bytes(data), cipher_length(length), bytes(key),
                                         cipher_length(key_length), &out);
    return push_cipher_result(L, result, out);
}

int Crypto::decryptXXTEAForLua(lua_State* L, const char* data, std::size_t length, const char* key,
                               std::size_t key_length) {
    std::uint32_t out = 0;
    unsigned char* result = decryptXXTEA(bytes(data), cipher_length(length), bytes(key),
                                         cipher_length(key_length), &out);
    return push_cipher_result(L, result, out);
}

int Crypto::encodeBase64ForLua(lua_State* L, const char* data, std::size_t length) {
    // Empty input pushes nil instead of an empty string.
    if (data == nullptr || length == 0) {
        lua_pushnil(L);
        return 1;
    }
    // With nothrow new, a failed allocation pushes nil instead of throwing.
    std::unique_ptr<char[]> text(new (std::nothrow) char[base64EncodedLength(length)]);
    if (!text) {
        lua_pushnil(L);
        return 1;
    }
    const std::size_t written = encodeBase64(bytes(data), length, text.get());
    // written counts the NUL, so one byte fewer is pushed: 3 input bytes give 4 digits, written is
    // 5, and 4 characters are pushed.
    lua_pushlstring(L, text.get(), written - 1);
    return 1;
}

int Crypto::decodeBase64ForLua(lua_State* L, const char* text) {
    if (text == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    std::unique_ptr<unsigned char[]> data(
        new (std::nothrow) unsigned char[base64DecodedLength(text)]);
    const std::size_t written = data ? decodeBase64(text, data.get()) : 0;
    // Text without at least two leading digits decodes to 0 bytes and is pushed as nil; an empty
    // string ends here too.
    if (written == 0) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, reinterpret_cast<const char*>(data.get()), written);
    }
    return 1;
}

int Crypto::base64ForLua(lua_State* L, bool decoding, const char* input, std::size_t length) {
    // When decoding, length is ignored, because decoding stops at the first non-digit in input.
    return decoding ? decodeBase64ForLua(L, input) : encodeBase64ForLua(L, input, length);
}

int Crypto::MD5ForLua(lua_State* L, const char* data, std::size_t length, bool raw) {
    unsigned char digest[16];
    // A null data pointer is digested as zero bytes, so it yields the digest of empty input.
    MD5(data, data != nullptr ? length : 0, digest);
    if (raw) {
        lua_pushlstring(L, reinterpret_cast<const char*>(digest), sizeof digest);
    } else {
        const std::string hex = digestToHex(digest);
        lua_pushlstring(L, hex.data(), hex.size());
    }
    return 1;
}

int Crypto::MD5FileForLua(lua_State* L, const char* path) {
    unsigned char digest[16];
    // Every MD5File failure, including a null path, pushes nil.
    if (!MD5File(path, digest)) {
        lua_pushnil(L);
        return 1;
    }
    const std::string hex = digestToHex(digest);
    lua_pushlstring(L, hex.data(), hex.size());
    return 1;
}

}  // namespace cocos2d::extra
