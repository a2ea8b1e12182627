// Feeds arbitrary bytes to the loader of zips of chunks (cc.LuaLoadChunksFromZIP's body), as a
// plain zip and enciphered behind the script tag; the chunks it finds are loaded into
// package.preload, never run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_stack.h"
#include "tests/support/fuzz_scratch.h"

namespace {

// Preloads the zip's chunks into a fresh package.preload; the stack stays balanced.
void preload(const std::string& archive) {
    const std::string path = fuzz::writeScratch("chunks.zip", archive.data(), archive.size());
    lua_State* L = fuzz::scriptStack()->state();
    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_newtable(L);
    lua_setfield(L, -2, "preload");
    lua_settop(L, top);
    fuzz::scriptStack()->preloadZipFile(path.c_str());
    if (lua_gettop(L) != top) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    preload(std::string(reinterpret_cast<const char*>(bytes), size));
    preload(fuzz::enciphered(bytes, size));
    return 0;
}
