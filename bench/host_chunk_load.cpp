// Loading a 1 MB enciphered chunk (decipher, then compile) against loading the same plain chunk.
#include "host/cipher/xxtea.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>

namespace {

// The same key and tag go to the stack in loadChunk and build the enciphered chunk, which begins
// with the tag.
const std::string kKey = "bench-script-key!";
const std::string kTag = "1510-Rwjj-@-OQINS";

// About 1 MB of ordinary Lua source: many small functions in one table.
const std::string& plainChunk() {
    static const std::string chunk = [] {
        std::string text = "local M = {}\n";
        // Grows the text until it holds at least 1u << 20 bytes (1,048,576); the last function
        // line overshoots slightly, and the return line adds a little more.
        for (int i = 0; text.size() < (1u << 20); ++i) {
            std::string n = std::to_string(i);
            text += "function M.f" + n + "(a, b) local c = a * " + n +
                    " + b; if c > 10 then return c - 1 end return c end\n";
        }
        return text + "return M\n";
    }();
    return chunk;
}

const std::string& encipheredChunk() {
    static const std::string chunk = [] {
        const std::string& plain = plainChunk();
        std::uint32_t length = 0;
        // The returned buffer is freed with std::free once it has been copied behind the tag.
        unsigned char* cipher = xxtea_encipher_buffer(
            reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
            reinterpret_cast<const unsigned char*>(kKey.data()), kKey.size(), &length);
        // BM_DecipherOnly1MB skips exactly kTag.size() bytes to reach the cipher bytes.
        std::string out = kTag + std::string(reinterpret_cast<const char*>(cipher), length);
        std::free(cipher);
        return out;
    }();
    return chunk;
}

void loadChunk(benchmark::State& state, const std::string& chunk) {
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->stack();
    // Both chunks load with the key and tag set, so the plain run pays the same setup; they are
    // cleared when the run ends.
    stack->setScriptKeyAndTag(kKey.data(), int(kKey.size()), kTag.data(), int(kTag.size()));
    lua_State* L = stack->state();
    for (auto _ : state) {
        // A failed load leaves its message on top of the stack; lua_settop then drops that message
        // or the loaded chunk so the stack does not grow across iterations.
        if (stack->loadScriptBuffer(L, chunk.data(), int(chunk.size()), "bench") != 0)
            state.SkipWithError(lua_tostring(L, -1));
        lua_settop(L, 0);
    }
    // Counts the chunk as passed in, so the enciphered rate includes the tag and cipher bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chunk.size()));
    stack->clearScriptKeyAndTag();
}

void BM_LoadPlainChunk1MB(benchmark::State& state) { loadChunk(state, plainChunk()); }
void BM_LoadEncipheredChunk1MB(benchmark::State& state) { loadChunk(state, encipheredChunk()); }

void BM_DecipherOnly1MB(benchmark::State& state) {
    const std::string& chunk = encipheredChunk();
    for (auto _ : state) {
        std::uint32_t length = 0;
        // Deciphering alone, with no compile, to split the enciphered load's cost into its two
        // steps.
        unsigned char* plain = xxtea_decipher_buffer(
            reinterpret_cast<const unsigned char*>(chunk.data()) + kTag.size(),
            chunk.size() - kTag.size(), reinterpret_cast<const unsigned char*>(kKey.data()),
            kKey.size(), &length);
        benchmark::DoNotOptimize(plain);
        std::free(plain);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chunk.size()));
}

BENCHMARK(BM_LoadPlainChunk1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEncipheredChunk1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecipherOnly1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
