// The functions of the script table "Crypto" in "cc".
#include "bindings/support/class_registration.h"
#include "extensions/crypto/Crypto.h"
#include "extensions/extra/lua_cocos2dx_extra.h"
#include "extensions/extra/lua_extra_args.h"
#include "host/tolua/tolua_runtime.h"

using cocos2d::extra::Crypto;

namespace {

// Arguments: data, its length, key, the key's length (lengths held to the strings they measure).
struct CipherArgs {
    LuaBytes data;
    LuaBytes key;
};

// Reads data from position 2 and key from 4, then the lengths at 3 and 5, each held to the byte
// count of its string. For example, data "abcdef" with length 4.5 gives 4 bytes, with 99 gives 6,
// and with an absent length gives 0.
CipherArgs read_cipher_args(lua_State* L) {
    CipherArgs args{extra_arg_bytes(L, 2), extra_arg_bytes(L, 4)};
    args.data.size = extra_arg_length(L, 3, args.data.size);
    args.key.size = extra_arg_length(L, 5, args.key.size);
    return args;
}

}  // namespace

int lua_cocos2dx_extra_Crypto_getAES256KeyLength(lua_State* L) {
    return bindings::return_number(L, Crypto::getAES256KeyLength());
}

// The AES functions take only the state, so they read their own arguments from the stack.
int lua_cocos2dx_extra_Crypto_encryptAES256(lua_State* L) { return Crypto::encryptAES256ForLua(L); }

int lua_cocos2dx_extra_Crypto_decryptAES256(lua_State* L) { return Crypto::decryptAES256ForLua(L); }

int lua_cocos2dx_extra_Crypto_encryptXXTEA(lua_State* L) {
    const CipherArgs a = read_cipher_args(L);
    return Crypto::encryptXXTEAForLua(L, a.data.data, a.data.size, a.key.data, a.key.size);
}

int lua_cocos2dx_extra_Crypto_decryptXXTEA(lua_State* L) {
    const CipherArgs a = read_cipher_args(L);
    return Crypto::decryptXXTEAForLua(L, a.data.data, a.data.size, a.key.data, a.key.size);
}

// The length at 3 is held to the string at 2. An absent or unfit data argument gives a null
// pointer and length 0.
int lua_cocos2dx_extra_Crypto_encodeBase64(lua_State* L) {
    const LuaBytes data = extra_arg_bytes(L, 2);
    return Crypto::encodeBase64ForLua(L, data.data, extra_arg_length(L, 3, data.size));
}

// Only the pointer is passed, so the text ends at its first zero byte. It is null when argument 2
// is neither a string nor a number.
int lua_cocos2dx_extra_Crypto_decodeBase64(lua_State* L) {
    return Crypto::decodeBase64ForLua(L, extra_arg_bytes(L, 2).data);
}

// Hashes every byte of argument 2, embedded zeros included. Argument 3 is read as a boolean that
// defaults to false when absent.
int lua_cocos2dx_extra_Crypto_MD5(lua_State* L) {
    const LuaBytes text = extra_arg_bytes(L, 2);
    return Crypto::MD5ForLua(L, text.data, text.size, tolua_arg_bool(L, 3, false));
}

int lua_cocos2dx_extra_Crypto_MD5File(lua_State* L) {
    return Crypto::MD5FileForLua(L, extra_arg_bytes(L, 2).data);
}

int lua_cocos2dx_extra_Crypto_register_functions(lua_State* L) {
    // The table is static, so its entries outlive this call. The function answers 0.
    static const bindings::Function functions[] = {
        {"getAES256KeyLength", lua_cocos2dx_extra_Crypto_getAES256KeyLength},
        {"encryptAES256", lua_cocos2dx_extra_Crypto_encryptAES256},
        {"decryptAES256", lua_cocos2dx_extra_Crypto_decryptAES256},
        {"encryptXXTEA", lua_cocos2dx_extra_Crypto_encryptXXTEA},
        {"decryptXXTEA", lua_cocos2dx_extra_Crypto_decryptXXTEA},
        {"encodeBase64", lua_cocos2dx_extra_Crypto_encodeBase64},
        {"decodeBase64", lua_cocos2dx_extra_Crypto_decodeBase64},
        {"MD5", lua_cocos2dx_extra_Crypto_MD5},
        {"MD5File", lua_cocos2dx_extra_Crypto_MD5File},
    };
    bindings::add_functions(L, functions);
    return 0;
}
