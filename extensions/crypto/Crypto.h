#pragma once
// XXTEA, Base64 and MD5 for native code and scripts. AES-256 is not available on this platform.

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

namespace cocos2d::extra {

class Crypto {
public:
    static int getAES256KeyLength() { return 0; }
    // Not available: does nothing and answers 0.
    static int transformAES256(bool, const unsigned char*, int, unsigned char*, int,
                               const unsigned char*, int) {
        return 0;
    }

    // XXTEA of host/cipher: buffers from malloc (free them), null on failure with *out_length 0.
    static unsigned char* encryptXXTEA(const unsigned char* data, std::uint32_t length,
                                       const unsigned char* key, std::uint32_t key_length,
                                       std::uint32_t* out_length);
    static unsigned char* decryptXXTEA(const unsigned char* data, std::uint32_t length,
                                       const unsigned char* key, std::uint32_t key_length,
                                       std::uint32_t* out_length);

    static std::size_t base64EncodedLength(std::size_t length);
    // Writes the encoding and a NUL into output (base64EncodedLength bytes); answers the count with
    // the NUL.
    static std::size_t encodeBase64(const unsigned char* input, std::size_t length, char* output);
    static std::size_t base64DecodedLength(const char* text);
    // Writes the decoded bytes and a NUL into output (base64DecodedLength bytes); answers the
    // bytes.
    static std::size_t decodeBase64(const char* text, unsigned char* output);

    static void MD5(const void* input, std::size_t length, unsigned char output[16]);
    // Digests the file in reads of 1,024 bytes; false (and output untouched) when it cannot be
    // read or is no regular file (a folder, a pipe, a device).
    static bool MD5File(const char* path, unsigned char output[16]);
    static std::string MD5Hex(const void* input, std::size_t length);
    static std::string digestToHex(const unsigned char digest[16]);

    // For scripts: each pushes exactly one value on L and answers 1.
    static int encryptAES256ForLua(lua_State* L);
    static int decryptAES256ForLua(lua_State* L);
    // The cipher text or plain text as a string, nil when there is none.
    static int encryptXXTEAForLua(lua_State* L, const char* data, std::size_t length,
                                  const char* key, std::size_t key_length);
    static int decryptXXTEAForLua(lua_State* L, const char* data, std::size_t length,
                                  const char* key, std::size_t key_length);
    // The Base64 text, nil for no data; the decoded bytes, nil when no byte decodes.
    static int encodeBase64ForLua(lua_State* L, const char* data, std::size_t length);
    static int decodeBase64ForLua(lua_State* L, const char* text);
    static int base64ForLua(lua_State* L, bool decoding, const char* input, std::size_t length);
    // Digest of every byte given: 16 raw bytes, or 32 lowercase hexadecimal digits.
    static int MD5ForLua(lua_State* L, const char* data, std::size_t length, bool raw);
    // 32 digits, or nil when the file cannot be read.
    static int MD5FileForLua(lua_State* L, const char* path);
};

}  // namespace cocos2d::extra
