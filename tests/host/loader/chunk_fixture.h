#pragma once
// A fixture for loading chunks: the engine's stack with a known script key and tag, enciphering
// helpers, and a scratch folder removed after each test.
#include "host/cipher/xxtea.h"
#include "host/engine/LuaEngine.h"
#include "host/stack/LuaStack.h"
#include "tests/support/lua_chunks.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace loadertest {

inline const std::string kKey = "0123456789abcdefg";
inline const std::string kTag = "1510-Rwjj-@-OQINS";

// The tag followed by the XXTEA cipher text of the plain bytes.
inline std::string encipher(const std::string& plain, const std::string& key = kKey,
                            const std::string& tag = kTag) {
    std::uint32_t length = 0;
    unsigned char* cipher =
        xxtea_encipher_buffer(reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<std::uint32_t>(plain.size()),
                              reinterpret_cast<const unsigned char*>(key.data()),
                              static_cast<std::uint32_t>(key.size()), &length);
    std::string out = tag + std::string(reinterpret_cast<const char*>(cipher), length);
    std::free(cipher);
    return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A real zip archive (deflated entries) written with minizip; answers its bytes.
inline std::string makeZip(const std::filesystem::path& path, const Entries& entries) {
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!bytes.empty()) zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ChunkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        stack = cocos2d::LuaEngine::getInstance()->stack();
        L = stack->state();
        lua_settop(L, 0);
        stack->setScriptKeyAndTag(kKey.data(), int(kKey.size()), kTag.data(), int(kTag.size()));
        // In /tmp itself rather than the test's own temporary folder: paths stay short, so chunk
        // names keep their file name in messages, and free of dots, since a test makes a module
        // name of one. The process id keeps test runs at once apart; TearDown removes the folder.
        static int serial = 0;
        dir = std::filesystem::path("/tmp") /
              ("hl" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    void TearDown() override {
        stack->clearScriptKeyAndTag();
        std::filesystem::remove_all(dir);
        EXPECT_EQ(lua_gettop(L), 0);
        lua_settop(L, 0);
    }

    std::string write(const std::string& relative, const std::string& bytes) {
        std::filesystem::path path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Loads bytes through the stack; on success runs the chunk and answers its result as text,
    // otherwise answers "error: " and the message. The stack ends empty.
    std::string load(const std::string& bytes, const char* name = "chunk") {
        int status = stack->loadScriptBuffer(L, bytes.data(), int(bytes.size()), name);
        if (status == 0) status = lua_pcall(L, 0, 1, 0);
        std::string text = status == 0 ? "" : "error: ";
        text += lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    // Runs Lua text and answers its one result as text ("error: ..." on failure).
    std::string eval(const std::string& code) {
        std::string text = test_support::eval_chunk(L, code);
        lua_settop(L, 0);
        return text;
    }

    cocos2d::LuaStack* stack = nullptr;
    lua_State* L = nullptr;
    std::filesystem::path dir;
};

}  // namespace loadertest
