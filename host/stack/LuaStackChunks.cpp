// LuaStack's chunk loaders: every road by which script code enters the state (script files,
// `require`, zips of chunks) loads its bytes here, deciphering chunks that carry the script tag.
#include "host/stack/LuaStack.h"

#include "host/cipher/xxtea.h"
#include "host/conversions/conversion_support.h"
#include "base/Log.h"
#include "base/ZipFile.h"
#include "platform/FileUtils.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace cocos2d {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// "game/ui/menu.lua" -> "game.ui.menu": cut at the last ".lua" (so ".luac" goes too), then every
// "/" and "\" becomes ".".
std::string moduleNameOfEntry(std::string name) {
    size_t dot = name.rfind(".lua");
    if (dot != std::string::npos) name.resize(dot);
    std::replace(name.begin(), name.end(), '/', '.');
    std::replace(name.begin(), name.end(), '\\', '.');
    return name;
}

bool isTagged(const LuaStack& stack, const char* data, size_t size) {
    auto tagLength = static_cast<size_t>(stack.scriptTagLength());
    return stack.isCipherEnabled() && size >= tagLength &&
           std::memcmp(data, stack.scriptTag(), tagLength) == 0;
}

// The plain text of a tagged chunk (no bytes for an empty text).
struct PlainText {
    MallocBuffer bytes;
    std::uint32_t length = 0;
    const char* data() const { return bytes ? reinterpret_cast<const char*>(bytes.get()) : ""; }
};

// Deciphers the bytes after the tag; false when they do not decipher with the script key.
// A single zero word is what enciphering an empty text gives; it deciphers to nothing.
bool decipherChunk(const LuaStack& stack, const char* data, size_t size, PlainText& plain) {
    auto tagLength = static_cast<size_t>(stack.scriptTagLength());
    const auto* cipher = reinterpret_cast<const unsigned char*>(data) + tagLength;
    size_t cipherLength = size - tagLength;
    static const unsigned char emptyText[4] = {0, 0, 0, 0};
    if (cipherLength == sizeof emptyText && std::memcmp(cipher, emptyText, sizeof emptyText) == 0)
        return true;
    if (cipherLength > UINT32_MAX) return false;
    plain.bytes.reset(
        xxtea_decipher_buffer(cipher, static_cast<std::uint32_t>(cipherLength), stack.scriptKey(),
                              static_cast<std::uint32_t>(stack.scriptKeyLength()), &plain.length));
    return plain.bytes != nullptr;
}

}  // namespace

int LuaStack::loadScriptBuffer(lua_State* L, const char* data, int size, const char* chunkName) {
    size_t length = size > 0 ? static_cast<size_t>(size) : 0;
    if (!data || !isTagged(*this, data, length))
        return luaL_loadbuffer(L, data ? data : "", length, chunkName);

    PlainText plain;
    if (!decipherChunk(*this, data, length, plain)) {
        lua_pushfstring(L, "%s: enciphered chunk does not decipher with the script key",
                        chunkName ? chunkName : "?");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, plain.data(), plain.length, chunkName);
}

namespace {

// Stores every chunk of the zip that loads as package.preload[module name].
bool preloadZip(LuaStack& stack, lua_State* L, const std::string& zipPath) {
    FileUtils* files = FileUtils::getInstance();
    Data bytes = files->getDataFromFile(files->fullPathForFilename(zipPath));
    if (bytes.isNull()) return false;

    const char* archive = reinterpret_cast<const char*>(bytes.getBytes());
    size_t archiveLength = static_cast<size_t>(bytes.getSize());
    PlainText plain;
    if (isTagged(stack, archive, archiveLength)) {
        if (!decipherChunk(stack, archive, archiveLength, plain)) return false;
        archive = plain.data();
        archiveLength = plain.length;
    }
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive, archiveLength));
    if (!zip) return false;

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    for (std::string entry = zip->getFirstFilename(); !entry.empty();
         entry = zip->getNextFilename()) {
        // The entry the walk is at: an archive may hold a name twice, and the later entry, read
        // last, is the one left in package.preload.
        ssize_t size = 0;
        MallocBuffer chunk(zip->getCurrentFileData(&size));
        if (!chunk || size <= 0) continue;
        std::string moduleName = moduleNameOfEntry(entry);
        if (stack.loadScriptBuffer(L, reinterpret_cast<const char*>(chunk.get()),
                                   static_cast<int>(size), moduleName.c_str()) == 0) {
            lua_pushlstring(L, moduleName.data(), moduleName.size());  // the whole name is the key
            lua_insert(L, -2);
            lua_settable(L, -3);
        } else {
            // A module that does not load is left out, and said so; the others still come.
            const char* message = lua_tostring(L, -1);
            log("LuaLoadChunksFromZIP: module '%s' left out: %s", moduleName.c_str(),
                message ? message : "(no message)");
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
    return true;
}

}  // namespace

int LuaStack::preloadZipChunks(lua_State* L) {
    int top = lua_gettop(L);
    if (top == 0) return 0;
    // Every byte of the path counts: one holding a zero byte names no file.
    const std::string zipPath = host::conversions::text_at(L, top);
    lua_settop(L, 0);
    lua_pushboolean(L, !zipPath.empty() && preloadZip(*this, L, zipPath));
    return 1;
}

bool LuaStack::preloadZipFile(const char* zipPath) {
    lua_State* L = state();
    int top = lua_gettop(L);
    bool loaded = zipPath && preloadZip(*this, L, zipPath);
    lua_settop(L, top);
    return loaded;
}

}  // namespace cocos2d
