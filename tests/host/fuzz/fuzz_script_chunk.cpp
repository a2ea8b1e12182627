// Feeds arbitrary bytes to the chunk loader in the three forms a chunk comes in: plain text,
// bytes behind the script tag (so the decipherer meets damaged cipher text), and text enciphered
// with the script key (so the Lua parser meets what deciphers). Chunks are loaded, never run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_stack.h"

namespace {

// Loads the chunk; either a function or an error message ends up on the stack, nothing else.
void load(const std::string& chunk) {
    cocos2d::LuaStack* stack = fuzz::scriptStack();
    lua_State* L = stack->state();
    const int top = lua_gettop(L);
    const int status =
        stack->loadScriptBuffer(L, chunk.data(), static_cast<int>(chunk.size()), "fuzz");
    if (lua_gettop(L) != top + 1 || (status == 0) != (lua_isfunction(L, -1) != 0)) std::abort();
    lua_settop(L, top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Damaged bytecode is LuaJIT's own to meet (games ship bytecode, so it stays accepted).
    if (size && bytes[0] == 0x1b) return 0;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    load(text);
    load(fuzz::kTag + text);
    load(fuzz::enciphered(bytes, size));
    return 0;
}
