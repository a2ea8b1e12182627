// Zips of chunks: every entry that loads is stored in package.preload under its module name, so
// `require` finds it before any file; the archive itself may be enciphered.
#include "chunk_fixture.h"

#include "host/loader/LuaLoadChunksFromZIP.h"

#include "base/ZipFile.h"

#include <zip.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace loadertest {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A real zip archive (deflated entries) written with minizip; answers its bytes.
std::string makeZip(const std::filesystem::path& path, const Entries& entries) {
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

class ZipChunksTest : public ChunkFixture {
protected:
    void SetUp() override {
        ChunkFixture::SetUp();
        eval(
            "for k in pairs(package.preload) do if k:find('^game') then package.preload[k] = nil "
            "end end; "
            "for k in pairs(package.loaded) do if k:find('^game') then package.loaded[k] = nil end "
            "end");
        archive =
            makeZip(dir / "scripts.zip",
                    {
                        {"game/", ""},
                        {"game/ui/menu.lua", "return 'menu'"},
                        {"game/net.luac", encipher("return 'net'")},
                        {"game\\win\\panel.lua", "return 'panel'"},
                        {"game/broken.lua", "return +"},
                        {"game/undecipherable.luac", encipher("return 1", "another key 12345")},
                        {"game/empty.lua", ""},
                    });
    }

    // Calls the script function's body with the given arguments; answers its results as text.
    std::string preload(std::initializer_list<const char*> args) {
        for (const char* arg : args) lua_pushstring(L, arg);
        int results = stack->preloadZipChunks(L);
        std::string text = std::to_string(results) + ":";
        for (int i = 1; i <= lua_gettop(L); ++i) text += lua_toboolean(L, i) ? "true" : "false";
        lua_settop(L, 0);
        return text;
    }

    std::string preloaded() {
        return eval(
            "local names = {} for k in pairs(package.preload) do if k:find('^game') then "
            "names[#names + 1] = k end end "
            "table.sort(names) return table.concat(names, ' ')");
    }

    std::string archive;
};

TEST_F(ZipChunksTest, EntriesThatLoadArePreloadedUnderTheirModuleNames) {
    std::string path = (dir / "scripts.zip").string();
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    EXPECT_EQ(preloaded(), "game.net game.ui.menu game.win.panel");
    EXPECT_EQ(
        eval("return require('game.ui.menu') .. require('game.net') .. require('game.win.panel')"),
        "menunetpanel");
}

TEST_F(ZipChunksTest, TheScriptFunctionPreloadsFromLua) {
    lua_pushcfunction(L, lua_cocos2dx_LuaLoadChunksFromZIP);
    lua_setglobal(L, "LuaLoadChunksFromZIP");
    std::string path = (dir / "scripts.zip").string();
    EXPECT_EQ(eval("return select('#', LuaLoadChunksFromZIP())"), "0");
    EXPECT_EQ(eval("return LuaLoadChunksFromZIP([[" + path + "]]) and require('game.net')"), "net");
    eval("LuaLoadChunksFromZIP = nil");
}

TEST_F(ZipChunksTest, AnEncipheredArchiveIsDecipheredFirst) {
    std::string path = write("sealed.zip", encipher(archive));
    EXPECT_TRUE(stack->preloadZipFile(path.c_str()));
    EXPECT_EQ(preloaded(), "game.net game.ui.menu game.win.panel");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ZipChunksTest, PathsThatGiveNoArchiveAnswerFalse) {
    std::string notZip = write("plain.txt", "this is no archive");
    std::string wrongKey = write("sealed.zip", encipher(archive, "another key 12345"));
    std::string path = (dir / "scripts.zip").string();
    std::string missing = (dir / "missing.zip").string();
    struct Case {
        const char* name;
        std::initializer_list<const char*> args;
        const char* outcome;
    } cases[] = {
        {"no argument", {}, "0:"},
        {"missing file", {missing.c_str()}, "1:false"},
        {"not an archive", {notZip.c_str()}, "1:false"},
        {"enciphered with another key", {wrongKey.c_str()}, "1:false"},
        {"the last argument counts", {path.c_str(), notZip.c_str()}, "1:false"},
    };
    for (const Case& c : cases) EXPECT_EQ(preload(c.args), c.outcome) << c.name;
    EXPECT_EQ(preloaded(), "");
}

// Entry names at and past 1,024 bytes (the zip format allows 65,535) are read whole, within the
// length the archive gives: the module of each loads under its full name.
TEST_F(ZipChunksTest, LongEntryNamesAreReadWhole) {
    const std::string atLimit = "game/" + std::string(1024 - 9, 'a') + ".lua";  // 1,024 bytes
    const std::string past = "game/" + std::string(3000, 'b') + ".lua";
    ASSERT_EQ(atLimit.size(), 1024u);
    std::string path = (dir / "long.zip").string();
    makeZip(path, {{atLimit, "return 'at the limit'"},
                   {past, "return 'past it'"},
                   {"game/short.lua", "return 'short'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    const std::string atModule = "game." + std::string(1024 - 9, 'a');
    const std::string pastModule = "game." + std::string(3000, 'b');
    EXPECT_EQ(preloaded(), atModule + " " + pastModule + " game.short");
    EXPECT_EQ(eval("return require('" + atModule + "') .. '|' .. require('" + pastModule + "')"),
              "at the limit|past it");
}

// An entry without a name is no module; the entries after it still load.
TEST_F(ZipChunksTest, AnEntryWithoutANameDoesNotEndTheListing) {
    std::string path = (dir / "unnamed.zip").string();
    makeZip(path, {{"game/first.lua", "return 'first'"},
                   {"", "return 'nameless'"},
                   {"game/after.lua", "return 'after'"}});
    EXPECT_EQ(preload({path.c_str()}), "1:true");
    EXPECT_EQ(preloaded(), "game.after game.first");
    EXPECT_EQ(eval("return package.preload[''] == nil"), "true");
}

TEST(ZipFileTest, ListsEntriesInOrderAndReadsTheirBytes) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("host-zipfile-" + std::to_string(::getpid()) + ".zip");
    std::string big(100000, 'x');
    std::string bytes = makeZip(path, {{"a.txt", "alpha"}, {"dir/", ""}, {"dir/b.bin", big}});

    for (cocos2d::ZipFile* zip : {new cocos2d::ZipFile(path.string()),
                                  cocos2d::ZipFile::createWithBuffer(bytes.data(), bytes.size())}) {
        ASSERT_TRUE(zip && zip->isOpen());
        std::string names;
        for (std::string name = zip->getFirstFilename(); !name.empty();
             name = zip->getNextFilename())
            names += name + ";";
        EXPECT_EQ(names, "a.txt;dir/;dir/b.bin;");
        ssize_t size = 0;
        unsigned char* data = zip->getFileData("dir/b.bin", &size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), big);
        std::free(data);
        EXPECT_EQ(zip->getFileData("dir/", &size), nullptr);
        EXPECT_EQ(zip->getFileData("missing", &size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(zip->setFilter("dir/"));
        EXPECT_EQ(zip->getFirstFilename(), "dir/");
        EXPECT_FALSE(zip->fileExists("a.txt"));
        delete zip;
    }
    EXPECT_EQ(cocos2d::ZipFile::createWithBuffer(bytes.data(), 10), nullptr);
    EXPECT_FALSE(cocos2d::ZipFile("/nonexistent/file.zip").isOpen());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace loadertest
